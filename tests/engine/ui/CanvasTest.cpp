/*
 * Drives the canvas without a renderer: elements are built in code or from layout JSON, pointer,
 * key and time events are fed in by hand, and rectangles, events or vertices are checked.
 * Coordinates are pixels with y pointing up, on a default screen of 1280 x 800. Time passes only
 * through Canvas::Update, so holds and long taps are exact to the step. Handlers append to local
 * lists, which lets a test compare the order of events as well as their number.
 */
#include "engine/base/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputPanel.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

#include <set>

namespace engine::ui {
namespace {

void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

// Both edges land on one point with no Update between them, so no time passes and the press cannot
// turn into a hold.
void Tap(Canvas& canvas, glm::vec2 at) {
    canvas.PointerDown(0, at);
    canvas.PointerUp(0, at);
}

void Drag(Canvas& canvas, glm::vec2 from, glm::vec2 to, int steps = 5) {
    canvas.PointerDown(0, from);
    // The division must be in float, as whole numbers would give 0 until the last step. With five
    // steps over 200 px the moves land at 40, 80, 120, 160 and 200, so the finger is already at
    // its goal when it lifts.
    for (int i = 1; i <= steps; ++i) canvas.PointerMove(0, from + (to - from) * (float(i) / steps));
    canvas.PointerUp(0, to);
}

TEST(Canvas, AnchorsPivotSizeAndScalePlaceRectanglesAtOnceOnAnyScreen) {
    Canvas canvas;
    Element& box = canvas.Root().CreateChild("Box");
    box.SetAnchors({1, 1}, {1, 1});
    box.SetPivot({1, 1});
    box.SetAnchoredPosition({-10, -20});
    box.SetSizeDelta({100, 50});
    // The pivot sits at (1280 - 10, 800 - 20) = (1270, 780), the box's top right corner, and the
    // size extends left and down from there. No Update comes first: rectangles must be right as
    // soon as a setter returns.
    ExpectRect(box.ScreenRect(), {1170, 730}, {1270, 780});

    Element& inner = box.CreateChild("Inner");
    inner.Fill(5);
    ExpectRect(inner.ScreenRect(), {1175, 735}, {1265, 775});
    box.SetScale({2, 2});  // round the pivot, children along
    // The corner at the pivot stays put while 100 x 50 grows to 200 x 100. The inner margin of 5
    // doubles to 10 along with it.
    ExpectRect(box.ScreenRect(), {1070, 680}, {1270, 780});
    ExpectRect(inner.ScreenRect(), {1080, 690}, {1260, 770});
    box.SetScale({1, 1});
    // Offsets count from the anchored corners of the parent: the lower left becomes (1170 + 0, 730
    // + 10), the upper right (1270 - 50, 780 + 0).
    inner.SetOffsetMin({0, 10});
    inner.SetOffsetMax({-50, 0});
    ExpectRect(inner.ScreenRect(), {1170, 740}, {1220, 780});

    canvas.SetScreenSize({2560, 1600});  // twice the reference: everything doubles
    ExpectRect(box.ScreenRect(), {2340, 1460}, {2540, 1560});
    canvas.SetScreenSize({1680, 720});  // 21:9: the height rules and the canvas widens
    // The smaller ratio is taken: 1680 / 1280 is 1.3125, 720 / 800 is 0.9. The canvas is then
    // about 1867 units wide, and the box's margin of 10 units takes 9 px.
    EXPECT_NEAR(canvas.ScaleFactor(), 0.9f, 1e-5f);
    EXPECT_NEAR(canvas.CanvasSize().x, 1680 / 0.9f, 0.01f);
    EXPECT_NEAR(box.ScreenRect().max.x, 1680 - 9, 0.01f);
}

TEST(Canvas, ReparentingCanKeepTheScreenRectangleAndRefusesCycles) {
    Canvas canvas;
    Element& a = canvas.Root().CreateChild("A");
    a.SetAnchoredPosition({-300, 0});
    Element& b = canvas.Root().CreateChild("B");
    b.SetAnchoredPosition({200, 100});
    b.SetScale({0.5f, 0.5f});
    Element& c = a.CreateChild("C");
    c.SetSizeDelta({40, 40});
    Rect before = c.ScreenRect();
    // The new parent is at half scale and in another place, so keeping the 40 x 40 px rectangle
    // means that the child's own values have to be recomputed.
    ASSERT_TRUE(c.SetParent(b, true));
    ExpectRect(c.ScreenRect(), before.min, before.max);
    EXPECT_EQ(c.Parent(), &b);
    // c is now a child of b, so hanging b under c would close a loop. The call reports false and
    // the tree stays as it was, which the path lookup below confirms.
    EXPECT_FALSE(b.SetParent(c));
    EXPECT_EQ(canvas.Root().Find("B/C"), &c);
    c.SetAsFirstSibling();
    b.SetSiblingIndex(0);
    EXPECT_EQ(b.SiblingIndex(), 0);
}

TEST(Canvas, ToggleFromCodeNotifiesOnlyOnChangeAndItsGroupKeepsOneOn) {
    Canvas canvas;
    auto& group = canvas.Root().AddComponent<ToggleGroup>();
    Toggle& a = CreateToggle(canvas.Root(), "A", "a");
    Toggle& b = CreateToggle(canvas.Root(), "B", "b");
    a.GetElement().SetAnchoredPosition({0, 100});
    a.SetGroup(&group);
    b.SetGroup(&group);
    std::vector<std::string> events;
    auto ca =
        a.ValueChanged.Subscribe([&](bool on) { events.push_back(std::string("a") + (on ? "+" : "-")); });
    auto cb =
        b.ValueChanged.Subscribe([&](bool on) { events.push_back(std::string("b") + (on ? "+" : "-")); });
    a.SetIsOn(true);
    a.SetIsOn(true);  // unchanged: no event
    b.SetIsOn(true);
    // Switching b on first switches a off, so a's event comes before b's. The repeated call on a
    // left no entry.
    EXPECT_EQ(events, (std::vector<std::string>{"a+", "a-", "b+"}));
    // While switching off is not allowed, a tap on the group's active toggle changes nothing,
    // otherwise the group would be left with none on.
    Tap(canvas, b.GetElement().ScreenRect().Centre());  // the one on stays on
    EXPECT_TRUE(b.IsOn());
    EXPECT_EQ(group.ActiveToggle(), &b);
    group.SetAllowSwitchOff(true);
    Tap(canvas, b.GetElement().ScreenRect().Centre());
    EXPECT_FALSE(b.IsOn());
    // Once cleared, the group no longer ties the two together, so both can be on.
    group.Clear();
    a.SetIsOn(true);
    b.SetIsOn(true);
    EXPECT_TRUE(a.IsOn() && b.IsOn());
}

TEST(Canvas, SliderFollowsTheFingerInWholeStepsAndReportsTheLift) {
    Canvas canvas;
    Slider& slider = CreateSlider(canvas.Root(), "Distance", 3, 13);
    slider.SetWholeNumbers(true);
    slider.GetElement().SetSizeDelta({1000, 56});
    Rect r = slider.GetElement().ScreenRect();
    std::vector<float> changes, released;
    auto c1 = slider.ValueChanged.Subscribe([&](float v) { changes.push_back(v); });
    auto c2 = slider.PointerReleased.Subscribe([&](float v) { released.push_back(v); });
    glm::vec2 at30(r.min.x + r.Size().x * 0.33f, r.Centre().y);
    Drag(canvas, at30, {r.max.x + 200, r.Centre().y});
    // The press alone must set the value: 3 + 0.33 * 10 = 6.3, rounded to 6. Had the slider waited
    // for the first move, a fifth of the way to 200 px past the end, the first change would have
    // been 8.
    EXPECT_EQ(changes.front(), 6);
    EXPECT_EQ(slider.Value(), 13);  // past the end: clamped
    // One report for the whole drag, made at the lift with the final value, however many changes
    // came before it.
    EXPECT_EQ(released, (std::vector<float>{13}));
    slider.SetValue(7.4f);
    EXPECT_EQ(slider.Value(), 7);
    changes.clear();
    slider.SetValue(7);
    EXPECT_TRUE(changes.empty());
}

// A list of ten rows, 60 units high each, in a view 300 high, so at least half of the content lies
// outside. The row pointers refer to widgets that belong to the canvas and are good only while the
// fixture lives.
struct ListFixture {
    Canvas canvas;
    ScrollRect* scroll;
    std::vector<Button*> rows;
    ListFixture() {
        scroll = &CreateScrollView(canvas.Root(), "List");
        scroll->GetElement().SetSizeDelta({400, 300});
        for (int i = 0; i < 10; ++i) {
            Button& b = CreateButton(*scroll->Content(), "Row" + std::to_string(i), "row");
            b.GetElement().SetSizeDelta({0, 60});
            rows.push_back(&b);
        }
        // The rows are laid out here; tests read their rectangles straight after construction.
        canvas.Update(0);
    }
};

TEST(Canvas, DraggingOverAButtonScrollsItsListInsteadOfClicking) {
    ListFixture f;
    int clicks = 0;
    auto c = f.rows[1]->Clicked.Subscribe([&] { ++clicks; });
    EXPECT_FLOAT_EQ(f.scroll->VerticalNormalizedPosition(), 1);  // 1 is the top
    glm::vec2 at = f.rows[1]->GetElement().ScreenRect().Centre();
    // The finger goes down on a row and moves up 200 px, which pulls the content up and brings
    // lower rows into view. The scroll view takes over the gesture, so the button gives up its
    // press and the lift makes no click.
    Drag(f.canvas, at, at + glm::vec2(0, 200));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(f.rows[1]->IsPressed());
    EXPECT_LT(f.scroll->VerticalNormalizedPosition(), 1);
    f.scroll->SetVerticalNormalizedPosition(0);
    // At the bottom the last row's bottom meets the viewport's bottom.
    EXPECT_NEAR(f.rows[9]->GetElement().ScreenRect().min.y, f.scroll->Viewport()->ScreenRect().min.y, 0.5f);
    Tap(f.canvas, f.rows[9]->GetElement().ScreenRect().Centre());
    f.scroll->SetEnabled(false);
    Drag(f.canvas, at, at + glm::vec2(0, 200));
    EXPECT_FLOAT_EQ(f.scroll->VerticalNormalizedPosition(), 0);
}

TEST(Canvas, ASidewaysListFillsTheViewsHeightAndItsBarFollowsAndDrivesItAcross) {
    Canvas canvas;
    ScrollRect& scroll = CreateScrollView(canvas.Root(), "Cards");
    scroll.GetElement().SetSizeDelta({400, 300});
    scroll.SetVertical(false);
    scroll.SetHorizontal(true);
    // The view's one bar is handed in again after the axes were switched, and from here on it
    // works with the horizontal position although its accessor still says vertical.
    scroll.SetParts(scroll.Viewport(), scroll.Content(), scroll.VerticalBar());
    auto* row = scroll.Content()->GetComponent<LinearLayout>();
    ASSERT_NE(row, nullptr);
    row->SetVertical(false);
    std::vector<Element*> cards;
    for (int i = 0; i < 4; ++i) {
        cards.push_back(&scroll.Content()->CreateChild("Card" + std::to_string(i)));
        // Only the width is given; the zero height is stretched to the view by the layout. Four
        // cards of 190 need at least 760 units in a view 400 wide, so there is something to
        // scroll.
        cards.back()->SetSizeDelta({190, 0});
    }
    canvas.Update(0);
    const Rect view = scroll.Viewport()->ScreenRect();
    EXPECT_NEAR(cards[0]->ScreenRect().Size().y, view.Size().y, 0.5f) << "a card is as tall as the view";
    EXPECT_NEAR(cards[0]->ScreenRect().min.x, view.min.x, 0.5f);
    Scrollbar& bar = *scroll.VerticalBar();
    EXPECT_FLOAT_EQ(bar.Value(), 0);  // the start is at the left
    // Setting the bar moves the content at once, with no Update between. The other way round,
    // below, the bar is read after an Update.
    bar.SetValue(1);
    EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 1);
    EXPECT_NEAR(cards[3]->ScreenRect().max.x, view.max.x, 0.5f);
    scroll.SetHorizontalNormalizedPosition(0.5f);
    canvas.Update(0);
    EXPECT_NEAR(bar.Value(), 0.5f, 1e-4f);
}

TEST(Canvas, EventTriggerHoldsWhenStillAndHandsDragsOnUpBeforeDragEnd) {
    ListFixture f;
    auto& trigger = f.rows[2]->GetElement().AddComponent<EventTrigger>();
    std::vector<std::string> order;
    auto c1 = trigger.PointerUp.Subscribe([&](const PointerEvent&) { order.push_back("up"); });
    auto c2 = trigger.BeginDrag.Subscribe([&](const PointerEvent&) { order.push_back("begin"); });
    auto c3 = trigger.EndDrag.Subscribe([&](const PointerEvent&) { order.push_back("end"); });
    auto c4 = trigger.Held.Subscribe([&] { order.push_back("held"); });
    glm::vec2 at = f.rows[2]->GetElement().ScreenRect().Centre();
    f.canvas.PointerDown(0, at);
    // Twelve steps make 1.2 s, well past the hold time, yet only one hold is reported: it fires
    // once per press.
    for (int i = 0; i < 12; ++i) f.canvas.Update(0.1f);
    f.canvas.PointerUp(0, at);
    EXPECT_EQ(order, (std::vector<std::string>{"held", "up"}));
    order.clear();
    f.canvas.PointerDown(0, at);
    // Half a second is still short of the hold time, or a "held" would head the list below. The
    // move then starts a drag, which rules the hold out for the 1.2 s that follow.
    f.canvas.Update(0.5f);
    f.canvas.PointerMove(0, at + glm::vec2(0, 100));
    for (int i = 0; i < 12; ++i) f.canvas.Update(0.1f);  // a drag is no hold
    f.canvas.PointerUp(0, at + glm::vec2(0, 100));
    // The trigger sits on a row inside the list and hears the drag itself, but also passes it up
    // to the scroll view. The lift is told before the end of the drag.
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "up", "end"}));
    EXPECT_LT(f.scroll->VerticalNormalizedPosition(), 1);  // and the list still scrolled
}

TEST(Canvas, HitTestNamesTheTopmostActiveWidgetAndSkipsHiddenOrClippedOnes) {
    ListFixture f;
    Button& over = CreateButton(f.canvas.Root(), "JumpButton", "Jump");
    over.GetElement().SetAnchoredPosition({0, -100});
    glm::vec2 centre = over.GetElement().ScreenRect().Centre();
    auto names = f.canvas.ActiveNamesAt(centre);
    ASSERT_FALSE(names.empty());
    // Names run from the topmost widget down. The button is named, and returned by HitTest, even
    // though its label is drawn above it.
    EXPECT_EQ(names.front(), "JumpButton");
    EXPECT_EQ(f.canvas.HitTest(centre), &over.GetElement());
    over.GetElement().SetActive(false);
    EXPECT_FALSE(f.canvas.CenterOf("JumpButton").has_value());
    EXPECT_NE(f.canvas.HitTest(centre), &over.GetElement());
    // Row 9 lies below the viewport: clipped away, nothing of it is hit.
    glm::vec2 hidden = f.rows[9]->GetElement().ScreenRect().Centre();
    Element* hit = f.canvas.HitTest(hidden);
    // The row still reports a rectangle outside the view, but a hit there may only be something
    // that does not belong to the list, or nothing.
    EXPECT_TRUE(hit == nullptr || !hit->GetComponentInParent<ScrollRect>());
    EXPECT_FALSE(f.canvas.PointerDown(1, {5, 5}));  // nothing there: the world gets it
}

TEST(Canvas, AFadingGroupDimsItsSubtreeAndCanLetFingersThrough) {
    Canvas canvas;
    Element& window = CreatePanel(canvas.Root(), "Window");
    CreateButton(window, "Ok", "OK");
    auto& group = window.AddComponent<CanvasGroup>();
    glm::vec2 centre = window.ScreenRect().Centre();
    // Collects the distinct vertex alphas of a fresh Build. The set is sorted, so its last entry
    // is the strongest alpha drawn.
    auto alphas = [&] {
        std::set<int> seen;
        for (const auto& v : canvas.Build().vertices) seen.insert(v.color.a);
        return seen;
    };
    EXPECT_EQ(*alphas().rbegin(), 255);
    group.SetAlpha(0.5f);
    // Half of 255 is 127.5, so 128 allows for rounding either way.
    EXPECT_LE(*alphas().rbegin(), 128);
    EXPECT_EQ(canvas.ActiveNamesAt(centre).front(), "Ok");
    // Pointers pass through the whole subtree, the button included, although it is still drawn.
    group.SetBlocksPointers(false);
    EXPECT_TRUE(canvas.ActiveNamesAt(centre).empty());
    EXPECT_FALSE(canvas.PointerDown(0, centre));
    group.SetAlpha(0);
    // At alpha 0 the subtree produces no vertices at all, rather than fully transparent ones.
    EXPECT_TRUE(canvas.Build().vertices.empty());
}

TEST(Canvas, AnOpaqueCoverHidesTheSceneOnlyWhileItIsDrawnAtFullStrength) {
    Canvas canvas;
    Element& cover = CreatePanel(canvas.Root(), "Cover");
    EXPECT_FALSE(canvas.Build().hidesScene);
    // The flag is only a request. Each Build weighs it anew against the cover's alpha and against
    // whether the cover and its parents are active.
    cover.SetHidesScene(true);
    EXPECT_TRUE(canvas.Build().hidesScene);
    auto& group = cover.AddComponent<CanvasGroup>();
    group.SetAlpha(0.9f);  // the world shows through a fading cover
    EXPECT_FALSE(canvas.Build().hidesScene);
    group.SetAlpha(1);
    EXPECT_TRUE(canvas.Build().hidesScene);
    cover.SetActive(false);
    EXPECT_FALSE(canvas.Build().hidesScene);
    cover.SetActive(true);
    canvas.Root().SetActive(false);  // inside a hidden parent
    EXPECT_FALSE(canvas.Build().hidesScene);
}

TEST(Canvas, AHandlerMayDestroyTheWindowItSitsIn) {
    Canvas canvas;
    Element& window = CreatePanel(canvas.Root(), "Window");
    Button& close = CreateButton(window, "Close", "×");
    // The handler runs inside PointerUp, while the canvas is still dealing with the button that is
    // being destroyed. The window therefore vanishes from lookups at once, but leaves the tree
    // only by the next Update. After that Update the references window and close must not be used.
    auto c = close.Clicked.Subscribe([&] { window.Destroy(); });
    Tap(canvas, close.GetElement().ScreenRect().Centre());
    EXPECT_EQ(canvas.FindActive("Close"), nullptr);
    canvas.Update(0);
    EXPECT_EQ(canvas.Root().ChildCount(), 0u);
    canvas.Build();
}

TEST(Canvas, TextFieldEditsWholeCharactersWithinItsLimitAndEndsOnEnter) {
    Canvas canvas;
    std::string clipboard = "ёж42";
    canvas.GetHooks().getClipboard = [&] { return clipboard; };
    canvas.GetHooks().setClipboard = [&](const std::string& s) { clipboard = s; };
    InputField& field = CreateInputField(canvas.Root(), "Name", "name");
    field.SetCharacterLimit(6);
    std::vector<std::string> ended;
    int changes = 0;
    auto c1 = field.EndEdit.Subscribe([&](const std::string& s) { ended.push_back(s); });
    auto c2 = field.ValueChanged.Subscribe([&](const std::string&) { ++changes; });
    Tap(canvas, field.GetElement().ScreenRect().Centre());
    EXPECT_TRUE(field.IsFocused());
    // The line break is dropped. Had it been kept, the backspace would have removed it and left
    // all three letters.
    canvas.TextInput("Мир\n");
    canvas.EditKeyPressed(EditKey::Backspace);
    EXPECT_EQ(field.GetText(), "Ми");
    // Two letters plus four pasted ones fill the limit of six exactly, though they take ten bytes
    // in UTF-8.
    canvas.EditKeyPressed(EditKey::Paste);
    EXPECT_EQ(field.GetText(), "Миёж42");
    canvas.TextInput("x");  // the limit is six characters, not bytes
    EXPECT_EQ(field.GetText(), "Миёж42");
    canvas.EditKeyPressed(EditKey::Home);
    canvas.EditKeyPressed(EditKey::Delete);
    EXPECT_EQ(field.GetText(), "иёж42");
    canvas.EditKeyPressed(EditKey::Enter);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"иёж42"}));
    EXPECT_EQ(changes, 4);  // typing, backspace, paste, delete; the refused letter changed nothing

    field.SetContentType(ContentType::IntegerNumber);
    // Setting text from code passes the same kind of filter: the letter is left out and the
    // leading minus kept.
    field.SetText("-12a3");
    EXPECT_EQ(field.GetText(), "-123");
    field.SetContentType(ContentType::Alphanumeric);
    // Letters of any script count, while the space, the underscore and the exclamation mark go.
    // Six characters remain, which just meets the limit set above.
    field.SetText("Şe hir_中!");
    EXPECT_EQ(field.GetText(), "Şehir中");
}

TEST(Canvas, GridSkipsInactiveChildrenAndClonesPointAtTheirOwnParts) {
    Canvas canvas;
    Element& grid = canvas.Root().CreateChild("Grid");
    grid.SetAnchors({0, 1}, {0, 1});
    grid.SetPivot({0, 1});
    auto& layout = grid.AddComponent<GridLayout>();
    layout.columns = 3;
    layout.cellSize = {100, 50};
    layout.fitContent = true;
    Slider& source = CreateSlider(grid, "Slot", 0, 10);
    for (int i = 0; i < 4; ++i) source.GetElement().Clone(grid);
    grid.Child(1)->SetActive(false);
    EXPECT_NEAR(grid.Size().y, 100, 0.01f);  // four active cells: two rows
    // The inactive second child takes no cell, so the third one moves up into column 1 of the top
    // row: x from 100 to 200, y from 800 down to 750.
    ExpectRect(grid.Child(2)->ScreenRect(), {100, 750}, {200, 800});
    // A clone must refer to its own fill. If it still pointed at the source's, setting the copy to
    // its maximum would stretch the wrong bar.
    Slider* copy = grid.Child(4)->GetComponent<Slider>();
    copy->SetValue(10);
    EXPECT_NEAR(source.NormalizedValue(), 0, 1e-6);
    // The copy's fill moved, the source's did not.
    EXPECT_FLOAT_EQ(grid.Child(4)->Find("Fill")->AnchorMax().x, 1);
    EXPECT_FLOAT_EQ(grid.Child(0)->Find("Fill")->AnchorMax().x, 0);
}

TEST(Canvas, InputPanelTellsTapsFromLongTapsAndFarReleases) {
    Canvas canvas;  // 1280 x 800 pixels at 160 dpi: 15 mm is about 94 px
    Element* panel = LayoutFile::Parse(
        canvas.Root(), R"({ "root": { "name": "Pad", "type": "InputPanel", "anchor": "stretch" } })",
        "pad.json");
    ASSERT_NE(panel, nullptr);
    auto& input = *panel->GetComponent<InputPanel>();
    std::vector<std::string> seen;
    auto p = [](glm::vec2 v) { return std::to_string(int(v.x)) + "," + std::to_string(int(v.y)); };
    std::vector<Connection> c;
    c.push_back(input.PointerDown.Subscribe([&](glm::vec2 at) { seen.push_back("down " + p(at)); }));
    c.push_back(input.PointerUpWithAction.Subscribe([&](glm::vec2) { seen.push_back("tap"); }));
    c.push_back(input.PointerUpWithoutAction.Subscribe([&](glm::vec2) { seen.push_back("up"); }));
    // The second argument is the step since the last move, not the distance from the start: 60 and
    // then 66 make up the 126 px below.
    c.push_back(input.Drag.Subscribe([&](glm::vec2, glm::vec2 step) { seen.push_back("drag " + p(step)); }));
    c.push_back(input.LongTap.Subscribe([&](glm::vec2 at) { seen.push_back("long " + p(at)); }));
    using Lines = std::vector<std::string>;
    // Returns the lines so far and empties the list, so each gesture is checked by itself.
    auto take = [&] { return std::exchange(seen, {}); };

    canvas.PointerDown(0, {100, 100});
    canvas.Update(0.2f);
    canvas.PointerUp(0, {100, 100});
    // A tap reports the plain lift first and the action after it.
    EXPECT_EQ(take(), (Lines{"down 100,100", "up", "tap"}));

    canvas.PointerDown(0, {100, 100});  // held 0.3 s without dragging: a long tap every frame
    canvas.Update(0.2f);
    canvas.Update(0.1f);
    canvas.Update(0.1f);
    canvas.PointerUp(0, {100, 100});
    // At 0.2 s nothing happens yet; the updates reaching 0.3 and 0.4 s each report a long tap.
    // Once that has happened, the lift is no longer a tap.
    EXPECT_EQ(take(), (Lines{"down 100,100", "long 100,100", "long 100,100", "up"}));

    canvas.PointerDown(0, {100, 100});  // dragged 126 px (20 mm) away: no tap, and never long
    canvas.PointerMove(0, {160, 100});
    canvas.PointerMove(0, {226, 100});
    canvas.Update(0.5f);
    canvas.PointerUp(0, {226, 100});
    EXPECT_EQ(take(), (Lines{"down 100,100", "drag 60,0", "drag 66,0", "up"}));

    canvas.PointerDown(0, {100, 100});  // a short drag that ends near its start still taps
    canvas.PointerMove(0, {150, 100});
    canvas.PointerUp(0, {150, 100});
    // 50 px is about 8 mm, within the 15 mm limit, so having dragged does not in itself spoil a
    // tap.
    EXPECT_EQ(take(), (Lines{"down 100,100", "drag 50,0", "up", "tap"}));
}

TEST(LayoutFile, BuildsTreesFromDataWithTemplatesGroupsAndWarningsForMistakes) {
    Canvas canvas;
    std::vector<std::string> warnings;
    // Gathers what is logged above Info level, so that the mistakes planted in the JSON can be
    // counted: the unknown key "colour" and the unknown type "Bogus".
    SetLogSink([&](LogLevel level, std::string_view line) {
        if (level != LogLevel::Info) warnings.emplace_back(line);
    });
    const char* json = R"({
      "templates": { "Choice": { "type": "Radio", "size": [200, 56], "group": "Window" } },
      "root": { "name": "Window", "type": "Panel", "anchor": "stretch", "inset": 20, "toggleGroup": {},
        "children": [
          { "name": "Title", "type": "Label", "text": "Создать мир", "anchor": "top-stretch", "size": [0, 60], "color": "accent" },
          { "name": "Survival", "template": "Choice", "isOn": true, "position": [0, 60] },
          { "name": "Creative", "template": "Choice" },
          { "name": "Seed", "type": "InputField", "placeholder": "Seed", "contentType": "integer", "characterLimit": 9 },
          { "name": "Speed", "type": "Slider", "min": 1, "max": 5, "wholeNumbers": true, "value": 3, "colour": "red" },
          { "name": "Worlds", "type": "ScrollView", "children": [ { "name": "Row", "type": "Button", "text": "A", "size": [0, 60] } ] },
          { "name": "Hidden", "active": false, "type": "Bogus" }
        ] } })";
    Element* window = LayoutFile::Parse(canvas.Root(), json, "test.json");
    // The sink holds a reference to the local list, so it is taken out before the first ASSERT,
    // which could leave the test early and let the sink outlive the list.
    SetLogSink(nullptr);
    ASSERT_NE(window, nullptr);
    ExpectRect(window->ScreenRect(), {20, 20}, {1260, 780});
    EXPECT_EQ(window->Find("Title")->GetComponent<Text>()->GetText(), "Создать мир");
    auto* survival = window->Find("Survival")->GetComponent<Toggle>();
    auto* creative = window->Find("Creative")->GetComponent<Toggle>();
    // Both choices got their group by name from the template, so switching one on must switch the
    // other off.
    creative->SetIsOn(true);
    EXPECT_FALSE(survival->IsOn());
    EXPECT_EQ(window->Find("Speed")->GetComponent<Slider>()->Value(), 3);
    // Children listed under a scroll view land in its content element, not directly below the
    // view.
    EXPECT_NE(window->Find("Worlds/Viewport/Content/Row"), nullptr);
    EXPECT_FALSE(window->Find("Hidden")->ActiveSelf());
    // Warnings come in document order. An unknown type costs only a warning: the element is still
    // made, with its name and its inactive state.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("colour"), std::string::npos);
    EXPECT_NE(warnings[1].find("Bogus"), std::string::npos);
    // Text that does not parse and a file that cannot be opened both give null.
    EXPECT_EQ(LayoutFile::Parse(canvas.Root(), "{ not json", "bad.json"), nullptr);
    EXPECT_EQ(LayoutFile::Load(canvas.Root(), "/nonexistent/layout.json"), nullptr);
}

}  // namespace
}  // namespace engine::ui
