/*
 * Checks the HUD compass in two parts: the arithmetic that turns bearing and distance into place,
 * size and fade, and the strip with its letters and player marks on the real layout. ShowHeading
 * moves the letters, while SetOnlinePlayers moves the marks and picks whose nickname is shown.
 * Other players are Walkers that reach the compass through a PlayerManager and get a mark once
 * they are set up. The marks follow joins, renames and departures by events, but the nearest
 * player is chosen again only when SetOnlinePlayers is called.
 */
#include "../windows/WindowFixture.h"
#include "blocks/BlockDatas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "net/multiplayer/PlayerManager.h"
#include "players/PlayerBase.h"
#include "ui/hud/CompassViewer.h"
#include "ui/menu/MenuLayouts.h"
#include "world/WorldFixture.h"

#include <cmath>
#include <memory>
#include <optional>

namespace vm {
namespace {

TEST(CompassViewer, MarksStandByBearingAndRestAtAnEndBehindThePlayer) {
    const glm::vec3 player(10, 64, 10);
    struct Case {
        glm::vec3 point;
        float rotation;
        float x;
    };
    // The strip spans 180 degrees, so at 540 wide one degree is 3 units: 45 degrees give 135, and
    // 30 to the left give -90. Rotation 0 faces +z and 90 faces +x. Bearings beyond 90 degrees
    // either way are held at an end, 270 from the middle.
    const Case cases[] = {
        {{10, 70, 50}, 0, 0},       // straight ahead, height ignored
        {{40, 64, 40}, 0, 135},     // 45 degrees to the right of a 540-wide strip
        {{10, 64, -30}, 0, -270},   // straight behind: r is -180, the left end
        {{-20, 64, 10}, 0, -270},   // due west while facing north: the left end
        {{-20, 64, 10}, 300, -90},  // facing north-west, west is 30 degrees to the left
        {{50, 64, 10}, 90, 0},      // facing east, east ahead
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CompassViewer::CalculateMarkerPosition(c.point, player, c.rotation, 540), c.x, 0.01f)
            << c.point.x << "," << c.point.z << " at " << c.rotation;
}

TEST(CompassViewer, MarksShrinkAndFadeBetweenOneHundredAndOneThousandBlocks) {
    EXPECT_FLOAT_EQ(CompassViewer::CalculateScale(50), 1.5f);
    EXPECT_FLOAT_EQ(CompassViewer::CalculateAlpha(50), 1.0f);
    EXPECT_FLOAT_EQ(CompassViewer::CalculateScale(2000), 0.75f);
    EXPECT_FLOAT_EQ(CompassViewer::CalculateAlpha(2000), 0.5f);
    // The middle divides by the far distance, so just past 100 blocks the mark already shrank.
    EXPECT_NEAR(CompassViewer::CalculateScale(100.01f), 1.425f, 1e-3f);
    // Worked through: 100.01 / 1000 is about 0.1, so the fade is 1 - 0.5 * 0.1 = 0.95 and the
    // scale above is 1.5 - 0.75 * 0.1 = 1.425. Both therefore jump slightly at 100 blocks instead
    // of starting from their near values.
    EXPECT_NEAR(CompassViewer::CalculateAlpha(100.01f), 0.95f, 1e-3f);
    // Height is left out: the 100 blocks up do not count, and 3 and 4 on the ground give 5.
    EXPECT_FLOAT_EQ(CompassViewer::CalculateDistance({3, 100, 4}, {0, 0, 0}), 5.0f);
}

using CompassStripTest = testing::WindowTest;

TEST_F(CompassStripTest, CardinalLettersFollowTheHeading) {
    engine::ui::Element* hud = LoadMenuLayout(canvas, "hud.json");
    ASSERT_NE(hud, nullptr);
    CompassViewer compass(hud->Find("Compass"));
    engine::ui::Element* strip = hud->Find("Compass/Strip");
    const float width = strip->Size().x;
    auto letter = [&](const char* name) { return strip->Find(name); };

    // A letter at an end of the span still shows whole inside the strip's frame.
    const engine::ui::Element* frame = hud->Find("Compass/Frame");
    ASSERT_NE(frame, nullptr);
    // A letter is centred on its position, so at the end of the strip half of it sticks out. The
    // frame has to be wider by at least that half.
    EXPECT_LE(width / 2 + letter("East")->Size().x / 2, frame->Size().x / 2);

    compass.ShowHeading(0);
    EXPECT_TRUE(letter("North")->ActiveSelf());
    EXPECT_FLOAT_EQ(letter("North")->AnchoredPosition().x, 0);
    // East and West are both exactly 90 degrees off here, yet only East is shown: the right end
    // belongs to the span and the left one does not.
    EXPECT_FLOAT_EQ(letter("East")->AnchoredPosition().x, width / 2);
    EXPECT_FALSE(letter("South")->ActiveSelf());
    EXPECT_FALSE(letter("West")->ActiveSelf());

    // Negative headings wrap into 0 to 360. At 300, North is 60 degrees to the right, 60/180 of
    // the width, and West at 270 is 30 degrees to the left, 30/180 of it.
    compass.ShowHeading(-60);  // 300 degrees
    EXPECT_FLOAT_EQ(compass.CurrentRotation(), 300);
    EXPECT_NEAR(letter("North")->AnchoredPosition().x, width / 3, 1e-3f);
    EXPECT_NEAR(letter("West")->AnchoredPosition().x, -width / 6, 1e-3f);
    EXPECT_FALSE(letter("East")->ActiveSelf());
    EXPECT_FALSE(letter("South")->ActiveSelf());
}

TEST_F(CompassStripTest, AnotherPlayersNameStaysInItsRowAtEitherEndOfTheCompass) {
    engine::ui::Element* hud = LoadMenuLayout(canvas, "hud.json");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(LoadLayoutInto(*hud, "hud_coins.json"), nullptr);
    canvas.SetScreenSize({1280, 800});
    engine::ui::Element* nick = hud->Find("Compass/Nicks/Nick");
    engine::ui::Element* row = hud->Find("Compass/Nicks");
    CompassPlayerViewer viewer(hud->Find("Compass/Frame/Strip/PlayerMarker"), nick);
    viewer.UpdateNick("882550");
    viewer.DisplayNick(true);
    // Six digits at the label's size take well over 40 canvas units.
    for (float x : {-270.0f, 270.0f}) {
        viewer.UpdatePosition(x);
        // The mark itself may go to the very end, but its label is centred under it and must stop
        // at least 20 units inside the row, half of the 40 that the text takes at minimum.
        EXPECT_LE(std::abs(nick->AnchoredPosition().x), row->Size().x / 2 - 20) << x;
    }
    viewer.UpdatePosition(40);
    EXPECT_FLOAT_EQ(nick->AnchoredPosition().x, 40) << "away from the ends it stands under its mark";
    // The row itself keeps clear of the shop's button beside the compass.
    canvas.Build();
    EXPECT_TRUE(row->ScreenRect().Intersect(canvas.FindActive("ShopButton")->ScreenRect()).Empty());
}

/// Another player somewhere in the world, as the compass follows it.
class Walker final : public PlayerBase {
  public:
    Walker(World& world, std::string id) : PlayerBase(world, nullptr), _id(std::move(id)) {
        InitModel(GameType::Survival, vm::PlayerData());
    }
    void Ready(const std::string& nickName) {
        // The name is set before the event is raised, so a listener that reads it on that event
        // finds it in place.
        SetNickname(nickName);
        RaiseOnPlayerInited();
    }
    glm::vec3 Position() const override { return where; }
    Vector3i CurrentPosWorld() const override { return Vector3i(where.x, where.y, where.z); }
    glm::vec3 HeadPosition() const override { return where; }
    Box BodyBox() const override { return {}; }
    bool IsCanWrite() const override { return true; }
    std::string PlayerId() const override { return _id; }
    // Public so that a test moves the player by plain assignment. The compass sees the new place
    // at the next SetOnlinePlayers.
    glm::vec3 where{0.0f};

  protected:
    bool RaycastMovement(const glm::vec3&) const override { return true; }
    void SetPosition(const glm::vec3& p) override { where = p; }
    glm::vec2 RotationAngle() const override { return {}; }
    void SetRotationAngle(glm::vec2) override {}
    bool IsFlying() const override { return false; }
    glm::vec3 TrForward() const override { return {0, 0, 1}; }

  private:
    std::string _id;
};

TEST_F(CompassStripTest, EachOtherPlayerHasAMarkAndTheNearestShowsItsNickname) {
    test::WorldFixture land([](int, int, int) { return BlockDatas::AirBlock; }, 0);
    engine::ui::Element* hud = LoadMenuLayout(canvas, "hud.json");
    ASSERT_NE(hud, nullptr);
    CompassViewer compass(hud->Find("Compass"));
    PlayerManager players;
    std::vector<std::shared_ptr<Walker>> walkers;
    auto add = [&](const char* id) {
        auto walker = std::make_shared<Walker>(land.world, id);
        // The list shares ownership with the player records, so the raw pointers returned here
        // stay valid even after a player is removed from the manager.
        walkers.push_back(walker);
        NetPlayer record;
        record.Id = id;
        record.Player = walker;
        players.AddPlayer(record);
        return walker.get();
    };
    Walker* ann = add("ann");
    ann->Ready("Ann");
    // Ann is set up before the compass gets the list and Bo joins afterwards, which covers both
    // ways for a player to receive a mark.
    compass.SetPlayers(&players);
    Walker* bo = add("bo");
    Walker* late = add("late");  // never set up: not on the compass
    bo->Ready("<b>Bo</b>");
    ann->where = {0, 64, 50};
    bo->where = {50, 64, 0};

    compass.SetOnlinePlayers({0, 64, 0}, 0);
    // Kept as a reference, so the checks further down see the marks as they are after each change
    // and not a copy from this moment.
    const auto& marks = compass.PlayerViewers();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(compass.NickShown(), 0) << "of two as near, the first to join";
    EXPECT_TRUE(marks[0]->IsNickShown());
    EXPECT_FALSE(marks[1]->IsNickShown());
    EXPECT_EQ(marks[0]->Nick(), "Ann");
    EXPECT_EQ(marks[1]->Nick(), "<b>Bo</b>");
    EXPECT_FLOAT_EQ(marks[0]->GetElement()->AnchoredPosition().x, 0) << "straight ahead";

    bo->where = {20, 64, 0};
    compass.SetOnlinePlayers({0, 64, 0}, 0);
    EXPECT_EQ(compass.NickShown(), 1);
    EXPECT_FALSE(marks[0]->IsNickShown());
    // The rename shows without another SetOnlinePlayers, so the mark must be listening to the
    // player itself.
    bo->SetNickname("Bo");
    EXPECT_EQ(marks[1]->Nick(), "Bo");

    // The first leaves: the marks follow the list, the spare one is hidden.
    players.RemovePlayer("ann");
    // No name is shown between a departure and the next update, because the old index may no
    // longer mean the same player. Bo has moved from mark 1 to mark 0, and the update below
    // chooses him there.
    EXPECT_EQ(compass.NickShown(), -1);
    EXPECT_EQ(marks[0]->Nick(), "Bo");
    EXPECT_FALSE(marks[1]->GetElement()->ActiveSelf());
    compass.SetOnlinePlayers({0, 64, 0}, 0);
    EXPECT_EQ(compass.NickShown(), 0);
    // Put away, the compass hides every mark.
    compass.Activate(false);
    EXPECT_FALSE(marks[0]->GetElement()->ActiveSelf());
    EXPECT_EQ(compass.NickShown(), -1);
    (void)late;
}

}  // namespace
}  // namespace vm
