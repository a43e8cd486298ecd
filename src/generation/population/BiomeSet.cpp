/*
 * Holds the biome table and answers which biome and sub-biome a climate gets. Init reads the
 * stored table or else has it rebuilt from the biome picture and written back; the lookups then
 * only index it. World type and dimension are asked before the table, and the sub-biome rules
 * start from the biome already chosen.
 */
#include "generation/population/BiomeSet.h"

#include "core/math/MathHelper.h"
#include "engine/base/Log.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeMap.h"
#include "persistence/PixelToNbt.h"

#include <fmt/format.h>

namespace vm::gen {

// `noise` is kept as a plain pointer and not owned, so it has to outlive the sub-biome lookups.
BiomeSet::BiomeSet(GenerationWorldType worldType, const NoiseGenManager* noise)
    : _worldType(worldType), _isEditor(worldType == GenerationWorldType::Editor), _noise(noise) {}

void BiomeSet::BuildFromMap(const std::filesystem::path& assetsFolder) {
    const BiomeMapLoader loader(LoadBiomeMap(assetsFolder));
    for (int t = 0; t < TempCount; ++t)
        for (int h = 0; h < HumCount; ++h)
            _biomeMap[t * 101 + h] = static_cast<uint8_t>(loader.GetBiomeIdFromMap(t, h));
}

void BiomeSet::Init(const std::filesystem::path& saveRoot, int32_t biomeMapVersion, int32_t dataVersion,
                    const std::filesystem::path& assetsFolder) {
    if (saveRoot.empty()) {
        BuildFromMap(assetsFolder);
        return;
    }
    PixelToNbt store(saveRoot, biomeMapVersion, dataVersion);
    std::vector<int8_t> table;
    std::string damage;
    // A Load that answers false leaves `damage` empty, so the rebuild passes without a warning; a
    // bad table or an exception fills it.
    try {
        if (store.Load(table)) {
            // A stored table is used only when every entry is a biome id.
            bool valid = table.size() == _biomeMap.size();
            // The sign is tested before the cast to uint8_t, which would turn -1 into 255.
            for (size_t i = 0; valid && i < table.size(); ++i)
                valid = table[i] >= 0 && table[i] < kBiomeIdCount;
            if (valid) {
                for (size_t i = 0; i < _biomeMap.size(); ++i) _biomeMap[i] = static_cast<uint8_t>(table[i]);
                return;
            }
            damage = fmt::format("{} entries, or an entry that is no biome", table.size());
        }
    } catch (const std::exception& error) {
        damage = error.what();
    }
    if (!damage.empty())
        engine::LogWarning("The stored biome table {} is damaged ({}) and is replaced",
                           store.GetName().string(), damage);
    SaveToNbt(store, assetsFolder);
}

void BiomeSet::SaveToNbt(PixelToNbt& nbt, const std::filesystem::path& assetsFolder) {
    BuildFromMap(assetsFolder);
    // A failed write is only logged, since the table in memory is already complete.
    if (FileWriteResult saved = nbt.Save(std::vector<int8_t>(_biomeMap.begin(), _biomeMap.end())); !saved)
        engine::LogError("The biome table could not be stored: {}", saved.error);
}

BiomeId BiomeSet::GetBiomeId(DimensionType dimType, int temperature, int humidity, int height,
                             int elevation) const {
    (void)height, (void)elevation;
    if (_isEditor) return BiomeId::Editor;
    if (_worldType == GenerationWorldType::Flat) return BiomeId::Flat;
    if (dimType == DimensionType::Nether) return BiomeId::Hell;
    // Temperature 50 and humidity 30 read entry 5080. Both have to lie in 0 to 100: a humidity of
    // 101 would land on the next temperature's first entry, and an index past the table throws.
    return static_cast<BiomeId>(_biomeMap.at(static_cast<size_t>(temperature * 101 + humidity)));
}

SubBiomeId BiomeSet::GetSubBiomeId(BiomeId biomeId, int temperature, int humidity, int height, int elevation,
                                   Chunk2i chunk) const {
    (void)height, (void)elevation;
    if (_worldType == GenerationWorldType::Flat) return SubBiomeId::Default;
    if (biomeId == BiomeId::Taiga) return temperature <= 36 ? SubBiomeId::SnowyTaiga : SubBiomeId::Default;
    if (biomeId != BiomeId::Forest) return SubBiomeId::Default;
    const float c = _noise ? _noise->Decoration().GetDecorationChance(chunk.Pos.x, 0, chunk.Pos.z) : 0.0f;
    // The order decides: a forest at temperature 80 and humidity 62 is SparseWoods unless its
    // chance exceeds 0.95, which makes it Flowers. At humidity exactly 50 neither wood rule
    // applies.
    if (temperature >= 51 && c > 0.95f) return SubBiomeId::Flowers;
    if (temperature >= 76 && humidity > 50) return SubBiomeId::SparseWoods;
    if (humidity < 50 && temperature < 75) return SubBiomeId::Woods;
    return SubBiomeId::Default;
}

void BiomeSet::GetHeightMapParameters(const std::array<std::array<int32_t, 16>, 16>& map, int& avg,
                                      int& elevation) {
    int64_t sum = 0;
    int min = 1000000, max = -1000000;
    for (const auto& row : map)
        for (int v : row) {
            sum += v;
            if (v < min) min = v;
            if (v > max) max = v;
        }
    // With half the cells at 64 and half at 65 the mean is 64.5, which rounds to 64, and the
    // spread is 1.
    avg = MathHelper::RoundToInt(static_cast<float>(sum) / 256.0f);
    elevation = max - min;
}

}  // namespace vm::gen
