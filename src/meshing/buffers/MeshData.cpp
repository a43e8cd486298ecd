/*
 * Keeps the index lists and lifetime of a block mesh in order and turns cell data into sub-mesh
 * numbers, box extents and directions. A face is written vertices first: the quad methods index
 * the last four vertices in the list, so they must run before any further vertex is appended. The
 * sub-mesh number chosen for a cell's face selects the index list that the quad goes into. The
 * direction and box helpers are pure mappings that touch no buffer.
 */
#include "meshing/buffers/MeshData.h"

#include "meshing/chunklets/BlockMeshTable.h"
#include "world/BlockHelper.h"

namespace vm {

// Blocks is set from the start because Table() dereferences it unchecked; whoever repoints it must
// supply a table that outlives its use here.
MeshData::MeshData() : Blocks(&BlockMeshTable::Game()) {}

std::size_t MeshData::IndexCount() const {
    std::size_t n = 0;
    for (const auto& list : _triangles) n += list.size();
    // An unset flat array counts as zero, so the sum holds whichever of the two storages was
    // filled.
    for (const auto& array : a_triangles) n += array ? array->size() : 0;
    return n;
}

void MeshData::Clear() {
    _vertices.clear();
    _colors.clear();
    _uv.clear();
    for (auto& list : _triangles) list.clear();
    // VertexCount prefers the flat positions whenever they are set, so leftovers would hide the
    // lists of the next mesh.
    a_verticies.reset();
    a_colors.reset();
    a_t_coords.reset();
    for (auto& array : a_triangles) array.reset();
}

void MeshData::AddQuadTriangles(bool invNormal, int subMeshId) {
    const auto n = static_cast<std::uint32_t>(_vertices.size());
    // The indices are unsigned, so n - 4 would wrap to a huge value with fewer than four vertices.
    if (n < 4) return;
    if (subMeshId < 0 || subMeshId >= SubMeshCount) subMeshId = Opaque;
    auto& list = _triangles[subMeshId];
    if (invNormal) {
        list.insert(list.end(), {n - 4, n - 2, n - 3, n - 4, n - 1, n - 2});
    } else {
        // With 8 vertices this appends 4, 5, 6 and 4, 6, 7; the inverted order 4, 6, 5 and 4, 7, 6
        // reverses the winding.
        list.insert(list.end(), {n - 4, n - 3, n - 2, n - 4, n - 2, n - 1});
    }
}

void MeshData::AddQuadTrianglesSwaped(bool invNormal, int subMeshId) {
    const auto n = static_cast<std::uint32_t>(_vertices.size());
    if (n < 4) return;
    if (subMeshId < 0 || subMeshId >= SubMeshCount) subMeshId = Opaque;
    auto& list = _triangles[subMeshId];
    if (invNormal) {
        list.insert(list.end(), {n - 3, n - 1, n - 2, n - 3, n - 4, n - 1});
    } else {
        // With 8 vertices this gives 5, 6, 7 and 5, 7, 4, sharing the edge 5-7 with the winding
        // unchanged.
        list.insert(list.end(), {n - 3, n - 2, n - 1, n - 3, n - 1, n - 4});
    }
}

int MeshData::GetSubmeshId(BlockData blockData, Direction direction) const {
    // Tested first, so a blueprint of a liquid never reaches the flowing step below.
    if (blockData.IsBlueprint()) return BlueprintSubmeshId;
    int id = Table().Of(blockData).SubMeshId;
    const ItemId visible = blockData.GetItemId();
    if ((visible == ItemId::Flowing_Water || visible == ItemId::Flowing_Lava) &&
        !(direction == Direction::Up && blockData.AdditionalData() == 0)) {
        ++id;  // the flowing variant
    }
    return id < SubMeshCount ? id : Opaque;
}

MeshBorders MeshData::RotateMeshBorders(MeshBorders b, Direction faceDirection) {
    // The turns read b and write r, since swapping axes in place would read values already
    // replaced.
    MeshBorders r = b;
    r.Inited = true;
    switch (faceDirection) {
        case Direction::South:
            break;
        case Direction::East:
            // Mirroring swaps the ends, so 1 - Max becomes the new Min and Min <= Max holds. X 0
            // to 0.25 with Z 0 to 1 becomes X 0 to 1 with Z 0 to 0.25.
            r.MinX = 1 - b.MaxZ;
            r.MaxX = 1 - b.MinZ;
            r.MinZ = b.MinX;
            r.MaxZ = b.MaxX;
            break;
        case Direction::North:
            r.MinX = 1 - b.MaxX;
            r.MaxX = 1 - b.MinX;
            r.MinZ = 1 - b.MaxZ;
            r.MaxZ = 1 - b.MinZ;
            break;
        case Direction::West:
            r.MinX = b.MinZ;
            r.MaxX = b.MaxZ;
            r.MinZ = 1 - b.MaxX;
            r.MaxZ = 1 - b.MinX;
            break;
        default:
            r.MinX = 0;
            r.MaxX = 1;
            r.MinZ = 0;
            r.MaxZ = 1;
            break;
    }
    return r;
}

ExtendedDirection MeshData::DirectionToDirection(Direction direction) {
    switch (direction) {
        case Direction::South:
            return ExtendedDirection::South;
        case Direction::East:
            return ExtendedDirection::East;
        case Direction::North:
            return ExtendedDirection::North;
        case Direction::West:
            return ExtendedDirection::West;
        case Direction::Up:
            return ExtendedDirection::Up;
        case Direction::Down:
            return ExtendedDirection::Down;
        case Direction::Default:
            return ExtendedDirection::Default;
        case Direction::None:
            return ExtendedDirection::None;
    }
    // Reached only by a value cast from outside the enumerators.
    return ExtendedDirection::South;
}

ExtendedDirection MeshData::WaterDirectionToDirection(std::uint8_t waterDirection) {
    // Flow bits: South 1, East 2, North 4, West 8. A byte from a file or a peer may name no flow;
    // its surface is then drawn unturned rather than ending the chunklet's mesh.
    switch (waterDirection) {
        case 2:
            return ExtendedDirection::East;
        case 3:
            return ExtendedDirection::SE;
        case 4:
            return ExtendedDirection::North;
        case 6:
            return ExtendedDirection::NE;
        case 8:
            return ExtendedDirection::West;
        case 9:
            return ExtendedDirection::SW;
        case 12:
            return ExtendedDirection::NW;
        default:
            // Takes plain South (1) as well as opposing bits such as 5, South with North.
            return ExtendedDirection::South;
    }
}

Direction MeshData::GetDirectionFromData(int data) {
    for (Direction d : {Direction::East, Direction::North, Direction::South, Direction::West}) {
        // A direction is present exactly when removing it changes the value.
        if (BlockHelper::RemoveDirectionFromByte(data, d) != data) return d;
    }
    return Direction::South;
}

}  // namespace vm
