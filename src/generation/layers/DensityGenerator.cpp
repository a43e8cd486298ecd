/*
 * Builds a 16 x 16 x 256 column of blocks in two passes: octave noise fills a coarse density
 * lattice that is interpolated up to blocks, then ravines are cut into the result. The noise
 * objects are built once from one shared random source, so construction order decides their
 * contents, and sampling afterwards only reads them. The carver must run second, since it decides
 * by the blocks it finds. It takes its randomness from the world seed alone, not from the density
 * pass.
 */
#include "generation/layers/DensityGenerator.h"

#include <algorithm>
#include <cmath>

#include "blocks/BlockDatas.h"

namespace vm::gen::SphericalWorld::Morrowgen {

namespace {

constexpr double kPi = 3.141592653589793;
// Read as columns, entries 0 to 11 are the twelve cube edge directions and 12 to 15 repeat entries
// 0, 9, 1 and 11. Sixteen entries let a hash be masked with 15 instead of reduced modulo 12.
constexpr int kGradX[16] = {1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0, 1, 0, -1, 0};
constexpr int kGradY[16] = {1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1};
constexpr int kGradZ[16] = {0, 0, 0, 0, 1, 1, -1, -1, 1, 1, -1, -1, 0, 1, 0, -1};
constexpr int kGrad3[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                               {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};

// The quintic has zero first and second derivatives at 0 and 1, so neighbouring lattice cells join
// without a crease. Fade(0.5) is 0.5.
double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
double Lerp(double t, double a, double b) {
    return a + t * (b - a);
}
double Grad3(int h, double x, double y, double z) {
    return kGradX[h & 15] * x + kGradY[h & 15] * y + kGradZ[h & 15] * z;
}
double Grad2(int h, double x, double z) {
    return kGradX[h & 15] * x + kGradZ[h & 15] * z;
}
int FloorInt(double v) {
    return static_cast<int>(std::floor(v));
}

// Draws the three offsets first and the shuffle after them. Changing that order or the number of
// draws changes this noise and whatever is built later from the same source.
template <size_t N>
void DrawPermutation(SeededRandom& random, std::array<int, N>& p, double& ox, double& oy, double& oz) {
    ox = random.NextDouble() * 256;
    oy = random.NextDouble() * 256;
    oz = random.NextDouble() * 256;
    for (int i = 0; i < 256; ++i) p[i] = i;
    for (int i = 0; i < 256; ++i) {
        const int j = i + random.Next(0, 256 - i);
        std::swap(p[i], p[j]);
        // j is never below i, so slot i is final after the swap and can be copied at once. The
        // doubled table lets sums such as _p[X] + Y + 1, at most 511, index without another mask.
        p[i + 256] = p[i];
    }
}

}  // namespace

ImprovedGradientNoise::ImprovedGradientNoise(SeededRandom& random) {
    DrawPermutation(random, _p, _ox, _oy, _oz);
}

// Hashes the corners of each sample's lattice cell to gradients and blends their dot products by
// the faded fractions. It adds to the array, so the caller clears it before the first octave. With
// ySize 1, y, yScale and _oy have no effect.
void ImprovedGradientNoise::AddNoise(std::vector<double>& array, double x, double y, double z, int xSize,
                                     int ySize, int zSize, double xScale, double yScale, double zScale,
                                     double amplitude) const {
    const double inverse = 1.0 / amplitude;
    for (int i = 0; i < xSize; ++i)
        for (int j = 0; j < zSize; ++j)
            for (int k = 0; k < ySize; ++k) {
                const double px = x + i * xScale + _ox, pz = z + j * zScale + _oz;
                const int X = FloorInt(px) & 255, Z = FloorInt(pz) & 255;
                const double fx = px - std::floor(px), fz = pz - std::floor(pz);
                const double u = Fade(fx), w = Fade(fz);
                double value;
                if (ySize == 1) {
                    const int a = _p[X], b = _p[X + 1];
                    const int aa = _p[a] + Z, ba = _p[b] + Z;
                    const double x0 = Lerp(u, Grad2(_p[aa], fx, fz), Grad2(_p[ba], fx - 1, fz));
                    const double x1 =
                        Lerp(u, Grad2(_p[aa + 1], fx, fz - 1), Grad2(_p[ba + 1], fx - 1, fz - 1));
                    value = Lerp(w, x0, x1);
                } else {
                    const double py = y + k * yScale + _oy;
                    const int Y = FloorInt(py) & 255;
                    const double fy = py - std::floor(py);
                    const double v = Fade(fy);
                    const int a = _p[X] + Y, aa = _p[a] + Z, ab = _p[a + 1] + Z;
                    const int b = _p[X + 1] + Y, ba = _p[b] + Z, bb = _p[b + 1] + Z;
                    const double c000 = Grad3(_p[aa], fx, fy, fz), c100 = Grad3(_p[ba], fx - 1, fy, fz);
                    const double c010 = Grad3(_p[ab], fx, fy - 1, fz),
                                 c110 = Grad3(_p[bb], fx - 1, fy - 1, fz);
                    const double c001 = Grad3(_p[aa + 1], fx, fy, fz - 1),
                                 c101 = Grad3(_p[ba + 1], fx - 1, fy, fz - 1);
                    const double c011 = Grad3(_p[ab + 1], fx, fy - 1, fz - 1),
                                 c111 = Grad3(_p[bb + 1], fx - 1, fy - 1, fz - 1);
                    value = Lerp(w, Lerp(v, Lerp(u, c000, c100), Lerp(u, c010, c110)),
                                 Lerp(v, Lerp(u, c001, c101), Lerp(u, c011, c111)));
                }
                array[(static_cast<size_t>(i) * zSize + j) * ySize + k] += value * inverse;
            }
}

OctaveNoise::OctaveNoise(SeededRandom& random, int octaves) {
    for (int i = 0; i < octaves; ++i) _octaves.emplace_back(random);
}

std::vector<double>& OctaveNoise::Sample(std::vector<double>& array, int x, int y, int z, int xSize,
                                         int ySize, int zSize, double xScale, double yScale,
                                         double zScale) const {
    array.assign(static_cast<size_t>(xSize) * ySize * zSize, 0.0);
    double d = 1.0;
    for (const auto& octave : _octaves) {
        // Shrinks far coordinates without changing the noise: 16777216 is a multiple of 256, so
        // only whole periods of the permutation are removed and the fraction stays. Without it,
        // distant positions could exceed the int range in FloorInt.
        auto wrap = [](double v) {
            const int64_t l = static_cast<int64_t>(std::floor(v));
            return v - static_cast<double>(l) + static_cast<double>(l % 16777216);
        };
        const double sx = wrap(x * d * xScale), sz = wrap(z * d * zScale), sy = y * d * yScale;
        octave.AddNoise(array, sx, sy, sz, xSize, ySize, zSize, xScale * d, yScale * d, zScale * d, d);
        d /= 2.0;
    }
    return array;
}

std::vector<double>& OctaveNoise::Sample(std::vector<double>& array, int x, int z, int xSize, int zSize,
                                         double xScale, double zScale) const {
    return Sample(array, x, 10, z, xSize, 1, zSize, xScale, 1.0, zScale);
}

SimplexNoise2D::SimplexNoise2D(SeededRandom& random) {
    DrawPermutation(random, _p, _ox, _oy, _oz);
}

double SimplexNoise2D::Value(double x, double y) const {
    const double F2 = 0.5 * (std::sqrt(3.0) - 1), G2 = (3 - std::sqrt(3.0)) / 6;
    const double s = (x + y) * F2;
    auto cell = [](double v) { return v > 0 ? static_cast<int>(v) : static_cast<int>(v) - 1; };
    const int i = cell(x + s), j = cell(y + s);
    const double t = (i + j) * G2;
    const double x0 = x - (i - t), y0 = y - (j - t);
    const int i1 = x0 > y0 ? 1 : 0, j1 = x0 > y0 ? 0 : 1;
    const double corners[3][2] = {{x0, y0}, {x0 - i1 + G2, y0 - j1 + G2}, {x0 - 1 + 2 * G2, y0 - 1 + 2 * G2}};
    const int ii = i & 255, jj = j & 255;
    const int hashes[3] = {_p[ii + _p[jj]] % 12, _p[ii + i1 + _p[jj + j1]] % 12,
                           _p[ii + 1 + _p[jj + 1]] % 12};
    double sum = 0;
    for (int c = 0; c < 3; ++c) {
        double tt = 0.5 - corners[c][0] * corners[c][0] - corners[c][1] * corners[c][1];
        // A corner farther away than sqrt(0.5) adds nothing. The test must precede the squaring,
        // which would turn a negative falloff positive.
        if (tt < 0) continue;
        tt *= tt;
        sum += tt * tt * (kGrad3[hashes[c]][0] * corners[c][0] + kGrad3[hashes[c]][1] * corners[c][1]);
    }
    return 70.0 * sum;
}

// Rows run along x with z outermost, so sample (j, i) lands at i * xSize + j, the opposite nesting
// to AddNoise.
void SimplexNoise2D::Add(std::vector<double>& array, double x, double z, int xSize, int zSize, double xScale,
                         double zScale, double amplitude) const {
    int index = 0;
    for (int i = 0; i < zSize; ++i)
        for (int j = 0; j < xSize; ++j)
            array[static_cast<size_t>(index++)] +=
                70.0 * Value((j + x) * xScale + _ox, (i + z) * zScale + _oy) * amplitude / 70.0;
}

OctaveSimplexNoise::OctaveSimplexNoise(SeededRandom& random, int octaves) {
    for (int i = 0; i < octaves; ++i) _octaves.emplace_back(random);
}

double OctaveSimplexNoise::Value(double x, double z) const {
    double sum = 0, d = 1;
    for (const auto& o : _octaves) {
        sum += o.Value(x * d, z * d) / d;
        d /= 2;
    }
    return sum;
}

// q changes only the frequency, p both frequency and weight. With both at 0.5, the second octave
// runs at a quarter of the scale with amplitude 1.1 instead of 0.55. p must not be zero, since
// later octaves divide by its powers.
std::vector<double>& OctaveSimplexNoise::Fill(std::vector<double>& array, double x, double z, int xSize,
                                              int zSize, double xScale, double zScale, double q,
                                              double p) const {
    array.assign(static_cast<size_t>(xSize) * zSize, 0.0);
    double qo = 1, po = 1;
    for (const auto& o : _octaves) {
        o.Add(array, x, z, xSize, zSize, xScale * qo * po, zScale * qo * po, 0.55 / po);
        qo *= q;
        po *= p;
    }
    return array;
}

// The noise members draw from _random in the order the class declares them. _unused1 has to stay
// between _main and _depth, because its draws decide where _depth starts in the sequence. _density
// holds 5 x 5 x 33 = 825 values.
DensityChunkGenerator::DensityChunkGenerator(int32_t seed)
    : _seed(seed),
      _random(seed),
      _low(_random, 16),
      _high(_random, 16),
      _main(_random, 8),
      _unused1(_random, 10),
      _depth(_random, 16),
      _unused2(_random, 8),
      _density(825) {
    // Weights fall with distance from the centre of a 5 x 5 square, from about 22.4 in the middle
    // to 3.5 at the corners. The 0.2 prevents a division by zero at the centre.
    for (int i = -2; i <= 2; ++i)
        for (int k = -2; k <= 2; ++k)
            _weights[static_cast<size_t>((i + 2) * 5 + k + 2)] =
                10.0f / std::sqrt(static_cast<float>(i * i + k * k) + 0.2f);
}

// Takes x and z in lattice units, four blocks each; a vertical step is eight blocks. The member
// buffers are overwritten, so they hold the latest call's values only.
void DensityChunkGenerator::DensityField(int x, int z) {
    _depth.Sample(_depthNoise, x, z, 5, 5, 200.0, 200.0);
    _main.Sample(_mainNoise, x, 0, z, 5, 33, 5, 8.555150000000001, 4.277575000000001, 8.555150000000001);
    _low.Sample(_lowNoise, x, 0, z, 5, 33, 5, 684.412, 684.412, 684.412);
    _high.Sample(_highNoise, x, 0, z, 5, 33, 5, 684.412, 684.412, 684.412);
    for (int cx = 0; cx < 5; ++cx)
        for (int cz = 0; cz < 5; ++cz) {
            // Both sums use the same weights, so a / w is 35 up to rounding, which gives a base
            // near 17.375 and a spread near 31.6 for each column.
            float w = 0, a = 0;
            for (float weight : _weights) {
                w += weight / 37.0f;
                a += 35.0f * weight / 37.0f;
            }
            const float base = (a / w * 4 - 1) * 0.125f;
            const float spread = a / w * 0.9f + 0.1f;
            const int column = cx * 5 + cz;
            // Folds the depth noise into an offset from about -0.357 to 0.125. Noise 0 gives -2,
            // then -1, then -0.357; noise 8000 gives 1, then 0.125; noise -8000 folds to 0.3 and
            // ends near -0.196.
            double dv = _depthNoise[static_cast<size_t>(column)] / 8000.0;
            if (dv < 0) dv = dv * -0.3;
            dv = dv * 3 - 2;
            if (dv < 0) {
                dv /= 2;
                dv = dv < -1 ? -0.35714285714285715 : dv / 1.4 / 2;
            } else {
                dv = std::min(dv, 1.0) / 8;
            }
            const double centre = (base + dv * 0.2) * 8.5 * 0.125 * 4 + 8.5;
            for (int m = 0; m < 33; ++m) {
                // fall is negative below the centre and is then made four times stronger.
                // Subtracting it raises the density there and lowers it above.
                double fall = (m - centre) * 12 * 128 / 256 / spread;
                if (fall < 0) fall *= 4;
                const size_t index = static_cast<size_t>(column * 33 + m);
                // The main noise selects between the other two: -10 or less takes low, 10 or more
                // takes high, and 0 gives their average.
                const double t = (_mainNoise[index] / 10 + 1) / 2;
                const double low = _lowNoise[index] / 512, high = _highNoise[index] / 512;
                double v = t < 0 ? low : t > 1 ? high : low + (high - low) * t;
                v -= fall;
                // The top three lattice layers blend toward -10 with f at 1/3, 2/3 and 1, so layer
                // 32, at height 256, ends at -10 whatever the noise gives.
                if (m >= 30) {
                    const float f = static_cast<float>(m - 29) / 3.0f;
                    v = v * (1 - f) + f * -10;
                }
                _density[index] = v;
            }
        }
}

// DensityField must run before d reads its buffer. The fifth lattice point on a side is the next
// chunk's first, which lets neighbouring columns meet at the border. Block x 5 lies in cell 1 at
// fraction 0.25, and y 255 interpolates between layers 31 and 32, the last ones stored.
std::vector<BlockData> DensityChunkGenerator::BuildColumn(int chunkX, int chunkZ) {
    std::vector<BlockData> column(65536);
    DensityField(4 * chunkX, 4 * chunkZ);
    auto d = [this](int x, int y, int z) { return _density[static_cast<size_t>((x * 5 + z) * 33 + y)]; };
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
            for (int y = 0; y < 256; ++y) {
                const int cx = x / 4, cz = z / 4, cy = y / 8;
                const double fx = (x % 4) * 0.25, fz = (z % 4) * 0.25, fy = (y % 8) * 0.125;
                const double v = Lerp(fy,
                                      Lerp(fz, Lerp(fx, d(cx, cy, cz), d(cx + 1, cy, cz)),
                                           Lerp(fx, d(cx, cy, cz + 1), d(cx + 1, cy, cz + 1))),
                                      Lerp(fz, Lerp(fx, d(cx, cy + 1, cz), d(cx + 1, cy + 1, cz)),
                                           Lerp(fx, d(cx, cy + 1, cz + 1), d(cx + 1, cy + 1, cz + 1))));
                BlockData& cell = column[static_cast<size_t>(x * 4096 + z * 256 + y)];
                cell.SetItemId(v > 0 ? ItemId::Stone : y < 63 ? ItemId::Flowing_Water : ItemId::Air);
            }
    _ravines.Generate(_seed, chunkX, chunkZ, column);
    return column;
}

// A range of 8 visits 17 x 17 = 289 source chunks per column. a and b depend only on the world
// seed, so a source chunk gets the same mixed seed whichever target asks. The products are
// unsigned because signed overflow would be undefined.
void CarverBase::Generate(int32_t seed, int chunkX, int chunkZ, std::vector<BlockData>& column) {
    SeededRandom r(seed);
    const int32_t a = r.Next();
    const int32_t b = r.Next();
    for (int sx = chunkX - _range; sx <= chunkX + _range; ++sx)
        for (int sz = chunkZ - _range; sz <= chunkZ + _range; ++sz) {
            const uint32_t mixed = static_cast<uint32_t>(seed) ^
                                   (static_cast<uint32_t>(a) * static_cast<uint32_t>(sx)) ^
                                   (static_cast<uint32_t>(b) * static_cast<uint32_t>(sz));
            // Reseeding here keeps the number of draws made by one source chunk from shifting the
            // results of the next.
            _random = SeededRandom(static_cast<int32_t>(mixed));
            RecursiveGenerate(sx, sz, chunkX, chunkZ, column);
        }
}

// The draws form a fixed sequence whose first one ends the work for most source chunks. inner is
// at most 39 and ry at most 46, so a ravine starts between y 20 and 66, and the nested draw
// favours the lower heights.
void RavineCarver::RecursiveGenerate(int sx, int sz, int chunkX, int chunkZ, std::vector<BlockData>& column) {
    SeededRandom& source = _random;
    if (source.Next(0, 50) != 0) return;
    const int rx = source.Next(0, 16);
    const int inner = source.Next(0, 40);
    const int ry = source.Next(0, inner + 8);
    const int rz = source.Next(0, 16);
    const double x = sx * 16 + rx, y = ry + 20, z = sz * 16 + rz;
    // Separate statements pin the draw order, which C++ leaves open between the operands of one
    // expression. Yaw covers the full circle, pitch stays within 0.125 radians of level, and width
    // lies between 0 and 6.
    const float d1 = static_cast<float>(source.NextDouble());
    const float d2 = static_cast<float>(source.NextDouble());
    const float d3 = static_cast<float>(source.NextDouble());
    const float d4 = static_cast<float>(source.NextDouble());
    const float yaw = d1 * static_cast<float>(kPi) * 2, pitch = (d2 - 0.5f) * 2 / 8,
                width = (d3 * 2 + d4) * 2;
    AddTunnel(source.Next(), chunkX, chunkZ, column, x, y, z, width, yaw, pitch);
}

// Walks a wandering path in steps of one block and cuts a rounded slice at each, limited to the
// target chunk. Seed and start alone determine the path, so blocks already in the column never
// bend it.
void RavineCarver::AddTunnel(int32_t seed, int chunkX, int chunkZ, std::vector<BlockData>& column, double x,
                             double y, double z, float width, float yaw, float pitch) {
    auto cell = [&](int cx, int cy, int cz) -> BlockData& {
        return column[static_cast<size_t>(cx * 4096 + cz * 256 + cy)];
    };
    SeededRandom carve(seed);
    // With a range of 8, n is 112 and count lies between 85 and 112. The 16 blocks held back leave
    // room for the half-width, at most 7.5, inside the area that Generate searches.
    const int n = _range * 16 - 16;
    const int count = n - carve.Next(0, n / 4);
    auto& table = _widthTable;
    float f = 1;
    // A factor is kept until a redraw, at about one height in three, which puts ledges in the
    // walls. Its square, from 1 to 4, multiplies the horizontal distance, so a larger value
    // narrows the cut.
    for (int ty = 0; ty < 256; ++ty) {
        if (ty == 0 || carve.Next(0, 3) == 0) {
            const float p = static_cast<float>(carve.NextDouble());
            const float q = static_cast<float>(carve.NextDouble());
            f = 1 + p * q;
        }
        table[static_cast<size_t>(ty)] = f * f;
    }
    float pitchChange = 0, yawChange = 0;
    const double centreX = chunkX * 16 + 8, centreZ = chunkZ * 16 + 8;
    for (int step = 0; step < count; ++step) {
        const float s =
            std::sin(static_cast<float>(step) * static_cast<float>(kPi) / static_cast<float>(count));
        double rs[8];
        // All eight values are drawn before the skip test, so a step that carves nothing still
        // steers the path and uses up the same draws.
        for (double& v : rs) v = carve.NextDouble();
        x += std::cos(yaw) * std::cos(pitch);
        y += std::sin(pitch);
        z += std::sin(yaw) * std::cos(pitch);
        const bool skip = carve.Next(0, 4) == 0;
        if (!skip) {
            const double left = count - step, reach = width + 2 + 16;
            if ((x - centreX) * (x - centreX) + (z - centreZ) * (z - centreZ) - left * left > reach * reach)
                break;
            const double hw = (1.5 + s * width) * (rs[0] * 0.25 + 0.75);
            const double hh = (1.5 + s * width) * 3 * (rs[1] * 0.25 + 0.75);
            if (std::fabs(x - centreX) <= 16 + hw * 2 && std::fabs(z - centreZ) <= 16 + hw * 2) {
                // The box is in chunk-local blocks with exclusive upper bounds. y0 is at least 1,
                // so the bottom layer is never carved.
                const int x0 = std::max(0, FloorInt(x - hw) - chunkX * 16 - 1);
                const int x1 = std::min(16, FloorInt(x + hw) - chunkX * 16 + 1);
                const int z0 = std::max(0, FloorInt(z - hw) - chunkZ * 16 - 1);
                const int z1 = std::min(16, FloorInt(z + hw) - chunkZ * 16 + 1);
                const int y0 = std::max(1, FloorInt(y - hh) - 1), y1 = std::min(248, FloorInt(y + hh) + 1);
                bool water = false;
                for (int bx = x0; bx < x1 && !water; ++bx)
                    for (int bz = z0; bz < z1 && !water; ++bz)
                        for (int by = y1 + 1; by >= y0 - 1 && !water; --by) {
                            if (by < 0 || by >= 256) continue;
                            if (cell(bx, by, bz).GetItemId() == ItemId::Flowing_Water) water = true;
                            // Only the shell of the box is scanned: away from the side faces, by
                            // jumps to y0 and the decrement takes it to y0 - 1. Without the first
                            // condition it would jump back from there forever.
                            if (by != y0 - 1 && bx != x0 && bx != x1 - 1 && bz != z0 && bz != z1 - 1) by = y0;
                        }
                if (!water)
                    for (int bx = x0; bx < x1; ++bx) {
                        const double dx = (chunkX * 16 + bx + 0.5 - x) / hw;
                        for (int bz = z0; bz < z1; ++bz) {
                            const double dz = (chunkZ * 16 + bz + 0.5 - z) / hw;
                            if (dx * dx + dz * dz >= 1) continue;
                            // Working downward meets grass before the dirt beneath it. Once the
                            // column has lost its grass, the dirt just below a carved block
                            // becomes the new grass, and the next iteration may carve that too.
                            bool grass = false;
                            for (int by = y1 - 1; by >= y0; --by) {
                                const double dy = (by + 0.5 - y) / hh;
                                // Height counts for only a sixth: at dy = 1 the horizontal part
                                // may still reach 5/6, so the walls stay steep and the box cuts
                                // off top and bottom.
                                if ((dx * dx + dz * dz) * table[static_cast<size_t>(by)] + dy * dy / 6 >= 1)
                                    continue;
                                BlockData& c = cell(bx, by, bz);
                                const ItemId id = c.GetItemId();
                                if (id == ItemId::Grass_Block) grass = true;
                                if (id == ItemId::Stone || id == ItemId::Dirt || id == ItemId::Grass_Block) {
                                    c.SetItemId(by < 10 ? ItemId::Flowing_Lava : ItemId::Air);
                                    if (grass && by > 0 && cell(bx, by - 1, bz).GetItemId() == ItemId::Dirt)
                                        cell(bx, by - 1, bz).SetItemId(ItemId::Grass_Block);
                                }
                            }
                        }
                    }
            }
        }
        // The angles use the previous step's change before it is refreshed. Pitch decays toward
        // level while yaw accumulates; yawChange stays below 8, which limits a turn to 0.4 radians
        // per step.
        pitch = pitch * 0.7f + pitchChange * 0.05f;
        yaw = yaw + yawChange * 0.05f;
        pitchChange = pitchChange * 0.8f + static_cast<float>((rs[2] - rs[3]) * rs[4] * 2);
        yawChange = yawChange * 0.5f + static_cast<float>((rs[5] - rs[6]) * rs[7] * 4);
    }
}

}  // namespace vm::gen::SphericalWorld::Morrowgen
