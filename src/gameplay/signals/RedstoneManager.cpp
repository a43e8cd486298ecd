/*
 * Models a signal network in which torches feed power, each step to a neighbour costs one level,
 * and wooden doors react to gaining or losing it. Block changes add, wake or remove components,
 * but levels are recomputed later, when an even game tick runs the woken ones. An update that
 * changes a level recurses into the neighbours, which recompute from their own lists. Components
 * refer to each other by raw pointer while the manager owns them, so a removed one is parked until
 * no live list names it.
 */
#include "gameplay/signals/RedstoneManager.h"

#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "gameplay/tileentities/Door.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "world/World.h"

#include <algorithm>

namespace vm {

// The component is not yet in the manager's list here, so the lookup finds existing components,
// and they do not know the new one until its first update spreads to them.
RedstoneComponent::RedstoneComponent(const RedstoneSettings& settings)
    : _manager(settings.Manager), _worldPos(settings.WorldPos), _block(settings.Block) {
    FillNeighbours();
    PrintState("redstone component created");
}

void RedstoneComponent::FillNeighbours() {
    const auto found = _manager->GetRedstoneNeighbours(_worldPos, GetNeighbourCoordinates());
    _neighbours.insert(_neighbours.end(), found.begin(), found.end());
}

std::vector<Vector3i> RedstoneComponent::GetNeighbourCoordinates() {
    // Only the four horizontal sides connect: forward, back, right, left.
    return {Vector3i(0, 0, 1), Vector3i(0, 0, -1), Vector3i(1, 0, 0), Vector3i(-1, 0, 0)};
}

// The flag means that an update is pending, not that one has been done: Notify sets it and
// RedstoneUpdate clears it.
void RedstoneComponent::ProcessRedstoneTick(std::int64_t tick) {
    if (_isUpdated) RedstoneUpdate(tick, nullptr);
}

// Depth-first spread: a component whose level did not change returns here, which ends that branch
// of the recursion. Take two Leaves at 14 and 13 whose torch is gone: they pull each other down
// through 12, 11, 10 and so on to 0, and the next call finds no change and stops.
void RedstoneComponent::RedstoneUpdate(std::int64_t tick, RedstoneComponent* source) {
    PrintState("redstone update");
    // Cleared before the work, so a Notify that arrives during SelfUpdate is not wiped by this
    // call.
    _isUpdated = false;
    if (!SelfUpdate(tick, source)) return;
    // A snapshot: the spread can add members to this list while it is walked.
    const std::vector<RedstoneComponent*> neighbours = _neighbours;
    for (RedstoneComponent* neighbour : neighbours) neighbour->RedstoneUpdate(tick, this);
}

// Recomputes from scratch rather than adjusting the old level, since that is what lets power fall.
// Beside a torch at 15 a carrier gets 14, the next one 13, and a neighbour at 1 gives 0, so a
// straight line of Leaves is powered for 14 blocks.
bool RedstoneComponent::SelfUpdate(std::int64_t tick, RedstoneComponent* source) {
    const bool firstTime = !_inited;
    _inited = true;
    const int old = _powerLevel;
    _powerLevel = _minPowerLevel;
    // Removed components must go before the levels are read, because a removed torch still reports
    // its last level of 15.
    std::erase_if(_neighbours, [](const RedstoneComponent* n) { return n->IsRemoved(); });
    int best = 0;
    for (const RedstoneComponent* n : _neighbours) best = std::max(best, n->PowerLevel());
    // Makes a one-way link mutual. A torch placed beside older Leaves is absent from their list;
    // when its update reaches them as the source it is added, and its 15 is counted here because
    // the loop above has already run.
    if (source != nullptr && std::find(_neighbours.begin(), _neighbours.end(), source) == _neighbours.end()) {
        _neighbours.push_back(source);
        best = std::max(best, source->PowerLevel());
    }
    if (best - 1 > _powerLevel) _powerLevel = best - 1;
    // These fire on the edges between zero and non-zero; a move from 14 to 9 calls neither.
    if (old == 0 && _powerLevel > 0) PowerOn(tick);
    if (old > 0 && _powerLevel == 0) PowerOff(tick);
    PrintState("redstone self-update");
    // The first update reports a change even at level 0, so the component spreads once and its
    // neighbours get to list it.
    return _powerLevel != old || firstTime;
}

bool RedstoneComponent::UpdatePowerLevel(int old, int newLevel) {
    if (newLevel - 1 > _powerLevel) _powerLevel = newLevel - 1;
    return _powerLevel != old;
}

// Power that ended at signal tick 40 and returns at 41 counts as a pulse. PulseOn then zeroes both
// stamps, including the one just stored, so losing power at 42 is not taken for a second pulse.
void RedstoneComponent::PowerOn(std::int64_t tick) {
    PrintState("redstone power on");
    _powerOnTick = tick;
    if (tick == _powerOffTick + 1) PulseOn();
}

void RedstoneComponent::PowerOff(std::int64_t tick) {
    PrintState("redstone power off");
    _powerOffTick = tick;
    if (tick == _powerOnTick + 1) PulseOff();
}

void RedstoneComponent::PulseOn() {
    PrintState("redstone pulse on");
    _powerOnTick = 0;
    _powerOffTick = 0;
}

void RedstoneComponent::PulseOff() {
    PrintState("redstone pulse off");
    _powerOnTick = 0;
    _powerOffTick = 0;
}

// The base version just logs; DoorMechanismComponent overrides this and Deactivate to move the
// door.
void RedstoneComponent::Activate() {
    PrintState("redstone activate");
}

void RedstoneComponent::Deactivate() {
    PrintState("redstone deactivate");
}

// Nothing is recomputed here, so several notices before the next signal tick cost one update.
void RedstoneComponent::Notify() {
    PrintState("redstone notify");
    _isUpdated = true;
}

// The neighbours are woken, not updated: on the next signal tick they drop this component and
// recompute without it. The object must outlive that step, which is why the manager parks it.
void RedstoneComponent::Remove() {
    PrintState("redstone remove");
    _isRemoved = true;
    for (RedstoneComponent* n : _neighbours) n->Notify();
}

void RedstoneComponent::Forget(const std::vector<RedstoneComponent*>& gone) {
    std::erase_if(_neighbours, [&](const RedstoneComponent* n) {
        return std::find(gone.begin(), gone.end(), n) != gone.end();
    });
}

void RedstoneComponent::PrintState(std::string_view message) const {
    engine::LogInfo("{}: [{},{},{}] , {} , {}", message, _worldPos.x, _worldPos.y, _worldPos.z,
                    ToString(_block.GetItemId()), _powerLevel);
}

// The floor is set after the base constructor has run, so a new torch still has level 0. It
// reaches 15 in its first SelfUpdate, which also triggers PowerOn.
PowerComponent::PowerComponent(const RedstoneSettings& settings) : RedstoneComponent(settings) {
    _minPowerLevel = settings.Block.GetItemId() == ItemId::Torch ? 15 : 0;
}

void DoorMechanismComponent::PowerOn(std::int64_t tick) {
    RedstoneComponent::PowerOn(tick);
    Activate();
}

void DoorMechanismComponent::PowerOff(std::int64_t tick) {
    RedstoneComponent::PowerOff(tick);
    Deactivate();
}

// TryOpenCloseDoor takes no target state, so IsClosed is checked first; a door already opened by
// hand is left alone. Without a tile entity manager or a door at the position nothing happens.
void DoorMechanismComponent::Activate() {
    RedstoneComponent::Activate();
    TileEntityManager* tiles = Manager().Tiles();
    if (auto door = tiles ? tiles->GetDoor(WorldPos()) : nullptr; door && door->IsClosed())
        door->TryOpenCloseDoor();
}

void DoorMechanismComponent::Deactivate() {
    RedstoneComponent::Deactivate();
    TileEntityManager* tiles = Manager().Tiles();
    if (auto door = tiles ? tiles->GetDoor(WorldPos()) : nullptr; door && !door->IsClosed())
        door->TryOpenCloseDoor();
}

// The door and the Leaves both have floor 0 and compute their level alike, so a door relays power
// too. Door halves are not told apart here; IsRedstoneComponent filters them before the call.
std::unique_ptr<RedstoneComponent> RedstoneSet::GetRedstoneComponent(const RedstoneSettings& settings) {
    switch (settings.Block.GetItemId()) {
        case ItemId::Leaves:
            return std::make_unique<TransmissionComponent>(settings);
        case ItemId::Wooden_door:
            return std::make_unique<DoorMechanismComponent>(settings);
        case ItemId::Torch:
            return std::make_unique<PowerComponent>(settings);
        default:
            return nullptr;
    }
}

// The subscribed lambdas hold `this`, so they are cut before the members they would use are
// destroyed.
RedstoneManager::~RedstoneManager() {
    _tick.Disconnect();
    _blocks.Disconnect();
}

void RedstoneManager::OnServiceLocatorInjected(StageEvents& stage, World& world) {
    _tick = stage.OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
    _blocks = world.AddBlockChanged([this](Chunk& chunk, const std::vector<Vector3i>& positions,
                                           const std::vector<BlockData>& oldCells,
                                           const std::vector<BlockData>& newCells) {
        OnBlockChanged(chunk, positions, oldCells, newCells);
    });
}

void RedstoneManager::OnServiceLocatorEjectedGame() {
    // The registry's own hooks are what this takes back; the tick and block subscriptions stay with the
    // manager until it goes.
}

// Bit 0 of the decor id marks the upper half: decor 2 takes part, decor 3 does not, which gives a
// door one component instead of two.
bool RedstoneManager::IsRedstoneComponent(const BlockData& cell) {
    const ItemId id = cell.GetItemId();
    if (id == ItemId::Torch || id == ItemId::Leaves) return true;
    return id == ItemId::Wooden_door && (cell.DecorId() & 1) == 0;  // the lower half only
}

int RedstoneManager::GetBlockPower(const BlockData& cell) {
    return cell.GetItemId() == ItemId::Torch ? 15 : 0;
}

RedstoneComponent* RedstoneManager::At(const Vector3i& worldPos) const {
    for (const auto& c : _components) {
        if (!c->IsRemoved() && c->WorldPos() == worldPos) return c.get();
    }
    return nullptr;
}

std::vector<RedstoneComponent*> RedstoneManager::GetRedstoneNeighbours(
    const Vector3i& worldPos, const std::vector<Vector3i>& offsets) const {
    std::vector<RedstoneComponent*> found;
    for (const Vector3i& offset : offsets) {
        if (RedstoneComponent* c = At(worldPos + offset)) found.push_back(c);
    }
    return found;
}

void RedstoneManager::OnBlockChanged(Chunk& /*chunk*/, const std::vector<Vector3i>& positions,
                                     const std::vector<BlockData>& oldCells,
                                     const std::vector<BlockData>& newCells) {
    OnBlockChanged(positions, oldCells, newCells);
}

void RedstoneManager::OnBlockChanged(const std::vector<Vector3i>& positions,
                                     const std::vector<BlockData>& oldCells,
                                     const std::vector<BlockData>& newCells) {
    // Lists of unequal length are read up to the shortest, so no index runs past an end.
    const std::size_t count = std::min({positions.size(), oldCells.size(), newCells.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const bool oldTakesPart = IsRedstoneComponent(oldCells[i]);
        // The same item on both sides keeps its component and wakes it. Reports that pass equal
        // old and new cells, as BaseTileEntityManager::OnChange does, arrive here.
        if (oldTakesPart && oldCells[i].GetItemId() == newCells[i].GetItemId()) {
            UpdateRedstoneComponent(positions[i]);
            continue;
        }
        if (oldTakesPart) RemoveRedstoneComponent(positions[i]);
        if (IsRedstoneComponent(newCells[i])) AddRedstoneComponent(positions[i], newCells[i]);
    }
}

void RedstoneManager::AddRedstoneComponent(const Vector3i& worldPos, const BlockData& cell) {
    auto component = RedstoneSet::GetRedstoneComponent({this, worldPos, cell});
    if (!component) return;
    component->Notify();
    _components.push_back(std::move(component));
}

void RedstoneManager::RemoveRedstoneComponent(const Vector3i& worldPos) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [&](const auto& c) { return !c->IsRemoved() && c->WorldPos() == worldPos; });
    if (it == _components.end()) return;
    (*it)->Remove();
    // Ownership moves before the slot is erased; erasing first would destroy an object the
    // neighbours still point to.
    _removed.push_back(std::move(*it));
    _components.erase(it);
}

void RedstoneManager::UpdateRedstoneComponent(const Vector3i& worldPos) {
    if (RedstoneComponent* c = At(worldPos)) c->Notify();
}

void RedstoneManager::OnTick(std::int64_t gameTick) {
    if (gameTick % 2 != 0) return;
    // Game ticks 40 and 42 become signal ticks 20 and 21, so the pulse checks can compare with
    // plus one.
    const std::int64_t signalTick = gameTick / 2;
    // An index with a fresh size check stays valid if the list grows while a component updates; an
    // iterator might not.
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->ProcessRedstoneTick(signalTick);
    // A removed component is freed once no live one lists it any more; other removed ones forget it first.
    std::vector<RedstoneComponent*> freed;
    for (const auto& gone : _removed) {
        const bool listed = std::any_of(_components.begin(), _components.end(), [&](const auto& c) {
            const auto& n = c->Neighbours();
            return std::find(n.begin(), n.end(), gone.get()) != n.end();
        });
        if (!listed) freed.push_back(gone.get());
    }
    if (freed.empty()) return;
    // Removed components can list one another, so the survivors must drop these pointers before
    // the objects are destroyed below.
    for (const auto& other : _removed) other->Forget(freed);
    std::erase_if(_removed, [&](const auto& gone) {
        return std::find(freed.begin(), freed.end(), gone.get()) != freed.end();
    });
}

void RedstoneManager::PrintState() const {
    for (const auto& c : _components) c->PrintState("state info");
}

}  // namespace vm
