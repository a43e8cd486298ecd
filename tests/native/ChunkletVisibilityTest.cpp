/*
 * Tests the two steps that decide which chunklets can be seen. ComputeMask turns 4096 cells into
 * bits that say which pairs of faces are joined by open space. ChunkletVisibilityFilter then walks
 * a grid of such masks outwards from the camera's chunklet, passing only between joined faces, and
 * marks what it reaches in the masks themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "native/ChunkletVisibility.h"

namespace vm {
namespace {

using namespace ChunkletVisibility;

// Cells lie with z running fastest, then x, then y: x 1, y 2, z 3 goes to 3 + 16 + 512 = 531.
// ComputeMask relies on this order.
std::array<uint8_t, 4096> Cells(bool (*opaque)(int x, int y, int z)) {
    std::array<uint8_t, 4096> cells{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (int z = 0; z < 16; ++z) cells[z + 16 * x + 256 * y] = opaque(x, y, z);
        }
    }
    return cells;
}

uint32_t Mask(bool (*opaque)(int, int, int)) {
    // The array needs a name, since the span only points into it and does not keep it alive.
    const auto cells = Cells(opaque);
    return ComputeMask(std::span<const uint8_t, 4096>(cells));
}

TEST(ChunkletVisibilityTest, MaskPairsTheFacesThatOneOpenRegionTouches) {
    EXPECT_EQ(Mask([](int, int, int) { return false; }), kOpenMask);
    EXPECT_EQ(Mask([](int, int, int) { return true; }), 0u);

    // A wall across z = 8 splits the chunklet into a southern and a northern half.
    const uint32_t wall = Mask([](int, int, int z) { return z == 8; });
    EXPECT_FALSE(wall & (1u << PairBit(Back, Front)));
    EXPECT_TRUE(wall & (1u << PairBit(Back, Left)));
    EXPECT_TRUE(wall & (1u << PairBit(Front, Top)));
    // Left and right are still joined, because each half reaches both of them.
    EXPECT_TRUE(wall & (1u << PairBit(Left, Right)));
    // A face paired with itself means that some open cell touches it.
    EXPECT_TRUE(wall & (1u << PairBit(Back, Back)));

    // One air cell in a corner touches three faces.
    const uint32_t pocket = Mask([](int x, int y, int z) { return !(x == 0 && y == 0 && z == 0); });
    // The cell at x, y and z 0 touches Left, Bottom and Back: three bits for the faces themselves
    // and three for their pairs.
    EXPECT_EQ(pocket, (1u << PairBit(Back, Back)) | (1u << PairBit(Left, Left)) |
                          (1u << PairBit(Bottom, Bottom)) | (1u << PairBit(Back, Left)) |
                          (1u << PairBit(Back, Bottom)) | (1u << PairBit(Left, Bottom)));
    // Six faces give 21 unordered pairs, each face with itself included, so the bits run from 0 to
    // 20 and leave the top of the word free.
    EXPECT_EQ(PairBit(Top, Top), 20);
    EXPECT_EQ(PairBit(Front, Back), 1);
}

struct Grid {
    static constexpr int kSize = 13;
    std::vector<int32_t> masks = std::vector<int32_t>(kSize * kSize * 8, static_cast<int32_t>(kOpenMask));
    // Eight layers of one column lie together: the centre, column 6, 6 at layer 4, is at (6 * 13 +
    // 6) * 8 + 4 = 676.
    int32_t& At(int cx, int cz, int k) { return masks[(cx * kSize + cz) * 8 + k]; }
    bool Visible(int cx, int cz, int k) { return static_cast<uint32_t>(At(cx, cz, k)) & kVisibleBit; }
    void Filter(int start) { ChunkletVisibilityFilter(masks.data(), kSize, start); }
};

TEST(ChunkletVisibilityTest, AnOpenWorldIsSeenWhole) {
    Grid g;
    g.Filter(4);
    // A seen chunklet has the top bit of its signed word set, so its mask reads as negative.
    for (int i = 0; i < Grid::kSize * Grid::kSize * 8; ++i) EXPECT_TRUE(g.masks[i] < 0) << i;
}

TEST(ChunkletVisibilityTest, WhatLiesBehindClosedChunkletsIsCut) {
    Grid g;
    // The camera's chunklet is wrapped in solid chunklets: those are seen, nothing beyond them is.
    for (int cx = 5; cx <= 7; ++cx) {
        for (int cz = 5; cz <= 7; ++cz) {
            for (int k = 3; k <= 5; ++k) g.At(cx, cz, k) = 0;
        }
    }
    // The loop above closed the camera's own chunklet too; it is opened again so that the walk can
    // leave it.
    g.At(6, 6, 4) = static_cast<int32_t>(kOpenMask);
    g.Filter(4);
    EXPECT_TRUE(g.Visible(7, 6, 4));
    EXPECT_TRUE(g.Visible(6, 6, 5));
    EXPECT_FALSE(g.Visible(8, 6, 4));
    EXPECT_FALSE(g.Visible(0, 0, 0));
    EXPECT_FALSE(g.Visible(7, 7, 5));  // a corner of the shell is not next to the camera's chunklet
    int shown = 0;
    for (int32_t m : g.masks) shown += m < 0;
    // The camera's chunklet and its six face neighbours; the other twenty of the shell touch it
    // only by an edge or a corner.
    EXPECT_EQ(shown, 7);
}

TEST(ChunkletVisibilityTest, ALineOfOpenChunkletsIsNeverHidden) {
    Grid g;
    for (int32_t& m : g.masks) m = 0;
    // A straight tunnel east and a bent one: east, then north.
    const uint32_t eastWest = (1u << PairBit(Left, Right));
    const uint32_t bend = (1u << PairBit(Left, Front));
    const uint32_t northSouth = (1u << PairBit(Back, Front));
    g.At(6, 6, 2) = static_cast<int32_t>(kOpenMask);
    for (int cx = 7; cx < 12; ++cx) g.At(cx, 6, 2) = static_cast<int32_t>(eastWest);
    // Entered from the west through Left, this chunklet leads on only through Front, towards
    // higher cz.
    g.At(12, 6, 2) = static_cast<int32_t>(bend);
    for (int cz = 7; cz < 13; ++cz) g.At(12, cz, 2) = static_cast<int32_t>(northSouth);
    g.Filter(2);
    for (int cx = 7; cx <= 12; ++cx) EXPECT_TRUE(g.Visible(cx, 6, 2)) << cx;
    for (int cz = 7; cz < 13; ++cz) EXPECT_TRUE(g.Visible(12, cz, 2)) << cz;
    // Both open neighbours, 11, 6 and 12, 6 further on, lead past it: the first joins only Left
    // and Right.
    EXPECT_FALSE(g.Visible(11, 7, 2));  // beside the tunnel, behind its closed walls
}

}  // namespace
}  // namespace vm
