#include <stdexcept>

#include "blocks/BlockDatas.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/PopulationChunk.h"
#include "generation/population/features/FeatureGenerators.h"
#include "generation/population/features/Trees.h"

namespace vm::gen {

namespace {

bool IsGrassOrDirt(ItemId id) {
    return id == ItemId::Grass_Block || id == ItemId::Dirt;
}

Vector3i WorldOf(const PopulationChunk& chunk, Vector3i p) {
    const Vector2i o = chunk.WorldPos().Pos;
    return {o.x + p.x, p.y, o.z + p.z};
}

// The chunk read by position answers Void outside the chunk, so a position above the top never fits.
bool IsAirAt(const PopulationChunk& chunk, Vector3i p) {
    return chunk.GetBlockId(p.x, p.y, p.z) == ItemId::Air;
}

enum class Ground { Any, Sand, DirtOrSand, GrassOrDirt, GrassDirtOrSnow };

bool GroundFits(Ground g, ItemId id) {
    switch (g) {
        case Ground::Any:
            return true;
        case Ground::Sand:
            return id == ItemId::Sand;
        case Ground::DirtOrSand:
            return id == ItemId::Dirt || id == ItemId::Sand;
        case Ground::GrassOrDirt:
            return IsGrassOrDirt(id);
        case Ground::GrassDirtOrSnow:
            return IsGrassOrDirt(id) || id == ItemId::Snow_Block;
    }
    return false;
}

/// One cell on fitting ground; the cactus and the canes stack more cells above it.
class SingleBlockFeatureGenerator : public BaseFeatureGenerator {
  public:
    enum class Extra { None, Cactus, Canes };
    SingleBlockFeatureGenerator(const NoiseGenManager& noise, BlockData block, Ground ground,
                                Extra extra = Extra::None)
        : BaseFeatureGenerator(noise), _block(block), _ground(ground), _extra(extra) {}

    bool GenerateFeature(PopulationChunk& chunk, Vector3i p, bool, FeatureChanges*) const override {
        const Vector3i w = WorldOf(chunk, p);
        const int height = _extra == Extra::Cactus ? _noise.Tree().GetTreeHeight(w.x, w.y, w.z, 1, 3) : 1;
        if (!IsAirAt(chunk, p) || !GroundFits(_ground, chunk.GetBlockId(p.x, p.y - 1, p.z))) return false;
        if (_extra == Extra::Canes && !NearWater(chunk, p)) return false;
        const int cells = _extra == Extra::Canes ? 2 : height;
        // The cells above the first go in unchecked; the chunk refuses one above its top.
        for (int i = 0; i < cells; ++i) chunk.SetBlock(p.x, p.y + i, p.z, _block);
        return true;
    }

  private:
    static bool NearWater(const PopulationChunk& chunk, Vector3i p) {
        static constexpr int kOffsets[12][2] = {{-1, 0}, {1, 0}, {0, -1},  {0, 1},  {-2, 0}, {2, 0},
                                                {0, -2}, {0, 2}, {-1, -1}, {1, -1}, {1, 1},  {-1, 1}};
        for (const auto& o : kOffsets) {
            const int x = p.x + o[0], y = p.y - 1, z = p.z + o[1];
            if (!InChunk(x, y, z)) continue;
            const BlockData b = chunk.GetBlock(x, y, z);
            if (!b.IsBlueprint() && b.GetInnerItemId() == ItemId::Flowing_Water) return true;
        }
        return false;
    }

    BlockData _block;
    Ground _ground;
    Extra _extra;
};

/// A flower whose kind is drawn from the tree layer at its place.
class FlowersGenerator : public BaseFeatureGenerator {
  public:
    FlowersGenerator(const NoiseGenManager& noise, std::vector<BlockData> choices)
        : BaseFeatureGenerator(noise), _choices(std::move(choices)) {}
    bool GenerateFeature(PopulationChunk& chunk, Vector3i p, bool, FeatureChanges*) const override {
        if (!IsAirAt(chunk, p) || !IsGrassOrDirt(chunk.GetBlockId(p.x, p.y - 1, p.z))) return false;
        const Vector3i w = WorldOf(chunk, p);
        const int i = _noise.Tree().GetTreeHeight(w.x, w.y, w.z, 0, static_cast<int>(_choices.size()) - 1);
        chunk.SetBlock(p.x, p.y, p.z, _choices[i]);
        return true;
    }

  private:
    std::vector<BlockData> _choices;
};

/// Mushrooms grow only at the foot of a trunk.
class MushroomGenerator : public BaseFeatureGenerator {
  public:
    using BaseFeatureGenerator::BaseFeatureGenerator;
    bool GenerateFeature(PopulationChunk& chunk, Vector3i p, bool, FeatureChanges*) const override {
        const Vector3i w = WorldOf(chunk, p);
        int y = p.y;
        for (;;) {
            if (y - 1 < 1) return false;
            if (IsGrassOrDirt(chunk.GetBlockId(p.x, y - 1, p.z))) break;
            --y;
        }
        const float chance = _noise.Decoration().GetMushroomDecorationChance(w.x, w.y, w.z);
        if (chunk.GetBlockId(p.x, y, p.z) != ItemId::Air) return false;
        const bool trunk = (p.x >= 1 && chunk.GetBlockId(p.x - 1, y, p.z) == ItemId::Wood) ||
                           (p.x <= 14 && chunk.GetBlockId(p.x + 1, y, p.z) == ItemId::Wood) ||
                           (p.z <= 14 && chunk.GetBlockId(p.x, y, p.z + 1) == ItemId::Wood) ||
                           (p.z >= 1 && chunk.GetBlockId(p.x, y, p.z - 1) == ItemId::Wood);
        if (!trunk) return false;
        chunk.SetBlock(p.x, y, p.z,
                       BlockData(chance < 0.5f ? ItemId::Brown_Mushroom : ItemId::Red_Mushroom, 0));
        return true;
    }
};

class FireGenerator : public BaseFeatureGenerator {
  public:
    using BaseFeatureGenerator::BaseFeatureGenerator;
    bool GenerateFeature(PopulationChunk& chunk, Vector3i p, bool, FeatureChanges*) const override {
        if (!IsAirAt(chunk, p)) return false;
        const ItemId below = chunk.GetBlockId(p.x, p.y - 1, p.z);
        if (below != ItemId::Flowing_Lava && below != ItemId::Netherrack) return false;
        chunk.SetBlock(p.x, p.y, p.z, BlockDatas::FireBlock);
        return true;
    }
};

/// Boulders of moss stone: a small heap, or a larger block in one of four turns.
class MossStonesGenerator : public BaseFeatureGenerator {
  public:
    explicit MossStonesGenerator(const NoiseGenManager& noise) : BaseFeatureGenerator(noise) {
        for (const Vector3i& o : kPoints) {
            _mossStonesCoordinates1.push_back(o);
            _mossStonesCoordinates2.push_back({o.z, o.y, -o.x});
            _mossStonesCoordinates3.push_back({-o.x, o.y, -o.z});
            _mossStonesCoordinates4.push_back({-o.z, o.y, o.x});
        }
    }

    bool GenerateFeature(PopulationChunk& chunk, Vector3i p, bool, FeatureChanges*) const override {
        if (!IsAirAt(chunk, p) || !IsGrassOrDirt(chunk.GetBlockId(p.x, p.y - 1, p.z))) return false;
        const Vector3i w = WorldOf(chunk, p);
        const int h = _noise.Tree().GetTreeHeight(w.x, p.y, w.z, 1, 10);
        if (h % 2 == 1) {
            if (!CheckMossStoneBlocksType1(p)) return false;
            GenerateMossStoneBlocksType1(chunk, p);
            return true;
        }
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
        return p.x >= 1 && p.x <= 14 && p.z >= 1 && p.z <= 14 && p.y >= 0 && p.y <= 126;
    }

    static void GenerateMossStoneBlocksType1(PopulationChunk& chunk, Vector3i p) {
        const BlockData stone = BlockDatas::MossStoneBlock;
        chunk.SetBlock(p.x, p.y, p.z, stone);
        int count = 0;
        static constexpr int kSides[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
        for (const auto& s : kSides)
            if (chunk.GetBlockId(p.x + s[0], p.y, p.z + s[1]) == ItemId::Air) {
                chunk.SetBlock(p.x + s[0], p.y, p.z + s[1], stone);
                ++count;
            }
        if (count <= 3) chunk.SetBlock(p.x, p.y + 1, p.z, stone);
    }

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
            if (IsAirAt(chunk, at)) chunk.SetBlock(at.x, at.y, at.z, BlockDatas::MossStoneBlock);
        }
    }

    /// The large shape: a slab three wide and four long, and a cross of five over the position.
    static constexpr Vector3i kPoints[17] = {{-1, 0, -1}, {0, 0, -1}, {1, 0, -1}, {-1, 0, 0}, {0, 0, 0},
                                             {1, 0, 0},   {-1, 0, 1}, {0, 0, 1},  {1, 0, 1},  {-1, 0, 2},
                                             {0, 0, 2},   {1, 0, 2},  {0, 1, 0},  {0, 1, -1}, {-1, 1, 0},
                                             {1, 1, 0},   {0, 1, 1}};
    std::vector<Vector3i> _mossStonesCoordinates1, _mossStonesCoordinates2, _mossStonesCoordinates3,
        _mossStonesCoordinates4;
};

}  // namespace

FeatureGeneratorManager::FeatureGeneratorManager(const NoiseGenManager& noise) {
    using S = SurfaceDecorativeItems;
    using E = SingleBlockFeatureGenerator::Extra;
    auto single = [&](BlockData b, Ground g, E e = E::None) {
        return std::make_unique<SingleBlockFeatureGenerator>(noise, b, g, e);
    };
    auto set = [&](S kind, std::unique_ptr<BaseFeatureGenerator> g) {
        _generators[static_cast<int>(kind)] = std::move(g);
    };
    set(S::Cactus, single(BlockDatas::CactusBlock, Ground::Sand, E::Cactus));
    for (S tree : {S::StandardTree, S::BirchTree, S::DarkOakTree, S::NormalSpruceTree, S::SavannaTree,
                   S::JungleTree, S::SmallJungleTree})
        set(tree, MakeTreeGenerator(noise, tree));
    set(S::MossStones, std::make_unique<MossStonesGenerator>(noise));
    set(S::OakSapling, single(BlockData(ItemId::Sapling, 0), Ground::GrassOrDirt));
    set(S::SpruceSapling, single(BlockData(ItemId::Sapling, 1), Ground::GrassDirtOrSnow));
    set(S::BirchSapling, single(BlockData(ItemId::Sapling, 2), Ground::GrassOrDirt));
    set(S::JungleSapling, single(BlockData(ItemId::Sapling, 3), Ground::GrassOrDirt));
    set(S::AcaciaSapling, single(BlockData(ItemId::Sapling, 4), Ground::GrassOrDirt));
    set(S::DarkOakSapling, single(BlockData(ItemId::Sapling, 5), Ground::GrassOrDirt));
    set(S::TallGrass, single(BlockData(ItemId::Shrub, 1, static_cast<uint8_t>(8)), Ground::GrassOrDirt));
    set(S::TallGrassWarm, single(BlockData(ItemId::Shrub, 4, static_cast<uint8_t>(8)), Ground::GrassOrDirt));
    set(S::Sunflower, single(BlockData(ItemId::Sunflower, 0), Ground::GrassOrDirt));
    set(S::Fern, single(BlockData(ItemId::Shrub, 2, static_cast<uint8_t>(8)), Ground::GrassOrDirt));
    set(S::DoubleFern, single(BlockData(ItemId::Sunflower, 3), Ground::GrassOrDirt));
    std::vector<BlockData> flowers;
    for (uint8_t v = 0; v < 9; ++v) flowers.emplace_back(ItemId::Flower, v);
    set(S::Flowers, std::make_unique<FlowersGenerator>(noise, flowers));
    set(S::DeadBush, single(BlockDatas::DeadBushBlock, Ground::DirtOrSand));
    set(S::SugarCanes, single(BlockDatas::SugarCanesBlock, Ground::GrassOrDirt, E::Canes));
    set(S::Melons, single(BlockData(ItemId::Melon_block, 0), Ground::GrassOrDirt));
    set(S::Pumpkins, single(BlockData(ItemId::Pumpkin, 1), Ground::GrassOrDirt));
    set(S::Mushroom, std::make_unique<MushroomGenerator>(noise));
    set(S::ExtendedFlowers,
        std::make_unique<FlowersGenerator>(
            noise, std::vector<BlockData>{BlockData(ItemId::Sunflower, 1), BlockData(ItemId::Sunflower, 4),
                                          BlockData(ItemId::Sunflower, 5)}));
    set(S::Fire, std::make_unique<FireGenerator>(noise));
}

FeatureGeneratorManager::~FeatureGeneratorManager() = default;

const BaseFeatureGenerator& FeatureGeneratorManager::GetFeatureGenerator(SurfaceDecorativeItems kind) const {
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= kSurfaceItemCount) throw std::out_of_range("featureId");
    return *_generators[i];
}

const BaseFeatureGenerator& FeatureGeneratorManager::TreeForSapling(int variant) const {
    using S = SurfaceDecorativeItems;
    static constexpr S kTrees[6] = {S::StandardTree, S::NormalSpruceTree, S::BirchTree,
                                    S::JungleTree,   S::SavannaTree,      S::DarkOakTree};
    return GetFeatureGenerator(variant >= 0 && variant < 6 ? kTrees[variant] : S::StandardTree);
}

}  // namespace vm::gen
