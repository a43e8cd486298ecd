/*
 * Holds the boxes and tile ranges of the non-cube pieces and writes them into the face table that
 * the native mesh path reads. A compile-time list gives a row for each piece that departs from the
 * unit cube; SetXCfg zeroes the table, puts the unit cube into the typed records and then lays the
 * rows over them by type number. The table lives in FaceStorage and is empty until SetXCfg has
 * run, so readers come in through face_config, which makes sure of that run first.
 */
#include "blocks/mesher/BlockMap.h"

#include <vector>

namespace vm {

namespace {

using F = BlockMap::FaceType;

// Converts sixteenths of a cell to cell units: S(13) is 0.8125 and S(0.5f) is 0.03125. A division
// by 16 just shifts the exponent of a float, so these edges are exact and equal ones meet without
// a gap, which decimal values such as 0.3f do not promise.
constexpr float S(float sixteenths) {
    return sixteenths / 16.0f;
}

// One row of the list below. Its ten numbers stand in the order of the first ten fields of
// FaceConfiguration, minimum before maximum on each axis. The tile range defaults to the whole
// tile, so just the cocoa, water, lava and painting rows spell it out.
struct Piece {
    // Decides which record the row fills, so the order of the rows is free. Of two rows with the
    // same type the later one would win.
    F type;
    float x0, x1, y0, y1, z0, z1;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
};

// The pieces of the non-cube shapes before turning by the cell's facing, in cell units; x east, y up,
// z north. Types not listed (trapdoor, slab, torch and reserved records) keep the unit cube.
constexpr Piece kPieces[] = {
    {F::BedUp, 0, 1, 0, S(11), 0, 1},
    {F::BedDown, 0, 1, S(6), S(11), 0, 1},
    {F::Stairs0, 0, 1, 0, 1, S(8), 1},
    {F::Stairs1, 0, 1, 0, S(8), 0, S(8)},
    {F::DoorSouth, 0, 1, 0, 1, S(13), 1},
    {F::DoorEast, 0, S(3), 0, 1, 0, 1},
    {F::DoorNorth, 0, 1, 0, 1, 0, S(3)},
    {F::DoorWest, S(13), 1, 0, 1, 0, 1},
    {F::FenceStone0, 0.2f, 0.8f, 0, 1, 0.2f, 0.8f},
    {F::FenceStoneWest, 0, 0.2f, 0, 0.8f, 0.3f, 0.7f},
    {F::FenceStoneNorth, 0.3f, 0.7f, 0, 0.8f, 0.8f, 1},
    {F::FenceStoneEast, 0.8f, 1, 0, 0.8f, 0.3f, 0.7f},
    {F::FenceStoneSouth, 0.3f, 0.7f, 0, 0.8f, 0, 0.2f},
    {F::Fence0, 0.3f, 0.7f, 0, 1, 0.3f, 0.7f},
    {F::FenceWest0, 0, 0.3f, 0.7f, 0.9f, 0.4f, 0.6f},
    {F::FenceWest1, 0, 0.3f, 0.3f, S(8), 0.4f, 0.6f},
    {F::FenceNorth0, 0.4f, 0.6f, 0.7f, 0.9f, 0.7f, 1},
    {F::FenceNorth1, 0.4f, 0.6f, 0.3f, S(8), 0.7f, 1},
    {F::FenceEast0, 0.7f, 1, 0.7f, 0.9f, 0.4f, 0.6f},
    {F::FenceEast1, 0.7f, 1, 0.3f, S(8), 0.4f, 0.6f},
    {F::FenceSouth0, 0.4f, 0.6f, 0.7f, 0.9f, 0, 0.3f},
    {F::FenceSouth1, 0.4f, 0.6f, 0.3f, S(8), 0, 0.3f},
    // Gate pieces have no extent on one axis: the gate builder gives them the cell's width there.
    {F::FenceGate00, 0, S(2), S(4), S(15), S(8), S(8)},
    {F::FenceGate01, S(14), 1, S(4), S(15), S(8), S(8)},
    {F::FenceGate02, S(2), S(14), S(5), S(8), S(8), S(8)},
    {F::FenceGate03, S(2), S(14), S(11), S(14), S(8), S(8)},
    {F::FenceGate04, S(6), S(10), 0.464f, S(11), S(8), S(8)},
    {F::FenceGate10, 0, 0, S(4), S(15), S(8), S(10)},
    {F::FenceGate11, 0, 0, S(5), S(14), S(14), 1},
    {F::FenceGate12, 0, 0, S(5), S(8), S(10), S(14)},
    {F::FenceGate13, 0, 0, S(11), S(14), S(10), S(14)},
    {F::FenceGate14, 1, 1, S(4), S(15), S(8), S(10)},
    {F::FenceGate15, 1, 1, S(5), S(14), S(14), 1},
    {F::FenceGate16, 1, 1, S(5), S(8), S(10), S(14)},
    {F::FenceGate17, 1, 1, S(11), S(14), S(10), S(14)},
    {F::WallSignSouth, 0, 1, 0.3f, 0.9f, 0.9f, 1},
    {F::WallSignEast, 0, 0.1f, 0.3f, 0.9f, 0, 1},
    {F::WallSignNorth, 0, 1, 0.3f, 0.9f, 0, 0.1f},
    {F::WallSignWest, 0.9f, 1, 0.3f, 0.9f, 0, 1},
    {F::Sign0, 0.45f, 0.55f, 0, 0.4f, 0.45f, 0.55f},
    {F::SignSouth, 0, 1, 0.4f, 1, 0.45f, 0.55f},
    {F::SignEast, 0.45f, 0.55f, 0.4f, 1, 0, 1},
    {F::SignNorth, 0, 1, 0.4f, 1, 0.45f, 0.55f},
    {F::SignWest, 0.45f, 0.55f, 0.4f, 1, 0, 1},
    {F::BackFace, S(1), S(15), S(1), S(15), S(1), S(15)},
    {F::Cocoa0, S(6), S(10), S(6), S(12), S(11), S(15), S(12), 1, S(12), 1},
    {F::Cocoa1, S(5.5f), S(10.5f), S(3), S(12), S(10), S(15), S(11), 1, S(12), 1},
    {F::Cocoa2, S(5), S(11), S(1), S(12), S(9), S(15), S(11), 1, S(12), 1},
    {F::Water0, 0, 1, 0, 1, 0, 1, 0, 32, 16, 32},
    {F::Water1, 0, 1, 0, 1, 0, 1, 0, 32, 16, 32},
    {F::Lava0, 0, 1, 0, 1, 0, 1, 0, 32, 0, 16},
    {F::Lava1, 0, 1, 0, 1, 0, 1, 0, 32, 0, 16},
    {F::Cake, S(1), 1, 0, S(10), S(1), S(15)},
    {F::FPot00, S(5), S(11), 0, S(5), S(5), S(11)},
    {F::FPot01, S(5), S(6), S(5), S(6), S(5), S(11)},
    {F::FPot02, S(10), S(11), S(5), S(6), S(5), S(11)},
    {F::FPot03, S(6), S(10), S(5), S(6), S(5), S(6)},
    {F::FPot04, S(6), S(10), S(5), S(6), S(10), S(11)},
    {F::FPot10, S(6), S(10), S(5), 1, S(6), S(10)},
    {F::GlassPlaneH, 0, 1, 0, 1, 0.45f, 0.55f},
    {F::GlassPlaneV, 0.45f, 0.55f, 0, 1, 0, 1},
    {F::GlassPlaneS, 0.45f, 0.55f, 0, 1, S(8), 1},
    {F::GlassPlaneN, 0.45f, 0.55f, 0, 1, 0, S(8)},
    {F::GlassPlaneE, 0, S(8), 0, 1, 0.45f, 0.55f},
    {F::GlassPlaneW, S(8), 1, 0, 1, 0.45f, 0.55f},
    {F::Painting, 0, 1, 0, 1, 0, 1, 0, 2, 0, 2},
    // Item frames: a back board 1/32 thick and bars 1/16 thick, against the side opposite the facing.
    {F::ItemFrame00, S(3), S(13), S(3), S(13), S(15.5f), 1},
    {F::ItemFrame01, S(2), S(14), S(13), S(14), S(15), 1},
    {F::ItemFrame02, S(2), S(14), S(2), S(3), S(15), 1},
    {F::ItemFrame03, S(13), S(14), S(2), S(14), S(15), 1},
    {F::ItemFrame04, S(2), S(3), S(2), S(14), S(15), 1},
    {F::ItemFrame10, 0, S(0.5f), S(3), S(13), S(3), S(13)},
    {F::ItemFrame11, 0, S(1), S(13), S(14), S(2), S(14)},
    {F::ItemFrame12, 0, S(1), S(2), S(3), S(2), S(14)},
    {F::ItemFrame13, 0, S(1), S(2), S(14), S(13), S(14)},
    {F::ItemFrame14, 0, S(1), S(2), S(14), S(2), S(3)},
    {F::ItemFrame20, S(3), S(13), S(3), S(13), 0, S(0.5f)},
    {F::ItemFrame21, S(2), S(14), S(13), S(14), 0, S(1)},
    {F::ItemFrame22, S(2), S(14), S(2), S(3), 0, S(1)},
    {F::ItemFrame23, S(13), S(14), S(2), S(14), 0, S(1)},
    {F::ItemFrame24, S(2), S(3), S(2), S(14), 0, S(1)},
    {F::ItemFrame30, S(15.5f), 1, S(3), S(13), S(3), S(13)},
    {F::ItemFrame31, S(15), 1, S(13), S(14), S(2), S(14)},
    {F::ItemFrame32, S(15), 1, S(2), S(3), S(2), S(14)},
    {F::ItemFrame33, S(15), 1, S(2), S(14), S(13), S(14)},
    {F::ItemFrame34, S(15), 1, S(2), S(14), S(2), S(3)},
    {F::Anvil00, 0, 1, 0, S(1), S(4), S(12)},
    {F::Anvil01, S(1), S(15), 0, S(1), S(3), S(4)},
    {F::Anvil02, S(1), S(15), 0, S(1), S(12), S(13)},
    {F::Anvil03, S(1), S(15), S(1), S(4), S(4), S(12)},
    {F::Anvil04, S(4), S(12), S(4), S(5), S(5), S(12)},
    {F::Anvil05, S(6), S(10), S(5), S(10), S(5), S(12)},
    {F::Anvil06, S(2), S(14), S(10), 1, S(4), S(12)},
    {F::Anvil07, S(14), 1, S(11), S(15), S(4), S(12)},
    {F::Anvil08, 0, S(2), S(11), S(15), S(4), S(12)},
    {F::Anvil09, S(3), S(13), S(11), S(15), S(3), S(4)},
    {F::Anvil10, S(3), S(13), S(11), S(15), S(12), S(13)},
};

}  // namespace

// A local static is created on the first call, so it does not depend on the order in which global
// objects of other source files are set up. The reference is writable: SetXCfg fills the vector
// through it, and face_config takes its span from the same vector.
std::vector<BlockMap::FaceConfiguration>& BlockMap::FaceStorage() {
    static std::vector<FaceConfiguration> faces;
    return faces;
}

// Rebuilds the table from scratch, so a second run gives the same values. It writes without a lock
// and must not run while another thread reads the table; the static in Built gives that order.
void BlockMap::SetXCfg() {
    std::vector<FaceConfiguration>& faces = FaceStorage();
    // Sets the full size first, since the writes below index the vector and do not grow it.
    faces.assign(kFaceCount, FaceConfiguration{});
    const FaceConfiguration unit{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0.5f, 0.5f};
    // COUNT is 107, so records 0 to 106 get the unit cube and 107 to 170 stay zero. This must come
    // before the rows are laid over, or it would wipe them out.
    for (int i = 0; i < static_cast<int>(F::COUNT); ++i) faces[i] = unit;
    for (const Piece& p : kPieces) {
        // The values are matched by position, so a field added to or moved in FaceConfiguration
        // has to be followed here. The last two, mid_u and mid_v, are 0.5 whatever tile range the
        // row gives. BedUp, for example, gets the height range 0 to 0.6875 and the tile range 0 to
        // 1.
        faces[static_cast<int>(p.type)] = {p.x0, p.x1, p.y0, p.y1, p.z0, p.z1,
                                           p.u0, p.u1, p.v0, p.v1, 0.5f, 0.5f};
    }
}

}  // namespace vm
