/*
 * Opens and closes windows by each available route and compares the order of the events they
 * raise. Show, Hide, SetState and Trigger lead to the same open state, and a change of it raises
 * OnOpen or OnClose first and StateTriggered after that. Back clicks are separate: they are
 * reported and leave the state alone, so the owner has to call Hide.
 */
#include "WindowFixture.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Widgets.h"
#include "ui/windows/BaseWindow.h"

#include <string>
#include <vector>

namespace vm {
namespace {

/// Records every event of a window in order.
struct Recorder {
    // The handlers capture this, so a recorder must stay where it was built. The log is declared
    // ahead of the connections and is therefore ready before the first handler is attached.
    explicit Recorder(BaseWindow& window)
        : open(window.OnOpen.Subscribe([this] { log.push_back("open"); })),
          close(window.OnClose.Subscribe([this] { log.push_back("close"); })),
          state(window.StateTriggered.Subscribe([this](BaseWindow&) { log.push_back("state"); })),
          back(window.BackClicked.Subscribe([this](BaseWindow&) { log.push_back("back"); })) {}
    std::vector<std::string> log;
    engine::Connection open, close, state, back;
};

// Counts the virtual calls and then passes them on, which tells a skipped call from one that had
// no effect.
class CountingWindow : public BaseWindow {
  public:
    using BaseWindow::BaseWindow;
    void Show() override {
        ++shows;
        BaseWindow::Show();
    }
    void Hide() override {
        ++hides;
        BaseWindow::Hide();
    }
    int shows = 0, hides = 0;
};

using BaseWindowTest = testing::WindowTest;

TEST_F(BaseWindowTest, FirstAssignmentAlwaysRaisesAndRepeatsRaiseNothing) {
    engine::ui::Element& root = canvas.Root().CreateChild("Window");
    BaseWindow window(&root);
    Recorder events(window);
    window.Hide();  // never opened: the first assignment still reports
    EXPECT_EQ(events.log, (std::vector<std::string>{"close", "state"}));
    EXPECT_FALSE(root.ActiveSelf());
    window.Hide();
    window.Show();
    window.Show();  // already open: the element is activated again, no event
    EXPECT_EQ(events.log, (std::vector<std::string>{"close", "state", "open", "state"}));
    EXPECT_TRUE(window.IsOpen());
    EXPECT_TRUE(root.ActiveSelf());
}

TEST_F(BaseWindowTest, AWindowReopenedByItsCloseHandlerReportsOpenAgain) {
    engine::ui::Element& root = canvas.Root().CreateChild("Window");
    BaseWindow window(&root);
    window.Show();
    // Subscribed after the first Show, to leave its events out of the log, and before the
    // reopening handler, so that "close" is recorded ahead of what the reopening raises.
    Recorder events(window);
    bool reopened = false;
    auto reopen = window.OnClose.Subscribe([&] {
        // The flag is set before Show and limits the reopening to one close; without it the window
        // could not be closed while this handler is attached.
        if (!reopened) reopened = true, window.Show();
    });
    window.Hide();
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(events.log.front(), "close");
    EXPECT_EQ(events.log.back(), "state");
}

TEST_F(BaseWindowTest, TriggerAndSetStateGoThroughTheOverridesOnlyWhenTheStateChanges) {
    engine::ui::Element& root = canvas.Root().CreateChild("Window");
    CountingWindow window(&root);
    window.SetState(true);
    window.SetState(true);  // open already: no Show
    EXPECT_EQ(window.shows, 1);
    // The window is open, so Trigger takes the Hide route.
    window.Trigger();
    EXPECT_EQ(window.hides, 1);
    EXPECT_FALSE(window.IsOpen());
    // Closed already: hides stays at 1.
    window.SetState(false);
    EXPECT_EQ(window.hides, 1);
}

TEST_F(BaseWindowTest, TheBackButtonOnlyReportsAndTheOwnerCloses) {
    engine::ui::Element& root = canvas.Root().CreateChild("Window");
    root.SetSizeDelta({400, 400});
    auto& button = engine::ui::CreateButton(root, "Close", "x");
    BaseWindow window(&root, &button.GetElement());
    BaseWindow bare(&canvas.Root().CreateChild("Bare"));
    window.Show();
    Recorder events(window);
    Recorder bareEvents(bare);
    // The press goes through the canvas at the button's centre, so hit testing is part of the
    // check.
    glm::vec2 at = button.GetElement().ScreenRect().Centre();
    canvas.PointerDown(0, at);
    canvas.PointerUp(0, at);
    EXPECT_EQ(events.log, std::vector<std::string>{"back"});
    EXPECT_TRUE(window.IsOpen());
    bare.RaiseSystemBackButtonClicked();  // a window without a button still hears the back key
    EXPECT_EQ(bareEvents.log, std::vector<std::string>{"back"});
}

}  // namespace
}  // namespace vm
