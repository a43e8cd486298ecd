#pragma once

#include "engine/scene/Stage.h"

namespace vm::test {

/// Runs `frames` frames of a bare stage at 30 frames a second.
inline void RunFrames(engine::Stage& stage, int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::FrameTime time = stage.Time();
        ++time.frame;
        time.delta = 1.0f / 30;
        time.time += 1.0 / 30;
        stage.RunFrame(time);
    }
}

}  // namespace vm::test
