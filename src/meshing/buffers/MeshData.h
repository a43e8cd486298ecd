#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "core/pool/ObjectPool.h"
#include "meshing/chunklets/MeshBorders.h"

namespace vm {

class Block;
class BlockMeshTable;
class ChunkletNeighbourhood;
struct LiquidNeighbors;

/// A vertex colour. For block meshes it carries light, not tint: red 0, green the block-light
/// intensity, blue the sky-light intensity, alpha 255.
struct MeshColor {
    std::uint8_t R = 0, G = 0, B = 0, A = 255;
    friend bool operator==(const MeshColor&, const MeshColor&) = default;
};

/// The growable buffers of one block mesh (positions, one colour per vertex, texture coordinates and
/// nine index lists by sub-mesh) and the face and shape builders that write them.
///
/// Chunklet meshing takes one from the mesh builder's pool, fills it on one thread and hands it
/// to the chunklet on the main thread, which uploads it and gives it back; item meshes and other
/// views make their own. One thread uses a MeshData at a time. Positions are chunklet-local: the
/// cell (x, y, z) (chunk-local x, z; column y) has its centre at (x, y mod 16, z), x east, y up,
/// z north, and quads are wound clockwise seen from outside. Indices are 32-bit and the lists grow
/// as needed, so no amount of geometry is ever dropped. A pooled one (`IsCached` while it lies in
/// the pool) is given back by dropping its `MeshBuffer` handle, which clears it first.
class MeshData : public IPoolable {
  public:
    static constexpr int SubMeshCount = 9;
    static constexpr int BlueprintSubmeshId = 8;
    static constexpr float W = 0.075f;  // liquid surfaces sit this far below their nominal height

    /// Sub-mesh indices; each is drawn with its own material.
    enum SubMesh : std::uint8_t {
        Opaque = 0,
        StillWater = 1,
        FlowingWater = 2,
        FireMesh = 3,
        Paintings = 4,
        StillLava = 5,
        FlowingLava = 6,
        LeavesMesh = 7,
        Blueprints = 8,
    };

    MeshData();

    // What the builders read. A null neighbourhood gives every face its plain directional shade.
    const ChunkletNeighbourhood* Neighbourhood = nullptr;
    bool SimpleLight = false;  // the lowest performance setting: shade only, no corner light
    bool OnlyLight = false;    // builders append colours only, in the order of the last full mesh
    const BlockMeshTable* Blocks;

    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<MeshColor>& Colors() const { return _colors; }
    const std::vector<glm::vec2>& Uv() const { return _uv; }
    const std::vector<std::uint32_t>& Triangles(int subMesh) const { return _triangles[subMesh]; }
    const std::array<std::vector<std::uint32_t>, SubMeshCount>& Triangles() const { return _triangles; }
    /// Vertices of the flat arrays when the native mesher filled them, else of the lists.
    std::size_t VertexCount() const { return a_verticies ? a_verticies->size() : _vertices.size(); }
    std::size_t IndexCount() const;
    bool IsEmpty() const { return _vertices.empty() && _colors.empty() && !a_colors; }

    /// The native mesher's result, as exact-size arrays in place of the lists: positions, colours,
    /// texture coordinates and one index array per sub-mesh. Unset unless that mesher made vertices; of a
    /// light-only result only the colours are read, and its index arrays are empty.
    std::optional<std::vector<glm::vec3>> a_verticies;
    std::optional<std::vector<MeshColor>> a_colors;
    std::optional<std::vector<glm::vec2>> a_t_coords;
    std::array<std::optional<std::vector<std::uint32_t>>, SubMeshCount> a_triangles;

    /// Empties every list and keeps its storage, and drops the flat arrays; the read settings stay as
    /// they are.
    void Clear();

    // ---- Buffers ----
    void AddVertex(glm::vec3 position) { _vertices.push_back(position); }
    void AddColor(MeshColor color) { _colors.push_back(color); }
    void AddUv(glm::vec2 uv) { _uv.push_back(uv); }
    /// Two triangles over the last four vertices, split along 0-2; `invNormal` faces them inward.
    void AddQuadTriangles(bool invNormal, int subMeshId);
    /// The same quad split along the 1-3 diagonal.
    void AddQuadTrianglesSwaped(bool invNormal, int subMeshId);
    /// The sub-mesh of one face of a cell: ghosts 8, liquids flowing except a still top, else the
    /// kind's own.
    int GetSubmeshId(BlockData blockData, Direction direction) const;

    // ---- Boxes and directions ----
    /// Turns a box laid out for a South facing to `faceDirection`; non-sides widen it to the cell.
    static MeshBorders RotateMeshBorders(MeshBorders borders, Direction faceDirection);
    /// Tile rotation of the same name; values outside the eight give South.
    static ExtendedDirection DirectionToDirection(Direction direction);
    /// A liquid's stored flow; values that name no flow give South.
    static ExtendedDirection WaterDirectionToDirection(std::uint8_t waterDirection);
    /// The side named by connection bits: East before North before South before West; none gives South.
    static Direction GetDirectionFromData(int data);

    // ---- Cube faces ----
    /// The face calls' two flags, by name. `invNorm`: a face looks out of its cell unless turned inward
    /// (the inside of a liquid seen from below it, both sides of a thin shape). `invTile`: the tile is
    /// drawn as it stands unless mirrored.
    static constexpr bool kOutward = false;
    static constexpr bool kUnmirrored = false;
    void FaceDataNorth(int x, int y, int z, BlockData blockData, std::uint8_t lightData, MeshBorders borders,
                       UvBorders uv, bool invNorm, bool invTile, Direction tileDirection,
                       Direction faceDirection);
    void FaceDataSouth(int x, int y, int z, BlockData blockData, std::uint8_t lightData, MeshBorders borders,
                       UvBorders uv, bool invNorm, bool invTile, Direction tileDirection,
                       Direction faceDirection);
    void FaceDataEast(int x, int y, int z, BlockData blockData, std::uint8_t lightData, MeshBorders borders,
                      UvBorders uv, bool invNorm, bool invTile, Direction tileDirection,
                      Direction faceDirection);
    void FaceDataWest(int x, int y, int z, BlockData blockData, std::uint8_t lightData, MeshBorders borders,
                      UvBorders uv, bool invNorm, bool invTile, Direction tileDirection,
                      Direction faceDirection);
    void FaceDataUp(int x, int y, int z, BlockData blockData, std::uint8_t lightData, MeshBorders borders,
                    UvBorders uv, bool invNorm, Direction tileDirection, Direction faceDirection);
    void FaceDataDown(int x, int y, int z, BlockData blockData, std::uint8_t lightData, MeshBorders borders,
                      UvBorders uv, bool invNorm, Direction tileDirection, Direction faceDirection);
    /// Any face: a quad through four corners relative to the cell centre, lit and textured as a
    /// face of `direction`.
    void FaceData(int x, int y, int z, BlockData blockData, std::uint8_t lightdata, Direction direction,
                  const glm::vec3 (&points)[4], UvBorders uv, bool invNorm, Direction tileDirection);
    /// One cell alone, with no light and nothing around it, as an item in the hand and its icon show
    /// it: a cube's six whole faces (north, east, south, west, up, down), any other shape with air on
    /// every side.
    void AddLoneCell(int x, int y, int z, BlockData blockData);
    /// All six faces of a free-standing box, turned with the cell's facing unless `fixedFaceRotation`;
    /// `cut` shows on each face the part of the tile under it.
    void AddSimpleCubeMeshData(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                               MeshBorders borders, bool fixedFaceRotation, bool cut);

    // ---- Light and texture ----
    /// Appends the colours of one face of the cell at `pos`: four corners when all of `p1` to `p4`
    /// (horizontal offsets naming the corners, y unused) are set, else `count` copies of one.
    void AddLight(Direction direction, std::uint8_t lightdata, Vector3i pos, std::uint8_t count,
                  Vector3i p1 = {}, Vector3i p2 = {}, Vector3i p3 = {}, Vector3i p4 = {});
    /// As AddLight; with four corners it also says whether the quad should split along 1-3, else
    /// leaves `needSwap` as it was.
    void AddLightAndComputeSwap(Direction direction, std::uint8_t lightData, Vector3i pos, bool& needSwap,
                                std::uint8_t count, Vector3i p1, Vector3i p2, Vector3i p3, Vector3i p4);
    static ExtendedDirection GetTileDirection(Direction direction, BlockData blockData,
                                              Direction tileDirection);
    /// Appends four texture coordinates of face `direction`. A tile rotation that is not a side or
    /// a diagonal counts as South.
    void AddFaceUVs(Direction direction, ExtendedDirection tileDirection, BlockData blockdata, UvBorders uv,
                    bool invTile, Direction faceDirection);

    // ---- Liquid faces ----
    void FaceDataUpLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                          MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors);
    void FaceDataDownLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                            MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors);
    void FaceDataNorthLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                             MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors);
    void FaceDataSouthLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                             MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors);
    void FaceDataEastLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                            MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors);
    void FaceDataWestLiquid(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                            MeshBorders borders, bool invNorm, const LiquidNeighbors& neighbors);

    // ---- Shapes that are not full cubes ----
    /// One non-cube cell, by its kind's render shape. The six neighbours are read only by fire.
    void NonCubeData(int x, int y, int z, BlockData blockData, std::uint8_t lightData, BlockData top,
                     BlockData bottom, BlockData forward, BlockData backward, BlockData right,
                     BlockData left);
    void BuildBackfaceBlock(int x, int y, int z, BlockData blockData, std::uint8_t lightData);
    /// The hand-made model of `kind` (`Block::Vertices`, `Triangles`, `Uv`) at the cell, lit flat; a
    /// kind without one adds nothing. `yLocal` is y mod 16.
    void BuildOwnModel(int x, int yLocal, int z, BlockData blockData, std::uint8_t lightData,
                       const Block& kind);

    void BuildBed(int x, int y, int z, BlockData blockData, std::uint8_t lightData);
    void BuildDoor(int x, int y, int z, BlockData blockData, std::uint8_t lightData);
    void BuildFenceGate(int x, int y, int z, BlockData blockData, std::uint8_t lightData);
    void BuildSign(int x, int y, int z, BlockData blockData, std::uint8_t lightData, bool isWall);
    void BuildPaining(int x, int y, int z, BlockData blockData, std::uint8_t lightData);
    void BuildItemFrame(int x, int y, int z, BlockData blockData, std::uint8_t lightData);
    void BuildTrapdoor(int x, int y, int z, BlockData blockData, std::uint8_t lightData);
    void BuildCocoa(int x, int y, int z, BlockData blockData, std::uint8_t lightData);
    static Direction GetDoorOverlayDirection(Direction faceDirection, std::uint8_t decorId);
    static bool IsInverseDoorTile(Direction current, std::uint8_t decorId);

    // y here is y mod 16; these four add no light (the dispatch has).
    void BuildCrossBlock(int x, int yLocal, int z, BlockData blockData);
    void BuildFlatBlock(int x, int yLocal, int z, BlockData blockData);
    void BuildLilyPadBlock(int x, int yLocal, int z, BlockData blockData);
    void BuildFlatInMiddleBlock(int x, int yLocal, int z, BlockData blockData);
    void BuildFlowerPot(int x, int y, int z, BlockData blockData, std::uint8_t lightData);
    void BuildFlowerOnFlowerPot(int x, int y, int z, std::uint8_t lightData, std::uint8_t additionalData);
    void BuildStoneFence(int x, int y, int z, BlockData blockData, std::uint8_t lightData, bool south,
                         bool east, bool north, bool west);
    void BuildOakFence(int x, int y, int z, BlockData blockData, std::uint8_t lightData, bool south,
                       bool east, bool north, bool west);
    void BuildGlassPaneOrIronBars(int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                                  bool south, bool east, bool north, bool west);

  private:
    const BlockMeshTable& Table() const { return *Blocks; }
    void SideFace(Direction face, int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                  MeshBorders borders, UvBorders uv, bool invNorm, bool invTile, Direction tileDirection,
                  Direction faceDirection);
    /// Whether a box is turned with the cell's facing or kept as laid out, and whether each face shows
    /// the part of the tile under it or the whole tile.
    enum class BoxTurn : bool { WithFacing, Fixed };
    enum class BoxTile : bool { Whole, Cut };
    void Box(int x, int y, int z, BlockData cell, std::uint8_t light, float minX, float maxX, float minY,
             float maxY, float minZ, float maxZ, BoxTurn turn, BoxTile tile) {
        AddSimpleCubeMeshData(x, y, z, cell, light, MeshBorders::Box(minX, maxX, minY, maxY, minZ, maxZ),
                              turn == BoxTurn::Fixed, tile == BoxTile::Cut);
    }
    void DoubleSidedQuad(BlockData cell);
    void CrossQuads(int x, float bottom, float height, int z, BlockData cell);
    void LiquidSide(Direction face, int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                    MeshBorders borders, bool invNorm, const LiquidNeighbors& n);

    std::vector<glm::vec3> _vertices;
    std::vector<MeshColor> _colors;
    std::vector<glm::vec2> _uv;
    std::array<std::vector<std::uint32_t>, SubMeshCount> _triangles;
    std::array<glm::vec2, 4> _tmpUV{};
};

}  // namespace vm
