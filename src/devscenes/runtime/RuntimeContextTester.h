#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vm::dev {

class DevPanel;

/// Checks how this build's runtime behaves where the game depends on it: a lock shared by two
/// threads, floor, ceiling, square root and arc cosine results and speed, finding a replicated
/// class by its name, the RPC layer's object serializer and the JSON writer. Each check is a button
/// of the developer panel and writes its results to the log. No button stops a host: only the host's
/// own operator does. Main thread, but for the two threads of the lock check.
class RuntimeContextTester final : public engine::Component {
  public:
    explicit RuntimeContextTester(DevPanel* panel) : _panel(panel) {}
    RuntimeContextTester(const RuntimeContextTester&) = delete;
    ~RuntimeContextTester() override;

    void TestLock();
    void TestFloor();
    void TestMathf();
    void TestTypes();
    void TestSerializer();
    void TestJson();
    void TestRoundToInt();

    /// The standard floor of a float as a 32-bit int.
    static std::int32_t FloorToInt(float value);

  protected:
    void OnFrame() override;
    void OnDestroy() override;

  private:
    engine::Routine ReportLengthLater();
    void JoinThreads();

    DevPanel* _panel;
    std::vector<std::int32_t> _list;
    std::vector<std::thread> _threads;
    /// One lock for every tester, so that two testers exclude each other too.
    static std::mutex s_lock;
};

}  // namespace vm::dev
