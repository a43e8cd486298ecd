/*
 * Decides whether a plant, boulder or fire fits at a cell of a chunk and writes it there, and
 * builds the table that holds a generator for each kind of surface item. A generator first clears
 * the caller's change record, then tests the cell and its ground, and writes blocks only after its
 * tests have passed, so a refused feature leaves the chunk untouched. The simple plants share one
 * placing routine and differ in the virtual ground test it calls. Heights, kinds and turns are
 * read from noise at world coordinates, so chunk-local positions are converted first.
 */
#include <stdexcept>

#include "blocks/BlockDatas.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/PopulationChunk.h"
#include "generation/population/features/FeatureGenerators.h"
#include "generation/population/features/PlantGenerators.h"
#include "generation/population/features/Trees.h"
#include "world/World.h"

namespace vm::gen {

namespace {

bool IsGrassOrDirt(ItemId id) {
    return id == ItemId::Grass_Block || id == ItemId::Dirt;
}

// Adds the chunk's world origin to x and z and leaves y alone: with an origin of (-32, 48), local
// (5, 70, 3) becomes (-27, 70, 51). The noise must be read with this result and the chunk with the
// local position; mixing them would repeat the same choices in every chunk.
Vector3i WorldOf(const PopulationChunk& chunk, Vector3i p) {
    const Vector2i o = chunk.WorldPos().Pos;
    return {o.x + p.x, p.y, o.z + p.z};
}

// The chunk read by position answers Void outside the chunk, so a position above the top never fits.
bool IsAirAt(const PopulationChunk& chunk, Vector3i p) {
    return chunk.GetBlockId(p.x, p.y, p.z) == ItemId::Air;
}

/// Boulders of moss stone: a small heap, or a larger block in one of four turns.
class MossStonesGenerator : public BaseFeatureGenerator {
  public:
    explicit MossStonesGenerator(const NoiseGenManager& noise)
        : BaseFeatureGenerator(noise, ItemId::Moss_Stone, 0) {
        // Each further list turns the one before by a quarter around the vertical axis through the
        // position. The far end of the slab, (0, 0, 2), becomes (2, 0, 0), then (0, 0, -2), then
        // (-2, 0, 0). The lists are only read after this, which lets calls share the generator.
        for (const Vector3i& o : _points) {
            _mossStonesCoordinates1.push_back(o);
            _mossStonesCoordinates2.push_back({o.z, o.y, -o.x});
            _mossStonesCoordinates3.push_back({-o.x, o.y, -o.z});
            _mossStonesCoordinates4.push_back({-o.z, o.y, o.x});
        }
    }

    bool GenerateFeature(PopulationChunk& chunk, Vector3i p, bool,
                         std::optional<EvolvedBlocks>* changes) const override {
        if (changes) changes->reset();
        // Only the ground under the position itself is tested. The outer cells of either shape may
        // end up over air or beside other blocks.
        if (!IsAirAt(chunk, p) || !IsGrassOrDirt(chunk.GetBlockId(p.x, p.y - 1, p.z))) return false;
        const Vector3i w = WorldOf(chunk, p);
        const int h = _noise.Tree().GetTreeHeight(w.x, p.y, w.z, 1, 10);
        // The parity of the draw picks the shape: a 7 gives the small heap, a 4 goes on to the
        // large one. A shape that does not fit is not replaced by the other.
        if (h % 2 == 1) {
            if (!CheckMossStoneBlocksType1(p)) return false;
            GenerateMossStoneBlocksType1(chunk, p);
            return true;
        }
        // A second draw at the same place, 1 to 4, picks the turn. The check and the writing must
        // get the same value, since each turn reaches over different cells.
        const int rot = _noise.Tree().GetTreeHeight(w.x, p.y, w.z, 1, 4);
        if (!CheckMossStoneBlocksType2(p, rot)) return false;
        GenerateMossStoneBlocksType2(chunk, p, rot);
        return true;
    }

    /// The large shape's offsets in one of its four turns: 2, 3 and 4 turn it, any other value not.
    const std::vector<Vector3i>& GetMossStonePoints(int rot) const {
        switch (rot) {
            case 2:
                return _mossStonesCoordinates2;
            case 3:
                return _mossStonesCoordinates3;
            case 4:
                return _mossStonesCoordinates4;
            default:
                return _mossStonesCoordinates1;
        }
    }

  private:
    // The small heap needs its four side neighbours inside the chunk; their contents do not matter.
    static bool CheckMossStoneBlocksType1(Vector3i p) {
        // Keeping x and z within 1 to 14 lets the heap write one cell to each side without testing
        // again.
        return p.x >= 1 && p.x <= 14 && p.z >= 1 && p.z <= 14 && p.y >= 0 && p.y <= 126;
    }

    static void GenerateMossStoneBlocksType1(PopulationChunk& chunk, Vector3i p) {
        const BlockData stone = BlockDatas::MossStoneBlock;
        chunk.SetBlock(p.x, p.y, p.z, stone);
        int count = 0;
        static constexpr int kSides[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
        // Only sides that are air are filled, and the count of filled sides decides about the top
        // stone.
        for (const auto& s : kSides)
            if (chunk.GetBlockId(p.x + s[0], p.y, p.z + s[1]) == ItemId::Air) {
                chunk.SetBlock(p.x + s[0], p.y, p.z + s[1], stone);
                ++count;
            }
        // The top stone makes up for a blocked side, so the heap never has more than five stones:
        // four free sides give a flat cross of five, three free sides give the centre, three sides
        // and the top. The top cell is written without looking at what it holds.
        if (count <= 3) chunk.SetBlock(p.x, p.y + 1, p.z, stone);
    }

    // Tests the bounds of the whole shape before anything is written, so a boulder is never cut
    // off at a chunk side. Unturned, the slab reaches from z - 1 to z + 2, which allows z from 1
    // to 13; turned by half it allows 2 to 14. The cross lies one cell higher, so y may be at most
    // 125.
    bool CheckMossStoneBlocksType2(Vector3i p, int rot) const {
        for (const Vector3i& d : GetMossStonePoints(rot)) {
            const int x = p.x + d.x, y = p.y + d.y, z = p.z + d.z;
            if (x < 0 || x > 15 || z < 0 || z > 15 || y < 0 || y > 126) return false;
        }
        return true;
    }

    void GenerateMossStoneBlocksType2(PopulationChunk& chunk, Vector3i p, int rot) const {
        for (const Vector3i& d : GetMossStonePoints(rot)) {
            const Vector3i at{p.x + d.x, p.y + d.y, p.z + d.z};
            // Cells that already hold something keep it, so a boulder on a slope merges with the
            // terrain instead of cutting into it.
            if (IsAirAt(chunk, at)) chunk.SetBlock(at.x, at.y, at.z, BlockDatas::MossStoneBlock);
        }
    }

    /// The large shape: a slab three wide and four long, and a cross of five over the position.
    static constexpr Vector3i _points[17] = {{-1, 0, -1}, {0, 0, -1}, {1, 0, -1}, {-1, 0, 0}, {0, 0, 0},
                                             {1, 0, 0},   {-1, 0, 1}, {0, 0, 1},  {1, 0, 1},  {-1, 0, 2},
                                             {0, 0, 2},   {1, 0, 2},  {0, 1, 0},  {0, 1, -1}, {-1, 1, 0},
                                             {1, 1, 0},   {0, 1, 1}};
    // One offset list per turn, filled once in the constructor so that placing a boulder needs no
    // rotation.
    std::vector<Vector3i> _mossStonesCoordinates1, _mossStonesCoordinates2, _mossStonesCoordinates3,
        _mossStonesCoordinates4;
};

}  // namespace

// With neighbours allowed, (-3, 70, 18) steps to the chunk at -x and from there to the one at +z,
// and is accepted if both are loaded. A point that is off only in y, such as (5, 127, 5), takes no
// step and is accepted too, so callers must check the height themselves. One step is taken per
// axis however far out the point lies.
bool BaseFeatureGenerator::IsPointInChunk(int x, int y, int z, bool checkNeighbour, PopulationChunk* chunk) {
    if (x >= 0 && y >= 0 && z >= 0 && x < 16 && y < 127 && z < 16) return true;
    if (!checkNeighbour || chunk == nullptr) return false;
    PopulationChunk* c = chunk;
    if (x < 0)
        c = c->Neighbour(-1, 0);
    else if (x >= 16)
        c = c->Neighbour(1, 0);
    // The pointer is tested again because the step along x may have found no chunk to go on from.
    if (c && z < 0)
        c = c->Neighbour(0, -1);
    else if (c && z >= 16)
        c = c->Neighbour(0, 1);
    return c != nullptr;
}

bool SingleBlockFeatureGenerator::CheckGround(ItemId) const {
    return true;
}

// The ground test is virtual, so a derived plant changes where it grows by overriding CheckGround
// alone. The air test comes first and keeps a plant from replacing an existing block.
bool SingleBlockFeatureGenerator::CheckSingleBlock(const PopulationChunk& chunk, Vector3i p) const {
    return IsAirAt(chunk, p) && CheckGround(chunk.GetBlockId(p.x, p.y - 1, p.z));
}

bool SingleBlockFeatureGenerator::GenerateFeature(PopulationChunk& chunk, Vector3i p, bool,
                                                  std::optional<EvolvedBlocks>* changes) const {
    // Plants keep no change record. Clearing it before any return keeps a caller from reading one
    // left by an earlier call, even when this one fails.
    if (changes) changes->reset();
    if (!CheckSingleBlock(chunk, p)) return false;
    chunk.SetBlock(p.x, p.y, p.z, Block);
    return true;
}

bool CactusGenerator::GenerateFeature(PopulationChunk& chunk, Vector3i p, bool,
                                      std::optional<EvolvedBlocks>* changes) const {
    if (changes) changes->reset();
    const Vector3i w = WorldOf(chunk, p);
    // The height, 1 to 3, belongs to the world position, y included, so the same column can give
    // another height at another level.
    const int height = _noise.Tree().GetTreeHeight(w.x, w.y, w.z, 1, 3);
    if (!CheckSingleBlock(chunk, p)) return false;
    // The cells above the first go in unchecked; the chunk refuses one above its top.
    for (int i = 0; i < height; ++i) chunk.SetBlock(p.x, p.y + i, p.z, Block);
    return true;
}

bool CactusGenerator::CheckGround(ItemId ground) const {
    return ground == ItemId::Sand;
}

bool DeadBushGenerator::CheckGround(ItemId ground) const {
    return ground == ItemId::Dirt || ground == ItemId::Sand;
}

bool DoubleFlowerGenerator::CheckGround(ItemId ground) const {
    return IsGrassOrDirt(ground);
}

bool ShrubGenerator::CheckGround(ItemId ground) const {
    return IsGrassOrDirt(ground);
}

bool SaplingGenerator::CheckGround(ItemId ground) const {
    return IsGrassOrDirt(ground) || (_snowGround && ground == ItemId::Snow_Block);
}

bool SugarCanesGenerator::GenerateFeature(PopulationChunk& chunk, Vector3i p, bool,
                                          std::optional<EvolvedBlocks>* changes) const {
    if (changes) changes->reset();
    // Both tests come before the first write, so a place without water never gets half a plant.
    if (!CheckSingleBlock(chunk, p) || !CheckNearWater(chunk, p)) return false;
    // Always two high; the second goes in unchecked.
    chunk.SetBlock(p.x, p.y, p.z, Block);
    chunk.SetBlock(p.x, p.y + 1, p.z, Block);
    return true;
}

bool SugarCanesGenerator::CheckGround(ItemId ground) const {
    return IsGrassOrDirt(ground);
}

bool SugarCanesGenerator::CheckNearWater(const PopulationChunk& chunk, Vector3i p) {
    // These are the cells at most two steps away, counted along x and z, without the centre. They
    // are read at ground level, one below the cane. At x = 0 the cells at -1 and -2 lie outside
    // the chunk and count as dry, even if the next chunk has water there.
    static constexpr int kOffsets[12][2] = {{-1, 0}, {1, 0}, {0, -1},  {0, 1},  {-2, 0}, {2, 0},
                                            {0, -2}, {0, 2}, {-1, -1}, {1, -1}, {1, 1},  {-1, 1}};
    for (const auto& o : kOffsets)
        if (IsWaterGround(chunk, p.x + o[0], p.y - 1, p.z + o[1])) return true;
    return false;
}

bool SugarCanesGenerator::IsWaterGround(const PopulationChunk& chunk, int x, int y, int z) {
    if (!InChunk(x, y, z)) return false;
    const BlockData b = chunk.GetBlock(x, y, z);
    // The blueprint test must come first, so the item id is only asked of ordinary blocks; a
    // blueprint cell never counts as water.
    return !b.IsBlueprint() && b.InnerItemId() == ItemId::Flowing_Water;
}

bool MelonsGenerator::CheckGround(ItemId ground) const {
    return IsGrassOrDirt(ground);
}

bool PumpkinsGenerator::CheckGround(ItemId ground) const {
    return IsGrassOrDirt(ground);
}

FlowersGenerator::FlowersGenerator(const NoiseGenManager& noise)
    : BaseFeatureGenerator(noise, ItemId::Flower, 0) {
    // The index equals the flower's variant, so the draw made when placing can be used directly as
    // an index.
    for (uint8_t v = 0; v < _flowerBlocks.size(); ++v) _flowerBlocks[v] = BlockData(ItemId::Flower, v);
}

bool FlowersGenerator::CheckGround(const PopulationChunk& chunk, Vector3i p) const {
    return IsAirAt(chunk, p) && IsGrassOrDirt(chunk.GetBlockId(p.x, p.y - 1, p.z));
}

bool FlowersGenerator::GenerateFeature(PopulationChunk& chunk, Vector3i p, bool,
                                       std::optional<EvolvedBlocks>* changes) const {
    if (changes) changes->reset();
    if (!CheckGround(chunk, p)) return false;
    const Vector3i w = WorldOf(chunk, p);
    // The bounds 0 and 8 must match the nine entries of the array; a wider draw would read past
    // its end.
    chunk.SetBlock(p.x, p.y, p.z, _flowerBlocks[_noise.Tree().GetTreeHeight(w.x, w.y, w.z, 0, 8)]);
    return true;
}

ExtendedFlowersGenerator::ExtendedFlowersGenerator(const NoiseGenManager& noise)
    : BaseFeatureGenerator(noise, ItemId::Sunflower, 0),
      _flowers{BlockData(ItemId::Sunflower, 1), BlockData(ItemId::Sunflower, 4),
               BlockData(ItemId::Sunflower, 5), BlockData()} {}

bool ExtendedFlowersGenerator::CheckGround(const PopulationChunk& chunk, Vector3i p) const {
    return IsAirAt(chunk, p) && IsGrassOrDirt(chunk.GetBlockId(p.x, p.y - 1, p.z));
}

bool ExtendedFlowersGenerator::GenerateFeature(PopulationChunk& chunk, Vector3i p, bool,
                                               std::optional<EvolvedBlocks>* changes) const {
    if (changes) changes->reset();
    if (!CheckGround(chunk, p)) return false;
    const Vector3i w = WorldOf(chunk, p);
    // The upper bound of 2 keeps the draw on the three filled entries, which hold variants 1, 4
    // and 5.
    chunk.SetBlock(p.x, p.y, p.z, _flowers[_noise.Tree().GetTreeHeight(w.x, w.y, w.z, 0, 2)]);
    return true;
}

bool MushroomGenerator::GenerateFeature(PopulationChunk& chunk, Vector3i p, bool,
                                        std::optional<EvolvedBlocks>* changes) const {
    if (changes) changes->reset();
    const Vector3i w = WorldOf(chunk, p);
    int y = p.y;
    // Searches downward for a cell with grass or dirt below it, passing through whatever lies
    // between, such as leaves or wood. From y = 70 with the ground at 65 it stops at 66. It gives
    // up once the ground cell would be below y = 1, which also ends the loop in a column without
    // soil.
    for (;;) {
        if (y - 1 < 1) return false;
        if (IsGrassOrDirt(chunk.GetBlockId(p.x, y - 1, p.z))) break;
        --y;
    }
    // Read at the height the caller gave, not at the lowered y, so the kind of mushroom does not
    // depend on how far the search went down.
    const float chance = _noise.Decoration().GetMushroomDecorationChance(w.x, w.y, w.z);
    // The search did not look at the cell it stopped on, so it must be tested here; a trunk
    // standing on the soil is refused at this point.
    if (chunk.GetBlockId(p.x, y, p.z) != ItemId::Air) return false;
    // The bounds before each read keep the search for wood inside the chunk: at x = 0 only the
    // other three sides are looked at, so a trunk just across the border does not count.
    const bool trunk = (p.x >= 1 && chunk.GetBlockId(p.x - 1, y, p.z) == ItemId::Wood) ||
                       (p.x <= 14 && chunk.GetBlockId(p.x + 1, y, p.z) == ItemId::Wood) ||
                       (p.z <= 14 && chunk.GetBlockId(p.x, y, p.z + 1) == ItemId::Wood) ||
                       (p.z >= 1 && chunk.GetBlockId(p.x, y, p.z - 1) == ItemId::Wood);
    if (!trunk) return false;
    // A value of exactly 0.5 gives the red kind, whatever MainBlockId says.
    chunk.SetBlock(p.x, y, p.z, BlockData(chance < 0.5f ? ItemId::Brown_Mushroom : ItemId::Red_Mushroom, 0));
    return true;
}

bool FireGenerator::CheckGround(const PopulationChunk& chunk, Vector3i p) const {
    if (!IsAirAt(chunk, p)) return false;
    const ItemId below = chunk.GetBlockId(p.x, p.y - 1, p.z);
    return below == ItemId::Flowing_Lava || below == ItemId::Netherrack;
}

bool FireGenerator::GenerateFeature(PopulationChunk& chunk, Vector3i p, bool,
                                    std::optional<EvolvedBlocks>* changes) const {
    if (changes) changes->reset();
    if (!CheckGround(chunk, p)) return false;
    chunk.SetBlock(p.x, p.y, p.z, BlockDatas::FireBlock);
    return true;
}

// Every generator keeps a reference to the noise manager, which must therefore outlive this
// object.
FeatureGeneratorManager::FeatureGeneratorManager(const NoiseGenManager& noise) {
    using S = SurfaceDecorativeItems;
    // The enum value is the array index. Each kind needs an entry here, because the lookup
    // dereferences the slot without testing it for null.
    auto set = [&](S kind, std::unique_ptr<BaseFeatureGenerator> g) {
        _generators[static_cast<int>(kind)] = std::move(g);
    };
    set(S::Cactus, std::make_unique<CactusGenerator>(noise));
    for (S tree : {S::StandardTree, S::BirchTree, S::DarkOakTree, S::NormalSpruceTree, S::SavannaTree,
                   S::JungleTree, S::SmallJungleTree})
        set(tree, MakeTreeGenerator(noise, tree));
    set(S::MossStones, std::make_unique<MossStonesGenerator>(noise));
    set(S::OakSapling, std::make_unique<SaplingGenerator>(noise, 0, false));
    set(S::SpruceSapling, std::make_unique<SaplingGenerator>(noise, 1, true));
    set(S::BirchSapling, std::make_unique<SaplingGenerator>(noise, 2, false));
    set(S::JungleSapling, std::make_unique<SaplingGenerator>(noise, 3, false));
    set(S::AcaciaSapling, std::make_unique<SaplingGenerator>(noise, 4, false));
    set(S::DarkOakSapling, std::make_unique<SaplingGenerator>(noise, 5, false));
    set(S::TallGrass, std::make_unique<ShrubGenerator>(noise, 1, 8));
    set(S::TallGrassWarm, std::make_unique<ShrubGenerator>(noise, 4, 8));
    set(S::Sunflower, std::make_unique<DoubleFlowerGenerator>(noise, 0));
    set(S::Fern, std::make_unique<ShrubGenerator>(noise, 2, 8));
    set(S::DoubleFern, std::make_unique<DoubleFlowerGenerator>(noise, 3));
    set(S::Flowers, std::make_unique<FlowersGenerator>(noise));
    set(S::DeadBush, std::make_unique<DeadBushGenerator>(noise));
    set(S::SugarCanes, std::make_unique<SugarCanesGenerator>(noise));
    set(S::Melons, std::make_unique<MelonsGenerator>(noise));
    set(S::Pumpkins, std::make_unique<PumpkinsGenerator>(noise));
    set(S::Mushroom, std::make_unique<MushroomGenerator>(noise));
    set(S::ExtendedFlowers, std::make_unique<ExtendedFlowersGenerator>(noise));
    set(S::Fire, std::make_unique<FireGenerator>(noise));
}

FeatureGeneratorManager::~FeatureGeneratorManager() = default;

const BaseFeatureGenerator& FeatureGeneratorManager::GetFeatureGenerator(SurfaceDecorativeItems kind) const {
    const int i = static_cast<int>(kind);
    // The range is tested before the array is touched, since the kind may have been cast from a
    // plain number.
    if (i < 0 || i >= kSurfaceItemCount) throw std::out_of_range("featureId");
    return *_generators[i];
}

const BaseFeatureGenerator& FeatureGeneratorManager::TreeForSapling(int variant) const {
    using S = SurfaceDecorativeItems;
    // Indexed by sapling variant, in the same order as the saplings registered in the constructor:
    // variant 1 is spruce and 4 is acacia, which grows into the savanna tree. Changing one order
    // means changing the other.
    static constexpr S kTrees[6] = {S::StandardTree, S::NormalSpruceTree, S::BirchTree,
                                    S::JungleTree,   S::SavannaTree,      S::DarkOakTree};
    // An unknown variant, such as -1 or 6, grows into the standard tree instead of failing.
    return GetFeatureGenerator(variant >= 0 && variant < 6 ? kTrees[variant] : S::StandardTree);
}

}  // namespace vm::gen
