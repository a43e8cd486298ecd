#pragma once
#include <array>

#include "generation/layers/BaseLayerGen.h"

namespace vm::gen {

/// Surface and bedrock height, and the water, river and village tests of the world map.
class NoiseTerrainGen : public BaseLayerGen {
  public:
    using BaseLayerGen::BaseLayerGen;
    int32_t GetHeight(int32_t x, int32_t z) const;
    /// Entry [i][j] is column (x + i, z + j).
    template <size_t N>
    void GetHeightMap(int32_t x, int32_t z, std::array<std::array<int32_t, N>, N>& out) const {
        for (size_t i = 0; i < N; ++i)
            for (size_t j = 0; j < N; ++j)
                out[i][j] = GetHeight(x + static_cast<int32_t>(i), z + static_cast<int32_t>(j));
    }
    /// The lower world's ceiling: the surface 40 blocks east and 75 south, raised by 20 (55 to 140).
    void GetHeightMapReverse(int32_t x, int32_t z, std::array<std::array<int32_t, 16>, 16>& out) const;
    /// 1 to 5.
    int32_t GetBedrockHeight(int32_t x, int32_t z) const;
    /// False in flat and editor worlds.
    bool IsWater(Vector2i column) const;
    bool IsRiver(int32_t x, int32_t z) const;
    /// True on a village tile and on the eight tiles around it.
    bool IsVillage(Vector2i column) const;
};

class NoiseTemperatureGen : public BaseLayerGen {
  public:
    using BaseLayerGen::BaseLayerGen;
    /// 0 to 100.
    int32_t GetTemperature(int32_t x, int32_t z) const;
    /// Entry [i][j] is the temperature of column (x + i, z + j).
    template <size_t N>
    void GetTemperatureMap(int32_t x, int32_t z, std::array<std::array<int32_t, N>, N>& out) const {
        for (size_t i = 0; i < N; ++i)
            for (size_t j = 0; j < N; ++j)
                out[i][j] = GetTemperature(x + static_cast<int32_t>(i), z + static_cast<int32_t>(j));
    }
};

class NoiseHumidityGen : public BaseLayerGen {
  public:
    using BaseLayerGen::BaseLayerGen;
    /// 0 to 100.
    int32_t GetHumidity(int32_t x, int32_t z) const;
    /// Entry [i][j] is the humidity of column (x + i, z + j).
    template <size_t N>
    void GetHumidityMap(int32_t x, int32_t z, std::array<std::array<int32_t, N>, N>& out) const {
        for (size_t i = 0; i < N; ++i)
            for (size_t j = 0; j < N; ++j)
                out[i][j] = GetHumidity(x + static_cast<int32_t>(i), z + static_cast<int32_t>(j));
    }
};

class NoiseCaveGen : public BaseLayerGen {
  public:
    using BaseLayerGen::BaseLayerGen;
    int32_t GetDirtDepth(int32_t x, int32_t z) const;
    float GetCaveChance(int32_t x, int32_t z) const;
    Vector2i GetCaveStartPosition(int32_t x, int32_t y, int32_t z, int32_t minX, int32_t maxX, int32_t minZ,
                                  int32_t maxZ) const;
    int32_t GetCaveStartDepth(int32_t x, int32_t y, int32_t z) const;
    int32_t GetCaveDirLength(int32_t x, int32_t y, int32_t z) const;
    int32_t GetWormDirection(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const;
    float GetWormDirection(int32_t x, int32_t y, int32_t z, float min, float max) const;
    int32_t GetWormLifetime(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const;
    int32_t GetWormRadius(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const;
    int32_t GetWormMoveAmount(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const;
    float GetSpawnerChance(int32_t x, int32_t y, int32_t z) const;
    float GetChestChance(int32_t x, int32_t y, int32_t z) const;
};

class NoiseDecorationGen : public BaseLayerGen {
  public:
    using BaseLayerGen::BaseLayerGen;
    /// 0 to 1 from the hash of ((x + XO) * y, z): it depends on the product of x and y.
    float GetDecorationChance(int32_t x, int32_t y, int32_t z) const;
    float GetMushroomDecorationChance(int32_t x, int32_t y, int32_t z) const;
    Vector3i GetDecorationCoordinates(int32_t x, int32_t y, int32_t z, int32_t minX, int32_t maxX,
                                      int32_t minY, int32_t maxY, int32_t minZ, int32_t maxZ) const;
    int32_t GetDecorationTime(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const;
};

class NoiseTreeGen : public BaseLayerGen {
  public:
    using BaseLayerGen::BaseLayerGen;
    int32_t GetTreeHeight(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const;
    int32_t GetJungleTreeVinesLength(int32_t x, int32_t y, int32_t z, int32_t min, int32_t max) const;
    int32_t GetTreeRotation(Vector3i position) const;
    int32_t GetTreeType(Vector3i position, int32_t types) const;
};

class NoiseWaterGen : public BaseLayerGen {
  public:
    using BaseLayerGen::BaseLayerGen;
    int32_t GetRiverWidth(int32_t x, int32_t z, int32_t min, int32_t max) const;
    int32_t GetRiverDeep(int32_t x, int32_t z, int32_t min, int32_t max) const;
    /// Lakes are as deep as rivers at the same column.
    int32_t GetLakeDeep(int32_t x, int32_t z, int32_t min, int32_t max) const;
};

}  // namespace vm::gen
