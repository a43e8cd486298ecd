#pragma once

#include "engine/scene/Component.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace vm::dev {

/// A steady CPU load that times itself: every frame it takes 100 random values out of a list of
/// 10000 and puts them back at the end. While recording, the time of that work adds up over the
/// recorded frames (it is reset only when the loader is made). Main thread only.
class TestSyncVarLoader final : public engine::Component {
  public:
    static constexpr int kListLength = 10000;
    static constexpr int kStepsPerFrame = 100;

    TestSyncVarLoader();
    TestSyncVarLoader(const TestSyncVarLoader&) = delete;

    void StartRecord() { RecordOn = true; }
    void StopRecord() { RecordOn = false; }
    /// Logs the average of the first loader of the stage, as a bare number.
    static void PrintAvgTime(engine::Stage& stage);

    /// Whole milliseconds of recorded work divided by the recorded frames; not a number before any.
    float AvgTime() const;
    int Frames() const { return _frames; }
    const std::vector<std::int32_t>& List() const { return _list; }
    /// One frame's work.
    void Churn();

    bool RecordOn = false;

  protected:
    void OnFrame() override { Churn(); }

  private:
    std::vector<std::int32_t> _list;
    std::chrono::steady_clock::duration _stopwatch{};  // runs only while recorded work is done
    int _frames = 0;
    std::mt19937 _random{std::random_device{}()};
};

}  // namespace vm::dev
