/*
 * Runs the local player: turns touch events and settings into look, movement, building and hotbar
 * changes, and keeps the camera rig, control widgets and chunk streaming in step with the body.
 * OnCreate wires controls and camera, OnStart picks the spawn column and starts streaming around
 * it, and OnFrame waits for that column's chunk before it moves the body and updates the builder.
 * Death only raises a flag, which a later frame turns into a respawn through the same wait. Once
 * the world is left, subscriptions and touch input are gone and a frame does no more than note the
 * time.
 */
#include "players/LocalPlayer.h"

#include "blocks/Block.h"
#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/sprites/SpriteManager.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/CameraView.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutFile.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/building/CubeCursor.h"
#include "native/SpawnFinder.h"
#include "physics/BlockShapes.h"
#include "physics/DamageController.h"
#include "physics/MovementController.h"
#include "players/CameraController.h"
#include "players/TouchInputController.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

/// What a new player carries in the hotbar while there is no backpack to fill it from.
constexpr HotbarStack kStartingHotbar[] = {
    {ItemId::Grass_Block, 0, 64, true}, {ItemId::Dirt, 0, 64, true},          {ItemId::Stone, 0, 64, true},
    {ItemId::Cobblestone, 0, 64, true}, {ItemId::Wooden_Planks, 0, 64, true}, {ItemId::Wood, 0, 64, true},
    {ItemId::Glass, 0, 64, true},       {ItemId::Bricks, 0, 64, true},
};

// Widget names by slot index. ConnectControls and ShowHotbar both index this with a slot, so it
// needs Hotbar::kSlots entries in slot order.
constexpr const char* kHotbarButtons[] = {"HotbarSlot1", "HotbarSlot2", "HotbarSlot3", "HotbarSlot4",
                                          "HotbarSlot5", "HotbarSlot6", "HotbarSlot7", "HotbarSlot8"};

/// The compass direction of a heading: North is +z at 0 degrees, East +x at 90.
Direction LookDirection(float yaw) {
    // The second fmod brings negative headings into 0 to 360: -30 becomes 330, which is North,
    // while exactly 45 is already East.
    const float h = std::fmod(std::fmod(yaw, 360.0f) + 360.0f, 360.0f);
    if (h >= 315 || h < 45) return Direction::North;
    if (h < 135) return Direction::East;
    if (h < 225) return Direction::South;
    return Direction::West;
}

/// The far plane just past the corners of the loaded square of chunks.
float FarClip(int renderDistance) {
    // Half the window plus one column, times the square root of 2 for the diagonal and 16 blocks
    // per chunk: a distance of 7 gives (3 + 1) * 1.414 * 16, about 90.5 blocks.
    return (static_cast<float>(renderDistance - 1) * 0.5f + 1.0f) * 1.4142135f * 16.0f;
}

glm::quat HeadingRotation(float yaw) {
    return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
}

}  // namespace

// _builder is made from *_rules, so _rules has to stay declared before it in the class: members
// are initialised in declaration order, not in the order of this list.
LocalPlayer::LocalPlayer(World& world, GameSettings* settings)
    : _world(world),
      _settings(settings),
      _movement(std::make_unique<MovementController>(world, MovementBaseData{}, true)),
      _rules(std::make_unique<BuildManagerBase>(world)),
      _builder(std::make_unique<BuildManager>(world, *_rules)) {
    for (int slot = 0; slot < Hotbar::kSlots; ++slot) _hotbar.Set(slot, kStartingHotbar[slot]);
    _movementHooks.push_back(_movement->Landed.Subscribe([this](float fallen) {
        if (_creative) return;
        const Vector3i below = CurrentPosWorld() + Vector3i(0, -1, 0);
        const bool hay = _world.GetBlock(below).GetItemId() == ItemId::Hay_Bale;
        _stats.Damage(DamageController::FallDamage(fallen, hay));
    }));
    // The landing hook above can cause a death while the movement is still reporting the landing.
    // The flag puts off Respawn, which resets that same movement, until OnFrame.
    _movementHooks.push_back(_stats.Died.Subscribe([this] { _respawnPending = true; }));
}

// Leaves the position alone: TrySpawn moves the body, in the same frame if the chunk is there.
// Until it succeeds, OnFrame stops before the movement and taps, holds and aiming are ignored.
void LocalPlayer::Respawn() {
    _stats.Restore();
    _movement->ResetParameters();
    _respawnPending = false;
    _spawned = false;  // stands again on the spawn column once it is there
}

LocalPlayer::~LocalPlayer() = default;

// The half block added to the bottom of the box picks the cell the feet are in, not the one
// underfoot. Standing on block 63 the feet are near 63.5, and the sum lands in cell 64.
Vector3i LocalPlayer::CurrentPosWorld() const {
    return Utils::ToV3i(glm::vec3(_position.x, BodyBox().Min.y + 0.5f, _position.z));
}

glm::vec3 LocalPlayer::HeadPosition() const {
    return _position + glm::vec3(0, kEyeAboveCentre, 0);
}

Box LocalPlayer::BodyBox() const {
    return _movement->BodyBox(_position);
}

// Yaw wraps, so -10 becomes 350 and repeated turns never grow it without bound. Pitch stops at 89
// degrees either way, which keeps the view from tipping over the vertical.
void LocalPlayer::SetLook(float yaw, float pitch) {
    _yaw = std::fmod(std::fmod(yaw, 360.0f) + 360.0f, 360.0f);
    _pitch = std::clamp(pitch, -89.0f, 89.0f);
}

void LocalPlayer::Teleport(const glm::vec3& position) {
    _position = position;
    _movement->Teleport();
    GetTransform().SetPosition(position);
}

void LocalPlayer::LandFallingBlocks() {
    _rules->FinishFalling();
}

// Without an engine there is no touch input, cursor, camera or control layout, which is why the
// other methods check _touch, _camera and _controls for null.
void LocalPlayer::OnCreate() {
    engine::Engine* engine = GetStage().GetEngine();
    if (engine != nullptr) {
        _touch = std::make_unique<TouchInputController>(engine->GetInput());
        if (_settings) _touch->SetSensitivity(_settings->Sensivity());
        ConnectControls();
    }
    if (_settings) {
        _movement->SetAutoJump(_settings->AutoJump());
        _inversionY = _settings->InversionY();
        // The callbacks capture this, so their handles are kept in _connections, which OnWorldLeft
        // and OnDestroy clear.
        _connections.push_back(
            _settings->OnInversionYChange.Subscribe([this](bool on) { _inversionY = on; }));
    }

    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (services != nullptr) {
        _connections.push_back(services->ServiceLocatorEjectedGame.Subscribe([this] { OnWorldLeft(); }));
    }
    if (engine != nullptr && services != nullptr && services->GetGameComponents().Interface != nullptr) {
        engine::ui::Canvas& canvas = *services->GetGameComponents().Interface;
        const auto layout = engine->GetResources().Root() / "ui" / "layouts" / "controls.json";
        _controls = engine::ui::LayoutFile::Load(canvas.Root(), layout.string());
    }

    // The camera rig, a child so that it goes with the player.
    if (engine != nullptr) {
        // The block cursor, also a child: it shows what this player's build input aims at.
        GetStage()
            .CreateObject("CubeCursor", &Object())
            .AddComponent<CubeCursor>(engine->GetRenderScene(), _world, *_builder, _worldLeft);
        engine::SceneObject& rig = GetStage().CreateObject("MainCamera", &Object());
        auto& view = rig.AddComponent<engine::CameraView>(engine->GetRenderScene());
        _camera = &rig.AddComponent<CameraController>(*this, view);
        // Without settings the width is 7, the same fallback that OnStart and FollowStreaming use,
        // so the far plane fits the window that is streamed.
        const int distance = _settings ? _settings->RenderDistance() : 7;
        _camera->SetFarClip(FarClip(distance));
        _camera->SetFieldOfView(_settings ? _settings->FieldOfView() : 60.0f);
        if (_settings) {
            _camera->SetCamType(CameraController::FromSetting(_settings->CamType()));
            _camera->SetBobbing(_settings->Bobbing());
            _connections.push_back(_settings->OnCamTypeChange.Subscribe(
                [this](int mode) { _camera->SetCamType(CameraController::FromSetting(mode)); }));
            _connections.push_back(
                _settings->OnBobbingChanged.Subscribe([this](bool on) { _camera->SetBobbing(on); }));
            _connections.push_back(_settings->OnFieldOfViewChange.Subscribe(
                [this](float degrees) { _camera->SetFieldOfView(degrees); }));
            _connections.push_back(
                _settings->OnAutoJumpChange.Subscribe([this](bool on) { _movement->SetAutoJump(on); }));
            _connections.push_back(_settings->OnRenderDistanceChange.Subscribe(
                [this](int, int current) { _camera->SetFarClip(FarClip(current)); }));
            _connections.push_back(_settings->OnSensivityChange.Subscribe(
                [this](float value) { _touch->SetSensitivity(value); }));
        }
    }
}

void LocalPlayer::ConnectControls() {
    TouchInputController& touch = *_touch;
    _connections.push_back(
        touch.Look.Subscribe([this](glm::vec2 turn) { SetLook(_yaw + turn.x, _pitch + turn.y); }));
    _connections.push_back(touch.Tap.Subscribe([this](glm::vec2 at) { OnTap(at); }));
    _connections.push_back(touch.Hold.Subscribe([this](glm::vec2 at) { OnHold(at); }));
    _connections.push_back(touch.Aim.Subscribe([this](glm::vec2 at, bool show) { OnAim(at, show); }));
    // With the touch layout this mostly starts flight: UpdateControlsLayout hides the jump button
    // while flying and shows the fly buttons in its place.
    _connections.push_back(touch.JumpDoublePressed.Subscribe([this] {
        if (_creative) _movement->SetFlying(!_movement->IsFlying());
    }));
    _connections.push_back(
        touch.FlyToggled.Subscribe([this] { _movement->SetFlying(!_movement->IsFlying()); }));
    _connections.push_back(
        touch.SneakToggled.Subscribe([this] { _movement->SetSneaking(!_movement->IsSneaking()); }));
    engine::Input& input = GetStage().GetEngine()->GetInput();
    _connections.push_back(input.FingerDown.Subscribe([this, &input](int, glm::vec2 at) {
        // Only the first name reported under the finger is compared, so a slot listed behind
        // another widget is not selected.
        const auto names = input.WidgetsAt(at);
        if (names.empty()) return;
        for (int slot = 0; slot < Hotbar::kSlots; ++slot) {
            if (names.front() == kHotbarButtons[slot]) _hotbar.Select(slot);
        }
    }));
}

void LocalPlayer::UpdateControlsLayout() {
    if (_controls == nullptr) return;
    const int flying = _movement->IsFlying() ? 1 : 0;
    // Runs every frame, so the buttons are touched only when flying differs from what was last
    // shown.
    if (flying != _shownFlying) {
        _shownFlying = flying;
        for (const char* path : {"ActionPad/UpButton", "ActionPad/DownButton", "ActionPad/FlyButton"}) {
            if (engine::ui::Element* button = _controls->Find(path)) button->SetActive(flying == 1);
        }
        if (engine::ui::Element* jump = _controls->Find("ActionPad/JumpButton")) jump->SetActive(flying == 0);
    }
    // A button under a finger shows pressed.
    if (_touch) {
        for (engine::ui::Element* pad : {_controls->Find("MovePad"), _controls->Find("ActionPad")}) {
            if (pad == nullptr) continue;
            for (std::size_t i = 0; i < pad->ChildCount(); ++i) {
                engine::ui::Element* button = pad->Child(i);
                auto* image = button->GetComponent<engine::ui::Image>();
                if (image == nullptr) continue;
                bool held = false;
                // Gathered over all fingers, since any one of them on the button is enough to show
                // it pressed.
                for (const auto& [finger, name] : _touch->HeldButtons()) held |= name == button->Name();
                const char* sprite = held ? "control_pad_pressed" : "control_pad";
                if (image->SpriteName() != sprite) image->SetSprite(sprite);
            }
        }
    }
    ShowHotbar();
}

void LocalPlayer::OnWorldLeft() {
    // The scene outlives the registry by a frame or more; the player, its camera and its cursor sleep
    // until the scene goes, and none of them reads the world again.
    _settings = nullptr;
    // Subscriptions go before the input: the sensitivity callback uses _touch without a check, so
    // nothing may be able to call it once _touch is reset.
    _connections.clear();
    _touch.reset();
    _worldLeft = true;
}

// Expects _controls to be set; UpdateControlsLayout returns early without it. Slots are redrawn
// only when their contents or selection changed.
void LocalPlayer::ShowHotbar() {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    const SpriteManager* icons = services ? services->SpriteManager() : nullptr;
    for (int slot = 0; slot < Hotbar::kSlots; ++slot) {
        engine::ui::Element* element = _controls->Find(std::string("Hotbar/") + kHotbarButtons[slot]);
        if (element == nullptr) continue;
        const auto& stack = _hotbar.At(slot);
        // Packs the stack into one number to compare: the item id from bit 40, the decor id from
        // bit 32 and the count below. Id 3, decor 1 and count 64 give (3 << 40) | (1 << 32) | 64;
        // an empty slot is 0.
        const std::uint64_t shown = stack ? (static_cast<std::uint64_t>(stack->Id) << 40) |
                                                (static_cast<std::uint64_t>(stack->DecorId) << 32) |
                                                static_cast<std::uint32_t>(stack->Count)
                                          : 0;
        const bool selected = slot == _hotbar.Selected();
        // _shownSlot still holds the selection drawn last, so a change from slot 2 to slot 5
        // redraws these two and skips the others if their stacks are unchanged.
        if (_shownSlots[slot] == shown && (_shownSlot == slot) == selected) continue;
        _shownSlots[slot] = shown;
        if (auto* image = element->GetComponent<engine::ui::Image>())
            image->SetSprite(selected ? "slot_selected" : "slot");

        // The item's icon fills the slot; the count sits in its corner when there is more than one.
        engine::ui::Element* icon = element->Find("Icon");
        // Icon and count are made on the slot's first redraw and reused afterwards.
        if (icon == nullptr) {
            auto& raw = engine::ui::CreateRawImage(*element, "Icon");
            // The icon lies over the slot, and the finger handler looks for the slot's own name.
            raw.SetRaycastTarget(false);
            raw.GetElement().Fill(8);
            icon = &raw.GetElement();
            auto& count = engine::ui::CreateLabel(*element, "Count", "", 20, engine::TextAlign::LowerRight);
            count.GetElement().Fill(4);
        }
        // With no icon to be had the picture is hidden, but the count below is still updated.
        const Sprite* sprite = stack && icons ? icons->GetItemIcon(stack->Id, stack->DecorId) : nullptr;
        icon->SetActive(sprite != nullptr);
        if (sprite) {
            auto* raw = icon->GetComponent<engine::ui::RawImage>();
            raw->SetTexture(sprite->Texture);
            raw->SetUvRect(sprite->UvMin, sprite->UvMax);
        }
        if (auto* count = element->Find("Count")) {
            count->GetComponent<engine::ui::Text>()->SetText(
                stack && stack->Count > 1 ? std::to_string(stack->Count) : "");
        }
    }
    // Stored only after the loop, because each slot compares itself with the old selection.
    _shownSlot = _hotbar.Selected();
}

// The control layout was loaded under the interface canvas, not under the player, so it does not
// go with the player's children and is destroyed here. The rest covers a player destroyed without
// OnWorldLeft having run.
void LocalPlayer::OnDestroy() {
    if (_controls != nullptr) _controls->Destroy();
    _controls = nullptr;
    _connections.clear();
    _touch.reset();
}

void LocalPlayer::OnStart() {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (services == nullptr) return;
    if (services->Generation() != nullptr) _spawnColumn = NewWorldSpawnPosition(*services->Generation());
    _position = glm::vec3(_spawnColumn.x, _spawnColumn.y, _spawnColumn.z);
    if (GeneratorBase* generator = services->Generator()) {
        StreamingView view;
        // Clearing the low four bits rounds down to a multiple of 16, for negative cells too: 37
        // becomes 32 and -5 becomes -16.
        view.CurrentPosChunk = Vector2i(_spawnColumn.x & ~15, _spawnColumn.z & ~15);
        view.WorldSize = _settings ? _settings->RenderDistance() : 7;
        generator->OnWorldPreGenerationFinished({view});
        _streamedColumn = view.CurrentPosChunk;
        // FollowStreaming does nothing until this is set, so the generator gets the first view
        // before any column change.
        _streaming = true;
    }
}

void LocalPlayer::FollowStreaming() {
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    GeneratorBase* generator = services ? services->Generator() : nullptr;
    if (!_streaming || generator == nullptr) return;
    const Vector3i cell = Utils::ToV3i(_position);
    const Vector2i column(cell.x & ~15, cell.z & ~15);
    // Steps inside a column end here; going from cell 15 to cell 16 changes the column from 0 to
    // 16 and is reported together with the old one.
    if (column == _streamedColumn) return;
    StreamingView view;
    view.CurrentPosChunk = column;
    view.WorldSize = _settings ? _settings->RenderDistance() : 7;
    generator->OnPlayerChunkChanged(view, _streamedColumn);
    _streamedColumn = column;
}

// Puts the body on the highest solid block of the spawn column. False means the chunk is not
// ready, and OnFrame asks again on the next frame.
bool LocalPlayer::TrySpawn() {
    const Vector3i column = _spawnColumn;
    const Chunk* chunk = _world.GetChunk(column.x, column.z);
    if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited()) return false;
    // Scans down from the top of the world. A column without any collider ends at 0, and the body
    // is then placed as if block 0 were solid.
    int top = Chunk::SIZE_Y - 1;
    while (top > 0 && !_world.GetBlock(Vector3i(column.x, top, column.z)).GetBlock().IsCollider()) --top;
    // Blocks are centred on whole coordinates, so this adds half a block to reach the top face,
    // 0.9 for half the body and a gap of 0.01: ground at 63 puts the centre at 64.41.
    Teleport(glm::vec3(column.x, static_cast<float>(top) + 0.5f + 0.9f + 0.01f, column.z));
    _spawned = true;
    return true;
}

void LocalPlayer::OnFrame() {
    const engine::FrameTime& time = GetStage().Time();
    _now = time.time;
    if (_worldLeft) return;
    if (_touch) _touch->SetTime(_now);
    // Comes before the spawn check, so the hotbar and buttons are kept up to date while the chunks
    // load.
    UpdateControlsLayout();
    // Has to precede the spawn check, which sees the cleared _spawned and places the body again.
    if (_respawnPending) Respawn();
    if (!_spawned && !TrySpawn()) return;

    MovementUpdateData data;
    data.Position = _position;
    data.Rotation = HeadingRotation(_yaw);
    // Without touch input the move data keeps its defaults and the jump input is left as it was.
    if (_touch) {
        const PlayerControls& controls = _touch->Controls();
        data.Input = controls.Move;
        data.VerticalInput = controls.Vertical;
        _movement->SetJumpInput(controls.Jump);
    }
    _position = _movement->Move(data, time.delta);
    GetTransform().SetPosition(_position);
    GetTransform().SetRotation(HeadingRotation(_yaw));
    // After the move, so that building and streaming both work from this frame's position.
    _builder->Update(*this, _now);
    FollowStreaming();
}

// Gives the ray through a screen point. With no camera, engine or usable screen size it falls back
// to the head and the look direction, whatever the point.
ViewRay LocalPlayer::ScreenRay(glm::vec2 point) const {
    ViewRay ray;
    ray.Origin = HeadPosition();
    // Pitch is negated because a positive turn about +x tips +z downwards, while positive pitch
    // means up: a pitch of 30 gives a direction with y 0.5. Pitch is applied first, then yaw about
    // the vertical.
    const glm::quat look = glm::angleAxis(glm::radians(_yaw), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(-_pitch), glm::vec3(1, 0, 0));
    ray.Direction = look * glm::vec3(0, 0, 1);
    engine::Engine* engine = GetStage().GetEngine();
    if (_camera == nullptr || engine == nullptr) return ray;
    const glm::ivec2 screen = engine->GetInput().ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return ray;
    const engine::Camera& camera = _camera->View();
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    const glm::mat4 inverse = glm::inverse(camera.ProjectionMatrix(aspect) * camera.ViewMatrix());
    // Maps pixels to -1..1: on a 1000 by 500 screen the point (750, 250) becomes (0.5, 0). Nothing
    // flips y, so touch points must count it in the same direction as the projection.
    const glm::vec2 ndc = point / glm::vec2(screen) * 2.0f - 1.0f;
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1, 1);
    // The inverse projection leaves w different from 1, so both points are divided by it before
    // they are subtracted.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    // Starts at the camera and not at the head; the two lie apart in the third person and selfie
    // views.
    ray.Origin = camera.Position();
    ray.Direction = glm::normalize(glm::vec3(farPoint - nearPoint));
    return ray;
}

// An empty slot gives a default HeldItem. The count is left out; OnTap takes the used item from
// the hotbar itself.
static HeldItem HeldOf(const std::optional<HotbarStack>& stack) {
    HeldItem held;
    if (!stack) return held;
    held.Id = stack->Id;
    held.DecorId = stack->DecorId;
    held.IsBlock = stack->IsBlock;
    return held;
}

void LocalPlayer::OnTap(glm::vec2 at) {
    if (!_spawned) return;
    const auto& selected = _hotbar.GetSelected();
    bool placed = false;
    // Listens just for the length of this call, to learn whether the tap placed a block. A tap
    // that placed nothing costs no item.
    auto connection = _builder->Placed.Subscribe([&](const Vector3i&, const BlockData&) { placed = true; });
    _builder->ProcessUp(ScreenRay(at), *this, HeldOf(selected), LookDirection(_yaw));
    if (placed && !_creative) _hotbar.RemoveFromSelected(1);
}

void LocalPlayer::OnHold(glm::vec2 at) {
    if (!_spawned) return;
    // _now is the time of the latest frame, the same clock OnFrame passes to the builder's Update.
    _builder->ProcessHold(ScreenRay(at), *this, HeldOf(_hotbar.GetSelected()), _now);
}

void LocalPlayer::OnAim(glm::vec2 at, bool show) {
    if (!_spawned) return;
    _builder->ProcessShowCursor(ScreenRay(at), *this, show);
}

}  // namespace vm
