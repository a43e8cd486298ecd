/*
 * Assembles a spawn manager for one role and ties it to the rest of the game through callbacks:
 * hooks on the local player's body, and services for drops, blasts, sounds, views and pooled
 * bodies. The callbacks look up the player or the service registry when they run, because either
 * may be absent at that moment. The stage and the settings are captured without ownership and must
 * outlive the callbacks. `MakeSpawnManager` installs everything before it connects the manager to
 * the stage events.
 */
#include "entities/spawning/EntityWiring.h"

#include "blocks/BlockDatas.h"
#include "core/pool/PoolManager.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/types/BlockTypes.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/Stage.h"
#include "entities/core/Entity.h"
#include "entities/spawning/SpawnManagerClient.h"
#include "entities/spawning/SpawnManagerRemote.h"
#include "entities/spawning/SpawnManagerServer.h"
#include "entities/view/EntityGo.h"
#include "environment/sound/SoundManager.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/model/Backpack.h"
#include "players/model/StackMatch.h"
#include "simulation/explosions/ExplosionController.h"
#include "simulation/explosions/ExplosionManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace vm {

namespace {

/// The pools of the registry in place now: the spawn manager may outlive the one that made it.
IPoolManager* GamePools() {
    IServiceLocator* registry = ServiceLocator::Instance();
    return registry ? registry->PoolManager() : nullptr;
}

std::unique_ptr<SpawnManagerBase> MakeRoleManager(World& world, GameSettings* settings, RandomManager& random,
                                                  SpawnRole role) {
    std::unique_ptr<SpawnManagerBase> manager;
    switch (role) {
        case SpawnRole::Host:
            manager = std::make_unique<SpawnManagerServer>(world, settings, random);
            break;
        case SpawnRole::Joined:
            manager = std::make_unique<SpawnManagerRemote>(world, settings, random);
            break;
        // Any role other than `Host` and `Joined` gets the client manager.
        default:
            manager = std::make_unique<SpawnManagerClient>(world, settings, random);
            break;
    }
    return manager;
}

/// The hooks through which the creatures reach the local player: found anew at every call, and
/// none while the player is not in the world.
template <class Find>
void HookLocalPlayerBody(SpawnManagerBase& manager, const Find& find) {
    PlayerBody::Hooks hooks;
    hooks.Find = [find]() -> IPlayer* { return find(); };
    // An absent player is reported as dead.
    hooks.IsDead = [find] {
        PlayerClient* p = find();
        return p == nullptr || p->IsDead();
    };
    // `Hurt` passes this body on as the last argument. The bare pointer is captured by a hook that
    // is handed to the same body.
    auto* body = &manager.LocalPlayerBody();
    hooks.Hurt = [find, body](float damage, DamageType type, glm::vec3 dir) {
        if (PlayerClient* p = find()) p->ProduceImpactInternal(damage, dir, nullptr, type, nullptr, body);
    };
    AddItemHooks(hooks, [find]() -> PlayerBase* { return find(); });
    hooks.Carry = [find](glm::vec3 position) {
        PlayerClient* p = find();
        if (p == nullptr) return;
        // The body's own point is the centre of its box, above the feet's cell centre.
        const float aboveFeetCell = p->Position().y - (p->BodyBox().Min.y + 0.5f);
        // With the box bottom at y 10 and the position at 10.9, the offset is 10.9 - 10.5 = 0.4,
        // so carrying to y 20 teleports to 20.4. The box bottom then lies at 19.5, the floor of
        // the cell centred on 20.
        p->Teleport(position + glm::vec3(0, aboveFeetCell, 0));
    };
    hooks.Forward = [find] {
        PlayerClient* p = find();
        // Yaw is in degrees, from +Z towards +X: 0 gives (0, 0, 1) and 90 gives (1, 0, 0). Without
        // a player the result is +Z, so it has unit length in either case.
        const float yaw = p ? glm::radians(p->Yaw()) : 0.0f;
        return glm::vec3(std::sin(yaw), 0, std::cos(yaw));
    };
    manager.LocalPlayerBody().SetHooks(std::move(hooks));
}

void AddDropServices(EntityServices& services) {
    // Loot, stacks and orbs go to the game's drop manager, found when they fall.
    auto drops = []() -> DropManagerBase* {
        IServiceLocator* services = ServiceLocator::Instance();
        return services ? services->DropManager() : nullptr;
    };
    services.DropLoot = [drops](EntityId kind, Vector3i cell, std::uint8_t decor, bool burning) {
        if (DropManagerBase* manager = drops()) manager->DropItem(cell, kind, nullptr, decor, burning);
    };
    services.DropStack = [drops](Vector3i cell, ItemId item, std::uint8_t decor, int count) {
        DropManagerBase* manager = drops();
        if (manager == nullptr || count < 1) return;
        // Before the item set is built, or when it yields no clone, a bare item is made from the
        // id, so the drop still takes place.
        ItemPtr stack = ItemSet::IsBuilt() ? ItemSet::GetItemClone(item, decor) : nullptr;
        if (!stack) stack = std::make_shared<Item>(1, item, decor, IsBlockId(item));
        stack->SetStackCount(count);
        manager->DropItem(cell, stack);
    };
    services.DropExperience = [drops](Vector3i cell, int experience) {
        if (DropManagerBase* manager = drops())
            manager->DropItem(cell,
                              std::make_shared<Item>(1, ItemId::XpOrb, 0, false, nullptr, 0, 1, experience));
    };
}

template <class Find>
void AddExplosionService(EntityServices& services, const Find& find) {
    // Primed TNT and creepers go off through the game's explosion controllers.
    services.ActivateExplosion = []() -> ExplosionController* {
        IServiceLocator* registry = ServiceLocator::Instance();
        ExplosionManager* explosions = registry ? registry->ExplosionManager() : nullptr;
        return explosions ? &explosions->ActivateController() : nullptr;
    };
    services.ReleaseExplosion = [](ExplosionController* controller) {
        IServiceLocator* registry = ServiceLocator::Instance();
        ExplosionManager* explosions = registry ? registry->ExplosionManager() : nullptr;
        if (explosions != nullptr && controller != nullptr) explosions->OnExploded(*controller);
    };
    services.Explode = [find](ExplosionController* controller, glm::vec3 at, float power, bool flaming,
                              const std::string& causerId) {
        IServiceLocator* registry = ServiceLocator::Instance();
        ExplosionManager* explosions = registry ? registry->ExplosionManager() : nullptr;
        if (explosions == nullptr) {
            engine::LogWarning("SpawnManager: no explosion controller for a blast of {} at {} {} {}", power,
                               at.x, at.y, at.z);
            return;
        }
        // The local player is not among the joined ones that the player manager keeps.
        IPlayer* causer = nullptr;
        // Declared outside the branch so that it keeps a joined player alive until `Explosion` has
        // returned; `causer` is only a bare pointer. An empty or unknown id leaves `causer` null.
        std::shared_ptr<IPlayer> joined;
        if (!causerId.empty()) {
            PlayerClient* local = find();
            if (local != nullptr && local->PlayerId() == causerId) {
                causer = local;
            } else if ((joined = FindGamePlayer(causerId))) {
                causer = joined.get();
            }
        }
        if (controller == nullptr) controller = &explosions->ActivateController();
        controller->Explosion(at, power, flaming, causer);
    };
}

void AddSoundService(EntityServices& services, engine::Stage& stage, GameSettings* settings) {
    // A body's sounds come from where it stands and fade out over 15 blocks seen through the eyes,
    // 25 with the camera outside the player. Each plays over whatever the body still sounds.
    auto playAt = [&stage, settings](const Entity& body, std::shared_ptr<const engine::AudioClip> clip) {
        // Volume and camera type are read for each sound, so a changed setting counts from the
        // next one. Without settings the volume is 1 and the range 15.
        engine::Engine* engine = stage.GetEngine();
        const float volume = settings ? settings->Volume() : 1.0f;
        if (engine == nullptr || !clip || volume <= 0) return;
        engine::VoiceSettings voice;
        voice.volume = volume;
        voice.positional = true;
        voice.position = body.TrPosition();
        voice.range = !settings || settings->CamType() == static_cast<int>(CamType::FPC) ? 15.0f : 25.0f;
        engine->GetAudio().Mixer().Play(std::move(clip), voice);
    };
    services.PlaySound = [playAt](const Entity& body, SoundType sound) {
        IServiceLocator* registry = ServiceLocator::Instance();
        SoundManager* sounds = registry ? registry->Sounds() : nullptr;
        if (sounds == nullptr) return;
        // Only the hurt sound depends on the body's kind; the others are looked up by type alone.
        playAt(body,
               sound == SoundType::Hurt ? sounds->GetEntityHurtClip(body.Id()) : sounds->GetClip(sound));
    };
}

template <class Find>
void AddViewServices(EntityServices& services, engine::Stage& stage, const Find& find) {
    // Views come from the kinds' pools, made as the templates are filed; a kind without one is not
    // drawn.
    services.MakeView = [](EntityId kind) -> EntityGo* {
        IPoolManager* pools = GamePools();
        return pools ? pools->GetEntityGo(kind) : nullptr;
    };
    services.ReleaseView = [&stage](EntityGo* view) {
        if (view == nullptr) return;
        if (IPoolManager* pools = GamePools()) {
            pools->Put(view);
        } else {
            // With no pool to take the view back, its scene object is destroyed, or it would stay
            // on the stage unused.
            stage.Destroy(view->Object());
        }
    };
    services.GetCamera = [find]() -> std::optional<EntityServices::Camera> {
        PlayerClient* p = find();
        // Callers get an empty optional, not a default view, until both the player and its camera
        // controller exist.
        if (p == nullptr || p->CameraController() == nullptr) return std::nullopt;
        const engine::Camera& view = p->CameraController()->View();
        EntityServices::Camera camera;
        camera.Position = view.Position();
        camera.Forward = view.Forward();
        camera.Right = view.Rotation() * glm::vec3(1, 0, 0);
        // The horizontal view of a 16:10 screen.
        camera.HorizontalFov = view.FieldOfView() * 1.6f;
        return camera;
    };
}

void AddBodyPool(EntityServices& services) {
    // Bodies are kept by kind between lives; a kind whose pools are not built yet gets a new body.
    services.TakeBody = [](EntityId kind) -> std::unique_ptr<Entity> {
        IPoolManager* pools = GamePools();
        return pools ? pools->GetEntity(kind) : nullptr;
    };
    services.ReturnBody = [](std::unique_ptr<Entity> body) {
        // Without pools the body is not leaked: the parameter owns it and destroys it when the
        // call ends.
        if (IPoolManager* pools = GamePools()) pools->Put(std::move(body));
    };
}
}  // namespace

// `find` runs at each call and may return null, in which case the hook does nothing or gives null.
// Taking `PlayerBase` lets these hooks serve players other than the local one.
void AddItemHooks(PlayerBody::Hooks& hooks, std::function<PlayerBase*()> find) {
    // One record is shared by all calls of `ItemInHand`. The returned pointer stays valid as long
    // as the hook does, but the next call with an item in hand overwrites its contents, so copy
    // what must last.
    auto held = std::make_shared<HeldItem>();
    hooks.ItemInHand = [find, held]() -> const HeldItem* {
        PlayerBase* p = find();
        if (p == nullptr) return nullptr;
        const ItemPtr stack = p->Hotbar().GetSelected();
        if (!stack) return nullptr;
        *held = HeldItem{};
        held->Id = stack->ItemId();
        held->DecorId = stack->DecorId();
        held->IsBlock = stack->IsBlock();
        return held.get();
    };
    hooks.TakeFromHand = [find](int count) {
        PlayerBase* p = find();
        if (p == nullptr) return;
        if (const ItemPtr stack = p->Hotbar().GetSelected())
            p->Backpack().RemoveItem(*stack, count, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    };
    hooks.Give = [find](ItemId item, int count) {
        PlayerBase* p = find();
        if (p == nullptr) return;
        ItemPtr stack = ItemSet::GetItemClone(item, 0);
        if (!stack) return;
        // The count is set before the room check and the hand-over, since both are given this
        // stack. When the check yields less than 1, the stack is thrown instead of added.
        stack->SetStackCount(count);
        if (Helper::CanSwapCount(*stack, p->Backpack()) < 1)
            p->ThrowItem(*stack, 0);
        else
            p->Backpack().AddItem(stack, -1, true);
    };
    hooks.WearItemInHand = [find](int amount) {
        PlayerBase* p = find();
        if (p == nullptr) return;
        // Wear comes in as a positive amount and is turned into a loss: 7 changes the durability
        // by -7. An empty hand is left alone.
        if (const ItemPtr stack = p->Hotbar().GetSelected()) stack->ChangeDurability(-amount);
    };
    hooks.UseItemInHand = [find](ItemAction action) {
        if (PlayerBase* p = find()) p->UseItemInHand(false, action, &BlockDatas::AirBlock);
    };
}

std::unique_ptr<SpawnManagerBase> MakeSpawnManager(World& world, GameSettings* settings,
                                                   RandomManager& random, StageEvents& stageEvents,
                                                   DayNightTimeManager* dayNight, engine::Stage& stage,
                                                   engine::RenderScene* scene, PlayerClient* player,
                                                   SpawnRole role) {
    std::unique_ptr<SpawnManagerBase> manager = MakeRoleManager(world, settings, random, role);
    const engine::ComponentRef<PlayerClient> ref(player);
    // One rule for every hook and service that needs the local player: it counts only once it has
    // spawned and until it has left the world. Outside that span they act as if there were no
    // player.
    auto find = [ref, &stage]() -> PlayerClient* {
        PlayerClient* found = ref.Get(stage);
        return found && found->IsSpawned() && !found->WorldLeft() ? found : nullptr;
    };
    HookLocalPlayerBody(*manager, find);

    EntityServices services;
    AddDropServices(services);
    AddExplosionService(services, find);
    AddSoundService(services, stage, settings);
    // Without a render scene the view and camera services are not filled in, while drops, blasts,
    // sounds and pooled bodies still are.
    if (scene != nullptr) AddViewServices(services, stage, find);
    AddBodyPool(services);
    manager->SetServices(std::move(services));
    // Connecting comes last, so that stage events find the hooks and services already in place.
    manager->Connect(stageEvents, dayNight);
    return manager;
}

}  // namespace vm
