/*
 * Raises the events that menu widgets listen to, such as clicks, drags and connection changes, and
 * checks the elements those widgets control. The tier controller and the button disabler are also
 * destroyed in mid-test, to show what remains of their listeners and of their queued work. Button
 * events are raised directly, while drags go through the canvas pointer calls and therefore need
 * elements with a size and a place. The analytics controller and the thread processor are
 * process-wide instances, so what a test does to them reaches beyond its own locals.
 */
#include "core/threading/ThreadProcessor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "net/lan/JavaClient.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"
#include "ui/widgets/ButtonDisabler.h"
#include "ui/widgets/DragForwarder.h"
#include "ui/widgets/MenuTierController.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vm {
namespace {

using BigButtonType = GameAnalyticsController::BigButtonType;

TEST(MenuTierController, APressReportsItsKindHidesTheLevelAndOpensTheNext) {
    engine::ui::Canvas canvas;
    engine::ui::Element& level = canvas.Root().CreateChild("Level");
    engine::ui::Element& next = canvas.Root().CreateChild("Next");
    next.SetActive(false);
    engine::ui::Button& friends = engine::ui::CreateButton(level, "Friends", "");
    engine::ui::Button& bare = engine::ui::CreateButton(level, "Bare", "");
    // The three entries cover a full one, one without a button, which must be skipped without
    // harm, and one without a next level.
    MenuTierController tier(level, nullptr,
                            {{&friends.GetElement(), &next, BigButtonType::MultiplayerFriendsWorld},
                             {nullptr, &next, BigButtonType::Multiplayer},
                             {&bare.GetElement(), nullptr, BigButtonType::Singleplayer}});
    std::vector<std::string> events;
    auto sent = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& text) { events.push_back(text); });

    friends.Clicked.Raise();
    EXPECT_EQ(events, std::vector<std::string>{"Big button : Clicked: MultiplayerFriendsWorld"});
    EXPECT_FALSE(level.ActiveSelf());
    EXPECT_TRUE(next.ActiveSelf());

    level.SetActive(true);
    next.SetActive(false);
    bare.Clicked.Raise();
    EXPECT_FALSE(level.ActiveSelf()) << "an element with no next level still hides its own";
    EXPECT_FALSE(next.ActiveSelf());
    // One event from each of the two presses; the entry without a button added none.
    EXPECT_EQ(events.size(), 2u);
}

TEST(DragForwarder, ARowDraggedScrollsItsListAndAParentWithoutHandlersLeavesTheDragUnhandled) {
    engine::ui::Canvas canvas;
    engine::ui::ScrollRect& scroll = engine::ui::CreateScrollView(canvas.Root(), "List");
    scroll.GetElement().SetSizeDelta({400, 300});
    for (int i = 0; i < 10; ++i) {
        engine::ui::Element& row = scroll.Content()->CreateChild("Row" + std::to_string(i));
        row.SetSizeDelta({0, 60});
        row.AddComponent<engine::ui::Image>();
        row.AddComponent<DragForwarder>();
    }
    engine::ui::Element& loose = canvas.Root().CreateChild("Loose");
    // Anchors and pivot at the corner put this element over the square from (0, 0) to (100, 100),
    // where the second drag below starts.
    loose.SetAnchors({0, 0}, {0, 0});
    loose.SetPivot({0, 0});
    loose.SetSizeDelta({100, 100});
    loose.AddComponent<engine::ui::Image>();
    loose.AddComponent<DragForwarder>();
    canvas.Update(0);

    // The way is split into five moves because a drag is recognised from pointer movement between
    // down and up, not from the two end points alone.
    const auto drag = [&](glm::vec2 from, glm::vec2 to) {
        canvas.PointerDown(0, from);
        for (int i = 1; i <= 5; ++i) canvas.PointerMove(0, from + (to - from) * (float(i) / 5));
        canvas.PointerUp(0, to);
    };
    // The list starts at 1, and dragging a row by +200 in y has to bring the value below that.
    ASSERT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
    const glm::vec2 at = scroll.Content()->Find("Row1")->ScreenRect().Centre();
    drag(at, at + glm::vec2(0, 200));
    EXPECT_LT(scroll.VerticalNormalizedPosition(), 1);

    const float before = scroll.VerticalNormalizedPosition();
    // Starts inside the loose element, whose parent is the canvas root and has no scroll handlers.
    // The list must not pick up the drag.
    drag({50, 50}, {50, 250});
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), before);
}

TEST(MenuTierController, GoingRemovesTheListenersOfItsButtons) {
    engine::ui::Canvas canvas;
    engine::ui::Element& level = canvas.Root().CreateChild("Level");
    engine::ui::Button& back = engine::ui::CreateButton(level, "Back", "");
    engine::ui::Button& next = engine::ui::CreateButton(level, "Next", "");
    int heard = 0;
    auto onBack = back.Clicked.Subscribe([&] { ++heard; });
    auto onNext = next.Clicked.Subscribe([&] { ++heard; });
    {
        // The inner scope ends the controller's life before the clicks are raised.
        MenuTierController tier(level, &back.GetElement(),
                                {{&next.GetElement(), nullptr, BigButtonType::Singleplayer}});
    }
    back.Clicked.Raise();
    next.Clicked.Raise();
    // The test's own handlers, subscribed before the controller existed, are gone as well: the
    // buttons lose their whole listener lists, not just the controller's entries. Code that shares
    // these buttons has to subscribe again afterwards.
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(level.ActiveSelf());
}

TEST(ButtonDisabler, TheButtonFollowsTheSignInAndBothConnectionsWithWorkerChangesQueued) {
    ThreadProcessor& threads = ThreadProcessor::Instance();
    // The pool may already be running for another test, so it is stopped at the end only if it was
    // started here.
    const bool started = !threads.IsRunning();
    if (started) threads.StarPool();
    engine::ui::Canvas canvas;
    engine::ui::Button& button = engine::ui::CreateButton(canvas.Root(), "Online", "");
    JavaAdapterClient backend;
    JavaClient lan;
    {
        ButtonDisabler disabler(&button, backend, &lan);
        EXPECT_FALSE(button.Interactable()) << "no connection at all";
        backend.OnPlayerAuthorization.Raise("public", "private");
        EXPECT_TRUE(button.Interactable());
        backend.Disconected.Raise();
        EXPECT_FALSE(button.Interactable());
        backend.OnPlayerRegister.Raise("public", "private");
        EXPECT_TRUE(button.Interactable());

        // A connection event from another thread: the change waits for the main thread.
        std::thread([&] { lan.JavaClientDisconnected.Raise(JavaConnection{}); }).join();
        // The thread has been joined, so the event has certainly been raised; the button is
        // unchanged because the change is still in the queue.
        EXPECT_TRUE(button.Interactable());
        threads.RunMainThreadQueue(0);
        // The backend is still signed in, yet the LAN disconnection turns the button off: the
        // latest event decides, not a combination of both connections.
        EXPECT_FALSE(button.Interactable());
        std::thread([&] { lan.JavaClientConnected.Raise(JavaConnection{}); }).join();
        threads.RunMainThreadQueue(0);
        EXPECT_TRUE(button.Interactable());
        // Left in the queue on purpose, so that it outlives the disabler that asked for it.
        std::thread([&] { lan.JavaClientDisconnected.Raise(JavaConnection{}); }).join();
    }
    threads.RunMainThreadQueue(0);  // queued before the disabler went: dropped
    EXPECT_TRUE(button.Interactable());
    {
        ButtonDisabler disabler(&button, backend, &lan);
        // A new disabler starts from "not connected" and switches off a button that was on a
        // moment ago.
        EXPECT_FALSE(button.Interactable());
        ButtonDisabler none(nullptr, backend, nullptr);
        backend.OnPlayerAuthorization.Raise("public", "private");  // no button: nothing to change
        EXPECT_TRUE(button.Interactable());
    }
    if (started) threads.StopPool();
}

}  // namespace
}  // namespace vm
