/*
 * Scatters small clusters of ore and other blocks through the stone of a chunk, from one table per
 * world. Construction fills both tables and turns each row's weight profile into a minimum and
 * maximum cell count. For a chunk, noise picks a count in that range per row, then a place for
 * each cluster until the count is used up. Only stone and netherrack are replaced, so what an
 * earlier row has written stays when a later row reaches the same cell.
 */
#include "generation/population/ResourcesGenerator.h"

#include "core/math/MathHelper.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/PopulationChunk.h"

#include <stdexcept>

namespace vm::gen {

namespace {

// The id and the cell written come from the same block, so they can't disagree. The counts stay 0
// until RecalcResourceChances runs.
ResourcesGenerator::ResourceSettings Entry(const BlockData& block, int low, int high, int extremumLow,
                                           int extremumHigh, float chance, int sequenceLength) {
    ResourcesGenerator::ResourceSettings s;
    s.RecourceId = block.GetItemId();
    s.LowBorder = low;
    s.HighBorder = high;
    s.ExtremumLowBorder = extremumLow;
    s.ExtremumHighBorder = extremumHigh;
    s.Chance = chance;
    s.SequenceLength = sequenceLength;
    s.BlockData = block;
    return s;
}

}  // namespace

ResourcesGenerator::ResourcesGenerator(BiomeGeneratorManager& manager) : _manager(manager) {
    // A row's index is fed to the noise in Generate, so reordering or inserting rows moves the
    // resources of every row that shifts. An extremum outside the band, as for clay and magma,
    // means no ramp on that side.
    _resourceSettings = {
        Entry(_clayOreBlock, 30, 32, 29, 33, 0.054f, 2),    Entry(_emeraldOreBlock, 1, 10, 2, 8, 0.19f, 2),
        Entry(_diamondOreBlock, 1, 10, 2, 8, 0.38f, 2),     Entry(_goldOreBlock, 1, 30, 4, 27, 0.51f, 2),
        Entry(_lapisLazuliOreBlock, 1, 10, 2, 8, 0.54f, 2), Entry(_ironOreBlock, 1, 35, 5, 30, 2.39f, 2),
        Entry(_obsidianBlock, 5, 6, 5, 6, 3.69f, 2),        Entry(_coalOreBlock, 1, 65, 5, 60, 4.29f, 2),
    };
    _resourceSettingsNether = {
        Entry(_gravelBlock, 31, 33, 32, 32, 28.0f, 10),
        Entry(_soulSandBlock, 30, 33, 31, 32, 22.0f, 16),
        Entry(_quartzOreBlock, 15, 27, 15, 27, 3.2f, 8),
        Entry(_magmaBlock, 10, 20, 8, 16, 12.4f, 9),
    };
    RecalcResourceChances(_resourceSettings);
    RecalcResourceChances(_resourceSettingsNether);
}

// Adds up the weight of every height in the band, both borders included, and takes a tenth either
// side as the range. Quartz has 13 heights at full weight: 13 * 3.2 = 41.6, giving 37 to 46 cells.
// A ramp is entered only when its border lies beyond the extremum, so neither division can have a
// zero divisor.
template <std::size_t N>
void ResourcesGenerator::RecalcResourceChances(std::array<ResourceSettings, N>& table) {
    auto clamp01 = [](float f) { return f < 0 ? 0.0f : (f > 1 ? 1.0f : f); };
    for (ResourceSettings& s : table) {
        float sum = 0;
        for (int y = s.LowBorder; y <= s.HighBorder; ++y) {
            if (y < s.ExtremumLowBorder)
                sum += s.Chance * clamp01(static_cast<float>(y - s.LowBorder) /
                                          static_cast<float>(s.ExtremumLowBorder - s.LowBorder));
            else if (y > s.ExtremumHighBorder)
                sum += s.Chance * clamp01(static_cast<float>(y - s.ExtremumHighBorder) /
                                          static_cast<float>(s.HighBorder - s.ExtremumHighBorder));
            else
                sum += s.Chance;
        }
        s.ExpectedCountMin = MathHelper::RoundToInt(sum * 0.9f);
        s.ExpectedCountMax = MathHelper::RoundToInt(sum * 1.1f);
        s.RecalculatedChance = sum * 0.0625f * 0.0078125f;
    }
}

bool ResourcesGenerator::IsBlockOk(const PopulationChunk& chunk, const Vector3i& position) {
    if (!InChunk(position.x, position.y, position.z)) return false;
    const ItemId id = chunk.GetBlockId(position.x, position.y, position.z);
    return id == ItemId::Stone || id == ItemId::Netherrack;
}

void ResourcesGenerator::GenerateResources(PopulationChunk& chunk) {
    const DimensionType dimension = chunk.Dimension();
    if (dimension == DimensionType::Upper)
        Generate(chunk, _resourceSettings);
    else if (dimension == DimensionType::Nether)
        Generate(chunk, _resourceSettingsNether);
    else
        throw std::invalid_argument("Unexpected argument value (Parameter 'chunk.DimensionType')");
}

template <std::size_t N>
void ResourcesGenerator::Generate(PopulationChunk& chunk,
                                  const std::array<ResourceSettings, N>& table) const {
    const NoiseDecorationGen& decoration = _manager.Noise().Decoration();
    const Vector2i pos = chunk.WorldPos().Pos;
    static constexpr Vector3i kCells[7] = {{0, 0, 0},  {1, 0, 0}, {-1, 0, 0}, {0, 0, 1},
                                           {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
    // The chunk position and row index select the noise, so a row's count doesn't depend on the
    // rows before it.
    for (int c = 0; c < static_cast<int>(table.size()); ++c) {
        const ResourceSettings& s = table[c];
        const float chance = decoration.GetDecorationChance(pos.x, c, pos.z);
        int n = MathHelper::RoundToInt(chance * static_cast<float>(s.ExpectedCountMax - s.ExpectedCountMin) +
                                       static_cast<float>(s.ExpectedCountMin));
        while (n >= 1) {
            // The current n offsets the x fed to the noise, which gives each cluster of a row its
            // own draw.
            const Vector3i p = decoration.GetDecorationCoordinates(pos.x + n, c, pos.z, 0, 16, s.LowBorder,
                                                                   s.HighBorder, 0, 16);
            int left = s.SequenceLength;
            // The centre is tried first, then the six face neighbours. Cells outside the chunk or
            // not of stone are passed over, so a cluster at the border is cut off there.
            for (const Vector3i& d : kCells) {
                if (left < 1) break;
                const Vector3i at(p.x + d.x, p.y + d.y, p.z + d.z);
                if (!IsBlockOk(chunk, at)) continue;
                chunk.SetBlock(at.x, at.y, at.z, s.BlockData);
                --left;
                --n;
            }
            // Charges the cells that found no place, so each pass lowers n by exactly
            // SequenceLength and the loop ends even where there is no stone. Sequences above 7
            // can't be filled from seven cells: quartz with n = 41 makes six passes (41, 33, 25,
            // 17, 9, 1) of at most 7 cells each.
            n -= left;
        }
    }
}

}  // namespace vm::gen
