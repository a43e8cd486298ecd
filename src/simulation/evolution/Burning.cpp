/*
 * Advances one fire cell or one flowing lava cell per Evolve call, drawing its chances from the
 * shared context's random source. A fire reads its six faces, may set one nearby air cell alight,
 * burns away at most one neighbour, then ages or goes out. Its block changes are written quietly
 * and gathered in a batch, which is handed back as the result. Lava instead writes its fires
 * straight into the chunk and announces them itself, so its result is an empty list when it did
 * something. Both register new fires with the context's fire list, when there is one, and leave
 * TNT to the context's ignite callback.
 */
#include "simulation/evolution/Burning.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/events/EventManager.h"
#include "environment/weather/WeatherController.h"
#include "world/Chunk.h"

namespace vm {

namespace {

constexpr std::array<Vector3i, 6> kFaces = {Vector3i{0, 1, 0},  Vector3i{0, -1, 0}, Vector3i{0, 0, 1},
                                            Vector3i{0, 0, -1}, Vector3i{1, 0, 0},  Vector3i{-1, 0, 0}};

// The height is tested before the chunk lookup, which takes only x and z and so can't reject a
// cell above or below the world.
bool Loaded(const World& world, const Vector3i& p) {
    return p.y >= 0 && p.y < Chunk::SIZE_Y && world.GetChunk(p.x, p.z) != nullptr;
}

}  // namespace

// Faces that aren't loaded are given a default BlockData, so the world isn't read outside its
// loaded cells. The result is a snapshot: after any write near wp it must be taken again.
Burning::FireNeighbour Burning::GetFireNeighbour(const World& world, const Vector3i& wp) {
    FireNeighbour n;
    n.Origin = wp;
    const auto face = [&](const Vector3i& offset, Vector3i& position, BlockData& cell, bool& flammable) {
        position = wp + offset;
        cell = Loaded(world, position) ? world.GetBlock(position) : BlockData{};
        flammable = cell.GetBlock().Flammability() > 0;
    };
    face(kFaces[0], n.Up, n.UpBlock, n.IsUp);
    face(kFaces[1], n.Down, n.DownBlock, n.IsDown);
    face(kFaces[2], n.Forward, n.ForwardBlock, n.IsForward);
    face(kFaces[3], n.Backward, n.BackwardBlock, n.IsBackward);
    face(kFaces[4], n.Right, n.RightBlock, n.IsRight);
    face(kFaces[5], n.Left, n.LeftBlock, n.IsLeft);
    return n;
}

bool Burning::CheckNeighbourWater(const FireNeighbour& n) {
    for (const FireNeighbour::Face& f : n.Faces())
        if (f.cell.GetItemId() == ItemId::Flowing_Water) return true;
    return false;
}

bool Burning::CheckNeighbourAir(const FireNeighbour& n) {
    for (const FireNeighbour::Face& f : n.Faces())
        if (f.cell.GetItemId() != ItemId::Air) return false;
    return true;
}

// Water on a single face vetoes the spread, however many flammable faces there are. It is asked
// both of burning cells and of air cells that might catch fire.
bool Burning::CanSpread(const FireNeighbour& n) {
    if (CheckNeighbourWater(n)) return false;
    for (const FireNeighbour::Face& f : n.Faces())
        if (f.flammable) return true;
    return false;
}

float Burning::GetRandomValue() const {
    return _context.random.NextFloat();
}

Evolved Burning::Evolve(Chunk& chunk, const Vector3i& position) {
    const BlockData block = chunk.GetBlock(position);
    if (block.GetItemId() != ItemId::Fire) return std::nullopt;
    return BurningAndExtinguishing({chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z},
                                   block);
}

// Searches one cell to each side, one down and four up, so fire climbs further than it sinks: 3 x
// 6 x 3 cells less the fire itself, 53 at most. The scan order matters, as the caller uses only
// the first entry: lowest x, then lowest y, then lowest z.
std::vector<Burning::FireNeighbour> Burning::GetFlammableBlocks(const Vector3i& wp) const {
    std::vector<FireNeighbour> out;
    const World& world = GetWorld();
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 4; ++dy) {
            for (int dz = -1; dz <= 1; ++dz) {
                if (dx == 0 && dy == 0 && dz == 0) continue;
                const Vector3i p = wp + Vector3i(dx, dy, dz);
                if (!Loaded(world, p)) continue;
                const BlockData cell = world.GetBlock(p);
                if (cell.GetItemId() != ItemId::Air || cell.IsBlueprint()) continue;
                FireNeighbour n = GetFireNeighbour(world, p);
                if (CanSpread(n)) out.push_back(n);
            }
        }
    }
    return out;
}

// Each flammable face gets its own roll, so a cell touching several is likelier to catch. The
// result says that a flammable face was found, not that a fire was lit.
bool Burning::SpreadToFireNeighbour(const FireNeighbour& n, Evolved& batch) {
    bool any = false;
    for (const FireNeighbour::Face& f : n.Faces()) {
        if (!f.flammable) continue;
        any = true;
        TrySpreadFire(n.Origin, f.cell, batch);
    }
    return any;
}

bool Burning::TrySpreadFire(const Vector3i& origin, const BlockData& neighbour, Evolved& batch) {
    // Flammability works as a probability: at 0.3 a roll of 0.2 goes on and a roll of 0.3 stops
    // here.
    if (GetRandomValue() >= neighbour.GetBlock().Flammability()) return false;
    if (_context.multiplayer) return false;
    if (!GetWorld().CanChangeBlock(origin)) return false;
    SpreadFire(batch, origin, BlockDatas::AirBlock);
    return true;
}

void Burning::SpreadFire(Evolved& batch, const Vector3i& at, const BlockData& old) {
    QuietWrite(at, BlockDatas::FireBlock);
    if (_context.fires != nullptr) _context.fires->AddFireToProcess(at);
    Record(batch, at, old, BlockDatas::FireBlock);
}

// Serves both for a fire going out and for a neighbour burnt away. TNT is neither cleared nor
// recorded here; it is only passed to the ignite callback.
void Burning::DestroyBlock(Evolved& batch, const Vector3i& at, const BlockData& block) {
    if (block.GetItemId() == ItemId::TNT) {
        if (_context.igniteTnt) _context.igniteTnt(at);
        return;
    }
    QuietWrite(at, BlockDatas::AirBlock);
    if (EventManager* events = GetWorld().Events())
        events->RaiseNonSolidBlockDestroyedByWater(at, block, false);
    if (_context.fires != nullptr) _context.fires->RemoveFireFromProcess(at);
    Record(batch, at, block, BlockDatas::AirBlock);
}

Evolved Burning::BurningAndExtinguishing(const Vector3i& wp, const BlockData& block) {
    Evolved batch;
    const World& world = GetWorld();
    FireNeighbour n = GetFireNeighbour(world, wp);
    if (CheckNeighbourWater(n) || CheckNeighbourAir(n)) {
        DestroyBlock(batch, wp, block);
        return batch;
    }
    const int age = world.GetBlock(wp).AdditionalData();
    const auto candidates = GetFlammableBlocks(wp);
    const bool spread = !candidates.empty();
    if (spread) SpreadToFireNeighbour(candidates.front(), batch);

    // Read again, since the spread may just have turned an adjacent air cell into fire.
    n = GetFireNeighbour(world, wp);
    // One roll is shared by all faces, and the first flammable one with an encouragement below it
    // is destroyed. With r = 0.5, a block of 0.2 burns away and one of 0.6 stays.
    const float r = GetRandomValue();
    for (const FireNeighbour::Face& f : n.Faces()) {
        if (f.flammable && f.cell.GetBlock().FireEncouragement() < r) {
            DestroyBlock(batch, f.position, f.cell);
            break;
        }
    }
    const BlockData below = world.GetBlock(wp + Vector3i(0, -1, 0));
    // On these two blocks the fire neither ages nor burns out; only the water and all-air test
    // above ends it.
    if (below.GetItemId() == ItemId::Netherrack || below.GetItemId() == ItemId::Magma_Block) return batch;
    const bool belowCollider = below.GetBlock().IsCollider();
    // The faces are read afresh because the loop above may have removed the last fuel. From age 2
    // on, the fire also needs a candidate cell nearby and a collider below: at age 1 it grows to 2
    // without them, and on its next step it goes out.
    if (!CanSpread(GetFireNeighbour(world, wp)) || (age >= 2 && !(spread && belowCollider))) {
        DestroyBlock(batch, wp, block);
    } else if (age < 8) {
        BlockData older = block;
        older.SetAdditionalData(static_cast<std::uint8_t>(block.AdditionalData() + 1));
        WriteAndRecord(batch, wp, block, older);
    } else if (below.GetBlock().Flammability() <= 0 && GetRandomValue() < 0.25f) {
        DestroyBlock(batch, wp, block);
    }
    return batch;
}

Evolved LavaController::Evolve(Chunk& chunk, const Vector3i& position) {
    if (chunk.GetBlock(position).GetItemId() != ItemId::Flowing_Lava) return std::nullopt;
    return SpreadFireFromLava({chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z});
}

bool LavaController::CanSpreadFire() const {
    // The field is a threshold the roll must exceed, so a larger value makes lava light fires less
    // often: at 0.7, a roll of 0.8 passes and 0.5 fails.
    return _context.random.NextFloat() > _chanceToSpread;
}

std::vector<Vector3i> LavaController::LoadedAround(const Vector3i& wp) const {
    std::vector<Vector3i> out;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dz = -1; dz <= 1; ++dz) {
                if (dx == 0 && dy == 0 && dz == 0) continue;
                const Vector3i p = wp + Vector3i(dx, dy, dz);
                if (Loaded(GetWorld(), p)) out.push_back(p);
            }
        }
    }
    return out;
}

Evolved LavaController::SpreadFireFromLava(const Vector3i& wp) {
    // Its fires are written as play writes, not recorded: the answer says only that something happened.
    EvolvedBlocks done;
    // Three stages, each with its own roll: around the cell one above, around the cell two above,
    // then on top of nearby blocks. A failed roll skips only its own stage.
    bool a = CanSpreadFire();
    for (int i = 1; i <= 2; ++i) {
        if (a && TryToSpread(wp + Vector3i(0, i, 0))) return done;
        a = CanSpreadFire();
    }
    if (!a) return std::nullopt;
    const auto around = LoadedAround(wp);
    if (around.empty()) return std::nullopt;
    const World& world = GetWorld();
    for (int i = 0; i < 3; ++i) {
        // Picks are independent, so the same cell can come up more than once in the three tries.
        const Vector3i p = around[static_cast<size_t>(_context.random.Next(static_cast<int>(around.size())))];
        if (world.GetBlock(p).GetBlock().Flammability() > 0 &&
            world.GetBlock(p + Vector3i(0, 1, 0)).GetItemId() == ItemId::Air && p.y + 1 < Chunk::SIZE_Y) {
            SetFire(p + Vector3i(0, 1, 0));
            return done;
        }
    }
    return std::nullopt;
}

bool LavaController::TryToSpread(const Vector3i& wp) {
    // A cell above the world is not looked at itself, but the loaded cells around it below the top are.
    auto cells = LoadedAround(wp);
    if (Loaded(GetWorld(), wp)) cells.push_back(wp);
    const World& world = GetWorld();
    for (const Vector3i& p : cells) {
        // TNT anywhere among the cells comes before the random pick, and the first one found ends
        // the attempt.
        if (world.GetBlock(p).GetItemId() == ItemId::TNT) {
            if (_context.igniteTnt) _context.igniteTnt(p);
            return true;
        }
    }
    if (cells.empty()) return false;
    const Vector3i p = cells[static_cast<size_t>(_context.random.Next(static_cast<int>(cells.size())))];
    if (world.GetBlock(p).GetItemId() != ItemId::Air) return false;
    // Only horizontal neighbours count as fuel here; a flammable block directly above or below the
    // picked cell doesn't light it.
    static constexpr Vector3i kSides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const Vector3i& o : kSides) {
        if (world.GetBlock(p + o).GetBlock().Flammability() > 0) {
            SetFire(p);
            return true;
        }
    }
    return false;
}

void LavaController::SetFire(const Vector3i& wp) {
    if (_context.fires != nullptr) _context.fires->AddFireToProcess(wp);
    Chunk* chunk = GetWorld().GetChunk(wp.x, wp.z);
    if (chunk == nullptr) return;
    // The mask turns world coordinates into chunk-local 0 to 15, for negatives too: x = -3 gives
    // 13, x = 17 gives 1.
    const Vector3i local{wp.x & 15, wp.y, wp.z & 15};
    // Must be read before the write, as the announcement below carries the old block.
    const BlockData old = chunk->GetBlock(local);
    chunk->SetBlock(local, BlockDatas::FireBlock, true);
    // Announced, so that joined players and the cells' listeners learn of the fire too.
    GetWorld().RiseOnBlockChanged(*chunk, {wp}, {old}, {BlockDatas::FireBlock});
}

}  // namespace vm
