#include "gameplay/building/BuildManager.h"

#include "blocks/Block.h"
#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "environment/sound/SoundManager.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/building/CubeCursor.h"
#include "gameplay/building/ParticleController.h"
#include "gameplay/building/blueprints/BlueprintEntity.h"
#include "gameplay/interaction/BlockUse.h"
#include "gameplay/portals/PortalManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "physics/bounds/AABBHelper.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "world/BlockHelper.h"
#include "world/World.h"

#include <glm/geometric.hpp>

namespace vm {

namespace {

bool NeverDug(ItemId id) {
    return id == ItemId::Air || id == ItemId::Flowing_Water || id == ItemId::Flowing_Lava ||
           id == ItemId::Portal || id == ItemId::Void;
}

/// The game's sounds, while a registry holds them.
SoundManager* Sounds() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->Sounds() : nullptr;
}

}  // namespace

BuildManager::BuildManager(const World& world, BuildManagerBase* rules) : _world(world), _rules(rules) {}

BuildManagerBase* BuildManager::Rules() const {
    if (_rules != nullptr) return _rules;
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->GeneralBuildManager() : nullptr;
}

std::optional<AABBRaycastResult> BuildManager::GetNearest(const ViewRay& ray, const IPlayer& player) const {
    ViewRay wet = ray;
    wet.Liquids = true;
    return Aim(wet, player, PickFilter::All);
}

std::optional<AABBRaycastResult> BuildManager::GetNearestNonLiquid(const ViewRay& ray,
                                                                   const IPlayer& player) const {
    ViewRay dry = ray;
    dry.Liquids = false;
    return Aim(dry, player, PickFilter::All);
}

std::optional<AABBRaycastResult> BuildManager::GetNearestCollider(const ViewRay& ray,
                                                                  const IPlayer& player) const {
    return Aim(ray, player, PickFilter::Collider);
}

std::optional<AABBRaycastResult> BuildManager::GetNearestDecor(const ViewRay& ray,
                                                               const IPlayer& player) const {
    return Aim(ray, player, PickFilter::Decor);
}

float BuildManager::GetDigDistance(const ViewRay& ray, const IPlayer& player) {
    // A first-person camera looks from the head: its ray is the reach itself.
    if (!ray.ThirdPerson) return player.DigDistance();
    const float extra = glm::length(ray.Origin - player.HeadPosition());
    return player.DigDistance() + (extra < 20.0f ? extra : 0.0f);
}

bool BuildManager::IsBack(const AABBRaycastResult& hit, const ViewRay& ray, const IPlayer& player) {
    const glm::vec3 fromBody = hit.Point - player.Position();
    return glm::length(fromBody) > 1e-4f && glm::dot(ray.Facing, glm::normalize(fromBody)) < -0.2f;
}

std::optional<AABBRaycastResult> BuildManager::Aim(const ViewRay& ray, const IPlayer& player,
                                                   PickFilter filter) const {
    // The ray may start behind the head (a third-person camera); reach is measured from the head.
    const glm::vec3 head = player.HeadPosition();
    const float length = GetDigDistance(ray, player);
    // The next block of a blueprint site comes before anything else the ray meets, except for the
    // decoration-only aim (grass and flowers dug before the block behind them).
    if (filter != PickFilter::Decor) {
        if (auto selection =
                BlueprintEntity::AABBGetFirstBlueprintSelectionHit(ray.Origin, ray.Direction, length)) {
            if (CanDig(selection->Point, head, player)) return selection;
        }
    }
    auto hit = AABBHelper::AABBGetNearestHit(_world, ray.Origin, ray.Direction, length, ray.Liquids, filter);
    if (!hit) return std::nullopt;
    if (!CanDig(hit->Point, head, player)) return std::nullopt;
    if (ray.ThirdPerson) {
        // The camera sees past the body: what lies behind it, or what the head cannot see, is out.
        if (IsBack(*hit, ray, player)) return std::nullopt;
        const glm::vec3 centre(hit->Cell.x, hit->Cell.y, hit->Cell.z);
        const auto seen =
            AABBHelper::AABBGetNearestHit(_world, head, centre - head, length, ray.Liquids, filter);
        if (!seen || seen->Cell != hit->Cell) return std::nullopt;
    }
    return hit;
}

bool BuildManager::BedBeyondReach(const ViewRay& ray, const IPlayer& player) const {
    const float length = GetDigDistance(ray, player) + kBedSeenBeyondReach;
    const auto far = AABBHelper::AABBGetNearestHit(_world, ray.Origin, ray.Direction, length, ray.Liquids,
                                                   PickFilter::All);
    return far && _world.GetBlock(far->Cell).GetItemId() == ItemId::Bed;
}

bool BuildManager::CanDig(const glm::vec3& pos1, const glm::vec3& pos2, const IPlayer& player) {
    const glm::vec3 reach = pos1 - pos2;
    return glm::dot(reach, reach) <= player.DigDistance() * player.DigDistance();
}

bool BuildManager::Check(const AABBRaycastResult& hit, const IPlayer& player) const {
    return CanDig(hit.Point, player.HeadPosition(), player) &&
           !NeverDug(_world.GetBlock(hit.Cell).GetItemId());
}

void BuildManager::ProcessUp(const ViewRay& ray, const IPlayer& player, const HeldItem& held,
                             Direction look) {
    const auto hit = AimTap(ray, player);
    if (!hit) {
        // A tap meant to lie down in a bed out of reach says so rather than seem unseen.
        if (BuildManagerBase* rules = Rules(); rules != nullptr && BedBeyondReach(ray, player))
            rules->ShowAlert(player, "CantSleepPosition");
        return;
    }
    _lastWasGhost = _world.GetBlock(hit->Cell).IsBlueprint();
    // A block round a shared world's spawn is not used, nor is any by a player who may only look: the
    // tap ends with the reason.
    if (_world.GetBlock(hit->Cell).GetItemId() != ItemId::Air) {
        const char* refusal = !_world.CanChangeBlock(hit->Cell) ? "CanNotUse"
                              : !player.IsCanWrite()            ? "CanNotEdit"
                                                                : nullptr;
        if (refusal != nullptr) {
            if (BuildManagerBase* rules = Rules()) rules->ShowAlert(player, refusal);
            return;
        }
    }
    // The tapped block may take the tap itself (a chest opens, a door swings); then nothing is placed.
    auto used = [&](const AABBRaycastResult& at) {
        const BlockData block = _world.GetBlock(at.Cell);
        if (block.IsBlueprint()) return false;
        if (_use && _use(at.Cell, block)) return true;
        return UseTapped(at, player, held);
    };
    const Direction opposite = BlockHelper::GetOppositeDirection(look);
    auto report = [&](const AABBRaycastResult& at, bool wasUsed) {
        if (_reportTap) _reportTap(TapReport{at, wasUsed, look, opposite, held});
    };
    if (used(*hit)) {
        report(*hit, true);
        return;
    }
    // A block goes against the face of what stops bodies: aimed at tall grass, it takes the grass's cell.
    // A lily pad is put on the water surface itself, and a blueprint's ghost is built where it stands.
    const auto face = held.Id == ItemId::Lily_Pad || _lastWasGhost ? hit : GetNearestCollider(ray, player);
    if (!face) return;
    // Grass or flowers before a block do not hide its use: a table behind them still opens.
    if (face->Cell != hit->Cell && used(*face)) {
        report(*face, true);
        return;
    }
    report(*face, false);
    BuildManagerBase* rules = Rules();
    if (rules == nullptr) return;
    const NetBuildResult result = rules->Build(*face, const_cast<IPlayer&>(player), look, opposite, held.Id,
                                               held.DecorId, held.IsBlock, held.Stack);
    if (!result.Success) return;
    if (SoundManager* sounds = Sounds()) sounds->PlayBuildBlock();
    Placed.Raise(result.WorldPos, result.Block);
}

bool BuildManager::UseTapped(const AABBRaycastResult& hit, const IPlayer& player, const HeldItem& held) {
    auto* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    if (world == nullptr || !player.IsCanWrite()) return false;
    // Tile entities keep the player who uses them; the player outlives every tap.
    BlockUseContext context{const_cast<IPlayer&>(player), *world};
    vm::BlockUse::SetServices(context);
    context.Rules = Rules();
    context.PlayerBackpack = _backpack;
    context.HeldId = held.Id;
    context.HeldDecor = held.DecorId;
    context.HeldTool = held.Tool;
    context.HeldSlot = held.Slot;
    // A player of the game model carries its own backpack, statistics and the stack in its hand.
    if (auto* base = dynamic_cast<const PlayerBase*>(&player)) {
        context.Model = const_cast<PlayerBase*>(base);
        context.PlayerBackpack = &context.Model->Backpack();
        if (const ItemPtr& hand = base->ItemInHand()) context.HeldSlot = hand->BackpackId();
    }
    context.Creative = player.IsCreative();
    vm::BlockUse::SetRoles(context);
    const glm::vec3 normal{static_cast<float>(hit.Normal.x), static_cast<float>(hit.Normal.y),
                           static_cast<float>(hit.Normal.z)};
    return vm::BlockUse::Use(context, hit.Cell, normal);
}

void BuildManager::ProcessHold(const ViewRay& ray, const IPlayer& player, const HeldItem& held, double now) {
    // What does not stop bodies is dug first when it is nearer than the block behind it.
    auto decor = GetNearestDecor(ray, player);
    auto solid = GetNearestCollider(ray, player);
    if (decor && !Check(*decor, player)) decor.reset();
    if (solid && !Check(*solid, player)) solid.reset();
    const auto hit = decor && (!solid || *decor < *solid) ? decor : solid;
    if (!hit) {
        HideCursor();  // the aim left every block: the dig stops; the dig cell is kept
        // A block the finger rests on that lies beyond reach is not dug: the player is told so. The
        // sight goes three reaches out, past which a block is too far to be seen as aimed at.
        const float sight = GetDigDistance(ray, player) + 2 * player.DigDistance();
        const auto far = AABBHelper::AABBGetNearestHit(_world, ray.Origin, ray.Direction, sight, ray.Liquids,
                                                       PickFilter::Collider);
        if (far && !NeverDug(_world.GetBlock(far->Cell).GetItemId()) &&
            !(ray.ThirdPerson && IsBack(*far, ray, player)))
            Refuse(player, "DigTooFar", far->Cell, now);
        return;
    }
    if (_digBlockPos && *_digBlockPos == hit->Cell) return;  // the dig in progress goes on
    if (now - _lastDigTime > DIG_DELAY) ProcessDig(*hit, player, held, now);
}

void BuildManager::ProcessDig(const AABBRaycastResult& hit, const IPlayer& player, const HeldItem& held,
                              double now) {
    // Refused digs never start a crack: the player learns why at once, not when it would have ended.
    if (!_world.CanChangeBlock(hit.Cell)) {
        Refuse(player, "CanNotDig", hit.Cell, now);
        return;
    }
    if (!player.IsCanWrite()) {
        Refuse(player, "CanNotEdit", hit.Cell, now);
        return;
    }
    const BlockData cell = _world.GetBlock(hit.Cell);
    const Block& block = cell.GetBlock();
    _digBlockPos = hit.Cell;
    ShowCursor(hit.Cell, cell);
    if (block.IsBreakingInstantly(held.Tool, held.Weapon, held.Material)) {
        _crackTarget = hit.Cell;
        _crackBlock = cell;
        FinishDig(player, now);
        if (SoundManager* sounds = Sounds()) sounds->PlaySingleDig(block);
        return;
    }
    // Bedrock: the cursor, the arm, the particles and the sound go, but no crack and no dig follow; a
    // crack still running on the cell aimed at before keeps its own target.
    const double seconds =
        player.IsCreative() ? 0.05 : block.DiggingTime(&player, held.Tool, held.Weapon, held.Material);
    if (_particleController) _particleController->PlayHit(hit.Cell, cell, _particleController->ActualLight());
    // The cursor's crack shows the stages; `Update` counts them on the player's clock and digs at the end.
    if (_cubeCursor) _cubeCursor->Dig(block.IsDestroyable(), static_cast<float>(seconds), {});
    if (!block.IsDestroyable()) {
        _diggingUndestroyable = true;
        if (SoundManager* sounds = Sounds()) sounds->PlayDig(block);
        return;
    }
    _diggingUndestroyable = false;
    _crackTarget = hit.Cell;
    _crackBlock = cell;
    _stageSeconds = seconds / kCrackStages;
    _crackStage = 0;
    _stageEnd = now + _stageSeconds;
    if (SoundManager* sounds = Sounds()) sounds->PlayDig(block);  // at once, then every 0.3 s
}

void BuildManager::Update(const IPlayer& player, double now) {
    if (_crackStage < 0) return;
    // One stage per check at most, each ending on the first frame past its time: stages round up to frames.
    if (now + 1e-5 < _stageEnd) return;  // float dig times land a hair past a frame
    if (++_crackStage < kCrackStages) {
        _stageEnd = now + _stageSeconds;
        return;
    }
    FinishDig(player, now);
}

void BuildManager::FinishDig(const IPlayer& player, double now) {
    _lastDigTime = now;
    _crackStage = -1;
    _diggingUndestroyable = false;
    if (SoundManager* sounds = Sounds()) sounds->StopPlayingDig();
    const Vector3i cell = _crackTarget;
    const BlockData old = _crackBlock;
    if (_particleController) _particleController->PlayDig(cell, old, _particleController->ActualLight());
    const bool dug = [&] {
        BuildManagerBase* rules = Rules();
        return rules && rules->Dig(cell, player);
    }();
    _cursorCell.reset();
    if (_cubeCursor) _cubeCursor->Hide();
    if (_particleController) _particleController->StopHit();
    if (dug) Dug.Raise(cell, old);
    DigFinished.Raise(cell, old);
}

void BuildManager::ProcessShowCursor(const ViewRay& ray, const IPlayer& player, bool show) {
    if (show) {
        // The cursor outlines what a resting finger would dig, so it looks through water and lava.
        if (const auto hit = GetNearestNonLiquid(ray, player)) {
            if (!(_digBlockPos && *_digBlockPos == hit->Cell))
                ShowCursor(hit->Cell, _world.GetBlock(hit->Cell));
            return;
        }
    }
    HideCursor();
    _digBlockPos.reset();
    _refused.reset();  // the finger lifted: the next hold is told again
}

void BuildManager::Refuse(const IPlayer& player, const char* key, const Vector3i& cell, double now) {
    // A finger that rests on past the notice's time is told again: the reason never fades while the
    // dig it refuses is still being asked for.
    if (_refused && _refused->first == key && _refused->second == cell &&
        now - _refusedAt < kRefusalRepeatSeconds)
        return;
    _refused.emplace(key, cell);
    _refusedAt = now;
    if (BuildManagerBase* rules = Rules()) rules->ShowAlert(player, key);
}

void BuildManager::ShowCursor(const Vector3i& cell, const BlockData& block) {
    _cursorCell = cell;
    if (_cubeCursor) _cubeCursor->Show(cell, block);
}

void BuildManager::HideCursor() {
    _cursorCell.reset();
    _crackStage = -1;
    _diggingUndestroyable = false;
    if (_cubeCursor) _cubeCursor->Hide();
    if (_particleController) _particleController->StopHit();
    if (SoundManager* sounds = Sounds()) sounds->StopPlayingDig();
}

}  // namespace vm
