#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "blocks/BlockData.h"
#include "generation/SeededRandom.h"

/// The alternative terrain generator of the spherical world, kept beside the one the game plays.
namespace vm::gen::SphericalWorld::Morrowgen {

/// Improved lattice gradient noise with its own permutation and offsets, drawn from a random source.
class ImprovedGradientNoise {
  public:
    explicit ImprovedGradientNoise(SeededRandom& random);
    /// Adds the noise over a box of samples to array[(i * zSize + j) * ySize + k], divided by amplitude.
    void AddNoise(std::vector<double>& array, double x, double y, double z, int xSize, int ySize, int zSize,
                  double xScale, double yScale, double zScale, double amplitude) const;

  private:
    std::array<int, 512> _p{};
    double _ox, _oy, _oz;
};

/// Octaves of gradient noise, octave o at frequency 2^-o and weight 2^o.
class OctaveNoise {
  public:
    OctaveNoise(SeededRandom& random, int octaves);
    std::vector<double>& Sample(std::vector<double>& array, int x, int y, int z, int xSize, int ySize,
                                int zSize, double xScale, double yScale, double zScale) const;
    std::vector<double>& Sample(std::vector<double>& array, int x, int z, int xSize, int zSize, double xScale,
                                double zScale) const;

  private:
    std::vector<ImprovedGradientNoise> _octaves;
};

/// Two-dimensional simplex noise with drawn offsets, and its octave sum.
class SimplexNoise2D {
  public:
    explicit SimplexNoise2D(SeededRandom& random);
    double Value(double x, double y) const;
    void Add(std::vector<double>& array, double x, double z, int xSize, int zSize, double xScale,
             double zScale, double amplitude) const;

  private:
    std::array<int, 512> _p{};
    double _ox, _oy, _oz;
};

class OctaveSimplexNoise {
  public:
    OctaveSimplexNoise(SeededRandom& random, int octaves);
    double Value(double x, double z) const;
    std::vector<double>& Fill(std::vector<double>& array, double x, double z, int xSize, int zSize,
                              double xScale, double zScale, double q, double p = 0.5) const;

  private:
    std::vector<SimplexNoise2D> _octaves;
};

/// Carves into a column from every source chunk within `_range` chunks of it; each source chunk draws
/// from its own random source, seeded from the world seed and its position, so the carving is the same
/// whichever column is built first. The base carves nothing.
class CarverBase {
  public:
    virtual ~CarverBase() = default;
    /// Column indexed x * 4096 + z * 256 + y.
    void Generate(int32_t seed, int chunkX, int chunkZ, std::vector<BlockData>& column);

  protected:
    /// The step of one source chunk, drawing from `_random`.
    virtual void RecursiveGenerate(int sourceX, int sourceZ, int chunkX, int chunkZ,
                                   std::vector<BlockData>& column) {
        (void)sourceX, (void)sourceZ, (void)chunkX, (void)chunkZ, (void)column;
    }

    int _range = 8;
    SeededRandom _random{0};
};

/// One ravine now and then (one source chunk in 50): a long, narrow, tall cut through stone, dirt and
/// grass that stops short of water and turns to lava below y 10.
class RavineCarver final : public CarverBase {
  protected:
    void RecursiveGenerate(int sourceX, int sourceZ, int chunkX, int chunkZ,
                           std::vector<BlockData>& column) override;

  private:
    /// Carves one ravine from (x, y, z) with its own random source.
    void AddTunnel(int32_t seed, int chunkX, int chunkZ, std::vector<BlockData>& column, double x, double y,
                   double z, float width, float yaw, float pitch);

    std::array<float, 1024> _widthTable{};  // the squared width factor by height; the first 256 are used
};

/// An alternative terrain generator: a 16 x 16 x 256 column of stone, water and air from a density field
/// of octave noise with the sea at 63, and ravines carved into it. A column is indexed
/// x * 4096 + z * 256 + y. Nothing in the game uses it; one thread at a time.
class DensityChunkGenerator {
  public:
    explicit DensityChunkGenerator(int32_t seed);
    std::vector<BlockData> BuildColumn(int chunkX, int chunkZ);
    int32_t Seed() const { return _seed; }

  private:
    void DensityField(int x, int z);

    int32_t _seed;
    SeededRandom _random;
    OctaveNoise _low, _high, _main, _unused1, _depth, _unused2;
    std::vector<double> _mainNoise, _lowNoise, _highNoise, _depthNoise, _density;
    std::array<float, 25> _weights{};
    RavineCarver _ravines;
};

}  // namespace vm::gen::SphericalWorld::Morrowgen
