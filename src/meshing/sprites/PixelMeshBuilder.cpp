/*
 * Extrudes the opaque pixels of a sprite's rectangle into a mesh with front, back and side faces.
 * PixelMeshBuilder picks one of three strategies and forwards to BasePMB::BuildMesh, which runs
 * PrepareVariables, Build and ClearMemory in that order over shared buffers, so a builder can be
 * reused but does one build at a time. Low makes a closed box per horizontal run of pixels. Medium
 * joins equal runs of consecutive rows into taller boxes and leaves out hidden tops and bottoms.
 * High shares vertices between faces and adds sides only along the outline.
 */
#include "meshing/sprites/PixelMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <fmt/core.h>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

namespace vm::PMB {

namespace {

using Corner = BasePMB::Corner;
using Side = BasePMB::Side;
using Int2 = BasePMB::Int2;

constexpr float kUvInset = 0.02f;  // of a pixel

bool IsLeft(Corner c) {
    return c == Corner::TopLeft || c == Corner::BottomLeft;
}
bool IsTop(Corner c) {
    return c == Corner::TopLeft || c == Corner::TopRight;
}
bool IsCorner(Corner c) {
    return c == Corner::TopLeft || c == Corner::TopRight || c == Corner::BottomLeft ||
           c == Corner::BottomRight;
}

/// The grid point of a corner of pixel p.
Int2 CornerOf(Int2 p, Corner corner) {
    // Rows count upwards, so pixel (3, 5) has its top right corner at (4, 6), the same point as
    // the bottom left corner of pixel (4, 6). HighPMB relies on such shared points to reuse
    // vertices.
    switch (corner) {
        case Corner::TopLeft:
            return {p.X, p.Y + 1};
        case Corner::TopRight:
            return {p.X + 1, p.Y + 1};
        case Corner::BottomLeft:
            return {p.X, p.Y};
        case Corner::BottomRight:
            return {p.X + 1, p.Y};
    }
    return {0, 0};
}

// The half-pixel shift puts the middle of pixel (x, y) at (x, y) times the scale. The thickness is
// split evenly about z = 0, with the front on the negative side.
glm::vec3 VertexAt(Int2 grid, Side side, glm::vec3 scale) {
    return {(static_cast<float>(grid.X) - 0.5f) * scale.x, (static_cast<float>(grid.Y) - 0.5f) * scale.y,
            side == Side::Front ? -0.5f * scale.z : 0.5f * scale.z};
}

// A hair inside the pixel the corner belongs to: the side quads repeat the edge pixels' colour, and a
// coordinate exactly on a pixel border would pick either neighbour from one fragment to the next,
// striping the sides with the empty pixels beyond the outline.
glm::vec2 UvAt(Int2 grid, Corner corner, Int2 size) {
    // On a texture 16 pixels wide, pixel 3 runs from 3.02 / 16 at its left corners to 3.98 / 16 at
    // its right ones.
    const float u = static_cast<float>(grid.X) + (IsLeft(corner) ? kUvInset : -kUvInset);
    const float v = static_cast<float>(grid.Y) + (IsTop(corner) ? -kUvInset : kUvInset);
    return {u / static_cast<float>(size.X), v / static_cast<float>(size.Y)};
}

}  // namespace

std::string BasePMB::Int2::ToString() const {
    return fmt::format("({},{})", X, Y);
}

// The normal points diagonally out of the box corner, with a length of about 1.04 and not exactly
// 1. It is stored only when the caller turns recalculated normals off.
glm::vec3 BasePMB::GetNormal(Corner corner, Side side) {
    if (!IsCorner(corner)) return {0, 0, 0};
    return {IsLeft(corner) ? -0.6f : 0.6f, IsTop(corner) ? 0.6f : -0.6f, side == Side::Front ? -0.6f : 0.6f};
}

std::unique_ptr<engine::Mesh> BasePMB::BuildMesh(const PixelSprite* sprite, glm::vec3 scale, bool,
                                                 bool recalcNormals) {
    if (sprite == nullptr || sprite->Texture == nullptr) {
        engine::LogError("Pixel Mesh Builder. Sprite is Null, mesh will not be build!");
        return nullptr;
    }
    // Both members must be set before the steps below: PrepareVariables works out the offset from
    // the scale, and AddVertex asks the flag whether to store normals.
    _scale = scale;
    _recalcNormals = recalcNormals;
    PrepareVariables(*sprite);
    Build();
    auto mesh = std::make_unique<engine::Mesh>();
    mesh->SetPositions(_verts);
    mesh->SetUvs(_uvs);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, _triangles);
    if (recalcNormals) {
        mesh->RecalculateNormals();
    } else {
        mesh->SetNormals(_normals);
    }
    ClearMemory();
    return mesh;
}

void BasePMB::PrepareVariables(const PixelSprite& sprite) {
    _texture = sprite.Texture;
    _xMin = static_cast<int>(sprite.X);
    _yMin = static_cast<int>(sprite.Y);
    _xMax = _xMin + static_cast<int>(sprite.Width);
    _yMax = _yMin + static_cast<int>(sprite.Height);
    // The sprite's centre sits half a pixel right of and above the origin.
    _offset = {_scale.x * (sprite.Width * 0.5f + static_cast<float>(_xMin) - 1),
               _scale.y * (sprite.Height * 0.5f + static_cast<float>(_yMin) - 1), 0};
    // Never read outside the texture, whatever the rectangle says.
    _xMin = std::max(_xMin, 0), _yMin = std::max(_yMin, 0);
    _xMax = std::min(_xMax, _texture->width), _yMax = std::min(_yMax, _texture->height);
    // A rectangle outside the texture ends up empty, not negative: on a texture 16 wide, 20 to 30
    // is cut to 20 to 16 and then raised to 20 to 20. HighPMB sizes its grids from these
    // differences, and a negative one would turn into a huge size.
    _xMax = std::max(_xMax, _xMin), _yMax = std::max(_yMax, _yMin);
    _verts.clear();
    _normals.clear();
    _triangles.clear();
    _uvs.clear();
    // Uvs are fractions of the whole texture, not of the sprite's rectangle.
    _size = {_texture->width, _texture->height};
}

void BasePMB::ClearMemory() {
    _verts.clear();
    _normals.clear();
    _triangles.clear();
    _uvs.clear();
    _texture = nullptr;
}

// Any alpha above 0 counts as solid. Places outside the rectangle count as empty, so neighbouring
// sprites of an atlas never join in, and the bounds tests come first to keep At within the
// texture.
bool BasePMB::Opaque(int x, int y) const {
    return x >= _xMin && x < _xMax && y >= _yMin && y < _yMax && _texture->At(x, y).a > 0;
}

glm::vec3 BasePMB::GridVertex(Int2 grid, Side side) const {
    return VertexAt(grid, side, _scale);
}

glm::vec2 BasePMB::GridUv(Int2 grid, Corner corner) const {
    return UvAt(grid, corner, _size);
}

std::uint32_t BasePMB::AddVertex(glm::vec3 position, glm::vec2 uv, Corner corner, Side side) {
    const auto index = static_cast<std::uint32_t>(_verts.size());
    // For a sprite at x 16, 16 wide and at scale 1, the offset is 8 + 16 - 1 = 23, so its edges at
    // 15.5 and 31.5 land at -7.5 and 8.5.
    _verts.push_back(position - _offset);
    _uvs.push_back(uv);
    if (!_recalcNormals) _normals.push_back(GetNormal(corner, side));
    return index;
}

std::uint32_t BasePMB::AddVertex(Int2 grid, Corner corner, Side side) {
    return AddVertex(GridVertex(grid, side), GridUv(grid, corner), corner, side);
}

void BasePMB::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    _triangles.insert(_triangles.end(), {a, b, c});
}

template <class CornerAt>
void BasePMB::AddBox(CornerAt&& at, bool top, bool bottom) {
    const auto b0 = static_cast<std::uint32_t>(_verts.size());
    // This order fixes the numbers used below: 0 and 1 are top left, 2 and 3 top right, 4 and 5
    // bottom left, 6 and 7 bottom right, with the even ones in front and the odd ones at the back.
    for (const Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight}) {
        for (const Side side : {Side::Front, Side::Back}) {
            const auto [position, uv] = at(corner, side);
            AddVertex(position, uv, corner, side);
        }
    }
    const auto t = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        AddTriangle(b0 + a, b0 + b, b0 + c);
    };
    // With a positive scale, each triangle's right-hand normal points out of the box; swapping two
    // of its indices would turn it inwards.
    t(0, 2, 4), t(2, 6, 4);  // front
    t(3, 1, 5), t(3, 5, 7);  // back
    t(1, 0, 5), t(0, 4, 5);  // left
    t(7, 6, 2), t(2, 3, 7);  // right
    if (top) t(3, 2, 1), t(1, 2, 0);
    if (bottom) t(5, 4, 7), t(6, 7, 4);
}

// Low.

glm::vec3 LowPMB::GetVertCoordinates(Int2 pixel, Corner corner, Side side, glm::vec3 scale) {
    if (!IsCorner(corner)) throw std::out_of_range("corner");
    return VertexAt(CornerOf(pixel, corner), side, scale);
}

glm::vec2 LowPMB::GetUvAtCorner(Int2 pixel, Corner corner, Int2 textureSize) {
    if (!IsCorner(corner)) return {0, 0};
    return UvAt(CornerOf(pixel, corner), corner, textureSize);
}

void LowPMB::Build() {
    Scan([&](int y, int s, int e) {
        AddBox(
            [&](Corner corner, Side side) {
                const Int2 pixel{IsLeft(corner) ? s : e, y};
                return std::pair{GetVertCoordinates(pixel, corner, side, _scale),
                                 GetUvAtCorner(pixel, corner, _size)};
            },
            true, true);
    });
}

// Medium.

glm::vec3 MediumPMB::MediumMeshStripe::GetVertCoordinates(Corner corner, Side side, glm::vec3 scale) const {
    switch (corner) {
        case Corner::TopLeft:
            return VertexAt(CornerOf(_topLeft, corner), side, scale);
        case Corner::TopRight:
            return VertexAt(CornerOf(_topRight, corner), side, scale);
        case Corner::BottomLeft:
            return VertexAt(CornerOf(_bottomLeft, corner), side, scale);
        case Corner::BottomRight:
            return VertexAt(CornerOf(_bottomRight, corner), side, scale);
    }
    return {0, 0, 0};
}

glm::vec2 MediumPMB::MediumMeshStripe::GetUvAtCorner(Corner corner) const {
    switch (corner) {
        case Corner::TopLeft:
            return UvAt(CornerOf(_topLeft, corner), corner, _size);
        case Corner::TopRight:
            return UvAt(CornerOf(_topRight, corner), corner, _size);
        case Corner::BottomLeft:
            return UvAt(CornerOf(_bottomLeft, corner), corner, _size);
        case Corner::BottomRight:
            return UvAt(CornerOf(_bottomRight, corner), corner, _size);
    }
    return {0, 0};
}

// Only a run in the row directly beneath, with the same left and right columns, can join, so the
// stripe stays a rectangle.
bool MediumPMB::MediumMeshStripe::MergeableToTheBottom(const MediumMeshStripe& lower) const {
    return _bottomLeft.X == lower._bottomLeft.X && _bottomLeft.Y == lower._bottomLeft.Y + 1 &&
           _bottomRight.X == lower._bottomRight.X;
}

void MediumPMB::MediumMeshStripe::Merge(const MediumMeshStripe& lower) {
    _bottomLeft = lower._bottomLeft;
    _bottomRight = lower._bottomRight;
    // The lowest row now decides whether the bottom face is drawn, while the top corners and the
    // top flag stay those of the highest row.
    NeedToCoverBottom = lower.NeedToCoverBottom;
}

void MediumPMB::PrepareVariables(const PixelSprite& sprite) {
    BasePMB::PrepareVariables(sprite);
    _stripes.clear();
}

void MediumPMB::ClearMemory() {
    BasePMB::ClearMemory();
    _stripes.clear();
}

void MediumPMB::Build() {
    PrepareData();
    BuildData();
}

void MediumPMB::PrepareData() {
    Scan([&](int y, int s, int e) {
        MediumMeshStripe run(_size, {s, y});
        run.SetEnd({e, y});
        run.NeedToCoverTop = y + 1 >= _yMax;
        run.NeedToCoverBottom = y == _yMin;
        for (int x = s; x <= e; ++x) {
            // One empty pixel above is enough to draw the whole top face: for a run from 2 to 5
            // with only pixel 4 bare, the quad still spans all four. The bottom works likewise.
            run.NeedToCoverTop = run.NeedToCoverTop || !Opaque(x, y + 1);
            run.NeedToCoverBottom = run.NeedToCoverBottom || !Opaque(x, y - 1);
        }
        for (MediumMeshStripe& stripe : _stripes) {
            // Joining relies on rows arriving from top to bottom, since a stripe only grows
            // downwards. The return ends the work on this run, not the scan.
            if (stripe.MergeableToTheBottom(run)) {
                stripe.Merge(run);
                return;
            }
        }
        _stripes.push_back(run);
    });
}

void MediumPMB::BuildData() {
    for (const MediumMeshStripe& st : _stripes)
        AddBox(
            [&](Corner corner, Side side) {
                return std::pair{st.GetVertCoordinates(corner, side, _scale), st.GetUvAtCorner(corner)};
            },
            st.NeedToCoverTop, st.NeedToCoverBottom);
}

// High.

Int2 HighPMB::PixelDataHigh::VertPosition(Corner corner) const {
    return IsCorner(corner) ? CornerOf(Position, corner) : Int2{0, 0};
}

glm::vec3 HighPMB::PixelDataHigh::GetVertCoordinates(Corner corner, Side side, glm::vec3 scale) const {
    return IsCorner(corner) ? VertexAt(VertPosition(corner), side, scale) : glm::vec3{0, 0, 0};
}

glm::vec2 HighPMB::PixelDataHigh::GetUvAtCorner(Corner corner) const {
    return IsCorner(corner) ? UvAt(VertPosition(corner), corner, _size) : glm::vec2{0, 0};
}

const HighPMB::PixelDataHigh& HighPMB::MeshStripeHigh::GetPixelAtCorner(Corner corner) const {
    switch (corner) {
        case Corner::TopRight:
            return _topRightPixel;
        case Corner::BottomLeft:
            return _bottomLeftPixel;
        case Corner::BottomRight:
            return _bottomRightPixel;
        default:
            return _topLeftPixel;
    }
}

bool HighPMB::MeshStripeHigh::MergeableToTheBottom(const MeshStripeHigh& lower) const {
    return _bottomLeftPixel.Position.X == lower._bottomLeftPixel.Position.X &&
           _bottomRightPixel.Position.X == lower._bottomRightPixel.Position.X &&
           _bottomLeftPixel.Position.Y - 1 == lower._topLeftPixel.Position.Y;
}

void HighPMB::MeshStripeHigh::MergeStripeTotheBottom(const MeshStripeHigh& lower) {
    _bottomLeftPixel = lower._bottomLeftPixel;
    _bottomRightPixel = lower._bottomRightPixel;
}

void HighPMB::PrepareVariables(const PixelSprite& sprite) {
    BasePMB::PrepareVariables(sprite);
    _stripes.clear();
    // Made for each build at the size of its rectangle: a builder used again starts clean.
    _pixels.assign(std::size_t(_xMax - _xMin) * (_yMax - _yMin), std::nullopt);
    // There is one more grid point than pixels along each axis: 16 by 16 pixels have 289 points.
    // Each pair holds a front and a back vertex index, and -1 means that none has been made.
    _vertMatrix.assign(std::size_t(_xMax - _xMin + 1) * (_yMax - _yMin + 1), Int2{-1, -1});
}

void HighPMB::ClearMemory() {
    BasePMB::ClearMemory();
    _stripes.clear();
}

bool HighPMB::Present(int x, int y) {
    return x >= _xMin && x < _xMax && y >= _yMin && y < _yMax && SlotAt(x, y).has_value();
}

void HighPMB::Build() {
    // An empty rectangle leaves the buffers empty, so BuildMesh returns a mesh without triangles,
    // not null.
    if (_xMax <= _xMin || _yMax <= _yMin) return;
    ReadData();
    BuildFrontAndBack();
    BuildSides();
}

void HighPMB::ReadData() {
    Scan([&](int y, int s, int e) {
        MeshStripeHigh stripe(SlotAt(s, y).emplace(s, y, _size));
        for (int x = s + 1; x <= e; ++x) stripe.AddPixelToTheStripe(SlotAt(x, y).emplace(x, y, _size));
        for (MeshStripeHigh& existing : _stripes) {
            if (existing.MergeableToTheBottom(stripe)) {
                existing.MergeStripeTotheBottom(stripe);
                return;
            }
        }
        _stripes.push_back(stripe);
    });
    // The flags depend on neighbours in every direction, so they wait until the scan has placed
    // all pixels. A covered side needs no quad, either because a neighbour hides it or, later on,
    // because CoverPixelSides has drawn it.
    for (int y = _yMax - 1; y >= _yMin; --y)
        for (int x = _xMin; x < _xMax; ++x) {
            if (!Present(x, y)) continue;
            PixelDataHigh& p = PixelAt(x, y);
            p.TopCovered = Present(x, y + 1);
            p.RightCovered = Present(x + 1, y);
            p.LeftCovered = Present(x - 1, y);
            p.BottomCovered = Present(x, y - 1);
        }
}

Int2 HighPMB::SetVertices(const MeshStripeHigh& stripe, Corner corner) {
    const PixelDataHigh& pixel = stripe.GetPixelAtCorner(corner);
    Int2& entry = VertAt(pixel.VertPosition(corner));
    // The first stripe to reach a grid point fixes its uv and normal; later ones get the same pair
    // back. AddVertex grows other buffers than the one this reference points into, so writing to
    // it afterwards is valid.
    if (entry.X >= 0) return entry;
    const auto front = static_cast<int>(AddVertex(pixel.GetVertCoordinates(corner, Side::Front, _scale),
                                                  pixel.GetUvAtCorner(corner), corner, Side::Front));
    AddVertex(pixel.GetVertCoordinates(corner, Side::Back, _scale), pixel.GetUvAtCorner(corner), corner,
              Side::Back);
    entry = {front, front + 1};
    return entry;
}

// Finds or makes the pair for a grid point in the same table as SetVertices, so side quads reuse
// the vertices of the front and back faces.
Int2 HighPMB::GridPair(Int2 grid) {
    Int2& entry = VertAt(grid);
    if (entry.X >= 0) return entry;
    const auto front = static_cast<int>(AddVertex(grid, Corner::TopLeft, Side::Front));
    AddVertex(grid, Corner::TopLeft, Side::Back);
    entry = {front, front + 1};
    return entry;
}

void HighPMB::BuildFrontAndBack() {
    for (const MeshStripeHigh& st : _stripes) {
        const Int2 tl = SetVertices(st, Corner::TopLeft), tr = SetVertices(st, Corner::TopRight);
        const Int2 bl = SetVertices(st, Corner::BottomLeft), br = SetVertices(st, Corner::BottomRight);
        // X is the front index and Y the back one; the back triangles run the other way round so
        // that they face away from the front.
        AddTriangle(tl.X, tr.X, bl.X), AddTriangle(tr.X, br.X, bl.X);  // front
        AddTriangle(tr.Y, tl.Y, bl.Y), AddTriangle(tr.Y, bl.Y, br.Y);  // back
    }
}

void HighPMB::BuildSides() {
    // CoverPixelSides handles one bare side per call, so a lone pixel is visited in four passes,
    // and a fifth finds nothing left and ends the loop.
    for (bool progress = true; progress;) {
        progress = false;
        for (int y = _yMax - 1; y >= _yMin; --y)
            for (int x = _xMin; x < _xMax; ++x) {
                if (!Present(x, y) || PixelAt(x, y).IsCovered()) continue;
                progress = true;
                CoverPixelSides(PixelAt(x, y));
            }
    }
}

// Bare sides are taken in the order top, right, bottom, left. Each branch walks to one end of the
// line of pixels still bare on that side, marks them as covered on the way back and adds one quad
// for the whole line.
void HighPMB::CoverPixelSides(PixelDataHigh& pixel) {
    const int x = pixel.Position.X, y = pixel.Position.Y;
    const auto F = [&](Int2 g) { return static_cast<std::uint32_t>(GridPair(g).X); };
    const auto B = [&](Int2 g) { return static_cast<std::uint32_t>(GridPair(g).Y); };
    if (!pixel.TopCovered) {
        // With pixels 2 to 6 of row 5 bare above and a call for pixel 4, a becomes 2 and b ends at
        // 6, so the quad runs from (2, 6) to (7, 6).
        int a = x;
        while (Present(a - 1, y) && !PixelAt(a - 1, y).TopCovered) --a;
        int b = a;
        PixelAt(b, y).TopCovered = true;
        while (Present(b + 1, y) && !PixelAt(b + 1, y).TopCovered) PixelAt(++b, y).TopCovered = true;
        const Int2 L{a, y + 1}, R{b + 1, y + 1};
        AddTriangle(B(R), F(R), B(L)), AddTriangle(B(L), F(R), F(L));
    } else if (!pixel.RightCovered) {
        // Columns are walked up and then down, so a is the highest row and b ends as the lowest:
        // rows 3 to 7 at x 4 give T (5, 8) and D (5, 3).
        int a = y;
        while (Present(x, a + 1) && !PixelAt(x, a + 1).RightCovered) ++a;
        int b = a;
        PixelAt(x, b).RightCovered = true;
        while (Present(x, b - 1) && !PixelAt(x, b - 1).RightCovered) PixelAt(x, --b).RightCovered = true;
        const Int2 T{x + 1, a + 1}, D{x + 1, b};
        AddTriangle(B(D), F(D), B(T)), AddTriangle(B(T), F(D), F(T));
    } else if (!pixel.BottomCovered) {
        int a = x;
        while (Present(a - 1, y) && !PixelAt(a - 1, y).BottomCovered) --a;
        int b = a;
        PixelAt(b, y).BottomCovered = true;
        while (Present(b + 1, y) && !PixelAt(b + 1, y).BottomCovered) PixelAt(++b, y).BottomCovered = true;
        const Int2 L{a, y}, R{b + 1, y};
        AddTriangle(F(L), F(R), B(L)), AddTriangle(B(L), F(R), B(R));
    } else {
        int a = y;
        while (Present(x, a + 1) && !PixelAt(x, a + 1).LeftCovered) ++a;
        int b = a;
        PixelAt(x, b).LeftCovered = true;
        while (Present(x, b - 1) && !PixelAt(x, b - 1).LeftCovered) PixelAt(x, --b).LeftCovered = true;
        const Int2 T{x, a + 1}, D{x, b};
        AddTriangle(F(T), F(D), B(T)), AddTriangle(B(T), F(D), B(D));
    }
}

// The chooser.

PixelMeshBuilder::PixelMeshBuilder(MeshQuality quality) : _quality(quality) {
    switch (quality) {
        case MeshQuality::Low:
            _builder = std::make_unique<LowPMB>();
            break;
        case MeshQuality::Medium:
            _builder = std::make_unique<MediumPMB>();
            break;
        case MeshQuality::High:
            _builder = std::make_unique<HighPMB>();
            break;
        default:
            // No strategy is made for an unknown quality, and BuildMesh then returns null on each
            // call.
            engine::LogError("Unknown quality level!");
            break;
    }
}

std::unique_ptr<engine::Mesh> PixelMeshBuilder::BuildMesh(const PixelSprite* sprite, glm::vec3 scale,
                                                          bool optimized, bool recalcNormals) {
    if (!_builder) return nullptr;
    return _builder->BuildMesh(sprite, scale, optimized, recalcNormals);
}

}  // namespace vm::PMB
