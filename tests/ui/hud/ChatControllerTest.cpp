/*
 * Exercises the chat panel on the real HUD layouts, from received lines to what the player reads
 * and from typed text to what is sent. SetUp loads hud.json and puts chat.json inside it, and Make
 * then builds the controller on those elements. Received lines are read back as InnerText, the
 * window, and OuterText, the strip on the HUD. Sent lines land in `sent` and are not echoed,
 * because no host takes part. Time stands still unless Wait runs frames on the stage, so the
 * fading of lines can be checked exactly.
 */
#include "../windows/WindowFixture.h"
#include "engine/render/text/TextLayout.h"
#include "engine/scene/Component.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/PlayerManager.h"
#include "players/IPlayer.h"
#include "support/PlayerParts.h"
#include "ui/hud/ChatController.h"
#include "ui/hud/HudPanels.h"
#include "ui/menu/MenuLayouts.h"

#include <string>
#include <vector>

namespace vm {
namespace {

/// The local player as the chat knows it: an id.
class Speaker final : public vm::test::IdlePlayer {
  public:
    // Tests pass this same id to ReceiveMessage to make a line count as the local player's own.
    std::string PlayerId() const override { return "own"; }
};

// Carries no behaviour. The controller needs some component on a stage object to run its timed
// routines on, and this is the smallest one.
struct Timer : engine::Component {};

/// The chat panel on the HUD's layout, its routines on a stage whose clock the test moves.
class ChatControllerTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        hud = LoadMenuLayout(canvas, "hud.json");
        ASSERT_NE(hud, nullptr);
        root = LoadLayoutInto(*hud, "chat.json");
        ASSERT_NE(root, nullptr);
    }
    ChatController& Make(bool multiplayer) {
        // A null player list is how the controller is told that the game is played alone, so the
        // flag decides between the two modes here.
        chat = std::make_unique<ChatController>(timer, root, hud->Find("ChatButton"),
                                                multiplayer ? &players : nullptr);
        chat->Init(&speaker);
        chat->SetSender([this](const std::string& line) { sent.push_back(line); });
        return *chat;
    }
    /// Moves the stage's clock on in steps of half a second.
    void Wait(float seconds) {
        // The small margin keeps rounding from adding a frame. Wait(5.5f) runs 11 frames, with t
        // from 0 to 5.0. A length that is no multiple of 0.5 is rounded up to the next step.
        for (float t = 0; t < seconds - 1e-4f; t += 0.5f) {
            now += 0.5;
            stage.RunFrame({++frame, 0.5f, now});
        }
    }
    /// The lines of a view as a player reads them.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::string plain = engine::StripMarkup(text);
        // Relies on a newline after each line, the last one included. "a\nb\n" gives two entries
        // without an empty third, and empty text gives none.
        for (std::size_t at = 0; at < plain.size();) {
            const std::size_t end = plain.find('\n', at);
            lines.push_back(plain.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    engine::ui::InputField& Input() {
        return *root->Find("ChatWindow/Frame/InputRow/Input")->GetComponent<engine::ui::InputField>();
    }

    // Order matters: `timer` is created from the stage, so the stage must be declared first. The
    // controller comes last and is therefore destroyed first, while the stage, players and speaker
    // it was given still exist.
    engine::Stage stage;
    Timer& timer = stage.CreateObject("Hud").AddComponent<Timer>();
    std::uint64_t frame = 0;
    double now = 0;
    engine::ui::Element* hud = nullptr;
    engine::ui::Element* root = nullptr;
    PlayerManager players;
    Speaker speaker;
    std::vector<std::string> sent;
    std::unique_ptr<ChatController> chat;
};

TEST_F(ChatControllerTest, TheWindowKeepsThirtyLinesAndTheStripFourAndOwnLinesStayOutOfTheStrip) {
    ChatController& c = Make(true);
    for (int i = 1; i <= 31; ++i) c.ReceiveMessage("Ann", "ann", "line " + std::to_string(i));
    auto inner = Lines(c.InnerText());
    ASSERT_EQ(inner.size(), 30u);
    EXPECT_EQ(inner.front(), "Ann: line 2") << "the 31st pushed the first out";
    EXPECT_EQ(inner.back(), "Ann: line 31");
    EXPECT_EQ(Lines(c.OuterText()),
              (std::vector<std::string>{"Ann: line 28", "Ann: line 29", "Ann: line 30", "Ann: line 31"}));
    // The local player's own line, back from the host, is in the window only; a system line in both.
    c.ReceiveMessage("Me", "own", "mine");
    c.ReceiveSystemMessage("The chest was broken.");
    EXPECT_EQ(Lines(c.InnerText()).back(), "Server: The chest was broken.");
    // The window holds 30 lines, so after two more the own line is second to last, at index 28,
    // with the system line at 29.
    EXPECT_EQ(Lines(c.InnerText())[28], "Me: mine");
    EXPECT_EQ(Lines(c.OuterText()).back(), "Server: The chest was broken.");
    for (const std::string& line : Lines(c.OuterText())) EXPECT_NE(line, "Me: mine");
    // An empty line prints nothing.
    const std::string before = c.InnerText();
    c.ReceiveMessage("Ann", "ann", "");
    c.ReceiveSystemMessage("");
    EXPECT_EQ(c.InnerText(), before);
}

TEST_F(ChatControllerTest, WhatPlayersTypeIsDrawnAsTypedWithTheNameInColour) {
    ChatController& c = Make(true);
    c.ReceiveMessage("<color=red>Boss</color>", "x", "hi <color=#00ff00>green</color> <lt> <b>");
    // Lines strips the mark-up before comparing, so equality with the typed text shows that none
    // of the typed tags was taken for mark-up, not even a typed "<lt>".
    EXPECT_EQ(Lines(c.InnerText()).back(),
              "<color=red>Boss</color>: hi <color=#00ff00>green</color> <lt> <b>");
    // Only the game's own mark-up colours the line: the name yellow, a system line's name red.
    EXPECT_EQ(ChatController::PlayerLine("Ann", "x"), "<color=yellow>Ann:</color> x");
    // Only the opening bracket is replaced, by "<lt>", which is enough to stop a tag from being
    // recognised. The closing bracket stays as it is.
    EXPECT_EQ(ChatController::SystemLine("Server", "<y>"), "<color=red>Server:</color> <lt>y>");
}

TEST_F(ChatControllerTest, NewLinesLeaveTheStripOneByOneSevenSecondsApartAfterTheNewest) {
    ChatController& c = Make(true);
    // Lines arrive at 0, 1, 2 and 3 s, and the clock stands at 4 s after the loop. The strip then
    // loses a line at about 10, 17, 24 and 31 s. The waits below stop at 9.5, 10.5, 17.5 and 31.5
    // s, each clear of a boundary.
    for (int i = 1; i <= 4; ++i) {
        c.ReceiveMessage("Ann", "ann", std::to_string(i));
        Wait(1);
    }
    EXPECT_TRUE(c.IsOuterChatShown());
    Wait(5.5f);  // 6.5 s after the last line
    EXPECT_EQ(Lines(c.OuterText()).size(), 4u) << "together until 7 s after the newest";
    Wait(1);
    EXPECT_EQ(Lines(c.OuterText()), (std::vector<std::string>{"Ann: 2", "Ann: 3", "Ann: 4"}));
    Wait(7);
    EXPECT_EQ(Lines(c.OuterText()).size(), 2u);
    Wait(14);
    EXPECT_TRUE(c.OuterText().empty());
    EXPECT_FALSE(c.IsOuterChatShown()) << "an empty strip is not shown";
    EXPECT_EQ(Lines(c.InnerText()).size(), 4u) << "the window keeps them";
}

TEST_F(ChatControllerTest, TheHideToggleKeepsTheStripEmptyAndOnlyAClosedWindowSignals) {
    ChatController& c = Make(true);
    auto* toggle = root->Find("ChatWindow/Frame/HideOuter")->GetComponent<engine::ui::Toggle>();
    ASSERT_NE(toggle, nullptr);
    c.ReceiveMessage("Ann", "ann", "before");
    EXPECT_TRUE(c.IsSignalling());
    EXPECT_TRUE(hud->Find("ChatButton/Unread")->ActiveSelf());
    c.Show();
    EXPECT_FALSE(c.IsSignalling()) << "opening reads the lines";
    EXPECT_FALSE(c.IsOuterChatShown());
    c.ReceiveMessage("Ann", "ann", "while open");
    EXPECT_FALSE(c.IsSignalling());
    toggle->SetIsOn(true);
    c.Hide();
    EXPECT_FALSE(c.IsOuterChatShown());
    c.ReceiveSystemMessage("hidden");
    // The line received while the window was open did enter the strip's text, although the strip
    // was not shown. With the toggle on, the system line was not added at all.
    EXPECT_EQ(Lines(c.OuterText()), (std::vector<std::string>{"Ann: before", "Ann: while open"}));
    c.ShowOuterChat();
    EXPECT_FALSE(c.IsOuterChatShown()) << "the toggle wins";
    toggle->SetIsOn(false);
    c.ShowOuterChat();
    EXPECT_TRUE(c.IsOuterChatShown());
    c.HideOuterChat();
    EXPECT_FALSE(c.IsOuterChatShown());
}

TEST_F(ChatControllerTest, SendingTrimsAndCutsTheLineAndPrintsNothingUntilTheHostReturnsIt) {
    ChatController& c = Make(true);
    c.Show();
    // Trimming leaves nothing of the spaces, yet the field was not empty, so an empty line is
    // sent. That is the first entry expected below.
    Input().SetText("   ");
    c.SendMessage();
    Input().SetText("  hello there \t");
    c.SendMessage();
    // 99 letters and a character outside the basic plane, which does not fit in the 100 units.
    std::string longLine(99, 'a');
    // Outside the basic plane a character takes two units, so 99 + 2 makes 101. It is dropped
    // whole, and the "b" after it does not move up into the free place.
    longLine += "\xF0\x9F\x98\x80";
    longLine += "b";
    Input().SetText(longLine);
    c.SendMessage();
    Input().SetText("");
    c.SendMessage();
    const std::string letters(99, 'a');
    EXPECT_EQ(sent, (std::vector<std::string>{"", "hello there", letters}))
        << "spaces only go as an empty line; an empty field sends nothing";
    EXPECT_TRUE(Input().GetText().empty());
    EXPECT_TRUE(c.InnerText().empty());
    std::string hundred(100, 'x');
    // Exactly 100 units pass uncut; only the 101st is dropped.
    EXPECT_EQ(ChatController::Outgoing(hundred + "y"), hundred);
}

TEST_F(ChatControllerTest, InAGameWithOthersTheButtonIsInSightAndTakesItsTap) {
    // The balance and the shop's button stand at the top left of the same HUD, over it.
    ASSERT_NE(LoadLayoutInto(*hud, "hud_coins.json"), nullptr);
    ChatController& c = Make(true);
    // Rectangles are only meaningful once the size is set and the canvas is built, so both come
    // before the first ScreenRect.
    canvas.SetScreenSize({1280, 800});
    canvas.Build();
    engine::ui::Element* button = hud->Find("ChatButton");
    ASSERT_TRUE(button->ActiveInHierarchy());
    const engine::ui::Rect place = button->ScreenRect();
    for (const char* other : {"CoinsButton", "ShopButton"}) {
        engine::ui::Element* covering = canvas.FindActive(other);
        ASSERT_NE(covering, nullptr) << other;
        EXPECT_TRUE(place.Intersect(covering->ScreenRect()).Empty()) << other;
    }
    // Hit testing at the centre also catches an element other than the two named above that would
    // lie over the button and take its tap.
    EXPECT_EQ(canvas.HitTest(place.Centre()), button);
    EXPECT_TRUE(place.Intersect(root->Find("OuterChat")->ScreenRect()).Empty());
    // A window over the world covers it until the world is back.
    c.CoverButton(true);
    EXPECT_FALSE(button->ActiveSelf());
    c.CoverButton(false);
    EXPECT_TRUE(button->ActiveSelf());
}

TEST_F(ChatControllerTest, AloneThePanelIsHiddenAndItsButtonsDoNothing) {
    ChatController& c = Make(false);
    EXPECT_FALSE(hud->Find("ChatButton")->ActiveSelf());
    c.Show();
    EXPECT_FALSE(c.ChatWindow()->IsOpen());
    Input().SetText("hello");
    // Called directly, past the hidden button and closed window, to show that the controller
    // itself refuses to send when alone.
    c.SendMessage();
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace vm
