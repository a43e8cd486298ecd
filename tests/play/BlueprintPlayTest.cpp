#include "play/PlayDriver.h"
#include "play/ShotLanguages.h"

#include "blocks/Block.h"
#include "core/io/FileRead.h"
#include "core/services/ServiceLocator.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"
#include "gameplay/building/blueprints/BlueprintEntity.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/SignGO.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "meta/gameservices/GooglePlayController.h"
#include "meta/gameservices/LeaderboardController.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/TestService.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/model/Backpack.h"
#include "services/CoinsController.h"
#include "services/GameAnalyticsController.h"
#include "ui/hud/BlueprintHUD.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/windows/BlueprintsWindow.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>

namespace play {
namespace {

using namespace vm;

/// A creative world entered from the menu, its player standing on populated ground.
struct Game {
    PlayDriver& driver;
    PlayerClient* player = nullptr;
    PlayerHUD* hud = nullptr;

    explicit Game(PlayDriver& d) : driver(d) {}

    bool Enter(bool makeCreative) {
        driver.Step(3);
        player = driver.EnterWorld(makeCreative);
        hud = driver.Hud();
        return player != nullptr;
    }
    void Leave() { ASSERT_TRUE(driver.LeaveWorld()); }
    BlueprintCamera& Camera() { return *player->GetBlueprintCamera(); }
    void Shot(const std::string& name) {
        driver.Step(2);
        driver.Screenshot("blueprint-" + name);
    }
    /// Taps a widget and lets the game answer.
    bool Tap(std::string_view name) {
        if (!driver.TapWidget(name)) return false;
        driver.Step(2);
        return true;
    }
    /// Where a world cell shows on the screen, from the player's camera.
    glm::vec2 ScreenOf(const Vector3i& cell) {
        const engine::Camera& view = player->CameraController()->View();
        const glm::vec3 p = view.WorldToScreenPoint(glm::vec3(cell.x, cell.y, cell.z), glm::vec2(1280, 800));
        return {p.x, p.y};
    }
};

void ShotInLanguages(Game& game, const std::string& name) {
    auto& texts = LocalizationController::Instance();
    for (const Language& language : kLanguages) {
        texts.ChangeLanguage(language.code);
        game.Shot(name + "-" + language.name);
    }
    texts.ChangeLanguage(LocalizationController::kEnglish);
    game.driver.Step(2);
}

TEST(BlueprintPlayTest, ARegionWithAFilledChestASignAndADoorIsCapturedListedAfterARestartAndBuiltTurned) {
    const KeptFolder folder;
    Vector3i f;
    const Vector3i chestCell{0, 0, 0}, signCell{1, 0, 0}, doorCell{2, 0, 0};
    {
        PlayDriver driver(folder.Path());
        Game game(driver);
        ASSERT_TRUE(game.Enter(true));
        ASSERT_TRUE(game.player->IsCreative());
        TileEntityManager& tiles = *Tiles();
        ServiceLocator::Instance()->SpawnManager()->DisableSpawn = true;
        std::vector<std::string> reported;
        auto reporting = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
            [&](const std::string& text) { reported.push_back(text); });

        // The scene: a stone floor, and ahead of the player a chest with diamonds in it, a sign and a
        // door in a row, a wall of bricks behind them.
        f = driver.ClearStage(8, 2, 10, 7);
        const Vector3i origin{f.x - 1, f.y, f.z + 4};
        Place(origin + chestCell, BlockData(ItemId::Chest, 0, Direction::South));
        Backpack bag([] { return GameType::Survival; });
        auto chest = tiles.GetChest(origin + chestCell);
        ASSERT_TRUE(chest);
        chest->PutToChest(bag, *Put(bag, ItemId::Diamond, 5), chest, 5);
        Place(origin + signCell, BlockData(ItemId::Standing_Sign, 0, Direction::South));
        tiles.GetSignManager().OnSignTextIsReady(origin + signCell, "Home");
        ASSERT_TRUE(
            tiles.GetDoorManager().BuildDoor(ItemId::Wooden_door, origin + doorCell, Direction::South));
        tiles.GetDoorManager().RegisterEntity(origin + doorCell);
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 2; ++y) Place(origin + Vector3i(x, y, 1), BlockData(ItemId::Bricks, 0));
        game.player->Teleport({static_cast<float>(f.x), f.y + 0.401f, static_cast<float>(f.z)});
        game.player->SetLook(0, -40);
        driver.Step(20);

        // The blueprint button opens the list; "New blueprint" starts a capture.
        ASSERT_TRUE(game.Tap("BlueprintButton"));
        ASSERT_TRUE(game.hud->GetBlueprintsWindow()->IsOpen());
        ShotInLanguages(game, "window-library");
        ASSERT_TRUE(game.Tap("CreateButton"));
        BlueprintCamera& camera = game.Camera();
        ASSERT_TRUE(camera.IsActive());
        ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::Make);
        EXPECT_FALSE(game.hud->GetBlueprintsWindow()->IsOpen());
        game.Shot("make-start");

        // Sized to 3 wide, 2 high and 2 deep, lowered to the floor and flown over the row.
        for (const char* button : {"WidthPlus", "WidthPlus", "HeightPlus", "DepthPlus"})
            ASSERT_TRUE(game.Tap(button)) << button;
        EXPECT_EQ(camera.Marker().IntSize(), Vector3i(3, 2, 2));
        for (int i = 0; i < 40 && camera.Marker().StartCell().y > origin.y; ++i)
            ASSERT_TRUE(game.Tap("BlueprintDownButton"));
        for (int i = 0; i < 40 && camera.Marker().StartCell().y < origin.y; ++i)
            ASSERT_TRUE(game.Tap("BlueprintUpButton"));
        ASSERT_TRUE(driver.HoldWidgetUntil("ForwardButton",
                                           [&] { return camera.Marker().StartCell().z >= origin.z; }));
        if (camera.Marker().StartCell().x < origin.x) {
            ASSERT_TRUE(driver.HoldWidgetUntil("RightButton",
                                               [&] { return camera.Marker().StartCell().x >= origin.x; }));
        }
        if (camera.Marker().StartCell().x > origin.x) {
            ASSERT_TRUE(driver.HoldWidgetUntil("LeftButton",
                                               [&] { return camera.Marker().StartCell().x <= origin.x; }));
        }
        driver.Step(10);
        ASSERT_EQ(camera.Marker().StartCell(), origin);
        ASSERT_TRUE(camera.Marker().Valid());
        ShotInLanguages(game, "hud-make");

        // The main button frames the picture at midday; again, and the name is asked.
        ASSERT_TRUE(game.Tap("DoButton"));
        ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::Snapshot);
        driver.Step(30);
        ShotInLanguages(game, "hud-snapshot");
        ASSERT_TRUE(game.Tap("DoButton"));
        ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::SetName);
        // A name with a slash is refused and the camera stays; a good one is saved.
        BlueprintHUD& bpHud = *game.hud->BlueprintHud();
        bpHud.NameField()->SetText("a/b");
        ASSERT_TRUE(game.Tap("DoButton"));
        EXPECT_EQ(camera.Mode(), BlueprintCamera::CameraMode::SetName);
        EXPECT_TRUE(bpHud.ErrorText()->GetElement().ActiveSelf());
        ShotInLanguages(game, "hud-setname-error");
        bpHud.NameField()->SetText("  Cottage ");
        ASSERT_TRUE(game.Tap("DoButton"));
        EXPECT_FALSE(camera.IsActive());
        const auto bpFile = PathHelper::SavePath() / "_Blueprints" / "Cottage.bp";
        ASSERT_TRUE(std::filesystem::exists(bpFile));
        const auto icon = ReadFileBytes(PathHelper::SavePath() / "_Blueprints" / "Cottage.bp.png", 8u << 20);
        ASSERT_TRUE(icon);
        ASSERT_GE(icon->size(), 3u);
        EXPECT_EQ((*icon)[0], 0xFF);  // JPEG data, whatever the name says
        EXPECT_EQ((*icon)[1], 0xD8);
        const auto picture = engine::DecodeImage(*icon);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 512);
        EXPECT_EQ(picture->height, 512);
        EXPECT_TRUE(driver.WidgetCenter("BlueprintButton").has_value());
        EXPECT_TRUE(driver.WidgetCenter("HotbarSlot1").has_value());
        // Each step was reported, for every game and for a creative one alone.
        std::vector<std::string> steps;
        for (const std::string& text : reported)
            if (text.starts_with("Blueprints: All: ")) steps.push_back(text.substr(17));
        EXPECT_EQ(steps,
                  (std::vector<std::string>{"Open", "Create: Enter", "Create: Snapshot", "Create: SetName",
                                            "Create: SetName: InvalidName", "Create: Done"}));
        EXPECT_EQ(std::count(reported.begin(), reported.end(), "Blueprints: SP_Creative: Create: Done"), 1);
        game.Leave();
    }

    // After a restart the capture is in the player's list with its picture. This time the game is
    // linked to the online service, which sells instant builds.
    vm::test::TestService::Options options{vm::test::TestService::Transport::WebSocket, EncryptionMode::All,
                                           std::string(kDefaultServicePassPhrase), true};
    options.economy.blueprintPrices = {{"Building_05", 250}};
    vm::test::TestService service(options);
    NetworkServiceLocator::ResetForTest();
    NetRootSettings online = NetRootSettings::PlayerGame();
    online.IsOrlo = true;
    online.OrloIp = "127.0.0.1:" + std::to_string(service.Port());
    online.WebSocket = true;
    online.Encryption = EncryptionMode::All;
    NetworkServiceLocator::I().SetNetRoot(online);
    PlayDriver driver(folder.Path());
    Game game(driver);
    ASSERT_TRUE(game.Enter(false));
    ASSERT_TRUE(game.player->IsCreative());
    ServiceLocator::Instance()->SpawnManager()->DisableSpawn = true;
    game.player->Teleport({static_cast<float>(f.x), f.y + 0.401f, static_cast<float>(f.z)});
    game.player->SetLook(90, -35);
    driver.Step(20);
    ASSERT_TRUE(game.Tap("BlueprintButton"));
    ASSERT_TRUE(game.Tap("UserToggle"));
    BlueprintsWindow& window = *game.hud->GetBlueprintsWindow();
    ASSERT_EQ(window.State(), BlueprintsWindow::WindowState::UserLibrary);
    ASSERT_EQ(window.Blueprints().size(), 1u);
    EXPECT_EQ(window.Blueprints()[0].blueprint.Name(), "Cottage");
    EXPECT_EQ(window.Blueprints()[0].blueprint.Size(), Vector3i(3, 2, 2));
    EXPECT_TRUE(window.Blueprints()[0].icon);
    // The sign's record came with it; the chest's contents did not.
    ASSERT_TRUE(window.Blueprints()[0].blueprint.AdditionalData());
    EXPECT_GT(window.Blueprints()[0].blueprint.AdditionalData()->size(), 22u);
    ShotInLanguages(game, "window-user");

    // A shop row shows its own price; the online service sells it and the balance follows.
    JavaAdapterClient& client = NetworkServiceLocator::I().JavaAdapterClient();
    ASSERT_TRUE(driver.WaitUntil([&] { return client.IsAuthorized(); }, std::chrono::seconds(30)));
    const std::string me = NetworkServiceLocator::I().JavaPlayerData()->PlayerPublicKey();
    CoinsController& coins = *ServiceLocator::Instance()->CoinsController();
    ASSERT_TRUE(driver.StepUntil([&] { return coins.Coins() == 500; }));
    window.SetBuiltInSource([] {
        BlueprintsWindow::Entry tower;
        tower.blueprint.SetUid("Building_05");
        tower.blueprint.SetName("Tower");
        tower.blueprint.SetPrice(250);
        tower.blueprint.SetCells({1, 1, 1}, {BlockData(ItemId::Stone, 0)});
        return std::vector<BlueprintsWindow::Entry>{std::move(tower)};
    });
    ASSERT_TRUE(game.Tap("ShopToggle"));
    ASSERT_EQ(window.Blueprints().size(), 1u);
    auto* price = window.RowOf(0)->Find("Bottom/PurchasePanel/Price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetComponent<engine::ui::Text>()->GetText(), "250");
    game.Shot("window-shop");
    // The blueprints stand as cards whose width follows their height, the list's.
    const engine::ui::Rect card = window.RowOf(0)->ScreenRect();
    const float scale = window.RowOf(0)->ScreenScale().y;
    const float height = card.Size().y / scale;
    EXPECT_GT(height, 300.0f);
    EXPECT_NEAR(card.Size().x / scale, (height - 300) / 330 * 185 + 250, 2.5f);
    ASSERT_TRUE(game.Tap("BuyButton"));
    engine::SettingsStore& settings = *driver.Engine().GetSettings();
    ASSERT_TRUE(
        driver.StepUntil([&] { return settings.GetInt("Blueprints._Building_05.Purchased", 0) == 1; }));
    EXPECT_TRUE(driver.StepUntil([&] { return coins.Coins() == 250; }));
    EXPECT_EQ(service.CoinsOf(me), 250);
    EXPECT_FALSE(coins.PurchaseInProgress());
    game.Shot("window-shop-bought");
    ASSERT_TRUE(game.Tap("UserToggle"));
    // A row's delete asks first; "no" leaves the row as it was.
    const auto rowPart = [&](std::size_t row, const char* part) -> const engine::ui::Element* {
        const engine::ui::Element* element = window.RowOf(row);
        return element ? element->Find(part) : nullptr;
    };
    const auto tapRow = [&](std::size_t row, const char* part) {
        const engine::ui::Element* button = rowPart(row, part);
        if (button == nullptr || !button->ActiveInHierarchy()) return false;
        driver.Tap(button->ScreenRect().Centre());
        driver.Step(2);
        return true;
    };
    ASSERT_TRUE(tapRow(0, "Bottom/RemoveButton"));
    EXPECT_TRUE(rowPart(0, "Bottom/RemoveConfirm")->ActiveInHierarchy());
    EXPECT_FALSE(rowPart(0, "Bottom/BuildButton")->ActiveInHierarchy());
    ASSERT_TRUE(tapRow(0, "Bottom/RemoveConfirm/NoButton"));
    EXPECT_FALSE(rowPart(0, "Bottom/RemoveConfirm")->ActiveInHierarchy());
    EXPECT_TRUE(rowPart(0, "Bottom/RemoveButton")->ActiveInHierarchy());

    // Placed turned a quarter, east of the player, where the floor is clear.
    ASSERT_TRUE(game.Tap("BuildButton"));
    BlueprintCamera& camera = game.Camera();
    ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::Place);
    ASSERT_TRUE(game.Tap("RotateButton"));
    EXPECT_EQ(camera.Marker().Rotation(), BlueprintRotation::Degree90);
    const Vector3i start{f.x + 3, f.y, f.z + 1};
    ASSERT_TRUE(
        driver.HoldWidgetUntil("ForwardButton", [&] { return camera.Marker().StartCell().x >= start.x; }));
    if (camera.Marker().StartCell().z < start.z) {
        ASSERT_TRUE(
            driver.HoldWidgetUntil("LeftButton", [&] { return camera.Marker().StartCell().z >= start.z; }));
    }
    if (camera.Marker().StartCell().z > start.z) {
        ASSERT_TRUE(
            driver.HoldWidgetUntil("RightButton", [&] { return camera.Marker().StartCell().z <= start.z; }));
    }
    driver.Step(10);
    ASSERT_EQ(camera.Marker().StartCell(), start);
    ASSERT_TRUE(camera.Marker().Valid());
    ShotInLanguages(game, "hud-place");
    ASSERT_TRUE(game.Tap("DoButton"));
    EXPECT_FALSE(camera.IsActive());
    ASSERT_TRUE(driver.StepUntil([] { return !BlueprintEntity::ActiveEntities().empty(); }, 30));
    BlueprintEntity* site = BlueprintEntity::ActiveEntities().front();
    // Turned 90: blueprint cell (x, y, z) lands at (start.x + z, y, start.z - x).
    const auto at = [&](const Vector3i& local) {
        return Blueprint::Place(start, local, BlueprintRotation::Degree90);
    };
    EXPECT_EQ(site->Position(), Vector3i(start.x, start.y, start.z - 2));
    EXPECT_EQ(site->Size(), Vector3i(2, 2, 3));
    EXPECT_TRUE(LiveWorld()->GetBlock(at(chestCell)).IsVisibleBlueprint());
    EXPECT_TRUE(LiveWorld()->GetBlock(at({0, 1, 1})).IsBlueprint());
    EXPECT_FALSE(LiveWorld()->GetBlock(at({0, 1, 1})).IsVisible());  // the upper layer waits
    EXPECT_TRUE(site->HasArrow()) << "a new site points at its first block";
    driver.Step(20);  // the ghosts are meshed
    game.Shot("site");

    // A bow in hand draws when held on the site, however long: the site stays.
    {
        PlayerClient& player = *game.player;
        const int previous = player.GetHotbar().SelectedSlot();
        const ItemPtr before = player.GetHotbar().GetSelected();
        ItemPtr bow = ItemSet::GetItemClone(ItemId::Bow, 0);
        player.GetBackpack().AddItem(bow, -1, false);
        player.GetHotbar().SetItem(*bow, previous, true);  // in hand, whatever the hotbar held
        ASSERT_EQ(player.ItemInHand(), bow);
        const int finger = driver.Press(game.ScreenOf(site->WorldSelectionPos()));
        driver.Step(
            static_cast<int>(30 * (PlayerClient::kBlueprintDeleteHold + 0.5f)));  // 30 frames a second
        EXPECT_TRUE(player.IsAiming());
        EXPECT_EQ(BlueprintEntity::ActiveEntities().size(), 1u);
        driver.Release(finger);
        driver.Step(2);
        player.GetBackpack().RemoveItem(*bow, 1, true, true);
        if (before) player.GetHotbar().SetItem(*before, previous, true);
        player.GetHotbar().SelectItem(previous);
        ASSERT_EQ(BlueprintEntity::ActiveEntities().size(), 1u);
        site = BlueprintEntity::ActiveEntities().front();
    }

    // Built by hand, one shown ghost at a time: the lowest layer first, then by x, then by z.
    std::vector<Vector3i> order;
    for (int taps = 0; taps < 40 && !BlueprintEntity::ActiveEntities().empty(); ++taps) {
        BlueprintEntity* guide = BlueprintEntity::ActiveEntities().front();
        const Vector3i next = guide->WorldSelectionPos();
        if (order.empty() || order.back() != next) order.push_back(next);
        int shown = 0;
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
                for (int z = 0; z < 3; ++z)
                    shown +=
                        LiveWorld()->GetBlock(guide->Position() + Vector3i(x, y, z)).IsVisibleBlueprint();
        EXPECT_GE(shown, 1);
        EXPECT_EQ(guide->HasArrow(), order.size() == 1) << "the arrow goes with the first block built";
        driver.Tap(game.ScreenOf(next));
        driver.Step(3);
    }
    EXPECT_TRUE(BlueprintEntity::ActiveEntities().empty());
    const Vector3i corner(start.x, start.y, start.z - 2);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const Vector3i a = order[i - 1] - corner, b = order[i] - corner;
        EXPECT_LT(std::tie(a.y, a.x, a.z), std::tie(b.y, b.x, b.z)) << "step " << i;
    }
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), Vector3i(start.x, start.y, start.z - 2));
    game.Shot("built");

    // The chest, the sign and the door stand turned where they belong; the chest came without its contents.
    World& world = *LiveWorld();
    EXPECT_EQ(world.GetBlock(at(chestCell)).GetItemId(), ItemId::Chest);
    EXPECT_EQ(world.GetBlock(at(signCell)).GetItemId(), ItemId::Standing_Sign);
    EXPECT_EQ(world.GetBlock(at(doorCell)).GetItemId(), ItemId::Wooden_door);
    EXPECT_EQ(world.GetBlock(at(doorCell) + Vector3i(0, 1, 0)).GetItemId(), ItemId::Wooden_door);
    EXPECT_EQ(world.GetBlock(at({1, 1, 1})).GetItemId(), ItemId::Bricks);
    auto sign = Tiles()->GetSign(at(signCell));
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->Text(), "Home");
    // The built sign shows the text its ghost did not.
    ASSERT_TRUE(driver.StepUntil(
        [&] {
            auto shown = Tiles()->GetSign(at(signCell));
            return shown && shown->SignGo() != nullptr;
        },
        30));
    EXPECT_EQ(Tiles()->GetSign(at(signCell))->SignGo()->Text(), "Home");
    // Bought for coins, an instant build goes where the box stood when it was bought, even after
    // the camera has been left before the service answered.
    // Signed in to the game services, the buyer's builders' board counts each block of the build; only
    // a world that was never creative counts, so this one's mark is lifted while it does.
    GooglePlayController& games = GooglePlayController::Instance();
    games.Connect();
    ASSERT_TRUE(driver.StepUntil([&] { return games.LeaderboardController().Initialized(); }, 30));
    bool& wasCreative = ServiceLocator::Instance()->GameData().WorldData.WasCreative;
    const bool creativeWorld = std::exchange(wasCreative, false);
    const std::int64_t builtBefore = games.LeaderboardController().Score(LeaderboardId::TopBuilder);
    service.HoldAnswers(Actions::BuyBlueprintInstantBuild);
    game.player->SetLook(0, -35);
    driver.Step(5);
    ASSERT_TRUE(game.Tap("BlueprintButton"));
    ASSERT_TRUE(game.Tap("UserToggle"));
    ASSERT_EQ(window.Blueprints().size(), 1u);
    const int blocks = window.Blueprints()[0].blueprint.GetSolidBlocksCount();
    ASSERT_GT(blocks, 0);
    ASSERT_TRUE(game.Tap("BuildButton"));
    ASSERT_EQ(camera.Mode(), BlueprintCamera::CameraMode::Place);
    ASSERT_TRUE(
        driver.HoldWidgetUntil("ForwardButton", [&] { return camera.Marker().StartCell().z >= f.z + 4; }));
    driver.Step(10);
    ASSERT_TRUE(camera.Marker().Valid());
    const Vector3i bought = camera.Marker().StartCell();
    ASSERT_TRUE(game.Tap("InstantButton"));
    ASSERT_TRUE(service.WaitForAction("BuyBlueprintInstantBuild"));
    EXPECT_FALSE(driver.WidgetCenter("AdvancedDialogWindow").has_value()) << "linked: no dialog";
    EXPECT_TRUE(camera.IsActive()) << "nothing is built before the purchase is confirmed";
    ASSERT_TRUE(game.Tap("CancelButton"));
    EXPECT_FALSE(camera.IsActive());
    service.ReleaseHeld();
    // The service charges its price; the build follows its answer, and then the balance it reports.
    ASSERT_TRUE(driver.StepUntil([&] { return coins.Coins() == 230; }));
    EXPECT_EQ(service.CoinsOf(me), 250 - 20);
    EXPECT_EQ(settings.GetInt("CoinsCount", 0), 230);
    EXPECT_EQ(world.GetBlock(bought + chestCell).GetItemId(), ItemId::Chest);
    EXPECT_FALSE(world.GetBlock(bought + chestCell).IsBlueprint());
    EXPECT_EQ(world.GetBlock(bought + Vector3i(1, 1, 1)).GetItemId(), ItemId::Bricks);
    EXPECT_EQ(games.LeaderboardController().Score(LeaderboardId::TopBuilder), builtBefore + blocks);
    wasCreative = creativeWorld;
    game.Shot("instant");

    auto built = Tiles()->GetChest(at(chestCell));
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->AllChestItems().empty() ||
                std::all_of(built->AllChestItems().begin(), built->AllChestItems().end(),
                            [](const ItemPtr& i) { return !i; }));

    // Twenty blueprints are the most a player keeps: a twenty-first capture is refused.
    const auto userFolder = PathHelper::SavePath() / "_Blueprints";
    for (int i = 1; i <= 19; ++i)
        std::filesystem::copy_file(userFolder / "Cottage.bp",
                                   userFolder / ("Copy " + std::to_string(i) + ".bp"));
    ASSERT_TRUE(game.Tap("BlueprintButton"));
    ASSERT_TRUE(game.Tap("CreateButton"));
    EXPECT_TRUE(driver.WidgetCenter("AdvancedDialogWindow").has_value()) << "too many blueprints";
    EXPECT_FALSE(camera.IsActive());
    game.Shot("window-too-many");
    ASSERT_TRUE(game.Tap("MiddleButton") || game.Tap("RightButton") || game.Tap("LeftButton"));
    // Deleting one through its row takes its file and its row.
    ASSERT_TRUE(game.Tap("UserToggle"));
    ASSERT_EQ(window.Blueprints().size(), 20u);
    ASSERT_EQ(window.Blueprints()[0].blueprint.Name(), "Copy 1");
    ASSERT_TRUE(tapRow(0, "Bottom/RemoveButton"));
    ASSERT_TRUE(tapRow(0, "Bottom/RemoveConfirm/YesButton"));
    EXPECT_FALSE(std::filesystem::exists(userFolder / "Copy 1.bp"));
    ASSERT_EQ(window.Blueprints().size(), 19u);
    EXPECT_NE(window.Blueprints()[0].blueprint.Name(), "Copy 1");
    ASSERT_TRUE(game.Tap("CreateButton"));
    EXPECT_TRUE(camera.IsActive()) << "with nineteen a capture starts";

    // A view buried in blocks draws nothing; the player's view draws again once the camera is off.
    const engine::Camera& view = game.player->CameraController()->View();
    driver.Step(5);
    EXPECT_TRUE(view.Enabled());
    const glm::vec3 rig = camera.RigPosition();
    const Vector3i centre(static_cast<int>(std::floor(rig.x)), static_cast<int>(std::floor(rig.y)),
                          static_cast<int>(std::floor(rig.z)));
    for (int x = -8; x <= 8; ++x)
        for (int z = -8; z <= 8; ++z)
            for (int y = -2; y <= 9; ++y)
                if (centre.y + y >= 0 && centre.y + y < 128)
                    Place(centre + Vector3i(x, y, z), BlockData(ItemId::Stone, 0));
    driver.Step(5);
    EXPECT_FALSE(view.Enabled());
    game.Shot("buried");
    ASSERT_TRUE(game.Tap("CancelButton"));
    EXPECT_FALSE(camera.IsActive());
    EXPECT_TRUE(view.Enabled());
}

}  // namespace
}  // namespace play
