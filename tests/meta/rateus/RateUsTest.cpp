/*
 * Follows the rating prompt over many menu starts. Each start builds a new window on the same
 * settings store, so only the stored counters carry over between them. Later sets the count back
 * to zero, while rating or refusing stores a mark that keeps the prompt closed from then on.
 */
#include "core/io/FileWrite.h"
#include "engine/platform/SettingsStore.h"
#include "meta/rateus/RateUsController.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Members are destroyed in reverse order, so the window goes before the settings it points to, and
// the settings before the folder that holds their file.
struct Prompt {
    test::TempFolder folder{"vellmark-rateus"};
    engine::SettingsStore settings{folder.Path() / "settings.json",
                                   [](const std::filesystem::path& path, std::string_view text) {
                                       return WriteFileAtomically(path, text).error;
                                   }};
    int backs = 0;
    std::vector<std::string> opened;
    std::unique_ptr<RateUsController> window;
    std::vector<engine::Connection> connections;

    /// A menu set-up: a fresh window, as each loaded menu scene makes, asked to show.
    bool SetUpMenu() {
        window = std::make_unique<RateUsController>(
            nullptr, &settings, [this](const std::string& url) { opened.push_back(url); });
        connections.clear();
        // The window leaves closing to its listener: without Hide here it would stay open after a
        // button.
        connections.push_back(window->BackClicked.Subscribe([this](BaseWindow& w) {
            ++backs;
            w.Hide();
        }));
        window->Show();
        return window->IsOpen();
    }
};

TEST(RateUsPrompt, OpensFromTheFifthStartAndLaterCountsAgain) {
    Prompt prompt;
    for (int start = 1; start <= 4; ++start) {
        EXPECT_FALSE(prompt.SetUpMenu()) << start;
        EXPECT_EQ(prompt.settings.GetInt(RateUsController::SHOWED), start);
    }
    EXPECT_TRUE(prompt.SetUpMenu());
    // The fifth start raises the count from 4 to 5, which opens the window, and the showing makes
    // it 6.
    EXPECT_EQ(prompt.settings.GetInt(RateUsController::SHOWED), 6);  // the first showing counts once more

    prompt.window->OnLater();
    EXPECT_EQ(prompt.backs, 1);
    EXPECT_FALSE(prompt.window->IsOpen());
    EXPECT_EQ(prompt.settings.GetInt(RateUsController::SHOWED), 0);
    // Counting restarts from 0, so four more starts stay closed and the fifth opens again.
    for (int start = 1; start <= 4; ++start) EXPECT_FALSE(prompt.SetUpMenu()) << start;
    EXPECT_TRUE(prompt.SetUpMenu());
}

TEST(RateUsPrompt, RatingOrRefusingEndsItForGoodButOnlyAStoredOneBlocks) {
    for (const bool rate : {true, false}) {
        Prompt prompt;
        // A stored 4 makes the next start the fifth, which saves running the first four.
        prompt.settings.SetInt(RateUsController::SHOWED, 4);
        prompt.settings.SetInt(RateUsController::NEVER, 2);  // not 1: no block
        ASSERT_TRUE(prompt.SetUpMenu());
        rate ? prompt.window->OnRateUs() : prompt.window->OnNever();
        EXPECT_EQ(prompt.backs, 1);
        EXPECT_EQ(prompt.settings.GetInt(RateUsController::NEVER), 1);
        for (int start = 0; start < 10; ++start) EXPECT_FALSE(prompt.SetUpMenu());
        // This build has no store page: nothing is opened.
        EXPECT_EQ(prompt.opened.size(), RateUsController::URL().empty() ? 0u : (rate ? 1u : 0u));
    }
}

}  // namespace
}  // namespace vm
