/*
 * Handles beds as two-cell tile entities and the sleep shared by the players lying in them.
 * BedManager registers a bed under its foot, finds it from either half and decides whether a
 * player may lie down. SleepManager gathers the sleepers, pauses the stage, counts real time down
 * and then moves the clock on. Its events return to BedManager, which wakes the players still in
 * bed and passes the result on. Beds and the sleeper list hold players by raw pointer, so a
 * leaving player has to be forgotten in both.
 */
#include "gameplay/tileentities/Bed.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/math/Direction.h"
#include "core/stage/StageEvents.h"
#include "core/types/DamageType.h"
#include "engine/base/Log.h"
#include "engine/scene/Stage.h"
#include "environment/DayNightTimeManager.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "players/control/IPlayerController.h"
#include "players/model/PlayerStats.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vm {

namespace {

// The two cells are expected to be neighbours on one axis: foot (5, 4, 6) and head (5, 4, 7) give
// North. If both axes differ, z wins.
Direction DirectionFromTo(const Vector3i& foot, const Vector3i& head) {
    Direction d = Direction::South;
    if (head.x > foot.x) d = Direction::East;
    if (head.x < foot.x) d = Direction::West;
    if (head.z > foot.z) d = Direction::North;
    if (head.z < foot.z) d = Direction::South;
    return d;
}

bool IsCollider(const BlockData& cell) {
    return cell.GetBlock().IsCollider();
}

/// Writes cells of one or two chunks and raises one change per chunk, the first cell's first.
void WriteCells(World& world, const std::vector<Vector3i>& positions, const std::vector<BlockData>& cells) {
    // Collects the distinct chunks in the order of the cells. A bed across a chunk border gives
    // two entries and so two change reports of one cell each.
    std::vector<Chunk*> order;
    for (const Vector3i& p : positions) {
        Chunk* chunk = world.GetChunk(p.x, p.z);
        if (chunk != nullptr && std::find(order.begin(), order.end(), chunk) == order.end())
            order.push_back(chunk);
    }
    for (Chunk* chunk : order) {
        // A cached chunk is skipped, so its cells are neither written nor reported.
        if (chunk->IsCached()) continue;
        std::vector<Vector3i> mine;
        std::vector<BlockData> oldCells;
        std::vector<BlockData> newCells;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (world.GetChunk(positions[i].x, positions[i].z) != chunk) continue;
            const Vector3i local = BlockHelper::WorldToBlockArrayPos(positions[i]);
            if (!Chunk::IsInRange(local)) continue;
            // The old cell has to be read before it is overwritten; the three lists grow together
            // so that equal indexes describe one cell.
            oldCells.push_back(chunk->GetBlock(local));
            chunk->SetBlockInPlay(local, cells[i]);
            mine.push_back(positions[i]);
            newCells.push_back(cells[i]);
        }
        if (!mine.empty()) world.RiseOnBlockChanged(*chunk, mine, std::move(oldCells), std::move(newCells));
    }
}

}  // namespace

Bed::Bed(const Vector3i& foot, const Vector3i& head)
    : LockableTileEntity(foot), _head(head), _direction(DirectionFromTo(foot, head)) {}

// The previous occupant's damage subscription is cut before a new one is made, so a bed listens to
// one player at most. Null empties the bed.
void Bed::PutPlayer(IPlayer* player) {
    _interactPlayer = player;
    _sleeperDamage.Disconnect();
    if (player != nullptr) {
        _sleeperDamage = player->PlayerStats().OnRecieveDamage.Subscribe(
            [this](int damage, DamageType type) { OnRecieveDamage(damage, type); });
    }
}

void Bed::GetUpPlayer() {
    _interactPlayer = nullptr;
    _sleeperDamage.Disconnect();
}

void Bed::OnRecieveDamage(int /*damage*/, DamageType type) {
    if (_interactPlayer == nullptr || (type != DamageType::Fire && type != DamageType::AfterBurning)) return;
    IPlayer* sleeper = _interactPlayer;
    // Cut before the callback, so continued burning does not report the same sleeper again.
    _sleeperDamage.Disconnect();
    if (_burnWake) _burnWake(sleeper);
}

// Duplicates are not filtered and the host compares the list's size with the player count, so a
// player must be entered once per sleep.
void SleepManager::Sleep(IPlayer* player) {
    _sleepingPlayers.push_back(player);
    CheckSleeping();
}

bool SleepManager::IsPlayerSleeping(const std::string& playerId) const {
    return std::any_of(_sleepingPlayers.begin(), _sleepingPlayers.end(),
                       [&](const IPlayer* p) { return p != nullptr && p->PlayerId() == playerId; });
}

// On a host the sleep starts when the sleepers equal the players: with three players, two in bed
// do not start it and the third does. A device decides nothing itself. Without a playerCount
// callback the count is 0, which never starts a sleep.
void SleepManager::CheckSleeping() {
    const SleepPeers peers = Peers();
    switch (peers.role) {
        case SleepPeers::Role::Single:
            // One device plays the world: the routine starts as soon as its player lies down.
            if (!_sleepingPlayers.empty()) Start();
            return;
        case SleepPeers::Role::Device:
            return;
        case SleepPeers::Role::Host: {
            const int players = peers.playerCount ? peers.playerCount() : 0;
            if (players > 0 && players == static_cast<int>(_sleepingPlayers.size())) {
                Start();
            } else {
                // Also ends a sleep already running, since SleepRoutine stops once it sees the
                // flag cleared.
                _isSleeping = false;
            }
            if (peers.tellReady) peers.tellReady(_isSleeping);
            return;
        }
    }
}

void SleepManager::Start() {
    _isSleeping = true;
    if (_stage != nullptr) {
        _stage->Pause(true);
        // The sleep lasts to the next day tick 0.
        const std::int64_t t = _stage->Time() % DayNightTimeManager::DayLength;
        // Computed at the start but added to the clock in FinishSleep, so a cancelled sleep skips
        // no time.
        _sleepDuration = DayNightTimeManager::IntervalLength(t, 0);
    }
    _timer = kSleepSeconds;
    OnSleepStart.Raise();
    // Resumed by the engine frame by frame, also while the tick is paused. A clock outside a stage
    // (tests) refuses it; its frames are then given through Update.
    if (_stage != nullptr && _stage->IsActiveAndEnabled()) {
        // Two routines at once would both take time off the same timer and shorten the sleep.
        if (_sleepTask) _stage->StopRoutine(_sleepTask);
        _sleepTask = _stage->StartRoutine(SleepRoutine());
    }
}

engine::Routine SleepManager::SleepRoutine() {
    // The routine lives on the clock's component; the manager may go first (leaving the world).
    std::weak_ptr<bool> alive = _alive;
    // Copied to the coroutine's frame along with the weak pointer, because after a suspension
    // `this` may no longer exist.
    StageEvents* stage = _stage;
    for (;;) {
        co_await engine::NextFrame{};
        // The expiry test must come first: the other two read members of the manager. The test
        // repeats after each resume, as the manager can go during any wait.
        if (alive.expired() || !_isSleeping || _timer <= 0) co_return;
        Update(stage->GetStage().Time().delta);
    }
}

// The timer runs on real seconds. With 0.01 left, a frame of 0.016 takes it below zero and
// finishes the sleep; reaching exactly 0 finishes it too.
void SleepManager::Update(double deltaSeconds) {
    if (!_isSleeping) return;
    _timer -= deltaSeconds;
    if (_timer > 0) return;
    FinishSleep();
    const SleepPeers peers = Peers();
    if (peers.role == SleepPeers::Role::Host && peers.tellFinished) peers.tellFinished();
}

void SleepManager::FinishSleep() {
    // Clearing the flag also ends SleepRoutine, which checks it on its next frame.
    _isSleeping = false;
    _sleepingPlayers.clear();
    if (_stage != nullptr) {
        // A joined device's clock follows the host's.
        if (Peers().role != SleepPeers::Role::Device) _stage->AddTime(_sleepDuration);
        // The clock is moved on before the pause is lifted, so the first tick after the sleep
        // already sees the new time. The event follows last, when listeners find the sleep over.
        _stage->Pause(false);
    }
    OnSleepFinish.Raise(true);
}

// One player getting up ends the sleep for the group, though the others stay on the list. The
// player must be erased before the host checks again: with three of three asleep, two remain, so
// the check tells the others false instead of starting anew.
void SleepManager::CancelSleep(IPlayer* player) {
    _isSleeping = false;
    if (_stage != nullptr && _sleepTask && _stage->IsActiveAndEnabled()) {
        _stage->StopRoutine(_sleepTask);
        _sleepTask = {};
    }
    if (_stage != nullptr) _stage->Pause(false);
    auto it = std::find(_sleepingPlayers.begin(), _sleepingPlayers.end(), player);
    if (it != _sleepingPlayers.end()) _sleepingPlayers.erase(it);
    OnSleepFinish.Raise(false);
    const SleepPeers peers = Peers();
    if (peers.role == SleepPeers::Role::Device && peers.askCancel) peers.askCancel(player);
    // The others learn that the group no longer sleeps.
    if (peers.role == SleepPeers::Role::Host) CheckSleeping();
}

// The check is repeated because a departure can complete the group: if two of three sleep and the
// third leaves, a playerCount of 2 now matches and the sleep starts.
void SleepManager::OnPlayerRemoved(IPlayer* player) {
    Forget(player);
    CheckSleeping();
}

void SleepManager::TellWoken(IPlayer* player) const {
    const SleepPeers peers = Peers();
    if (peers.role == SleepPeers::Role::Host && peers.tellWoken) peers.tellWoken(player);
}

BedManager::BedManager(World* world, StageEvents* stage)
    : BaseTileEntityManager(world), _stage(stage), _sleepManager(stage) {
    _started = _sleepManager.OnSleepStart.Subscribe([this] { OnSleepStart.Raise(); });
    _finished = _sleepManager.OnSleepFinish.Subscribe([this](bool success) { OnSleepFinished(success); });
}

bool BedManager::IsEmptyOrBed(const BlockData& block, bool foot) {
    if (!IsCollider(block)) return true;
    return block.GetItemId() == ItemId::Bed && block.DecorId() == (foot ? 0 : 1);
}

// Stricter than having no collider: the listed items can be walked through but still occupy the
// cell, so a bed may not replace them.
bool BedManager::CanBuild(const BlockData& foot, const BlockData& head) {
    for (const BlockData& cell : {foot, head}) {
        if (IsCollider(cell)) return false;
        switch (cell.GetItemId()) {
            case ItemId::Flowing_Water:
            case ItemId::Flowing_Lava:
            case ItemId::Torch:
            case ItemId::Ladder:
            case ItemId::Carpet:
            case ItemId::Flower:
            case ItemId::Sunflower:
            case ItemId::Sapling:
            case ItemId::Painting:
            case ItemId::Portal:
                return false;
            default:
                break;
        }
    }
    return true;
}

bool BedManager::BuildBed(const Vector3i& worldPos, Direction faceDirection) {
    // The value must be one of the first four directions, the horizontal ones a bed can lie along.
    if (static_cast<int>(faceDirection) > 3) throw std::out_of_range("faceDirection");
    const Vector3i head = worldPos + DirectionOffset(faceDirection);
    if (_world == nullptr) return false;
    if (!CanBuild(_world->GetBlock(worldPos), _world->GetBlock(head))) return false;
    // Both halves need a colliding block beneath them; one supported half is not enough.
    if (!IsCollider(_world->GetBlock(worldPos + Vector3i{0, -1, 0})) ||
        !IsCollider(_world->GetBlock(head + Vector3i{0, -1, 0})))
        return false;
    // The bed stores the direction from head to foot, the opposite of the one it is built in, and
    // CorrectPosition relies on this.
    const Direction face = BlockHelper::GetOppositeDirection(faceDirection);
    WriteCells(*_world, {worldPos, head}, {BlockData(ItemId::Bed, 0, face), BlockData(ItemId::Bed, 1, face)});
    return true;
}

// Both positions come in equal to the cell that was asked about, and one of them is moved. With a
// facing offset of (0, 0, -1), foot (5, 4, 6) gives head (5, 4, 7), and starting from that head
// gives the same foot.
void BedManager::CorrectPosition(const BlockData& block, Vector3i& worldPosHead, Vector3i& worldPosFoot) {
    const Direction d = block.FaceDirection();
    if (static_cast<int>(d) > 3) throw std::out_of_range("faceDirection");
    // The head cell lies one step from the foot against the bed's facing.
    if (block.DecorId() != 0) {
        worldPosFoot += DirectionOffset(d);
    } else {
        worldPosHead -= DirectionOffset(d);
    }
}

bool BedManager::RegisterEntity(const Vector3i& worldPos) {
    if (_world == nullptr) return false;
    Vector3i head = worldPos;
    Vector3i foot = worldPos;
    const BlockData cell = _world->GetBlock(worldPos);
    // Tested here because CorrectPosition would throw on such a facing; a bad cell just fails to
    // register.
    if (static_cast<int>(cell.FaceDirection()) > 3) return false;
    CorrectPosition(cell, head, foot);
    return RegisterEntity(foot, head);
}

// Reads the cell from the chunk passed in, not through `_world`, so it does not depend on the
// world already returning that chunk.
bool BedManager::RegisterFromSave(Chunk& chunk, const Vector3i& worldPos) {
    Vector3i head = worldPos;
    Vector3i foot = worldPos;
    const BlockData cell = chunk.GetBlock(BlockHelper::WorldToBlockArrayPos(worldPos));
    if (static_cast<int>(cell.FaceDirection()) > 3) return false;
    CorrectPosition(cell, head, foot);
    return RegisterEntity(foot, head);
}

bool BedManager::RegisterEntity(const Vector3i& worldPosFoot, const Vector3i& worldPosHead) {
    auto bed = std::make_shared<Bed>(worldPosFoot, worldPosHead);
    bed->SetBurnWake([this](IPlayer* player) { WakeBurnt(player); });
    // The foot is the key whichever half was given, so registering the second half of a known bed
    // is refused as a duplicate.
    return BaseTileEntityManager::RegisterEntity(std::move(bed), worldPosFoot);
}

void BedManager::OnAdded(const std::shared_ptr<ITileEntity>& entity) {
    if (auto bed = std::dynamic_pointer_cast<Bed>(entity)) _heads[bed->WorldPosHead()] = bed->WorldPos();
}

void BedManager::OnRemoved(const std::shared_ptr<ITileEntity>& entity) {
    if (auto bed = std::dynamic_pointer_cast<Bed>(entity)) {
        auto it = _heads.find(bed->WorldPosHead());
        // The entry goes only if it still leads to this bed; another bed with the same head cell
        // may have replaced it.
        if (it != _heads.end() && it->second == bed->WorldPos()) _heads.erase(it);
    }
}

std::shared_ptr<ITileEntity> BedManager::GetEntity(const Vector3i& worldPos) const {
    // Held across both lookups so that no removal falls between them. Find locks again, which the
    // recursive mutex allows.
    std::lock_guard lock(_lock);
    if (auto found = Find(worldPos); std::dynamic_pointer_cast<Bed>(found)) return found;
    auto it = _heads.find(worldPos);
    return it == _heads.end() ? nullptr : Find(it->second);
}

std::shared_ptr<Bed> BedManager::GetBed(const Vector3i& worldPos) const {
    return std::dynamic_pointer_cast<Bed>(GetEntity(worldPos));
}

void BedManager::DestroyBed(const Vector3i& worldPos) {
    auto bed = GetBed(worldPos);
    if (!bed) return;
    // Whoever lies in it gets up before the bed goes.
    if (IPlayer* sleeper = bed->InteractPlayer()) WakeUp(sleeper);
    // The local pointer keeps the bed alive after it leaves the table, so its two positions can
    // still be read for the air cells.
    UnregisterEntity(worldPos);
    if (_world != nullptr)
        WriteCells(*_world, {bed->WorldPos(), bed->WorldPosHead()},
                   {BlockDatas::AirBlock, BlockDatas::AirBlock});
}

bool BedManager::IsSleepingTime(std::int64_t time) const {
    // The remainder of a negative number is negative in C++, so the day length is added and the
    // remainder taken again: -1 becomes the last tick of the day.
    const std::int64_t t = ((time % DayNightTimeManager::DayLength) + DayNightTimeManager::DayLength) %
                           DayNightTimeManager::DayLength;
    if (DayNightTimeManager::IsInInterval(t, 12000, 0)) return true;
    return _raining && _raining();
}

// Looks at two cells above each half; for foot (5, 4, 6) those at y 5 and 6, with (5, 5, 6) as the
// result. Colliders are checked in a full pass first, so a blocked bed reports Position even when
// there is also fire. On failure the position stays zero.
bool BedManager::GetValidSleepingPosition(const Bed& bed, Vector3i& sleepingPosition,
                                          SleepingFail& fail) const {
    sleepingPosition = Vector3i{0, 0, 0};
    std::vector<BlockData> cells;
    for (const Vector3i& base : {bed.WorldPos(), bed.WorldPosHead()}) {
        for (int dy : {1, 2})
            cells.push_back(_world ? _world->GetBlock(base + Vector3i{0, dy, 0}) : BlockData());
    }
    for (const BlockData& c : cells) {
        if (IsCollider(c)) {
            fail = SleepingFail::Position;
            return false;
        }
    }
    for (const BlockData& c : cells) {
        if (c.GetItemId() == ItemId::Fire) {
            fail = SleepingFail::Fire;
            return false;
        }
    }
    sleepingPosition = bed.WorldPos() + Vector3i{0, 1, 0};
    fail = SleepingFail::None;
    return true;
}

bool BedManager::EnemiesTooClose(const Bed& bed, const IPlayer& player) const {
    if (!_hostiles) return false;
    // The feet's cell: cell k spans k - 0.5 to k + 0.5, so a body standing on cell k has its box bottom
    // at k + 0.5 and its feet in k + 1.
    const int y0 = static_cast<int>(std::floor(player.BodyBox().Min.y + 0.1f + 0.5f));
    const Vector3i foot = bed.WorldPos();
    for (const Vector3i& p : _hostiles(Vector3i{foot.x, y0, foot.z})) {
        // Height is a separate band of five cells either way, while the distance below is purely
        // horizontal and includes its limit.
        if (std::abs(p.y - y0) > 5) continue;
        const std::int64_t dx = p.x - foot.x;
        const std::int64_t dz = p.z - foot.z;
        if (dx * dx + dz * dz <= static_cast<std::int64_t>(Bed::SafeSleepDistance) * Bed::SafeSleepDistance)
            return true;
    }
    return false;
}

// Answers without putting the player in the bed. The first failing test sets the reason, so an
// occupied bed reports Busy even by day.
SleepingFail BedManager::TryToLieOnBed(IPlayer& player, const Vector3i& bedWorldPos) const {
    auto bed = GetBed(bedWorldPos);
    if (!bed) return SleepingFail::Position;
    if (bed->InteractPlayer() != nullptr) return SleepingFail::Busy;
    if (!IsSleepingTime(_stage ? _stage->Time() : 0)) return SleepingFail::Time;
    Vector3i position;
    SleepingFail fail = SleepingFail::None;
    if (!GetValidSleepingPosition(*bed, position, fail)) return fail;
    // The body knows the local player's fire; a player whose body answers nothing here keeps its own.
    const IPlayerController* body = player.PlayerController();
    if (body ? body->IsBurning() : player.IsBurning()) return SleepingFail::Fire;
    if (EnemiesTooClose(*bed, player)) return SleepingFail::Enemies;
    return SleepingFail::None;
}

void BedManager::CancelSleep(IPlayer* player) {
    if (player == nullptr) {
        engine::LogError("Player is null!");
        return;
    }
    _sleepManager.CancelSleep(player);
    player->CancelSleep(false);
}

// Does nothing where the decision is not made here. The player is told last, after the local sleep
// state has been undone.
void BedManager::WakeUp(IPlayer* player) {
    if (player == nullptr || !_sleepManager.DecidesHere()) return;
    CancelSleep(player);
    _sleepManager.TellWoken(player);
}

void BedManager::WakeBurnt(IPlayer* player) {
    if (player == nullptr || !_sleepManager.IsHost()) return;
    // Whatever the player's own getting up reaches, no bed of this world keeps it.
    for (const auto& entity : Entities()) {
        auto bed = std::dynamic_pointer_cast<Bed>(entity);
        if (bed && bed->InteractPlayer() == player) bed->GetUpPlayer();
    }
    WakeUp(player);
}

// Must run while the player still exists, since the beds and the sleep manager keep raw pointers
// to it. The beds are emptied before the sleep manager checks again, as that check can start a
// sleep.
void BedManager::ForgetPlayer(IPlayer* player) {
    if (player == nullptr) return;
    for (const auto& entity : Entities()) {
        auto bed = std::dynamic_pointer_cast<Bed>(entity);
        if (bed && bed->InteractPlayer() == player) bed->GetUpPlayer();
    }
    _sleepManager.OnPlayerRemoved(player);
}

// A finished sleep gets everyone still in a bed up, walking a copy of the table. After a cancelled
// one nobody is touched here, because CancelSleep deals with its own player.
void BedManager::OnSleepFinished(bool success) {
    if (success) {
        for (const auto& entity : Entities()) {
            auto bed = std::dynamic_pointer_cast<Bed>(entity);
            if (bed && bed->InteractPlayer() != nullptr) bed->InteractPlayer()->CancelSleep(true);
        }
    }
    OnSleepFinish.Raise(success);
}

}  // namespace vm
