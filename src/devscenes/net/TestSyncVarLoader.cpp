/*
 * Keeps a list that is a permutation of 0 to 9999 and reshuffles it a little each frame, adding up
 * the time spent while recording is on. AvgTime divides that sum by the recorded frames.
 */
#include "devscenes/net/TestSyncVarLoader.h"

#include "engine/base/Log.h"
#include "engine/scene/Stage.h"

#include <algorithm>
#include <numeric>

namespace vm::dev {

TestSyncVarLoader::TestSyncVarLoader() : _list(kListLength) {
    std::iota(_list.begin(), _list.end(), 0);
}

void TestSyncVarLoader::Churn() {
    // Read once, so that the time and the frame count are updated together or not at all.
    const bool record = RecordOn;
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < kStepsPerFrame; ++step) {
        const auto r = std::uniform_int_distribution<std::int32_t>(
            0, static_cast<std::int32_t>(_list.size()) - 1)(_random);
        // Each value occurs exactly once, so this removes one element and the push restores the
        // length. The erase scans the whole list, about a million comparisons a frame.
        std::erase(_list, r);
        _list.push_back(r);
    }
    if (record) {
        _stopwatch += std::chrono::steady_clock::now() - start;
        ++_frames;
    }
}

float TestSyncVarLoader::AvgTime() const {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(_stopwatch).count();
    return static_cast<float>(static_cast<double>(milliseconds) / static_cast<double>(_frames));
}

void TestSyncVarLoader::PrintAvgTime(engine::Stage& stage) {
    if (const auto* loader = stage.FindByType<TestSyncVarLoader>()) engine::LogInfo("{}", loader->AvgTime());
}

}  // namespace vm::dev
