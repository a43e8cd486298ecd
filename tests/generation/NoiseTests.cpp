/*
 * Pins exact results and edge cases of the noise code, so that a change in its arithmetic shows up
 * as a failing number. The checks climb from the bottom: hashes and the floor choose lattice
 * corners, corner values are blended into value and gradient noise, and modules and XML chains are
 * built on top. Several expected values are rebuilt from lower-level functions pinned by earlier
 * tests, so when many tests fail together, the earliest failure is the one to read first. The
 * tests share no state with one another.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "generation/SeededRandom.h"
#include "generation/noise/Cellular.h"
#include "generation/noise/Combiners.h"
#include "generation/noise/Fractal.h"
#include "generation/noise/Mapping.h"
#include "generation/noise/Noise.h"
#include "generation/noise/SimpleModules.h"
#include "generation/noise/XmlChain.h"

namespace vm::gen::Quarnwick::Velmoral {

TEST(NoiseHashes, LatticeHashesGiveTheKnownBytes) {
    EXPECT_EQ(HashCoordinates(0, 0, 0), 215u);
    EXPECT_EQ(HashCoordinates(0, 0, 1), 135u);
    EXPECT_EQ(HashCoordinates(1, 2, 3), 196u);
    EXPECT_EQ(HashCoordinates(1, 2, 3, 4), 218u);
    EXPECT_EQ(HashCoordinates(0, 0, 0, 0, 0, 0, 0), 12u);
    EXPECT_EQ(HashCoordinates(1.0, 2.0, 3), 155u);
    EXPECT_EQ(HashCoordinates(0.0, 0.0, 0), 177u);
    // The bytes of the double are hashed, so negative zero is a different point.
    EXPECT_EQ(HashCoordinates(-0.0, 0.0, 0), 27u);
    const uint8_t a = 'a';
    EXPECT_EQ(FNV32Buffer(&a, 1), 0xe40c292cu);
    EXPECT_EQ(HashCoordinatesMy(1, 2, 3, 4, 5), 165u);
    // One byte has only 256 values, so two different points may well share a hash, as (1, 2, 3, 4,
    // 5) does with (3, 4, 5, 6, 7) here.
    EXPECT_EQ(HashCoordinatesMy(3, 4, 5, 6, 7), 165u);
    EXPECT_EQ(XORFoldHash(FNV32BufferMy(1, 2, 3, 4, 5)), 165u);
    // The array forms hash the byte image of their elements: the same bytes, the same hash.
    const int32_t ints[3] = {1, 2, 3};
    EXPECT_EQ(XORFoldHash(FNV32Buffer(ints, 12)), HashCoordinates(1, 2, 3));
    const double doubles[4] = {1.0, 2.0, 3.0, 4.0};
    // The last argument is written as the integer 4 but enters the hash as the double 4.0, which
    // is why the result equals the hash of four doubles, 4 x 8 = 32 bytes.
    EXPECT_EQ(XORFoldHash(FNV1A_3d(1.0, 2.0, 3.0, 4)), HashCoordinates(1.0, 2.0, 3.0, 4));
    EXPECT_EQ(FNV1A_3d(1.0, 2.0, 3.0, 4), FNV32Buffer(doubles, 32));
    EXPECT_NE(FNV32Buffer(doubles, 31), FNV32Buffer(doubles, 32));
}

// Positive input has its fraction cut; zero and negative input is cut and then lowered by one, so
// 2.0 stays 2 while 0.0 gives -1 and -2.0 gives -3. At such points the offset inside the cell is
// 1, not 0. Huge values and NaN need fixed answers because a plain cast of a double outside the
// range of int is undefined in C++.
TEST(NoiseHashes, FastFloorStepsDownAtWholeNumbersAndNeverOverflows) {
    EXPECT_EQ(FastFloor(0.0), -1);
    EXPECT_EQ(FastFloor(-2.0), -3);
    EXPECT_EQ(FastFloor(-0.5), -1);
    EXPECT_EQ(FastFloor(2.0), 2);
    EXPECT_EQ(FastFloor(1e300), INT_MAX);
    EXPECT_EQ(FastFloor(-1e300), INT_MIN);
    EXPECT_EQ(FastFloor(std::nan("")), -1);
}

TEST(NoiseLattice, CornersAndWhiteNoiseReadTheirTables) {
    // Corner (0, 0) with seed 0 hashes to 215, and the byte is spread over -1..1, giving about
    // 0.686. The position 0.7, 0.2 has no part in the expected value.
    EXPECT_DOUBLE_EQ(InternalValueNoise(0.7, 0.2, 0, 0, 0), 215 / 255.0 * 2 - 1);
    // Row 215 of the 2-D gradients is (-1, 0); the offset from the corner is dotted with it.
    EXPECT_DOUBLE_EQ(InternalGradientNoise(0.25, 0.5, 0, 0, 0), -0.25);
    EXPECT_NEAR(WhiteNoise(0.5, 0.25, 0, QuinticInterpolation), 0.84127, 1e-9);
    // Without a curve the lattice noise takes its lower corner, which at 0.0 is corner -1.
    EXPECT_DOUBLE_EQ(ValueNoise(0.0, 0.5, 0, NoInterpolation), ValueNoise(-0.5, 0.5, 0, NoInterpolation));
    EXPECT_DOUBLE_EQ(ValueNoise(3.0, 0.5, 0, NoInterpolation), ValueNoise(3.5, 0.5, 0, NoInterpolation));
    // At 0.0 the cell is -1 with offset 1; just above, it is 0 with an offset near 0. Both must
    // land on the value of corner 0, or the noise would jump there.
    EXPECT_NEAR(ValueNoise(0.0, 0.0, 0, QuinticInterpolation),
                ValueNoise(1e-9, 1e-9, 0, QuinticInterpolation), 1e-6);
    EXPECT_DOUBLE_EQ(
        GradientValueNoise(0.3, 0.7, 5, QuinticInterpolation),
        ValueNoise(0.3, 0.7, 5, QuinticInterpolation) + GradientNoise(0.3, 0.7, 5, QuinticInterpolation));
    EXPECT_DOUBLE_EQ(SimplexNoise(0.1, 0.2, 0.3, 0.4, 1, nullptr),
                     SimplexNoise(0.1, 0.2, 0.3, 0.4, 99, nullptr));
    EXPECT_NE(SimplexNoise(0.1, 0.2, 1, nullptr), SimplexNoise(0.1, 0.2, 2, nullptr));
    EXPECT_DOUBLE_EQ(Utilities::Gain(0.3, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(Utilities::Bias(0.5, 0.37), 0.37);
}

TEST(NoiseLattice, BlendsWeighEveryCornerOfTheCell) {
    // Halfway along every axis with a straight curve, a lattice noise is the mean of its cell's corners.
    const double p[6] = {0.5, 1.5, -0.5, 2.5, 3.5, -1.5};
    int32_t c0[6];
    // The lower corners come out as 0, 1, -1, 2, 3, -2. Bit a of m then picks the lower or upper
    // corner on axis a: m = 5 raises axes 0 and 2.
    for (int a = 0; a < 6; ++a) c0[a] = FastFloor(p[a]);
    double sum4 = 0, sum6 = 0;
    for (int m = 0; m < 64; ++m) {
        int32_t c[6];
        for (int a = 0; a < 6; ++a) c[a] = c0[a] + ((m >> a) & 1);
        sum6 +=
            InternalGradientNoise(p[0], p[1], p[2], p[3], p[4], p[5], c[0], c[1], c[2], c[3], c[4], c[5], 7);
        // Below 16 the bits for axes 4 and 5 are zero, so the 16 corners of the four-axis cell are
        // each added once.
        if (m < 16) sum4 += InternalValueNoise(p[0], p[1], p[2], p[3], c[0], c[1], c[2], c[3], 7);
    }
    EXPECT_NEAR(GradientNoise(p[0], p[1], p[2], p[3], p[4], p[5], 7, LinearInterpolation), sum6 / 64, 1e-12);
    EXPECT_NEAR(ValueNoise(p[0], p[1], p[2], p[3], 7, LinearInterpolation), sum4 / 16, 1e-12);
    // X blends two corners along x alone.
    const WorkerNoise2 corner = InternalValueNoise;
    EXPECT_DOUBLE_EQ(interpolate_X_2(0.25, 0, 0.25, 0, 1, 0, 3, corner),
                     Lerp(0.25, InternalValueNoise(0, 0, 0, 0, 3), InternalValueNoise(0, 0, 1, 0, 3)));
}

TEST(SeededRandomSource, SameSeedSameDrawsAndASeedEqualsItsNegation) {
    SeededRandom a(12345), b(12345), c(-12345);
    for (int i = 0; i < 100; ++i) {
        const double v = a.NextDouble();
        EXPECT_EQ(v, b.NextDouble());
        EXPECT_EQ(v, c.NextDouble());
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    // A range of one value consumes no draw.
    SeededRandom d(7), e(7);
    // d and e share a seed. If this call had used up a draw, d would be one step ahead of e in the
    // next comparison.
    EXPECT_EQ(d.Next(5, 6), 5);
    EXPECT_EQ(d.Next(0, 100), e.Next(0, 100));
    EXPECT_THROW(d.Next(3, 2), std::out_of_range);
}

TEST(NoiseModules, FractalSeedsEveryOctaveWithWrappingSteps) {
    ImplicitFractal f(FractalType::Multi, BasisType::Simplex, InterpolationType::Quintic);
    EXPECT_EQ(f.Octaves(), 8);
    f.SetOctaves(25);
    EXPECT_EQ(f.Octaves(), 19);
    f.SetSeed(5);
    // Each basis gets the seed plus 300 times its index: 5 + 19 * 300 = 5705. With INT_MAX the
    // first step wraps to -2147483349, hence the check for a negative seed below.
    EXPECT_EQ(f.GetBasis(19)->Seed(), 5705);
    f.SetSeed(INT_MAX);
    EXPECT_LT(f.GetBasis(1)->Seed(), 0);
    EXPECT_EQ(f.GetBasis(20), nullptr);
    ImplicitFractal g(FractalType::Multi, BasisType::Simplex, InterpolationType::Quintic);
    g.SetOctaves(19);
    g.SetSeed(INT_MAX);
    EXPECT_DOUBLE_EQ(f.Get(0.1, 0.2, 0.3, 0.4), g.Get(0.1, 0.2, 0.3, 0.4));
}

TEST(NoiseModules, SimpleModulesOnTheirDefaults) {
    // A floor made without a source is the floor of 0; given one, it floors it.
    EXPECT_EQ(ImplicitFloor().Get(3.5, -2.0), 0.0);
    EXPECT_EQ(ImplicitFloor(-2.5).Get(0, 0, 0), -3.0);
    // Tiers 0 with smoothing counts -1 steps: 0.3 lies between 1 and 0, blended at 0.7.
    EXPECT_NEAR(ImplicitTiers(0.3).Get(0, 0), 1 - Utilities::QuinticBlend(0.7), 1e-12);
    // Without smoothing the value is floored to a step: 0.3 * 4 = 1.2 becomes step 1, and 1 / 4 =
    // 0.25.
    for (const auto& [in, out] :
         std::vector<std::pair<double, double>>{{0, 0}, {0.3, 0.25}, {0.5, 0.5}, {0.99, 0.75}})
        EXPECT_DOUBLE_EQ(ImplicitTiers(in, 4, false).Get(0, 0), out) << in;
    // Smoothing counts one step fewer than the tiers, so one tier leaves zero steps and the
    // division gives NaN.
    EXPECT_TRUE(std::isnan(ImplicitTiers(0.3, 1, true).Get(0, 0)));
    ImplicitSphere sphere;
    EXPECT_DOUBLE_EQ(sphere.Get(0, 0, 0), 1.0);
    EXPECT_NEAR(sphere.Get(0.3, 0.4), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(sphere.Get(1.0, 1.0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(ImplicitBlend(0.0, 2.0, 4.0).Get(0, 0), 3.0);  // two dimensions map -1..1 on low..high
    EXPECT_DOUBLE_EQ(ImplicitBlend(0.0, 2.0, 4.0).Get(0, 0, 0), 2.0);
    EXPECT_TRUE(std::signbit(ImplicitInvert(0.0).Get(1, 2)));
    EXPECT_TRUE(std::isnan(ImplicitGradient(0, 0, 0, 0).Get(1, 2)));  // start and end coincide
}

TEST(NoiseModules, CombinerHoldsEachSourceOnceAndMinNeedsOne) {
    auto m = std::make_shared<ImplicitConstant>(0.25);
    ImplicitCombiner add(CombinerType::Add);
    add.AddSource(m);
    add.AddSource(m);
    EXPECT_DOUBLE_EQ(add.Get(0, 0), 0.25);
    ImplicitCombiner product(CombinerType::Multiply);
    EXPECT_DOUBLE_EQ(product.Get(1, 2), 1.0);
    ImplicitCombiner min(CombinerType::Min);
    EXPECT_THROW(min.Get(1, 2), std::logic_error);
}

TEST(NoiseModules, AutoCorrectMapsTheSampledRangeAndCutsBeyondIt) {
    // A ramp of x over the sampled square [-2, 2) maps onto [0, 1].
    auto ramp = std::make_shared<ImplicitGradient>(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ImplicitAutoCorrect corrected(ramp, 0, 1, 42);
    EXPECT_NEAR(corrected.Get(0.0, 0.0), 0.5, 0.01);
    // Unclamped, 5.0 would map to about (5 + 2) / 4 = 1.75, so it is cut to 1; -5.0 is cut to 0 in
    // the same way.
    EXPECT_DOUBLE_EQ(corrected.Get(5.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(corrected.Get(-5.0, 0.0), 0.0);
}

TEST(NoiseModules, ClimateModuleFlattensHotDryLand) {
    struct Case {
        double heat, moisture, b, expected;
    };
    const Case cases[] = {{0.9, 0.1, 0.9, -1.0},
                          {0.1, 0.9, 1.0, -0.5},
                          {0.5, 0.5, 1.0, -0.65},
                          {0.8, 0.1, 1.0, -0.65},
                          {0.9, 0.9, 1.0, -0.65}};
    for (const Case& c : cases) {
        ImplicitVMark v(0.0, c.b, c.heat, c.moisture);
        EXPECT_NEAR(v.Get(0, 0, 0, 0), c.expected, 1e-12) << c.heat << " " << c.moisture;
    }
    EXPECT_DOUBLE_EQ(ImplicitGradient().Get(0.4, 0.8), 0.6);
}

}  // namespace vm::gen::Quarnwick::Velmoral

namespace vm::gen::Quarnwick::Velmoral {

TEST(CellularNoise, FindsFourSortedDistancesAndCachesTheLastQuery) {
    auto generator = std::make_shared<CellularGenerator>();
    const double p[3] = {0.3, 1.7, -2.2};
    const auto& c = generator->Get(p, 3);
    for (int i = 0; i < 3; ++i) EXPECT_LE(c.F[i], c.F[i + 1]);
    EXPECT_LT(c.F[3], 99999.0);
    EXPECT_EQ(&generator->Get(p, 3), &c);
    ImplicitCellular module(generator);
    // The coefficients start at zero, so the module gives 0 until one is set. The module is asked
    // for the same point as before because c refers to the result held by the generator.
    EXPECT_DOUBLE_EQ(module.Get(0.3, 1.7, -2.2), 0.0);
    module.Coefficients = {1, 0, 0, 0};
    EXPECT_DOUBLE_EQ(module.Get(0.3, 1.7, -2.2), c.F[0]);
    EXPECT_THROW(ImplicitCellular(nullptr), std::invalid_argument);
}

TEST(AreaMapping, SamplesTheAreaAndWrapsChosenAxes) {
    auto ramp = std::make_shared<ImplicitGradient>(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Grid2 grid{4, 4, std::vector<double>(16)};
    Mapping::Map2DNoZ(MappingMode::SeamlessNone, grid, *ramp, MappingRanges{});
    EXPECT_DOUBLE_EQ(grid.At(0, 0), -1.0);
    // Four cells over -1..1 are 0.5 apart and start at the low edge, so cell 3 samples -1 + 3 *
    // 0.5 = 0.5 and the high edge is not sampled.
    EXPECT_DOUBLE_EQ(grid.At(3, 3), 0.5);
    Mapping::Map2DNoZ(MappingMode::SeamlessX, grid, *ramp, MappingRanges{});
    // The wrapped axis becomes a circle whose circumference is the range 2, so its radius is 1 /
    // pi. The first cell sits at -1 + 1 / pi, about -0.6817.
    EXPECT_NEAR(grid.At(0, 0), -0.6816901138162093, 1e-12);
    Mapping::Map2DNoZ(MappingMode::SeamlessZ, grid, *ramp, MappingRanges{});
    EXPECT_DOUBLE_EQ(grid.At(2, 1), 0.0);
}

TEST(ModuleChains, BuildGraphsFromXmlAndRefuseWhatTheyCannotBuild) {
    auto chain = ImplicitXmlChain::FromString(
        "<noise><module name='f' type='fractal' fractal='FBM' basis='simplex' interpolation='quintic' "
        "octaves='40'/>"
        "<module name='0.5' type='constant' value='0.25'/>"
        "<module name='s' type='scale_offset' source='f' scale='0.5' offset='1,000.5'/>"
        "<module name='c' type='combiner' combiner_type='add'><source>s</source><source>0.5</source></module>"
        "<chain source='c'/></noise>");
    EXPECT_EQ(chain->Modules().size(), 4u);
    EXPECT_EQ(std::dynamic_pointer_cast<ImplicitFractal>(chain->Modules().at("f"))->Octaves(), 19);
    // The comma in '1,000.5' is read as a thousands separator. Read as a decimal or cut at the
    // comma, the offset would leave the sum far below 1000.
    const double v = chain->Get(0.1, 0.2);
    EXPECT_GT(v, 1000.0);
    auto bias = ImplicitXmlChain::FromString(
        "<m><module name='b' type='bias' source='0.5' low='0.25'/><chain source='b'/></m>");
    // No module is named 0.5 in this chain, so the source is taken as the constant 0.5, while low
    // becomes the first argument of Bias.
    EXPECT_DOUBLE_EQ(bias->Get(0, 0), Utilities::Bias(0.25, 0.5));
    EXPECT_THROW(
        ImplicitXmlChain::FromString("<m><module name='a' type='cos' source='1'/><chain source='a'/></m>"),
        NotImplementedModule);
    EXPECT_THROW(ImplicitXmlChain::FromString("<m><module name='a' type='clamp'/><chain source='a'/></m>"),
                 std::logic_error);
    // std::invalid_argument derives from std::logic_error, so this check accepts either type,
    // while the checks for invalid_argument are the stricter ones.
    EXPECT_THROW(ImplicitXmlChain::FromString("<m><module type='cos'/></m>"), std::logic_error);  // no chain
    EXPECT_THROW(ImplicitXmlChain::FromString("<m><module"), std::invalid_argument);
    // A count of octaves is a whole number.
    EXPECT_THROW(
        ImplicitXmlChain::FromString("<m><module name='f' type='fractal' fractal='fbm' basis='value' "
                                     "interpolation='none' octaves='2.5'/><chain source='f'/></m>"),
        std::invalid_argument);
}

}  // namespace vm::gen::Quarnwick::Velmoral
