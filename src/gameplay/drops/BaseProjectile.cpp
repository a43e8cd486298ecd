/*
 * Flies a dropped item along a ballistic arc and decides where the flight ends. Shoot and
 * ShootEntity both go through Launch, which takes a scene object, places it and starts the
 * ShootCor routine; each frame that routine lets HitSomething test the current position and then
 * moves the object on. A hit stores the destination and calls the virtual OnFlyFinished, where a
 * kind reports the end or settles as an item through StayAsItem. All projectiles share one static
 * creature source, which has to be set before any creature can be hit.
 */
#include "gameplay/drops/BaseProjectile.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "entities/core/ILivingCreature.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/ItemGO.h"
#include "players/IPlayer.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// The function-local static is built on first use, so the source can be set during start-up in any
// order. It begins empty, and calling an empty std::function throws, hence the check before the
// creature loop.
BaseProjectile::CreatureSource& Creatures() {
    static BaseProjectile::CreatureSource source;
    return source;
}

World* GameWorld() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->World() : nullptr;
}

// A cached chunk counts as missing. Null also covers absent services and an absent world, so
// callers need only one check.
Chunk* LiveChunkAt(const Vector2i& corner) {
    World* world = GameWorld();
    Chunk* chunk = world ? world->GetChunk(corner) : nullptr;
    return chunk != nullptr && !chunk->IsCached() ? chunk : nullptr;
}

/// Touching counts: a cell box that meets a body's box face to face hits it.
bool Touches(const Box& a, const Box& b) {
    // A gap on one axis is enough to rule out contact. The comparisons are strict, so boxes ending
    // and starting at 1.0 still touch.
    for (int i = 0; i < 3; ++i) {
        if (a.Min[i] > b.Max[i] || b.Min[i] > a.Max[i]) return false;
    }
    return true;
}

constexpr double kDegrees = 57.295780181884766;

/// The body a projectile strikes in a player: the local player names its own; the host-side copy of a
/// joined player names none, and its body is the one the creatures' registry keeps for it.
ILivingCreature* PlayerBodyOf(IPlayer& player) {
    if (ILivingCreature* body = player.CreatureBody()) return body;
    IServiceLocator* services = ServiceLocator::Instance();
    SpawnManagerBase* creatures = services ? services->SpawnManager() : nullptr;
    return creatures ? creatures->BodyOf(player) : nullptr;
}

}  // namespace

void BaseProjectile::SetCreatureSource(CreatureSource source) {
    // Affects projectiles already in flight too, as each hit test calls the current source. An
    // empty function turns creature hits off.
    Creatures() = std::move(source);
}

std::vector<Vector2i> BaseProjectile::CreatureColumns(const Vector3i& cell) {
    std::vector<Vector2i> corners;
    // Samples nine points at offsets -2, 0 and 2 and drops repeated columns. This finds every
    // column in reach only while the step is no wider than a column; a larger reach could jump
    // over one.
    for (int dx : {-kCreatureReach, 0, kCreatureReach}) {
        for (int dz : {-kCreatureReach, 0, kCreatureReach}) {
            const Vector2i corner = BlockHelper::WorldToChunkPosition(cell + Vector3i(dx, 0, dz));
            if (std::find(corners.begin(), corners.end(), corner) == corners.end()) corners.push_back(corner);
        }
    }
    return corners;
}

BaseProjectile::BaseProjectile(glm::vec3 pos, const Item& item, std::int16_t age)
    : DropableItem(pos, item, age) {}

float BaseProjectile::ElevationOfPitch(float pitch) {
    // Euler pitch grows downwards and an upward look may arrive wrapped below 360: 330 gives 30,
    // while 20 gives -20 and an unwrapped -30 gives 30.
    return pitch > 90.0f ? 360.0f - pitch : -pitch;
}

void BaseProjectile::Shoot(float speed, glm::vec3 angle, glm::vec3 dir, ILivingCreature* exclude) {
    // The result is dropped, so a repeated shot or a missing scene object passes without notice to
    // the caller.
    Launch(speed, ElevationOfPitch(angle.x), angle.y, dir, exclude);
}

std::optional<BaseProjectile::Aim> BaseProjectile::AimAt(float speed, glm::vec3 start, glm::vec3 finish) {
    const glm::vec3 d = finish - start;
    const float h = d.y;
    const glm::vec3 p(d.x, 0.0f, d.z);
    const double x = std::sqrt(static_cast<double>(glm::dot(p, p)));
    const float v2 = speed * speed;
    const float v4 = v2 * v2;
    const float twoHv2 = 2.0f * h * v2;
    // Discriminant of the quadratic for the tangent of the launch angle. At speed 10 and equal
    // height, a distance of 5 leaves about 7594, but 11 gives 10000 - 11645, below zero: out of
    // range.
    const double D = v4 - kGravity * (twoHv2 + kGravity * x * x);
    if (D < 0) return std::nullopt;
    double theta;
    if (x < 1e-6) {
        // Straight above or below: the only arc is straight up or down.
        theta = (h >= 0 ? 90.0 : -90.0) / kDegrees;
    } else {
        // The two roots are the high and the low arc, and the smaller angle is the flatter one.
        // For speed 10, distance 5 and equal height it is atan(12.86 / 49.05), about 14.7 degrees.
        // The branch above keeps a zero distance out of the divisor.
        const double a = std::atan((v2 + std::sqrt(D)) / (kGravity * x));
        const double b = std::atan((v2 - std::sqrt(D)) / (kGravity * x));
        theta = std::min(a, b);
    }
    // Uses the same threshold as the angle, so a vertical shot does not divide by a zero distance.
    const glm::vec3 flat = x < 1e-6 ? glm::vec3(0.0f) : p / static_cast<float>(x);
    const glm::vec3 up(0.0f, h > 0 ? 1.0f : (h < 0 ? -1.0f : 0.0f), 0.0f);
    Aim aim;
    aim.Direction = flat * static_cast<float>(std::cos(theta)) + up * static_cast<float>(std::sin(theta));
    aim.Elevation = static_cast<float>(theta * kDegrees);
    return aim;
}

bool BaseProjectile::ShootEntity(float speed, glm::vec3 start, glm::vec3 finish, ILivingCreature* exclude) {
    const std::optional<Aim> aim = AimAt(speed, start, finish);
    // The start point serves only this calculation; the flight begins at the item's own position,
    // so callers must pass the same point.
    if (!aim) return false;
    // The heading of a look along the launch direction, in degrees (yaw 0 looks along +z).
    const float heading = static_cast<float>(std::atan2(aim->Direction.x, aim->Direction.z) * kDegrees);
    return Launch(speed, aim->Elevation, heading, aim->Direction, exclude);
}

bool BaseProjectile::Launch(float speed, float elevation, float heading, glm::vec3 direction,
                            ILivingCreature* exclude) {
    // A projectile flies once. The flag is set only after a scene object was obtained, so a launch
    // that failed for want of one can be tried again.
    if (_launched) return false;
    SetOnGround(false);
    ItemGO* go = TakeItemGO();
    if (go == nullptr) return false;
    _launched = true;
    go->Init(ItemPosition(), *this, false, false);
    SetChunk(ChunkAt(Cell()));
    // The object's +x axis is its line of flight. Heading 0 looks along +z, and a turn of -90
    // degrees about y carries +x onto +z.
    go->Object().GetTransform().SetLocalRotation(
        glm::quat(glm::radians(glm::vec3(0.0f, heading - 90.0f, 0.0f))));
    go->MeshTr().SetLocalScale(MeshScale());
    go->MeshTr().SetLocalRotation(glm::quat(glm::radians(MeshRotation())));
    // Only compared with the creatures met, never read through.
    _exclude = exclude;
    _flying = true;
    auto self = std::static_pointer_cast<BaseProjectile>(shared_from_this());
    // A hit leaves the item where its scene object stopped.
    std::function<void()> onHit = [weak = std::weak_ptr<BaseProjectile>(self)] {
        // Runs after OnFlyFinished, which may already have given the scene object back; then the
        // item keeps the position it has.
        const auto projectile = weak.lock();
        if (ItemGO* object = projectile ? projectile->GetItemGO() : nullptr)
            projectile->SetItemPosition(object->Object().GetTransform().Position());
    };
    // The routine holds a shared pointer to the projectile, which keeps it alive while it is in no
    // list.
    go->StartRoutine(ShootCor(self, speed, elevation, direction, std::move(onHit)));
    return true;
}

// Static, with its arguments taken by value, because they must outlive every suspension: a
// reference or a bare this could dangle by the next frame.
engine::Routine BaseProjectile::ShootCor(std::shared_ptr<BaseProjectile> self, float speed, float angle,
                                         glm::vec3 direct, std::function<void()> onHit) {
    co_await engine::NextFrame{};  // the first step runs in the frame after the launch
    ItemGO* go = self->GetItemGO();
    if (go == nullptr) co_return;
    engine::Transform& tr = go->Object().GetTransform();
    self->_shootDirection = direct;
    float t = 0.0f;
    // Each position is computed from this fixed start and the total time, not from the previous
    // step, so rounding errors do not add up and the frame rate does not bend the arc.
    const glm::vec3 start = tr.Position();
    // Marks the launch cell as already tested, so the shot cannot hit something in the cell it
    // starts from before leaving it.
    self->_previousBlockPos = Utils::ToV3i(start);
    const Vector2i launchCorner = BlockHelper::WorldToChunkPosition(self->_previousBlockPos);
    self->SetChunk(LiveChunkAt(launchCorner));
    self->_previousChunkPos = launchCorner;
    self->_lastLiveChunkPos = launchCorner;
    const double a = static_cast<double>(angle) * 0.017453292;
    const double v = speed;
    const glm::vec3 meshRotation = self->MeshRotation();
    while (true) {
        go = self->GetItemGO();
        if (go == nullptr) co_return;  // given back to the pool: the flight is over
        const glm::vec3 position = go->Object().GetTransform().Position();
        // Written as a negation so that a NaN height ends the flight too.
        if (!(position.y > 0.0f)) break;
        if (self->HitSomething(position)) {
            onHit();
            self->_flying = false;
            co_return;
        }
        // Vertical over horizontal speed, the tangent of the current climb. At speed 10 and 30
        // degrees it starts at 0.577 (30 degrees), reaches 0 after 5 / 9.81 = 0.51 seconds, then
        // turns negative and the nose drops.
        const auto slope = static_cast<float>((v * std::sin(a) - kGravity * t) / (v * std::cos(a)));
        const float r = static_cast<float>(std::atan(slope) * 57.29578);
        go->MeshTr().SetLocalRotation(glm::quat(glm::radians(meshRotation + glm::vec3(0.0f, 0.0f, r))));
        const auto s = static_cast<float>(v * std::cos(a) * t);
        // At speed 10 and 30 degrees, half a second gives 2.5 - 1.23 = 1.27 blocks of rise.
        const auto rise = static_cast<float>(v * std::sin(a) * t - kGravity * t * t / 2.0);
        const glm::vec3 offset(direct.x * s, rise, direct.z * s);
        const glm::vec3 next = start + offset;
        go->Object().GetTransform().SetPosition(next);
        const float length = glm::length(offset);
        // Points from the launch to the current place, not along the tangent of the arc. The first
        // step has t = 0 and no offset, so the zero check prevents a division by zero.
        self->_lastDirection = length > 0.0f ? offset / length : glm::vec3(0.0f);
        self->SetItemPosition(next);
        // Advanced after the move, so the first step leaves the object at its start.
        t += go->GetStage().Time().delta;
        co_await engine::NextFrame{};
    }
    self->_flying = false;
    // Below the world: gone without a report.
    if (self->ItemPosition().y < 0.0f) self->Dispose();
}

bool BaseProjectile::HitSomething(glm::vec3 position) {
    const Vector3i c = Utils::ToV3i(position);
    // Runs the tests once per cell entered; further frames inside the same cell return here.
    if (c == _previousBlockPos) return false;
    const Vector2i k = BlockHelper::WorldToChunkPosition(c);
    if (k != _previousChunkPos) {
        Chunk* chunk = LiveChunkAt(k);
        if (chunk == nullptr) {
            // Into a missing column: it lands in the last live column it flew through.
            SetChunk(LiveChunkAt(_lastLiveChunkPos));
            // Searches from the last cell before the border, since the new cell has no live chunk.
            // Without ground there, the current position serves as the destination.
            const BlockUnderData under = CheckBlockUnder(_previousBlockPos);
            _destinationPos = under.IsOk ? under.Position : position;
            OnFlyFinished(false, nullptr, c);
            return true;
        }
        SetChunk(chunk);
        _previousChunkPos = k;
        _lastLiveChunkPos = k;
    }
    Chunk* chunk = LiveChunk();
    // The column is unchanged but has no live chunk, as after a launch into a missing one: the
    // shot flies on untested.
    if (chunk == nullptr) {
        _previousBlockPos = c;
        return false;
    }
    // Above height 127 neither blocks nor bodies are tested, so an arc may pass over and come down
    // again.
    if (c.y > 127) return false;
    // The order of tests decides what is reported: a solid block wins over a body in the same
    // cell, and a player over a creature.
    const BlockData cell = chunk->GetBlock(BlockHelper::WorldToBlockArrayPos(c));
    if ((cell.GetItemId() != ItemId::Air && cell.GetBlock().IsCollider()) || c.y < 0) {
        _destinationPos = position;
        OnFlyFinished(true, nullptr, c);
        return true;
    }
    const Box cellBox = Box::Around(Utils::ToV3(c), glm::vec3(1.0f));
    if (IServiceLocator* services = ServiceLocator::Instance(); services && services->DropManager()) {
        for (IPlayer* player : services->DropManager()->Players()) {
            ILivingCreature* body = PlayerBodyOf(*player);
            if (body == nullptr || !Touches(player->BodyBox(), cellBox)) continue;
            // Where it hit is where an egg hatches.
            _destinationPos = position;
            OnFlyFinished(true, body, c);
            return true;
        }
    }
    // Read afresh at each new cell: creatures come and go, and are freed, while the projectile flies.
    // Those of the columns around count too, as a body near a column's edge reaches over it.
    if (Creatures()) {
        for (const Vector2i& corner : CreatureColumns(c)) {
            const Chunk* column = LiveChunkAt(corner);
            if (column == nullptr) continue;
            for (ILivingCreature* creature : Creatures()(column)) {
                if (creature == nullptr || creature == _exclude) continue;
                const Box box = Box::Around(creature->TrPosition(), creature->RotatedBoundBox().Size());
                if (!Touches(box, cellBox)) continue;
                _destinationPos = position;
                OnFlyFinished(true, creature, c);
                // Leaves both loops at once, because handlers of the finish may change or free the
                // creatures being walked.
                return true;
            }
        }
    }
    _previousBlockPos = c;
    return false;
}

void BaseProjectile::OnFlyFinished(bool, ILivingCreature* entity, const Vector3i& blockWorldPos) {
    // A handler may release the other owners, so this share keeps the projectile and its event
    // alive until Raise returns. It requires that a shared_ptr already owns the projectile.
    auto keep = shared_from_this();
    OnFlyFinish.Raise(entity, blockWorldPos);
}

void BaseProjectile::StayAsItem(bool reachDestination, ILivingCreature* entity,
                                const Vector3i& blockWorldPos) {
    auto keep = shared_from_this();
    if (reachDestination && entity != nullptr) {
        // Reported before Dispose, so handlers still find the projectile intact.
        OnFlyFinish.Raise(entity, blockWorldPos);
        Dispose();
        return;
    }
    ItemGO* go = GetItemGO();
    if (go != nullptr) {
        engine::Transform& tr = go->Object().GetTransform();
        // With a hit at x = 10 and direction (1, 0, 0), the object is set at 10 - 0.6 = 9.4.
        if (reachDestination) {
            // Drawn back along its line, it sticks out of the block it hit, turned as it flew.
            tr.SetPosition(DestinationPos() - kStickBack * LastDirrection());
        } else {
            tr.SetPosition(DestinationPos() - glm::vec3(0.0f, 0.35f, 0.0f));
            go->MeshTr().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 260.0f))));
        }
    }
    // Copies the resting place into the item before it is filed, so that the chunk and the drop
    // manager do not get the last flight step instead.
    TakeObjectTransform();
    // Without a chunk here the item enters no chunk list, yet the end is still reported and the
    // drop manager still receives it.
    if (Chunk* chunk = ChunkAt(Cell())) {
        SetChunk(chunk);
        chunk->AddItem(shared_from_this());
    }
    OnFlyFinish.Raise(nullptr, blockWorldPos);
    IServiceLocator* services = ServiceLocator::Instance();
    if (DropManagerBase* drops = services ? services->DropManager() : nullptr)
        drops->RegisterExistingItem(shared_from_this(), false);
}

void BaseProjectile::TakeObjectTransform() {
    ItemGO* go = GetItemGO();
    // Without a scene object the item keeps its last stored position and turns.
    if (go == nullptr) return;
    SetItemPosition(go->Object().GetTransform().Position());
    SetItemRotation(go->Object().GetTransform().LocalEulerAngles());
    SetItemMeshRotation(go->MeshTr().LocalEulerAngles());
}

}  // namespace vm
