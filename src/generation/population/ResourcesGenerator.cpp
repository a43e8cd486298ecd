#include "generation/population/ResourcesGenerator.h"

#include "core/math/MathHelper.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/PopulationChunk.h"

#include <stdexcept>

namespace vm::gen {

ResourcesGenerator::ResourcesGenerator(BiomeGeneratorManager& manager) : _manager(manager) {
    _upper = {
        {ItemId::Clay_Block, 30, 32, 29, 33, 0.054f, 2},   {ItemId::Emerald_Ore, 1, 10, 2, 8, 0.19f, 2},
        {ItemId::Diamond_Ore, 1, 10, 2, 8, 0.38f, 2},      {ItemId::Gold_Ore, 1, 30, 4, 27, 0.51f, 2},
        {ItemId::Lapis_Lazuli_Ore, 1, 10, 2, 8, 0.54f, 2}, {ItemId::Iron_Ore, 1, 35, 5, 30, 2.39f, 2},
        {ItemId::Obsidian, 5, 6, 5, 6, 3.69f, 2},          {ItemId::Coal_Ore, 1, 65, 5, 60, 4.29f, 2},
    };
    _lower = {
        {ItemId::Gravel, 31, 33, 32, 32, 28.0f, 10},
        {ItemId::Soul_Sand_Block, 30, 33, 31, 32, 22.0f, 16},
        {ItemId::Nether_Quartz_Ore, 15, 27, 15, 27, 3.2f, 8},
        {ItemId::Magma_Block, 10, 20, 8, 16, 12.4f, 9},
    };
    Recalculate(_upper);
    Recalculate(_lower);
}

void ResourcesGenerator::Recalculate(std::vector<Settings>& table) {
    auto clamp01 = [](float f) { return f < 0 ? 0.0f : (f > 1 ? 1.0f : f); };
    for (Settings& s : table) {
        float sum = 0;
        for (int y = s.lowBorder; y <= s.highBorder; ++y) {
            if (y < s.extremumLowBorder)
                sum += s.chance * clamp01(static_cast<float>(y - s.lowBorder) /
                                          static_cast<float>(s.extremumLowBorder - s.lowBorder));
            else if (y > s.extremumHighBorder)
                sum += s.chance * clamp01(static_cast<float>(y - s.extremumHighBorder) /
                                          static_cast<float>(s.highBorder - s.extremumHighBorder));
            else
                sum += s.chance;
        }
        s.expectedCountMin = MathHelper::RoundToInt(sum * 0.9f);
        s.expectedCountMax = MathHelper::RoundToInt(sum * 1.1f);
        s.recalculatedChance = sum * 0.0625f * 0.0078125f;
    }
}

void ResourcesGenerator::GenerateResources(PopulationChunk& chunk) {
    const NoiseDecorationGen& decoration = _manager.Noise().Decoration();
    const DimensionType dimension = chunk.Dimension();
    if (dimension != DimensionType::Upper && dimension != DimensionType::Nether)
        throw std::invalid_argument("Unexpected argument value (Parameter 'chunk.DimensionType')");
    const std::vector<Settings>& table = dimension == DimensionType::Upper ? _upper : _lower;
    const Vector2i pos = chunk.WorldPos().Pos;
    static constexpr int kCells[7][3] = {{0, 0, 0},  {1, 0, 0}, {-1, 0, 0}, {0, 0, 1},
                                         {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
    for (int c = 0; c < static_cast<int>(table.size()); ++c) {
        const Settings& s = table[c];
        const BlockData cell(s.id, 0);
        const float chance = decoration.GetDecorationChance(pos.x, c, pos.z);
        int n = MathHelper::RoundToInt(chance * static_cast<float>(s.expectedCountMax - s.expectedCountMin) +
                                       static_cast<float>(s.expectedCountMin));
        while (n >= 1) {
            const Vector3i p = decoration.GetDecorationCoordinates(pos.x + n, c, pos.z, 0, 16, s.lowBorder,
                                                                   s.highBorder, 0, 16);
            int left = s.sequenceLength;
            for (const auto& d : kCells) {
                if (left < 1) break;
                const int x = p.x + d[0], y = p.y + d[1], z = p.z + d[2];
                if (!InChunk(x, y, z)) continue;
                const ItemId id = chunk.GetBlockId(x, y, z);
                if (id != ItemId::Stone && id != ItemId::Netherrack) continue;
                chunk.SetBlock(x, y, z, cell);
                --left;
                --n;
            }
            n -= left;
        }
    }
}

}  // namespace vm::gen
