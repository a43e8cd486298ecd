/*
 * Drives the random block ticks of one world. A stage tick queues a pass on a worker thread; the
 * pass walks the world's chunks near the players, draws random cells and merges what the
 * strategies changed into one batch, written once at the end. Each drawn cell goes through
 * ProcessBlock, which filters by height, block id, restriction and dimension before Evolve hands
 * it to its strategy. The tick and the worker share a pending counter and a guard object; the
 * guard's mutex is held while a queued pass runs, so the manager can be destroyed with passes
 * still waiting.
 */
#include "simulation/evolution/EvolutionManager.h"

#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "blocks/Block.h"
#include "core/RandomManager.h"
#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/NoiseLayers.h"
#include "simulation/evolution/Burning.h"
#include "simulation/evolution/FarmlandUpdating.h"
#include "simulation/evolution/Growing.h"
#include "simulation/evolution/Melting.h"
#include "simulation/evolution/MushroomFarm.h"
#include "world/Chunk.h"

namespace vm {

namespace {

// Compared with the interpolated climate value in GetEvolutionStrategyType: 26 lets a surface cell
// freeze, 27 does not.
constexpr int kFreezingTemperature = 27;

// The list owns the strategy and the caller gets a plain pointer for the dispatch in Evolve. The
// objects live on the heap, so these pointers stay valid when the vector reallocates.
template <class T>
EvolutionStrategy* Make(std::vector<std::unique_ptr<EvolutionStrategy>>& all, EvolutionContext& context) {
    all.push_back(std::make_unique<T>(context));
    return all.back().get();
}

}  // namespace

// The context is on the heap before the strategies are made, because they keep a reference to it.
// The tick subscription comes last, so a tick finds all strategy pointers set. Without a stage, or
// in an editor world, nothing is subscribed and passes run only when called for directly.
EvolutionManager::EvolutionManager(EvolutionContext context, StageEvents* stage, bool lowPerformance,
                                   std::optional<Vector2i> protectedSpawnChunk)
    : _context(std::make_unique<EvolutionContext>(std::move(context))),
      _low(lowPerformance),
      _spawnPositionChunk(protectedSpawnChunk) {
    _growing = Make<Growing>(_strategies, *_context);
    _melting = Make<Melting>(_strategies, *_context);
    _freezing = Make<Freezing>(_strategies, *_context);
    _decay = Make<Decay>(_strategies, *_context);
    _farmland = Make<FarmlandUpdating>(_strategies, *_context);
    _burning = Make<Burning>(_strategies, *_context);
    _spreadFireFromLava = Make<LavaController>(_strategies, *_context);
    _mushroomFarm = Make<MushroomFarm>(_strategies, *_context);
    if (stage != nullptr && _context->worldType != WorldType::Editor)
        _tick = stage->OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
}

EvolutionManager::~EvolutionManager() {
    // Disconnecting comes first, so that no further tick queues a pass while the lock below is
    // awaited.
    Unsubscribe();
    // A pass running now finishes first; one still queued finds the manager gone and does nothing.
    std::lock_guard lock(_guard->lock);
    _guard->alive = false;
}

void EvolutionManager::Unsubscribe() {
    _tick.Disconnect();
}

void EvolutionManager::OnTick(std::int64_t tick) {
    if (_pending.load() > 0) return;  // the last pass has not run yet: the worker is behind
    // The players are read here and moved into the task, so the worker does not call the _players
    // function. Without one the list is empty and the pass ticks no chunk.
    std::vector<PlayerRange> players = _players ? _players() : std::vector<PlayerRange>{};
    _pending.fetch_add(1);
    // The task holds its own share of the guard, which therefore outlives the manager; `this` is
    // touched only after alive was seen true under the lock.
    _context->world.Threads().AddTask(
        [this, guard = _guard, tick, players = std::move(players)] {
            std::lock_guard lock(guard->lock);
            if (!guard->alive) return;
            // Lowered before the pass runs, not after it, so a tick that arrives during a long
            // pass can already queue the next one.
            _pending.fetch_sub(1);
            RunPass(tick, players);
        },
        Priority::Low);
}

bool EvolutionManager::InRange(const Chunk& chunk, const std::vector<PlayerRange>& players) const {
    const Vector2i pos = chunk.Origin();
    for (const PlayerRange& player : players) {
        // WorldSize 9 gives side 4 and a range of 48 blocks, three chunks; WorldSize 6 and below
        // give 16 blocks.
        const int side = (player.WorldSize - 1) / 2;
        const int range = side - 1 < 1 ? 16 : 16 * (side - 1);
        // Either axis within range is enough.
        if (std::abs(player.Chunk.x - pos.x) <= range || std::abs(player.Chunk.z - pos.z) <= range)
            return true;
    }
    return false;
}

void EvolutionManager::RunPass(std::int64_t tick, const std::vector<PlayerRange>& players) {
    Evolved batch;
    World& world = _context->world;
    RandomManager& random = _context->random;
    // The try spans the whole loop, so one strategy that throws ends the pass and the chunks after
    // it get no picks this time.
    try {
        for (Chunk* listed : world.GetAllChunks()) {
            if (_context->multiplayer && _spawnPositionChunk && listed->Origin() == *_spawnPositionChunk)
                continue;
            // The chunk is looked up again by its origin and skipped unless the world still
            // answers the same object. A cached chunk is also skipped until its biomes are set.
            Chunk* chunk = world.GetChunk(listed->Origin().x, listed->Origin().z);
            if (chunk == nullptr || chunk != listed || (chunk->IsCached() && !chunk->IsBiomeInited()))
                continue;
            if (!InRange(*chunk, players)) continue;
            // Held for all picks of this chunk and released before the next, so no chunk lock
            // taken here is still held when the batch is written after the loop.
            std::lock_guard lock(chunk->ObjectLock());
            for (int j = 0; j < Chunk::CHUNKLET_COUNT; ++j) {
                Vector3i picks[BlockTickCount];
                for (Vector3i& pick : picks) {
                    pick.x = random.Next(0, 16);
                    pick.y = 16 * j + random.Next(0, 16);
                    pick.z = random.Next(0, 16);
                    ProcessBlock(batch, *chunk, pick.x, pick.y, pick.z, true, EvolutionRestrictions::None);
                }
                // Normal mode draws three more cells that act on fire and lava alone. These two
                // thus get up to six picks per chunklet in a pass, other blocks three.
                if (!_low) {
                    for (int i = 0; i < BlockTickCount; ++i) {
                        Vector3i pick;
                        pick.x = random.Next(0, 16);
                        pick.y = 16 * j + random.Next(0, 16);
                        pick.z = random.Next(0, 16);
                        bool repeat = false;
                        for (const Vector3i& a : picks)
                            repeat = repeat || CheckCrutch(a.x, a.y, a.z, pick.x, pick.y, pick.z);
                        if (!repeat)
                            ProcessBlock(batch, *chunk, pick.x, pick.y, pick.z, true,
                                         EvolutionRestrictions::FireAndLava);
                    }
                } else if (tick % 10 == 0) {
                    // In low performance the unrestricted picks above ignore fire. Thirty fire
                    // picks on every tenth tick make up for it, an average of three a tick when no
                    // pass is skipped.
                    for (int i = 0; i < 30; ++i) {
                        const int x = random.Next(0, 16);
                        const int y = 16 * j + random.Next(0, 16);
                        const int z = random.Next(0, 16);
                        ProcessBlock(batch, *chunk, x, y, z, true, EvolutionRestrictions::Fire);
                    }
                }
            }
            // About one chunk in sixteen gets a pick at its column height. It passes isBlockTick
            // as false, which freezing requires; in low performance such a pick finds no strategy.
            if (random.NextFloat() < 0.0625f) {
                const int x = random.Next(0, 16);
                const int z = random.Next(0, 16);
                ProcessBlock(batch, *chunk, x, chunk->GetHeight(x, z, false), z, false,
                             EvolutionRestrictions::None);
            }
        }
    } catch (const std::exception& e) {
        // The batch gathered so far is dropped; the quiet writes already made stay in their chunks.
        engine::LogWarning("exc:{}, stack:{}", e.what(), "(random block tick pass)");
        return;
    }
    world.UpdateBlockWithRender(batch, true);
}

// Must agree with the ids Growing::Evolve dispatches on: an id added here alone is picked but
// changes nothing, and one added there alone is not reached from ProcessBlock.
bool EvolutionManager::CheckGrowingItems(ItemId id) {
    switch (id) {
        case ItemId::Sapling:
        case ItemId::Crops:
        case ItemId::Cactus:
        case ItemId::Sugar_Canes:
        case ItemId::Pumpkin:
        case ItemId::Pumpkin_Stem:
        case ItemId::Melon_Stem:
        case ItemId::Nether_Wart:
        case ItemId::Cocoa:
        case ItemId::Carrot_Block:
        case ItemId::Potato_Block:
        case ItemId::Beetroot_Block:
            return true;
        default:
            return false;
    }
}

// The order of the tests is the rule. Fire ends the chain after the fire test, FireAndLava after
// the lava test, and None lets it run on. Decay, growing, farmland and mushrooms need a block
// tick, freezing needs the surface pick, and melting accepts both.
EvolutionStrategyType EvolutionManager::GetEvolutionStrategyType(const BlockData& block,
                                                                 const Vector3i& worldPos, bool isBlockTick,
                                                                 EvolutionRestrictions restrictions) const {
    using T = EvolutionStrategyType;
    const ItemId id = block.GetItemId();
    const bool flat = _context->worldType == WorldType::Flat;
    // An unrestricted pick in low performance fails this test, so fire falls through to None
    // there, while lava is still handled below.
    if (isBlockTick && (restrictions != EvolutionRestrictions::None || !_low)) {
        if (id == ItemId::Fire) return T::Burning;
        if (restrictions == EvolutionRestrictions::Fire) return T::None;
    } else if (restrictions == EvolutionRestrictions::Fire) {
        return T::None;
    }
    if (isBlockTick) {
        if (id == ItemId::Flowing_Lava) return T::SpreadFireFromLava;
        if (restrictions == EvolutionRestrictions::FireAndLava) return T::None;
        if (CheckGrowingItems(id)) return T::Growing;
    } else if (restrictions == EvolutionRestrictions::FireAndLava) {
        return T::None;
    }
    if (!_low && isBlockTick && id == ItemId::Leaves && !flat) return T::Decay;
    if (isBlockTick) {
        if (id == ItemId::Farmland) return T::FarmlandUpdating;
        if (id == ItemId::Red_Mushroom || id == ItemId::Brown_Mushroom) return T::MushroomFarming;
    }
    if (!_low && (id == ItemId::Ice || id == ItemId::Snow_Block || id == ItemId::Snow) && !flat)
        return T::Melting;
    if (_low || isBlockTick) return T::None;
    if ((id == ItemId::Flowing_Water || block.GetBlock().IsCollider()) && !flat &&
        _context->noise != nullptr) {
        const int temperature = _context->noise->Temperature().GetInterpolatedValue(
            worldPos.x, worldPos.z, gen::TerrainValueType::Temperature, gen::InterpolationType::Linear);
        if (temperature < kFreezingTemperature) return T::Freezing;
    }
    return T::None;
}

void EvolutionManager::ProcessBlock(Evolved& evolved, Chunk& chunk, int x, int y, int z, bool isBlockTick,
                                    EvolutionRestrictions restrictions) {
    // Needed for the surface pick, whose height comes straight from GetHeight.
    if (y < 0 || y >= Chunk::SIZE_Y) return;
    const BlockData cell = chunk.GetBlock(x, y, z);
    const Vector3i wp{chunk.Origin().x + x, y, chunk.Origin().z + z};
    const EvolutionStrategyType type = GetEvolutionStrategyType(cell, wp, isBlockTick, restrictions);
    if (type == EvolutionStrategyType::None) return;
    // In the Nether just these four go on, and Growing::Evolve then lets nether wart alone
    // through.
    if (chunk.WorldPos().Dimension == DimensionType::Nether && type != EvolutionStrategyType::Burning &&
        type != EvolutionStrategyType::SpreadFireFromLava && type != EvolutionStrategyType::Melting &&
        type != EvolutionStrategyType::Growing)
        return;
    AddEvolvedBlocks(evolved, Evolve(chunk, {x, y, z}, type));
}

// Expects a type other than None: a value without a case throws, which ends the pass when called
// from RunPass.
Evolved EvolutionManager::Evolve(Chunk& chunk, const Vector3i& position, EvolutionStrategyType type) {
    switch (type) {
        case EvolutionStrategyType::Growing:
            return _growing->Evolve(chunk, position);
        case EvolutionStrategyType::Burning:
            return _burning->Evolve(chunk, position);
        case EvolutionStrategyType::Freezing:
            return _freezing->Evolve(chunk, position);
        case EvolutionStrategyType::Melting:
            return _melting->Evolve(chunk, position);
        case EvolutionStrategyType::Decay:
            return _decay->Evolve(chunk, position);
        case EvolutionStrategyType::FarmlandUpdating:
            return _farmland->Evolve(chunk, position);
        case EvolutionStrategyType::SpreadFireFromLava:
            return _spreadFireFromLava->Evolve(chunk, position);
        case EvolutionStrategyType::MushroomFarming:
            return _mushroomFarm->Evolve(chunk, position);
        default:
            throw std::out_of_range("evolType");
    }
}

// A strategy reports no change either as nullopt or, as saplings do, as a batch without Success;
// both are ignored here. The vectors in UpdatedBlocks run in parallel, so index i names one cell's
// position, old block and new block.
void EvolutionManager::AddEvolvedBlocks(Evolved& origin, const Evolved& added) {
    if (!added || !added->Success || added->Chunks.empty()) return;
    for (Chunk* chunk : added->Chunks) {
        auto it = added->Blocks.find({chunk->Origin().x, chunk->Origin().z});
        if (it == added->Blocks.end()) continue;
        const UpdatedBlocks& u = it->second;
        for (size_t i = 0; i < u.WorldPositions.size(); ++i)
            World::AddUpdatedBlock(origin, *chunk, u.WorldPositions[i], u.OldBlocks[i], u.NewBlocks[i]);
    }
}

}  // namespace vm
