#pragma once

#include <cstdint>

#include "core/math/Direction.h"
#include "meshing/chunklets/ChunkletNeighbourhood.h"

namespace vm {

/// The block and sky intensity (0 to 255) of one face corner; a vertex colour carries them as
/// green and blue.
struct LightRR {
    std::uint8_t Block = 0;
    std::uint8_t Sky = 0;
};

/// Turns light levels into face-corner intensities with the world's light curve and the face's
/// shade. Pure functions over constant tables; any thread.
namespace CornerLight {

/// Shade of a face direction: Up 255, South/North 220, East/West 190, Down 95, others 240.
std::uint8_t Luminance(Direction d);

/// The light of one corner of face `dir` of cell (x, y, z) (chunk-local x, z, column y) whose own
/// light byte is `origin`. `p1` and `p2` are the horizontal offsets naming the corner of a top face.
/// With no neighbourhood or in simple mode it is the face shade alone.
LightRR Intensity(const ChunkletNeighbourhood* around, bool simple, std::uint8_t origin, Direction dir, int x,
                  int y, int z, int p1x, int p1z, int p2x, int p2z);

/// The four corners (p1, p2), (p2, p3), (p3, p4), (p4, p1) of a top face at once, reading the
/// nine cells above only once; the same values as Intensity for each corner. Offsets lie in -1..1.
void TopCorners(const ChunkletNeighbourhood& around, std::uint8_t origin, int x, int y, int z,
                const int (&px)[4], const int (&pz)[4], LightRR (&out)[4]);

}  // namespace CornerLight

}  // namespace vm
