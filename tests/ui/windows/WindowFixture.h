#pragma once

#include "engine/platform/Paths.h"
#include "engine/ui/Canvas.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuLayouts.h"

#include <gtest/gtest.h>

namespace vm::testing {

/// A canvas with the built layouts and English texts, for the windows' tests.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto assets = engine::ExecutableDirectory() / "assets";
        SetLayoutDirectory((assets / "ui" / "layouts").string());
        LocalizationController::Instance().Configure(assets, nullptr);
    }
    /// Runs the canvas for `seconds` in frames of 1/30 s.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 30) canvas.Update(1.0f / 30);
    }

    engine::ui::Canvas canvas;
};

}  // namespace vm::testing
