/*
 * Runs an Application on a manual clock with an SDL window and a GL renderer, and moves it forward
 * one frame at a time through Step. The input helpers hand touches, text and keys to the engine's
 * Input, then mostly step frames so the game takes them. The waiting helpers repeat Step around a
 * condition. The world helpers look the player, HUD and services up anew on each call instead of
 * keeping pointers. Once a frame reports the end, _running turns false and later steps do nothing,
 * so the waits give up too.
 */
#include "play/PlayDriver.h"

#include "play/ChildGame.h"

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "engine/input/Input.h"
#include "engine/input/WidgetLocator.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Element.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "persistence/SaveManager.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/model/Backpack.h"
#include "players/model/Hotbar.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/InventoryWindow.h"
#include "ui/windows/ItemViewer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace play {

namespace {

// A child game of a failed case tells what it warned of as it is ended: its log goes with the case.
const bool kChildLogsOfFailedCases =
    (ChildGame::ReportLogsWhen([] { return ::testing::Test::HasFailure(); }), true);

}  // namespace

PlayDriver::PlayDriver(glm::ivec2 size)
    : PlayDriver(std::make_unique<vm::test::TempFolder>("vellmark-play"), size) {}

PlayDriver::PlayDriver(std::unique_ptr<vm::test::TempFolder> folder, glm::ivec2 size)
    : PlayDriver(folder->Path(), app::Options{}, size) {
    // Moved only now, after the delegated constructor has read the folder's path. Had that
    // constructor thrown, the parameter would still own the folder and remove it.
    _ownFolder = std::move(folder);
}

PlayDriver::PlayDriver(std::filesystem::path dataFolder, glm::ivec2 size)
    : PlayDriver(std::move(dataFolder), app::Options{}, size) {}

// Throws std::runtime_error when the window or the renderer cannot be had. OpenGL calls need a
// context, so the window is opened before the renderer is created.
PlayDriver::PlayDriver(std::filesystem::path dataFolder, app::Options options, glm::ivec2 size)
    : _dataFolder(std::move(dataFolder)), _size(size) {
    // The last argument 0 keeps a value already in the environment, so a run can choose another
    // video driver from outside. It has to be set before SDL picks its driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    engine::WindowSettings windowSettings;
    windowSettings.size = size;
    auto window = engine::SdlWindow::Open(windowSettings, error);
    if (!window) throw std::runtime_error(error);
    auto renderer = engine::CreateGlRenderer();
    if (!renderer) throw std::runtime_error("no OpenGL ES 3.0");

    engine::Backends backends;
    backends.clock = std::make_unique<engine::ManualClock>();
    backends.window = std::move(window);
    backends.renderer = std::move(renderer);
    // options came by value, so these two writes leave the caller's own copy alone.
    options.dataDir = _dataFolder;
    options.size = size;
    _app = std::make_unique<app::Application>(options, std::move(backends));
    _app->Start();
    // _running is already true from its member initializer and _afterFrame is still empty, so this
    // first frame runs unobserved.
    Step();
}

// Members are destroyed in reverse order of declaration, so _ownFolder would outlast _app anyway;
// the reset keeps that order even if the members are rearranged.
PlayDriver::~PlayDriver() {
    // The game lets go of its files before its own folder, if it has one, is removed.
    _app.reset();
}

void PlayDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The order of the test matters: after the end RunFrame is not called again. The frame
        // that reports the end reaches neither the observer nor Pace.
        if (!_running || !Engine().RunFrame()) {
            _running = false;
            return;
        }
        if (_afterFrame) _afterFrame();
        Engine().Pace();
    }
}

// The condition is checked before each frame and once more after the last, so maxFrames of 3 gives
// up to four checks and three frames. One that already holds costs no frame.
bool PlayDriver::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step();
    }
    return condition();
}

// Both clocks must pass the limit. With 120 s, the game needs 3600 frames of 1/30 s: if those take
// 18 s of wall time the wait goes on to 120 s, and if they take 300 s it lasts those 300 s.
bool PlayDriver::WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const double gameFrom = Stage().Time().time;
    const auto wallFrom = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(limit).count();
    // Each look runs a frame: no pause between them.
    while (!condition()) {
        const bool gameHad = Stage().Time().time - gameFrom >= seconds;
        const bool wallHad = std::chrono::steady_clock::now() - wallFrom >= limit;
        // A game that has ended no longer advances its manual clock, so without the _running test
        // gameHad might never come true and the loop would not end.
        if (!_running || (gameHad && wallHad)) return condition();
        Step();
    }
    return true;
}

std::optional<glm::vec2> PlayDriver::WidgetCenter(std::string_view name) const {
    const engine::WidgetLocator* locator = _app->GetEngine().GetInput().Locator();
    return locator ? locator->CenterOf(name) : std::nullopt;
}

bool PlayDriver::TapWidget(std::string_view name) {
    const auto centre = WidgetCenter(name);
    if (!centre) return false;
    Tap(*centre);
    return true;
}

// The centre is read once, so the finger stays put even if the widget moves. It is lifted whether
// or not the condition came to hold, so a failed wait leaves no finger down.
bool PlayDriver::HoldWidgetUntil(std::string_view name, const std::function<bool()>& condition,
                                 int maxFrames) {
    const auto centre = WidgetCenter(name);
    if (!centre) return false;
    const int finger = Press(*centre);
    const bool held = StepUntil(condition, maxFrames);
    Release(finger);
    Step(2);
    return held;
}

// The result tells only that the widget was there to press, not that the hold had an effect.
bool PlayDriver::HoldWidget(std::string_view name, int frames) {
    const auto centre = WidgetCenter(name);
    if (!centre) return false;
    const int finger = Press(*centre);
    Step(frames);
    Release(finger);
    Step(2);
    return true;
}

// Landing and lifting get a frame each, so the game sees the finger down before it sees it go.
void PlayDriver::Tap(glm::vec2 at) {
    const int finger = Press(at);
    Step();
    Release(finger);
    Step();
}

// The driver does not remember the finger: the caller keeps the number for MoveTo and Release.
// Asking for a free one lets several fingers be down together.
int PlayDriver::Press(glm::vec2 at) {
    engine::Input& input = Engine().GetInput();
    const int finger = input.FreeFinger();
    input.InjectTouch(finger, engine::TouchEdge::Down, at);
    return finger;
}

void PlayDriver::MoveTo(int finger, glm::vec2 at) {
    Engine().GetInput().InjectTouch(finger, engine::TouchEdge::Move, at);
}

void PlayDriver::Release(int finger) {
    engine::Input& input = Engine().GetInput();
    // Lifts at the last position the input has for this finger, so the lift itself adds no
    // movement.
    input.InjectTouch(finger, engine::TouchEdge::Up, input.LastPosition(finger));
}

void PlayDriver::Back() {
    Engine().GetInput().BackPressed.Raise();
    Step(2);
}

void PlayDriver::Type(std::string_view text) {
    engine::Input& input = Engine().GetInput();
    input.OnText(std::string(text));
    // The text gets a frame of its own before Enter follows.
    Step();
    input.OnTextKey(engine::TextKey::Enter);
    Step(2);
}

std::size_t PlayDriver::KeepThePeace(bool forGood) {
    vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    vm::SpawnManagerBase* spawner = services ? services->SpawnManager() : nullptr;
    if (spawner == nullptr) return 0;
    // Only ever set here, never cleared: a later call with forGood false leaves spawning off.
    if (forGood) spawner->DisableSpawn = true;
    // Gathered first and disposed of afterwards, so the spawner's entities are not walked while
    // some are being taken out. Cached bodies are passed over and not counted.
    std::vector<vm::Entity*> hunters;
    for (const auto& entity : spawner->Entities())
        if (auto* body = dynamic_cast<vm::LivingCreature*>(entity.get());
            body != nullptr && !body->IsCached() &&
            (vm::EntityKinds::IsHostileMob(body->Id()) || vm::EntityKinds::IsAggressiveAnimal(body->Id())))
            hunters.push_back(body);
    for (vm::Entity* hunter : hunters) spawner->DisposeEntity(*hunter, true);
    return hunters.size();
}

// A creative entry goes through three waits, with limits of 240, 120 and 240 seconds, and the
// first that fails gives null. The player of the first entry serves only as a check; the one
// returned comes from the second.
vm::PlayerClient* PlayDriver::EnterWorld(bool creative) {
    _app->EnterWorld();
    if (creative) {
        // The header of the world just made turns creative, and the world is entered again.
        if (!WaitForPlayer()) return nullptr;
        vm::ServiceLocator::Instance()->SaveManager()->Game().WorldData.GameType = vm::GameType::Creative;
        if (!LeaveWorld()) return nullptr;
        _app->EnterWorld();
    }
    return WaitForPlayer();
}

vm::PlayerClient* PlayDriver::WaitForPlayer(std::chrono::seconds limit) {
    const bool stands = WaitUntil(
        [&] {
            if (Stage().SceneName() != "world" || WidgetCenter("LoadingScreen")) return false;
            vm::PlayerClient* player = Player();
            vm::PlayerHUD* hud = Hud();
            vm::IServiceLocator* services = vm::ServiceLocator::Instance();
            if (!player || !hud || !hud->IsInitialized() || !player->IsSpawned() ||
                !player->Movement().IsGrounded() || !services || !services->World() ||
                !services->TileEntityManager() || !services->SpawnManager() ||
                !services->SpawnManager()->IsActive())
                return false;
            vm::World& world = *services->World();
            const vm::Vector3i at = player->CurrentPosWorld();
            // Columns are 16 cells wide, so the offsets -16, 0 and 16 reach the player's column
            // and its eight neighbours. From x = 5 they give -11, 5 and 21, which lie in columns
            // -1, 0 and 1.
            for (int dx = -16; dx <= 16; dx += 16) {
                for (int dz = -16; dz <= 16; dz += 16) {
                    vm::Chunk* column = world.GetChunk(at.x + dx, at.z + dz);
                    if (column == nullptr || !column->IsBiomeInited()) return false;
                }
            }
            return world.WorldBuilded();
        },
        limit);
    if (!stands) return nullptr;
    Step(5);
    // Looked up again after the extra frames, so the result is the player as it is now.
    return Player();
}

bool PlayDriver::LeaveWorld(std::chrono::seconds limit) {
    vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    if (!services || Stage().SceneName() != "world") return false;
    bool left = false;
    // The menu is loaded from the callback, so it is not asked for before the unloading calls
    // back. The wait then needs both the flag and the scene's name.
    services->UnloadComponents(false, [&] {
        left = true;
        Stage().LoadScene("menu");
    });
    return WaitUntil([&] { return left && Stage().SceneName() == "menu"; }, limit);
}

// Needs a player in a live world with the columns loaded, as Place demands. Both ends of each
// range count: (4, 3, 10, 12) covers 9 by 14 columns, each with one stone and 13 air cells, 1764
// writes in all.
vm::Vector3i PlayDriver::ClearStage(int halfWidth, int behind, int ahead, int height) {
    vm::PlayerClient& player = *Player();
    const vm::Vector3i feet = player.CurrentPosWorld();
    for (int x = feet.x - halfWidth; x <= feet.x + halfWidth; ++x) {
        for (int z = feet.z - behind; z <= feet.z + ahead; ++z) {
            Place({x, feet.y - 1, z}, vm::BlockData(vm::ItemId::Stone, 0));
            for (int y = feet.y; y <= feet.y + height; ++y) Place({x, y, z}, vm::BlockDatas::AirBlock);
        }
    }
    // Cells are centred on their coordinates, so whole x and z put the body in the middle of its
    // cell, wherever in it the player stood before.
    player.Teleport({static_cast<float>(feet.x), feet.y + 0.401f, static_cast<float>(feet.z)});
    player.SetLook(0, 0);
    Step(20);
    return feet;
}

vm::PlayerClient* PlayDriver::Player() const {
    return _app->GetStage().FindByType<vm::PlayerClient>();
}

vm::PlayerHUD* PlayDriver::Hud() const {
    return _app->GetStage().FindByType<vm::PlayerHUD>();
}

void PlayDriver::Give(vm::ItemId id, int count, std::uint8_t variant) {
    auto stack = Stack(id, count, variant);
    // A failed ASSERT returns from this function only: the failure is recorded, but the calling
    // case runs on.
    ASSERT_TRUE(stack) << "no item " << static_cast<int>(id);
    Player()->GetBackpack().AddItem(stack, -1, true);
}

int PlayDriver::Held(vm::ItemId id) const {
    vm::PlayerClient* player = Player();
    return player ? player->GetBackpack().ItemAvailable(id) : 0;
}

bool PlayDriver::TakeInHand(vm::ItemId id) {
    vm::Hotbar& hotbar = Player()->GetHotbar();
    // Matches the kind alone, whatever the variant, and the first slot wins. It runs again after
    // the backpack's grid was tapped, because that may have changed the hotbar.
    auto slotOf = [&]() -> std::optional<int> {
        for (int slot = 0; slot < vm::Hotbar::kSlots; ++slot) {
            if (auto item = hotbar.GetItemInSlot(slot); item && item->ItemId() == id) return slot;
        }
        return std::nullopt;
    };
    if (!slotOf()) {
        // The stack goes to the chosen slot; with none chosen (as after building a ghost), the first.
        if (hotbar.SelectedSlot() < 0 || hotbar.SelectedSlot() >= vm::Hotbar::kSlots) {
            if (!TapWidget("HotbarSlot1")) return false;
            Step(2);
        }
        if (!TapWidget("InventoryButton")) return false;
        Step(2);
        if (!TapWidget("BackpackTab")) return false;
        Step(2);
        vm::ItemViewer* shown = nullptr;
        if (vm::BackpackViewer* grid = Hud()->GetInventoryWindow()->SurvivalBackpackViewer()) {
            for (vm::ItemViewer* view : grid->ItemsViewers)
                if (!shown && view->Item() && view->Item()->ItemId() == id) shown = view;
        }
        if (shown) {
            Tap(shown->GetElement().ScreenRect().Centre());
            Step(2);
        }
        // A blow from a creature closes the window by itself; the back key then would open the pause menu.
        if (Hud()->GetInventoryWindow()->IsOpen()) Back();
        // Checked only after the window is closed, so a kind that is not held leaves no window
        // open behind it.
        if (!shown) return false;
    }
    const auto slot = slotOf();
    // Slots count from 0 and their widgets from 1: slot 0 is HotbarSlot1.
    if (!slot || !TapWidget("HotbarSlot" + std::to_string(*slot + 1))) return false;
    Step(2);
    return hotbar.GetSelected() && hotbar.GetSelected()->ItemId() == id;
}

void PlayDriver::Aim(const glm::vec3& target) {
    vm::PlayerClient& player = *Player();
    // Yaw is measured from +z towards +x, and pitch is positive upwards. An offset of (0, 3, 4)
    // gives yaw 0 and pitch about 36.9 degrees; straight up, atan2 still gives 90 without a
    // division by zero.
    const glm::vec3 to = target - player.HeadPosition();
    player.SetLook(glm::degrees(std::atan2(to.x, to.z)),
                   glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z))));
}

bool PlayDriver::DigAimed(int maxFrames) {
    int dug = 0;
    // Counts the builder's own event instead of watching a cell, so whichever block is dug first
    // ends the hold. The handler refers to dug, and watch, declared after it, is destroyed before
    // it.
    auto watch = Player()->Builder().Dug.Subscribe([&](const vm::Vector3i&, const vm::BlockData&) { ++dug; });
    const int finger = Press(glm::vec2(_size) * 0.5f);
    const bool done = StepUntil([&] { return dug > 0; }, maxFrames);
    Release(finger);
    Step(2);
    return done;
}

void PlayDriver::TapMiddle() {
    Tap(glm::vec2(_size) * 0.5f);
    Step(2);
}

std::optional<std::filesystem::path> PlayDriver::Screenshot(std::string_view name) {
    const auto image = Engine().GetRenderer().ReadScreen();
    if (!image) return std::nullopt;
    const std::filesystem::path folder = engine::ExecutableDirectory() / "shots";
    std::error_code error;
    // The error code form does not throw; a folder that could not be made shows up as a failed
    // save below, and so as no path.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / (std::string(name) + ".png");
    if (!engine::SavePng(path.string(), *image)) return std::nullopt;
    return path;
}

vm::World* LiveWorld() {
    vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    return services ? services->World() : nullptr;
}

vm::TileEntityManager* Tiles() {
    vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    return services ? services->TileEntityManager() : nullptr;
}

vm::SpawnManagerBase* Creatures() {
    vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    return services ? services->SpawnManager() : nullptr;
}

void Place(const vm::Vector3i& cell, const vm::BlockData& block) {
    vm::World& world = *LiveWorld();
    vm::Chunk* chunk = world.GetChunk(cell.x, cell.z);
    ASSERT_NE(chunk, nullptr) << "no column at " << cell.x << " " << cell.z;
    // The mask gives the place within the column for negative cells too: 37 becomes 5 and -1
    // becomes 15, where a remainder would give -1. The old block is read before the write because
    // the change event reports both.
    const vm::BlockData old = chunk->GetBlock(cell.x & 15, cell.y, cell.z & 15);
    chunk->SetBlock(cell.x & 15, cell.y, cell.z & 15, block, true);
    // Raised once the chunk holds the new block, so listeners that look at the cell find it
    // already changed.
    world.RiseOnBlockChanged(*chunk, {cell}, {old}, {block});
    Tiles()->RegisterTileEntity(block.GetItemId(), cell, block);
}

// Null when the item set has no such kind, which Give checks for. The count is set on the clone.
vm::ItemPtr Stack(vm::ItemId id, int count, std::uint8_t variant) {
    vm::ItemPtr stack = vm::ItemSet::GetItemClone(id, variant);
    if (stack) stack->SetStackCount(count);
    return stack;
}

vm::ItemPtr Put(vm::Backpack& backpack, vm::ItemId id, int count) {
    backpack.AddItem(Stack(id, count), -1, false);
    // Hands back the backpack's last item, not the stack made above.
    return backpack.GetItems().back();
}

}  // namespace play
