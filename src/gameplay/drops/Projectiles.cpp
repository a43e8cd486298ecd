/*
 * Decides what becomes of a projectile when its flight ends, and builds projectiles from an item
 * kind. GetProjectile makes the object with one item inside; later OnFlyFinished either leaves it
 * in the world through StayAsItem or removes it with Dispose. Eggs and snowballs raise OnFlyFinish
 * before they go, and an egg may also call the shared hatcher that SetHatcher connected.
 */
#include "gameplay/drops/Projectiles.h"

#include "core/RandomManager.h"
#include "core/helpers/Conversions.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/drops/ItemGO.h"
#include "gameplay/items/ItemSet.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

namespace {

Egg::Hatcher& Hatch() {
    static Egg::Hatcher hatcher;
    return hatcher;
}

bool IsJoinedClient() {
    return NetworkRole().IsJoinedClient();
}

}  // namespace

void Arrow::OnFlyFinished(bool reachDestination, ILivingCreature* entity, const Vector3i& blockWorldPos) {
    // Holds a reference for the length of the call, so the object survives even if Dispose makes
    // its last other owner let go.
    auto keep = shared_from_this();
    if (IsJoinedClient()) {
        Dispose();
        return;
    }
    StayAsItem(reachDestination, entity, blockWorldPos);
}

void Bobber::OnFlyFinished(bool reachDestination, ILivingCreature* entity, const Vector3i& blockWorldPos) {
    // The float's object by its slot and generation, as the stage knows it, and by its name.
    const engine::SceneObject* object = GetItemGO() != nullptr ? &GetItemGO()->Object() : nullptr;
    const std::string objectText =
        object ? fmt::format("{} ({}.{})", object->Name(), object->Id().index, object->Id().generation)
               : "null";
    engine::LogError(
        "Bobber OnFlyFinished, reachDestination: {}, blockWorldPos: [{},{},{}], ItemGO: {}, name: {}",
        reachDestination, blockWorldPos.x, blockWorldPos.y, blockWorldPos.z, objectText,
        object ? object->Name() : std::string("null"));
    StayAsItem(reachDestination, entity, blockWorldPos);
}

void Egg::SetHatcher(Hatcher hatcher) {
    Hatch() = std::move(hatcher);
}

// The limits overlap, so the smaller one has to be tested first. A draw of 0.02 gives 4, 0.1 gives
// 1 and 0.5 gives 0; four attempts come up in about 2.5 percent of draws, one in about 10 percent.
int Egg::HatchAttempts(float draw) {
    if (draw <= _fourChickenChance) return 4;
    if (draw <= _oneChickenChance) return 1;
    return 0;
}

void Egg::OnFlyFinished(bool, ILivingCreature* entity, const Vector3i& blockWorldPos) {
    auto keep = shared_from_this();
    // Listeners are told and the chickens placed while the egg still has its flight data; Dispose
    // comes last.
    OnFlyFinish.Raise(entity, blockWorldPos);
    SpawnChicken();
    Dispose();
}

void Egg::SpawnChicken() {
    // One unit back along its line from where it ended: the cell in front of what it hit.
    const Vector3i cell = Utils::ToV3i(DestinationPos() - LastDirrection());
    Chunk* chunk = ChunkAt(cell);
    if (chunk == nullptr) return;
    IServiceLocator* services = ServiceLocator::Instance();
    RandomManager* random = services ? services->RandomManager() : nullptr;
    if (random == nullptr) return;
    const int attempts = HatchAttempts(random->NextFloat());
    // One draw sets the number of attempts. The hatcher is tested first because calling an empty
    // std::function throws.
    for (int i = 0; i < attempts && Hatch(); ++i) Hatch()(*chunk, cell);
}

void Snowball::OnFlyFinished(bool, ILivingCreature* entity, const Vector3i& blockWorldPos) {
    auto keep = shared_from_this();
    OnFlyFinish.Raise(entity, blockWorldPos);
    Dispose();
}

std::shared_ptr<BaseProjectile> GetProjectile(ItemId projectileId, glm::vec3 shootPos) {
    const glm::vec3 at = shootPos + glm::vec3(0.0f, BaseProjectile::kLaunchLift, 0.0f);
    // One item as the catalogue defines the kind, so that a picked-up arrow joins the others.
    ItemPtr one = ItemSet::IsBuilt() ? ItemSet::GetItemClone(projectileId, 0) : nullptr;
    if (!one) one = std::make_shared<Item>(1, projectileId, 0);
    // The projectile carries a single unit, whatever count the catalogue's clone came with.
    one->SetStackCount(1);
    switch (projectileId) {
        case ItemId::Arrow:
            return std::make_shared<Arrow>(at, *one, 0);
        case ItemId::Egg:
            return std::make_shared<Egg>(at, *one, 0);
        case ItemId::Snowball:
            return std::make_shared<Snowball>(at, *one, 0);
        default:
            return nullptr;
    }
}

}  // namespace vm
