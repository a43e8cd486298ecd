#pragma once

#include "core/RandomManager.h"
#include "core/types/BlockTypes.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerClient.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/ItemTypes.h"
#include "players/IPlayer.h"
#include "support/PlayerParts.h"
#include "world/WorldFixture.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vm::test {

/// A player standing somewhere, as creatures see one.
class StandingPlayer final : public vm::test::PlayerParts {
  public:
    glm::vec3 position{0, 0, 0};
    bool creative = false;
    bool inWater = false;
    std::string id = "player-1";
    std::string PlayerId() const override { return id; }
    glm::vec3 Position() const override { return position; }
    Vector3i CurrentPosWorld() const override {
        return Vector3i(position.x, position.y - 0.4f, position.z);  // the feet's cell
    }
    glm::vec3 HeadPosition() const override { return position + glm::vec3(0, 0.72f, 0); }
    Box BodyBox() const override { return Box::Around(position, {0.6f, 1.8f, 0.6f}); }
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return creative; }
    bool IsInWater() const override { return inWater; }
    ILivingCreature* CreatureBody() const override { return controller; }
    ILivingCreature* controller = nullptr;
};

/// A flat world of stone up to y 10 (the ground cell of a creature is y 11), nine columns around the
/// origin, with the single-player registry ticked by hand and a player who takes the creatures' blows.
/// The registry's random source has a fixed seed, so every run draws the same spawn cells.
class EntityFixture {
  public:
    explicit EntityFixture(int radius = 1)
        : land([](int, int y, int) { return y <= 10 ? Stone() : BlockDatas::AirBlock; }, radius),
          random(RandomManager::WithSeed(1234)),
          manager(land.world, nullptr, random) {
        for (Chunk* chunk : land.world.GetAllChunks()) chunk->RecalculateHeightMap();
        PlayerBody::Hooks hooks;
        hooks.Find = [this]() -> IPlayer* { return hasPlayer ? &player : nullptr; };
        hooks.IsDead = [this] { return playerHealth <= 0; };
        hooks.Hurt = [this](float damage, DamageType, glm::vec3) {
            hurts.push_back(damage);
            playerHealth -= damage;
        };
        hooks.ItemInHand = [this]() -> const HeldItem* { return held.Id == ItemId::Void ? nullptr : &held; };
        hooks.TakeFromHand = [this](int count) { taken += count; };
        hooks.WearItemInHand = [this](int amount) { worn += amount; };
        hooks.UseItemInHand = [this](ItemAction action) { uses.push_back(action); };
        hooks.Carry = [this](glm::vec3 at) { carriedTo = at; };
        hooks.Give = [this](ItemId item, int count) { given.push_back({item, 0, count}); };
        manager.LocalPlayerBody().SetHooks(hooks);
        EntityServices services;
        services.DropLoot = [this](EntityId kind, Vector3i, std::uint8_t decor, bool burning) {
            loot.push_back({kind, decor});
            burntLoot.push_back(burning);
        };
        services.DropStack = [this](Vector3i, ItemId item, std::uint8_t decor, int count) {
            stacks.push_back({item, decor, count});
        };
        services.DropExperience = [this](Vector3i, int amount) { orbs.push_back(amount); };
        // Reserved controllers are told apart by their addresses alone.
        services.ActivateExplosion = [this] {
            ++reservedControllers;
            return reinterpret_cast<ExplosionController*>(&controllerSlots[reservedControllers % 8]);
        };
        services.ReleaseExplosion = [this](ExplosionController*) { ++releasedControllers; };
        services.Explode = [this](ExplosionController* controller, glm::vec3 at, float power, bool,
                                  const std::string& causer) {
            blasts.push_back({at, power, causer, controller});
        };
        services.PlaySound = [this](const Entity& body, SoundType sound) {
            sounds.push_back({body.Id(), sound, tick});
        };
        manager.SetServices(services);
        manager.OnStartWorldBuilded();
        manager.DisableSpawn = true;
        player.position = {0.5f, 100, 0.5f};
        // Path searches run on the low-priority worker, as in the game.
        land.threads.StarPool();
    }
    ~EntityFixture() { land.threads.AbortPool(); }
    EntityFixture(const EntityFixture&) = delete;
    EntityFixture& operator=(const EntityFixture&) = delete;

    /// Lets the workers finish what is queued and runs the main-thread queue, where path answers arrive,
    /// until neither has anything left (an empty answer may ask again at once).
    void DeliverPaths() {
        while (!land.threads.AllThreadsIsClear()) {
            land.threads.RunMainThreadQueue(engineTime);
            std::this_thread::yield();
        }
    }

    /// A body of a kind standing on the ground at (x, z), inserted and initialised.
    template <class T = Entity>
    T* Spawn(EntityId id, int x, int z, std::shared_ptr<std::vector<std::int32_t>> data = nullptr,
             const std::string& owner = {}) {
        EntityData record;
        record.SetId(id);
        record.SetPos({x, 11, z});
        if (data) record.SetAdditionalData(std::move(data));
        if (!owner.empty()) record.SetStrData(std::make_shared<std::string>(owner));
        Entity* entity = manager.ObligateSpawn(land.At(x, z), record, false);
        manager.RunPendingInsertions();
        return dynamic_cast<T*>(entity);
    }

    /// Game ticks, each followed by a few frames, as the stage runs them.
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            ++tick;
            engineTime += 0.05;
            manager.OnTick(tick);
            DeliverPaths();  // the main-thread queue's turn
            manager.RunPendingInsertions();
            manager.OnUpdate(0.025f, engineTime);
            manager.OnUpdate(0.025f, engineTime + 0.025);
        }
    }

    int Living(MobType group) const {
        int n = 0;
        for (const auto& entity : manager.Entities()) {
            if (EntityKinds::GetMobType(entity->Id()) == group) ++n;
        }
        return n;
    }

    struct Loot {
        EntityId kind;
        std::uint8_t decor;
    };
    struct Stack {
        ItemId item;
        std::uint8_t decor;
        int count;
    };
    struct Sound {
        EntityId kind;
        SoundType sound;
        std::int64_t tick;
    };
    struct Blast {
        glm::vec3 at;
        float power;
        std::string causer;
        ExplosionController* controller = nullptr;
    };

    WorldFixture land;
    RandomManager random;
    SpawnManagerClient manager;
    StandingPlayer player;
    bool hasPlayer = true;
    float playerHealth = 20;
    HeldItem held;
    int taken = 0;
    int worn = 0;
    std::vector<ItemAction> uses;
    glm::vec3 carriedTo{0, -1, 0};
    std::vector<float> hurts;
    std::vector<Loot> loot;
    std::vector<bool> burntLoot;
    std::vector<Stack> stacks;
    std::vector<Stack> given;  // stacks handed to the player
    std::vector<int> orbs;
    std::vector<Blast> blasts;
    int reservedControllers = 0, releasedControllers = 0;
    int controllerSlots[8] = {};
    std::vector<Sound> sounds;  // what the bodies sounded, with the tick
    std::int64_t tick = 1000;
    double engineTime = 100;
};

}  // namespace vm::test
