#include "players/PlayerServer.h"

#include "core/events/EventManager.h"
#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/core/ILivingCreature.h"
#include "gameplay/items/Item.h"
#include "gameplay/portals/PortalManager.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "online/PostgreLogUtility.h"
#include "persistence/SaveManager.h"
#include "physics/bodies/MovementController.h"
#include "players/control/ServerPlayerController.h"
#include "players/model/StackMatch.h"
#include "world/streaming/GeneratorBase.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace vm {

PlayerServer::PlayerServer(World& world, GameSettings* settings, const vm::PlayerData& record)
    : PlayerBase(world, settings),
      _controller(std::make_unique<ServerPlayerController>(
          *this, world, Effects(), [this](float amount, glm::vec3 direction, DamageType type) {
              ProduceImpactInternal(amount, direction, nullptr, type);
          })) {
    SetWorldSize(5);
    if (settings) _controller->Damage().InitParameters(*settings);
    _input.SetControllee(_controller.get());
    InitModel(CurrentWorldGameType(), record);
}

PlayerServer::~PlayerServer() = default;

void PlayerServer::Init(const std::string& id, const std::string& nickName, int gender, bool canWrite) {
    _id = id;
    SetNickname(nickName);
    _gender = gender;
    SetCanWrite(canWrite);
    // The record was read when the model was made; reading it again would give a returning player
    // every stack twice.
    _positionChangedTime = Now();
    _connections.push_back(OnPlayerWorldPosChange.Subscribe(
        [this](Vector3i from, Vector3i to) { OnPlayerWorldPosChanged(from, to); }));
    // The clock of the world being played, else the one of this stage.
    IServiceLocator* services = ServiceLocator::Instance();
    StageEvents* clock = services ? services->StageEvents() : nullptr;
    if (clock == nullptr) clock = GetStage().FindByType<StageEvents>();
    if (clock != nullptr && !_breathController)
        _breathController = std::make_unique<BreatheController>(*this, _world, *clock);
    RaiseOnPlayerInited();
}

void PlayerServer::OnPlayerWorldPosChanged(Vector3i /*from*/, Vector3i /*to*/) {
    _positionChangedTime = Now();
}

double PlayerServer::Now() const {
    // The inactivity clock starts above zero, since zero means switched off.
    return GetStage().Time().time + 1.0;
}

void PlayerServer::OnCreate() {
    // Every hit the host deals a player is in its log, whatever dealt it.
    _connections.push_back(PlayerStats().OnRecieveDamage.Subscribe([this](int damage, DamageType type) {
        engine::LogInfo("Player {} lost {} health to {}: {} left", _id, damage, ToString(type),
                        PlayerStats().Health());
    }));
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return;
    if (StageEvents* ticks = services->StageEvents()) {
        SubscribeTick();
        // Leaving the world stops the tick events first, before the header is written.
        _connections.push_back(ticks->OnStopEvents.Subscribe([this] { SavePlayer(); }));
    }
}

void PlayerServer::SubscribeTick() {
    IServiceLocator* services = ServiceLocator::Instance();
    StageEvents* ticks = services ? services->StageEvents() : nullptr;
    if (ticks == nullptr) return;
    _tick.Disconnect();
    _tick = ticks->OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
}

void PlayerServer::OnStart() {
    _positionChangedTime = Now();
    _controller->OnStart();
}

bool PlayerServer::IsBurning() const {
    return _controller->Damage().IsBurning();
}

void PlayerServer::MarkActive() {
    if (_positionChangedTime > 0) _positionChangedTime = Now();
}

void PlayerServer::OnFrame() {
    // A player on its death screen, or at an open chest or furnace, is playing where it stands.
    if (IsDead() || (_busy && _busy())) MarkActive();
    if (_positionChangedTime > 0 && Now() - _positionChangedTime > DISCONNECT_TIME) {
        _positionChangedTime = 0;
        RaiseDisconnectByInactivity();
        return;
    }
    if (!_isReady) return;
    // The device moves the networked object, this object's parent; the body stands where it is.
    if (engine::Transform* parent = GetTransform().Parent()) {
        _position = parent->Position();
        _yaw = parent->EulerAngles().y;
    }
    _controller->OnUpdate();
}

void PlayerServer::OnTick(std::int64_t tick) {
    if ((tick + 1) % SaveManager::kSavePeriodTicks == 0 && _isReady) SavePlayer();
    if (!_isReady) return;
    _controller->OnTick(tick);
    PlayerStats().OnTick(tick);
}

void PlayerServer::OnDestroy() {
    _tick.Disconnect();
    _connections.clear();
    if (_breathController) _breathController->DetachEvents();
}

void PlayerServer::SetIsReady(bool ready) {
    if (_isReady == ready) return;
    _isReady = ready;
    if (!ready) return;
    // Its world is built: the player's networked side hears which world it is in.
    if (INetworkBehaviour* networked = Networked())
        networked->SendDimensionTypeChanged(PlayerData().DimensionType);
    IServiceLocator* services = ServiceLocator::Instance();
    if (EventManager* events = services ? services->EventManager() : nullptr) {
        // The hub holds players weakly; this component stays owned by its scene object.
        events->RaisePlayerRegistered(std::shared_ptr<IPlayer>(static_cast<IPlayer*>(this), [](IPlayer*) {}));
    }
}

Vector3i PlayerServer::CurrentPosWorld() const {
    return Utils::ToV3i(glm::vec3(_position.x, BodyBox().Min.y + 0.5f, _position.z));
}

glm::vec3 PlayerServer::HeadPosition() const {
    // The eye sits as high over the body's centre as on the device.
    return _position + glm::vec3(0, 0.72f, 0);
}

Box PlayerServer::BodyBox() const {
    return _controller->Body().BodyBox(_position);
}

bool PlayerServer::RaycastMovement(const glm::vec3& position) const {
    return _controller->Body().Fits(position);
}

void PlayerServer::SetRotationAngle(glm::vec2 yawPitch) {
    _yaw = std::fmod(std::fmod(yawPitch.x, 360.0f) + 360.0f, 360.0f);
    _pitch = yawPitch.y;
}

glm::vec3 PlayerServer::TrForward() const {
    return glm::angleAxis(glm::radians(_yaw), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
}

void PlayerServer::OnArmorEquiped(const ItemPtr& removed, const ItemPtr& equiped, bool fromSave, bool send) {
    PlayerBase::OnArmorEquiped(removed, equiped, fromSave, false);
    if (!send) return;
    if (INetworkBehaviour* networked = Networked()) networked->SendRpcSetArmor(removed.get(), equiped.get());
}

INetworkBehaviour* PlayerServer::Networked() const {
    const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(_id);
    return record ? record->NetworkPlayer : nullptr;
}

bool PlayerServer::IgnoresImpact(DamageType damageType) const {
    if (damageType != DamageType::ServerPlayer) return false;
    auto* networked = dynamic_cast<const PlayerNetworkBehaviour*>(Networked());
    const auto& world = networked ? networked->NetWorldData().World : nullptr;
    return world && world->WorldAccessLevel == WorldAccessLevel::BadWorld;
}

void PlayerServer::OnImpactTaken(DamageType damageType, IPlayer* playerAttacker,
                                 ILivingCreature* entityAttacker, const Item* item) {
    if (playerAttacker == nullptr && entityAttacker != nullptr) playerAttacker = entityAttacker->Player();
    const auto* enemy = dynamic_cast<const PlayerServer*>(playerAttacker);
    _lastAttacker.Type = damageType;
    _lastAttacker.PlayerId = playerAttacker ? playerAttacker->PlayerId() : std::string();
    _lastAttacker.Kind =
        playerAttacker == nullptr && entityAttacker != nullptr ? entityAttacker->Id() : EntityId::NotSet;
    _lastAttacker.Item = item ? std::optional<ItemId>(item->ItemId()) : std::nullopt;
    if (INetworkBehaviour* networked = Networked())
        networked->SendRpcReceiveDamage(damageType, enemy ? enemy->Nickname() : std::string());
}

void PlayerServer::OnHandDurabilityChanged(Item& obj) {
    engine::LogInfo("In hand durability changed {}", obj.ItemProperties().Durability());
    if (auto* networked = dynamic_cast<PlayerNetworkBehaviour*>(Networked()))
        networked->SendRpcChangeDurability(obj.ItemId(), obj.ItemProperties().Durability(), true);
}

void PlayerServer::OnArmorDurabilityChanged(Item& obj) {
    engine::LogInfo("Armor durability changed {}", obj.ItemProperties().Durability());
    if (auto* networked = dynamic_cast<PlayerNetworkBehaviour*>(Networked()))
        networked->SendRpcChangeDurability(obj.ItemId(), obj.ItemProperties().Durability(), false);
}

PlayerServer::Attacker PlayerServer::KillerOf(DamageType causeOfDeath) const {
    // The last hit names the killer only when it is what killed (hunger kills with no hit at all).
    if (_lastAttacker.Type != causeOfDeath) return {};
    return _lastAttacker;
}

void PlayerServer::OnDeath(DamageType causeOfDeath) {
    PlayerBase::OnDeath(causeOfDeath);
    engine::LogInfo("ON DEATH");
    engine::LogInfo("Player {} died: {}", _id, ToString(causeOfDeath));
    // A dead player runs no body, statistics or periodic save until it comes back.
    _tick.Disconnect();
    // The devices hear of the death before the host settles it: armour, orb, backpack and record.
    if (INetworkBehaviour* networked = Networked()) networked->SendRpcPlayerDead(causeOfDeath);
    for (const ItemPtr& piece : Armor().ArmorItems()) Armor().Disarm(piece.get(), true);
    const int orb = DeathOrbExperience(PlayerStats().Level());
    if (orb > 0)
        DropAt(CurrentPosWorld(), std::make_shared<Item>(1, ItemId::XpOrb, 0, false, nullptr, 0, 1, orb));
    // A copy: throwing an item out takes it from the backpack's own list.
    const std::vector<ItemPtr> items = Backpack().GetItems();
    ThrowItems(items);
    PlayerStats().WipeExperience();
    SavePlayer();
    const Vector3i cell = CurrentPosWorld();
    const Attacker killer = KillerOf(causeOfDeath);
    NetworkServiceLocator::I().PostgreLog().SendDeathEvent(_id, cell.x, cell.y, cell.z, killer.PlayerId,
                                                           causeOfDeath, killer.Kind, killer.Item);
}

void PlayerServer::OnNetherPortalEntered() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (vm::PortalManager* portals = services ? services->PortalManager() : nullptr)
        portals->RemovePortal(CurrentPosWorld());
}

void PlayerServer::SleepInBed(const Vector3i& bedPos, SleepingFail fail) {
    if (INetworkBehaviour* networked = Networked()) networked->SendPutInBed(BedFootOf(bedPos), fail);
    PlayerBase::SleepInBed(bedPos, fail);
}

bool PlayerServer::IsFood(const ItemPtr& stack) {
    return stack != nullptr && stack->ItemProperties().Food().FoodPoints > 0;
}

void PlayerServer::FinishEat() {
    PlayerBase::FinishEat();
    const ItemPtr food = ItemInHand();
    if (!IsFood(food)) return;
    PlayerStats().SetHunger(PlayerStats().Hunger() + food->ItemProperties().Food().FoodPoints);
    Backpack().RemoveItem(*food, 1, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
}

bool PlayerServer::SelectHotbarSlot(int slot) {
    if (!vm::Hotbar::InRange(slot)) return false;
    Hotbar().SelectItem(slot);
    return true;
}

bool PlayerServer::Resurrect(const glm::vec3& position) {
    if (!IsDead()) return false;
    engine::LogInfo("REUSRECT");
    engine::LogInfo("Player {} comes back", _id);
    // The last place heard is where the player died: the networked object, this object's parent, stands
    // at the new one until the device speaks again.
    if (INetworkBehaviour* networked = Networked()) networked->ResetNetPositionReceipt();
    _placedByDevice = false;
    if (engine::Transform* parent = GetTransform().Parent()) parent->SetPosition(position);
    _position = position;
    UpdateCurrentPosition();
    PlayerData().SpawnPosition = Utils::ToV3i(position);
    PlayerStats().RestoreParametersAfterDeath();
    _lastAttacker = {};
    _controller->Resurrect();
    SubscribeTick();
    _positionChangedTime = Now();
    const Vector3i cell = CurrentPosWorld();
    NetworkServiceLocator::I().PostgreLog().SendResurrectEvent(_id, cell.x, cell.y, cell.z);
    return true;
}

void PlayerServer::TakeItemInHand(const ItemPtr& item) {
    PlayerBase::TakeItemInHand(item);
    if (INetworkBehaviour* networked = Networked()) networked->SendRpcTakeItemInHand(item);
}

void PlayerServer::ChangeWorldSize(int prev, int curr) {
    if (prev == curr) return;
    engine::LogInfo("Player {} view distance {} -> {}", _id, prev, curr);
    _worldSize = curr;
}

StreamingView PlayerServer::StreamedView() const {
    StreamingView view;
    const Vector3i cell = Utils::ToV3i(_position);
    view.CurrentPosChunk = Vector2i(cell.x & ~15, cell.z & ~15);
    view.WorldSize = _worldSize;
    view.Dimension = PlayerData().DimensionType;
    return view;
}

IPlayerController* PlayerServer::PlayerController() const {
    return _controller.get();
}

}  // namespace vm
