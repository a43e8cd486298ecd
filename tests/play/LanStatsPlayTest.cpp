/*
 * Joins a host as a player and checks the network overlay through one tap open and one tap shut.
 * Folded, it must show only "..."; open, its text is searched for labelled figures, and the count
 * of messages must grow while the player stands still.
 */
#include "play/LanGames.h"

#include "engine/scene/Stage.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "ui/hud/NetworkFPSDisplay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace play {
namespace {

using namespace std::chrono_literals;

/// The number after a label of the overlay's text, if the text has that line.
std::optional<long long> Figure(const std::string& text, const std::string& label) {
    // The search is case-sensitive, so "Messages received: " does not match inside "Big messages
    // received: ". From "Messages received: 42" the text after the label is "42", and stoll stops
    // at the first character that is no digit.
    const auto at = text.find(label);
    if (at == std::string::npos) return std::nullopt;
    try {
        // Throws when no number follows the label or it does not fit; both count as no figure.
        return std::stoll(text.substr(at + label.size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(LanStatsPlayTest, AJoinedPlayersNetworkOverlayOpensAtATapAndCountsWhatKeepsArriving) {
    LanHost lan;
    std::unique_ptr<ChildGame>& host = lan.game;
    ASSERT_TRUE(host);
    {
        PlayDriver driver;
        OpenHostWorlds(driver);
        CreateHostWorld(driver, true);
        ASSERT_FALSE(HasFatalFailure()) << host->Output();
        vm::NetworkFPSDisplay* overlay = driver.Stage().FindByType<vm::NetworkFPSDisplay>();
        ASSERT_NE(overlay, nullptr) << "a joined player's game keeps its network overlay";
        StepInRealTime(driver, 5);
        EXPECT_FALSE(overlay->IsExpanded());
        EXPECT_EQ(overlay->ShownText(), "...");

        ASSERT_TRUE(driver.TapWidget("NetworkFPSDisplay"));
        StepInRealTime(driver, 2);
        ASSERT_TRUE(overlay->IsExpanded());
        const std::string first = overlay->ShownText();
        // The baseline for the wait below, which needs a strictly higher count.
        const std::optional<long long> received = Figure(first, "Messages received: ");
        ASSERT_TRUE(received) << first;
        EXPECT_GT(*received, 0) << first;
        EXPECT_TRUE(Figure(first, "Big messages received: ").value_or(0) > 0)
            << "the columns around the player came on the other channel: " << first;
        // Only the presence of a number is asked here: a figure of 0 still passes, unlike the two
        // message counts above.
        EXPECT_TRUE(Figure(first, "NetworkManager: ")) << first;
        EXPECT_TRUE(Figure(first, "Rpc buffers: ")) << first;
        // The leading line break makes the entry start a line of its own.
        EXPECT_NE(first.find("\nPlayer #"), std::string::npos)
            << "the player's own networked copy: " << first;

        // The host keeps talking while the player stands (its clock, the player's own copy): the text
        // follows every frame.
        ASSERT_TRUE(WaitInRealTime(
            driver,
            [&] { return Figure(overlay->ShownText(), "Messages received: ").value_or(0) > *received; }, 30s))
            << overlay->ShownText();
        driver.Screenshot("lan-network-overlay");

        ASSERT_TRUE(driver.TapWidget("NetworkFPSDisplay"));
        StepInRealTime(driver, 2);
        EXPECT_FALSE(overlay->IsExpanded());
        EXPECT_EQ(overlay->ShownText(), "...");
    }
    vm::NetworkServiceLocator::ResetForTest();
}

}  // namespace
}  // namespace play
