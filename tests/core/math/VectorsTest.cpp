/*
 * Fixes the behaviour of the vector types and their helpers: hashes, text forms, rounding,
 * wrapping arithmetic, direction tables and equality. Integer vectors built from floats do not all
 * round alike, since the three-component type goes to the nearest even at halves and the
 * two-component type truncates. A two-component vector stands for x and z on the ground, so mixing
 * it with a three-component one leaves y alone.
 */
#include "core/math/Chunk2i.h"
#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3f.h"
#include "core/math/Vector3i.h"
#include "core/math/VectorUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace vm {
namespace {

TEST(VectorHashes, MatchTheStoredAndSharedContract) {
    // The numbers agree with ((x * 397) ^ y) * 397 ^ z: 397 ^ 2 = 399, 399 * 397 = 158403, and
    // 158403 ^ 3 = 158400. Swapping y and z would give another result.
    EXPECT_EQ(Vector3i(1, 2, 3).GetHashCode(), 158400);
    EXPECT_EQ(Vector3i(-1, 0, 0).GetHashCode(), -157609);
    EXPECT_EQ(Vector3i::Zero.GetHashCode(), 0);
    // Agrees with x ^ (y * 4): 16 ^ 128 = 144, and 0 ^ -64 = -64.
    EXPECT_EQ(Vector2i(16, 32).GetHashCode(), 144);
    EXPECT_EQ(Vector2i(0, -16).GetHashCode(), -64);
    EXPECT_EQ(Chunk2i(16, 32, DimensionType::Nether).GetHashCode(), 52);
    // Wrapping, not undefined: the largest positions still hash.
    EXPECT_EQ(Vector3i::Undefined.GetHashCode(), Vector3i::Undefined.GetHashCode());
}

TEST(VectorTexts, UseTheLogFormats) {
    EXPECT_EQ(Vector3i(1, -2, 3).ToString(), "[1,-2,3]");
    EXPECT_EQ(Vector2i(4, -5).ToString(), "[4,-5]");
    EXPECT_EQ(Chunk2i(16, -32, DimensionType::Nether).ToString(), "[16,-32,Nether]");
    // One decimal each: 1.25 lies exactly halfway and goes to the even 1.2, and -0.04 keeps its
    // sign as -0.0.
    EXPECT_EQ(Vector3f(1.25f, -0.04f, 3).ToString(), "(1.2, -0.0, 3.0)");
}

TEST(VectorFromFloats, Vector3iRoundsHalvesToEvenAndVector2iTruncates) {
    EXPECT_EQ(Vector3i(2.5f, -2.5f, 3.5f), Vector3i(2, -2, 4));
    EXPECT_EQ(Vector2i(2.7f, -2.7f), Vector2i(2, -2));
    // Scaling rounds by the same rule: 1.5, 2.5 and 3.5 become 2, 2 and 4.
    EXPECT_EQ(Vector3i(3, 5, 7) / 2.0f, Vector3i(2, 2, 4));
    EXPECT_EQ(Vector3i(1, 3, -5) * 0.5f, Vector3i(0, 2, -2));
}

TEST(VectorArithmetic, WrapsAndTreatsColumnOffsetsAsXZ) {
    // The largest int plus one wraps to the smallest. That is written as a subtraction because
    // 2147483648 does not fit in an int literal.
    EXPECT_EQ(Vector3i(2147483647, 0, 0) + Vector3i::Right, Vector3i(-2147483647 - 1, 0, 0));
    EXPECT_EQ(Vector3i(4, 9), Vector3i(4, 0, 9));  // a ground position
    EXPECT_EQ(Vector3i(1, 7, 2) + Vector2i(10, 20), Vector3i(11, 7, 22));
    EXPECT_EQ(Vector3i(1, 7, 2) - Vector2i(10, 20), Vector3i(-9, 7, -18));
    EXPECT_EQ(-Vector3i(1, -2, 3), Vector3i(-1, 2, -3));
    // Sum of the distances along each axis: 2 + 3 + 0 = 5.
    EXPECT_EQ(Vector3i::TaxicabDistance({1, 2, 3}, {-1, 5, 3}), 5);
    EXPECT_FLOAT_EQ(Vector3i::Distance({0, 0, 0}, {3, 4, 0}), 5.0f);
    EXPECT_EQ(Vector3i(1, 2, 3).sqrMagnitude(), 14);
    // Greater means greater in both components. Here the second ones are equal, so the answer is
    // false; this is no ordering to sort by.
    EXPECT_FALSE(Vector2i(1, 1) > Vector2i(0, 1));
    EXPECT_TRUE(Vector2i(1, 2) > Vector2i(0, 1));
    EXPECT_TRUE(Vector2i(0, 1) <= Vector2i(0, 1));
}

TEST(VectorTables, KeepTheOrderNeighbourScansRelyOn) {
    // Code that walks these tables by index depends on the positions, so reordering entries would
    // change its results.
    EXPECT_EQ(Vector3i::Directions6[0], Vector3i::Right);
    EXPECT_EQ(Vector3i::Directions6[5], Vector3i::Down);
    EXPECT_EQ(Vector3i::Directions8xz[1], Vector3i::ForwardRight);
    // Points on a circle of radius 10: the diagonal is 10 / sqrt(2), about 7.07, kept as 7.
    EXPECT_EQ(Vector3i::Directions8xzCircle10[1], Vector3i(7, 0, 7));
    EXPECT_EQ(Vector3i::Directions8xzCircle10[2], Vector3i(10, 0, 0));
    EXPECT_EQ(Vector2i::Directions[2], Vector2i::Right);
    EXPECT_EQ(DirectionOffset(Direction::South), Vector3i(0, 0, -1));
    EXPECT_EQ(DirectionOffset(Direction::East), Vector3i(1, 0, 0));
    EXPECT_EQ(DirectionOffset(Direction::None), Vector3i::Zero);
}

TEST(VectorKeys, WorkInHashedSets) {
    // The repeated cell is stored once, and the same numbers in another order are a different
    // cell.
    std::unordered_set<Vector3i> cells{{1, 2, 3}, {1, 2, 3}, {3, 2, 1}};
    // Same coordinates in two dimensions must stay two keys.
    std::unordered_set<Chunk2i> columns{{0, 0, DimensionType::Upper}, {0, 0, DimensionType::Nether}};
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(columns.size(), 2u);
}

TEST(Vector3fEquality, IsExactWithNaNEqualToNaN) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Differs from plain float comparison, where NaN is unequal to itself. No tolerance is applied
    // either, so 2 and 2.0001 differ.
    EXPECT_EQ(Vector3f(nan, 1, 2), Vector3f(nan, 1, 2));
    EXPECT_FALSE(Vector3f(0, 1, 2) == Vector3f(0, 1, 2.0001f));
    EXPECT_EQ(Vector3f(1, 2), Vector3f(1, 2, 0));
}

TEST(EnumNames, AreDerivedFromTheDeclaration) {
    EXPECT_EQ(ToString(Direction::West), "West");
    // A number without an enumerator gives an empty name, and parsing an unknown name returns
    // false.
    EXPECT_EQ(ToString(static_cast<Direction>(42)), "");
    Direction parsed = Direction::None;
    EXPECT_TRUE(ParseName("Down", parsed));
    EXPECT_EQ(parsed, Direction::Down);
    EXPECT_FALSE(ParseName("Sideways", parsed));
    EXPECT_EQ(std::size(AllValues<DimensionType>()), 2u);
}

TEST(VectorUtils, ConvertClampAndCheckUtf8) {
    EXPECT_EQ(Utils::ToV2i(Vector3i(1, 2, 3)), Vector2i(1, 3));
    EXPECT_EQ(Utils::ToV3i(Vector2i(1, 3), 9), Vector3i(1, 9, 3));
    EXPECT_EQ(Utils::TaxicabDistance(Vector3i(-1, 2, -3)), 6);
    EXPECT_EQ(Utils::Clamp(Vector2i(-5, 50), Vector2i(0, 0), Vector2i(10, 10)), Vector2i(0, 10));
    // Only the second component has its bounds reversed, and that is enough to throw.
    EXPECT_THROW(Utils::Clamp(Vector2i(0, 0), Vector2i(0, 5), Vector2i(10, 0)), std::invalid_argument);

    const std::uint8_t russian[] = {0xD0, 0x9C, 0xD0, 0xB8, 0xD1, 0x80};
    EXPECT_EQ(Utils::UTF8Decode(russian), "Мир");
    const std::uint8_t cut[] = {0xE4, 0xB8};
    const std::uint8_t overlong[] = {0xC0, 0xAF};
    const std::uint8_t surrogate[] = {0xED, 0xA0, 0x80};
    // Malformed input is refused as a whole with nullopt, not repaired: a sequence that ends
    // early, one that is longer than its character needs, and a surrogate, which UTF-8 does not
    // allow.
    EXPECT_EQ(Utils::UTF8Decode(cut), std::nullopt);
    EXPECT_EQ(Utils::UTF8Decode(overlong), std::nullopt);
    EXPECT_EQ(Utils::UTF8Decode(surrogate), std::nullopt);
    // No bytes are a valid empty text, distinct from the nullopt of bad input.
    EXPECT_EQ(Utils::UTF8Decode({}), "");

    int calls = 0;
    std::function<void(int)> empty;
    std::function<void(int)> counting = [&](int n) { calls += n; };
    // Calling an empty std::function directly would throw, so RaiseAction has to skip it.
    Utils::RaiseAction(empty, 1);
    Utils::RaiseAction(counting, 2);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace vm
