#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Mesh;
class Texture;
struct Image;
}  // namespace engine

namespace vm {

/// A rectangle of a readable texture, in pixels from its bottom-left corner, named uniquely within
/// its set. The pixels must outlive the build; `GpuTexture` is the same picture for drawing.
struct PixelSprite {
    const engine::Image* Texture = nullptr;
    float X = 0, Y = 0, Width = 0, Height = 0;
    std::string Name;
    std::shared_ptr<engine::Texture> GpuTexture;
};

/// The sprite extrusion builders.
namespace PMB {

enum class MeshQuality : std::uint8_t { Low = 0, Medium = 1, High = 2 };

/// Turns a flat sprite into a closed slab: every pixel whose alpha is above zero gets a front and
/// a back face showing the sprite, and side faces close the outline.
///
/// Pixel (x, y) spans `scale.x` by `scale.y`; the slab is `scale.z` thick, centred on z = 0, its
/// front facing -z. With `recalcNormals` the engine computes normals; otherwise each corner gets a
/// fixed slanted one. `optimized` is accepted for callers and changes nothing. A missing sprite logs
/// an error and gives no mesh. One builder builds one mesh at a time; main thread (it makes engine
/// meshes).
class IPixelMeshBuilder {
  public:
    virtual ~IPixelMeshBuilder() = default;
    virtual MeshQuality Quality() const = 0;
    virtual std::unique_ptr<engine::Mesh> BuildMesh(const PixelSprite* sprite, glm::vec3 scale,
                                                    bool optimized, bool recalcNormals) = 0;
};

/// The frame the three builders share: the sprite's rectangle, the offset that centres it, the
/// vertex, texture-coordinate and normal rules, the row scan and the output lists of one build.
class BasePMB : public IPixelMeshBuilder {
  public:
    struct Int2 {
        int X = 0, Y = 0;
        /// "(X,Y)".
        std::string ToString() const;
        bool operator==(const Int2&) const = default;
    };
    enum class Side : std::uint8_t { Front = 0, Back = 1 };
    enum class Corner : std::uint8_t { TopLeft = 0, TopRight = 2, BottomLeft = 4, BottomRight = 6 };

    /// x -0.6 left / +0.6 right, y +0.6 top / -0.6 bottom, z -0.6 front / +0.6 back.
    static glm::vec3 GetNormal(Corner corner, Side side);

    std::unique_ptr<engine::Mesh> BuildMesh(const PixelSprite* sprite, glm::vec3 scale, bool optimized,
                                            bool recalcNormals) final;

  protected:
    virtual void PrepareVariables(const PixelSprite& sprite);
    virtual void ClearMemory();
    /// Fills the lists from the prepared frame.
    virtual void Build() = 0;

    bool Opaque(int x, int y) const;
    /// Front or back vertex of a grid point, before the offset is taken away.
    glm::vec3 GridVertex(Int2 grid, Side side) const;
    /// The texture coordinate of a grid point reached as the given corner of its pixel.
    glm::vec2 GridUv(Int2 grid, Corner corner) const;
    /// Appends the vertex less the offset, its texture coordinate and (unless recalculated) the
    /// corner's normal; its index.
    std::uint32_t AddVertex(glm::vec3 position, glm::vec2 uv, Corner corner, Side side);
    /// The same for a grid point reached as the given corner.
    std::uint32_t AddVertex(Int2 grid, Corner corner, Side side);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// One closed box: `at(corner, side)` gives each of its eight vertices before the offset and the
    /// corner's texture coordinate; the top and bottom quads only where asked.
    template <class CornerAt>
    void AddBox(CornerAt&& at, bool top, bool bottom);
    /// Calls run(row, first, last) for each horizontal run of opaque pixels, rows from the top down.
    template <class Run>
    void Scan(Run&& run) const {
        for (int y = _yMax - 1; y >= _yMin; --y) {
            for (int x = _xMin; x < _xMax; ++x) {
                if (!Opaque(x, y)) continue;
                int e = x;
                while (e + 1 < _xMax && Opaque(e + 1, y)) ++e;
                run(y, x, e);
                x = e + 1;  // the pixel after the run is known to be empty
            }
        }
    }

    const engine::Image* _texture = nullptr;
    std::vector<glm::vec3> _verts;
    std::vector<glm::vec3> _normals;
    std::vector<std::uint32_t> _triangles;
    std::vector<glm::vec2> _uvs;
    /// (front, back) vertex indices by grid point, unset while X is negative; the high builder's.
    std::vector<Int2> _vertMatrix;
    Int2 _size;
    glm::vec3 _scale{1, 1, 1};
    glm::vec3 _offset{0, 0, 0};
    int _xMin = 0, _yMin = 0, _xMax = 0, _yMax = 0;
    bool _recalcNormals = true;
};

/// One closed box per horizontal run of opaque pixels in each row.
class LowPMB final : public BasePMB {
  public:
    MeshQuality Quality() const override { return MeshQuality::Low; }
    /// A corner of a pixel on a side, before the offset is taken away; std::out_of_range for a
    /// corner that is not one of the four.
    static glm::vec3 GetVertCoordinates(Int2 pixel, Corner corner, Side side, glm::vec3 scale);
    static glm::vec2 GetUvAtCorner(Int2 pixel, Corner corner, Int2 textureSize);

  protected:
    void Build() override;
};

/// Runs of equal extent in consecutive rows merged into one box, closed at the top and bottom only
/// where some pixel of it has an empty neighbour there.
class MediumPMB final : public BasePMB {
  public:
    MeshQuality Quality() const override { return MeshQuality::Medium; }

    struct MediumMeshStripe {
        Int2 _topLeft, _bottomLeft, _topRight, _bottomRight;
        Int2 _size;
        bool NeedToCoverTop = false;
        bool NeedToCoverBottom = false;

        MediumMeshStripe(Int2 size, Int2 start) : _topLeft(start), _bottomLeft(start), _size(size) {}
        void SetEnd(Int2 end) { _topRight = end, _bottomRight = end; }
        /// A corner of the stripe on a side, before the offset is taken away; zero for a corner that
        /// is not one of the four.
        glm::vec3 GetVertCoordinates(Corner corner, Side side, glm::vec3 scale) const;
        glm::vec2 GetUvAtCorner(Corner corner) const;
        /// Whether `lower` is a run of this stripe's extent in the row just below its bottom row.
        bool MergeableToTheBottom(const MediumMeshStripe& lower) const;
        void Merge(const MediumMeshStripe& lower);
    };

  protected:
    void PrepareVariables(const PixelSprite& sprite) override;
    void ClearMemory() override;
    void Build() override;
    void PrepareData();
    void BuildData();

  private:
    std::vector<MediumMeshStripe> _stripes;
};

/// Merged stripes sharing one vertex pair per pixel corner, and side quads that follow the exact
/// outline, one per maximal run of exposed edges along a row or a column.
class HighPMB final : public BasePMB {
  public:
    MeshQuality Quality() const override { return MeshQuality::High; }

    struct PixelDataHigh {
        Int2 Position;
        bool LeftCovered = false, TopCovered = false, RightCovered = false, BottomCovered = false;
        Int2 _size;

        PixelDataHigh(int x, int y, Int2 size) : Position{x, y}, _size(size) {}
        bool IsCovered() const { return LeftCovered && TopCovered && RightCovered && BottomCovered; }
        /// The grid point of a corner of the pixel.
        Int2 VertPosition(Corner corner) const;
        /// A corner of the pixel on a side, before the offset is taken away; zero for a corner that
        /// is not one of the four.
        glm::vec3 GetVertCoordinates(Corner corner, Side side, glm::vec3 scale) const;
        glm::vec2 GetUvAtCorner(Corner corner) const;
    };
    struct MeshStripeHigh {
        PixelDataHigh _topLeftPixel, _bottomLeftPixel, _topRightPixel, _bottomRightPixel;
        explicit MeshStripeHigh(const PixelDataHigh& start)
            : _topLeftPixel(start),
              _bottomLeftPixel(start),
              _topRightPixel(start),
              _bottomRightPixel(start) {}
        const PixelDataHigh& GetPixelAtCorner(Corner corner) const;
        void AddPixelToTheStripe(const PixelDataHigh& pixel) {
            _topRightPixel = pixel, _bottomRightPixel = pixel;
        }
        bool MergeableToTheBottom(const MeshStripeHigh& lower) const;
        void MergeStripeTotheBottom(const MeshStripeHigh& lower);
    };

  protected:
    void PrepareVariables(const PixelSprite& sprite) override;
    void ClearMemory() override;
    void Build() override;
    void ReadData();
    void BuildFrontAndBack();
    /// The (front, back) vertex pair of a stripe corner's grid point, made when first reached.
    Int2 SetVertices(const MeshStripeHigh& stripe, Corner corner);
    void BuildSides();
    /// Emits one side quad over the first open side of the pixel (top, right, bottom, left) and the
    /// run of pixels open on that side with it, closing them.
    void CoverPixelSides(PixelDataHigh& pixel);

  private:
    /// The slot of a pixel of the rectangle; empty until the scan finds the pixel opaque.
    std::optional<PixelDataHigh>& SlotAt(int x, int y) {
        return _pixels[std::size_t(y - _yMin) * (_xMax - _xMin) + (x - _xMin)];
    }
    PixelDataHigh& PixelAt(int x, int y) { return *SlotAt(x, y); }
    bool Present(int x, int y);
    Int2& VertAt(Int2 grid) {
        return _vertMatrix[std::size_t(grid.Y - _yMin) * (_xMax - _xMin + 1) + (grid.X - _xMin)];
    }
    /// The vertex pair of a grid point that side quads end at; every such point is a stripe corner,
    /// so it exists already, and would be made here otherwise.
    Int2 GridPair(Int2 grid);

    std::vector<MeshStripeHigh> _stripes;
    std::vector<std::optional<PixelDataHigh>> _pixels;
};

/// Chooses the builder of a quality; a value outside the three logs "Unknown quality level!" and
/// leaves it without one, which must then not be asked to build.
class PixelMeshBuilder {
  public:
    explicit PixelMeshBuilder(MeshQuality quality);
    MeshQuality Quality() const { return _quality; }
    std::unique_ptr<engine::Mesh> BuildMesh(const PixelSprite* sprite, glm::vec3 scale, bool optimized,
                                            bool recalcNormals);

    using Corner = BasePMB::Corner;
    using Side = BasePMB::Side;
    static glm::vec3 GetNormal(Corner corner, Side side) { return BasePMB::GetNormal(corner, side); }

  private:
    MeshQuality _quality;
    std::unique_ptr<IPixelMeshBuilder> _builder;
};

}  // namespace PMB

}  // namespace vm
