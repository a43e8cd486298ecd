#include "meshing/sprites/PixelMeshBuilder.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

namespace vm {

namespace {

using Corner = PixelMeshBuilder::Corner;
using Side = PixelMeshBuilder::Side;

constexpr float kUvInset = 0.02f;  // of a pixel

struct Int2 {
    int X = 0, Y = 0;
};

bool IsLeft(Corner c) {
    return c == Corner::TopLeft || c == Corner::BottomLeft;
}
bool IsTop(Corner c) {
    return c == Corner::TopLeft || c == Corner::TopRight;
}

}  // namespace

glm::vec3 PixelMeshBuilder::GetNormal(Corner corner, Side side) {
    return {IsLeft(corner) ? -0.6f : 0.6f, IsTop(corner) ? 0.6f : -0.6f, side == Side::Front ? -0.6f : 0.6f};
}

/// The frame and output lists of one build.
struct PixelMeshBuilder::Geometry {
    const engine::Image& Texture;
    glm::vec3 Scale;
    bool RecalcNormals;
    int XMin, YMin, XMax, YMax;
    glm::vec3 Offset;
    std::vector<glm::vec3> Verts;
    std::vector<glm::vec3> Normals;
    std::vector<std::uint32_t> Triangles;
    std::vector<glm::vec2> Uvs;

    Geometry(const PixelSprite& s, glm::vec3 scale, bool recalc)
        : Texture(*s.Texture), Scale(scale), RecalcNormals(recalc) {
        XMin = static_cast<int>(s.X);
        YMin = static_cast<int>(s.Y);
        XMax = XMin + static_cast<int>(s.Width);
        YMax = YMin + static_cast<int>(s.Height);
        // The sprite's centre sits half a pixel right of and above the origin.
        Offset = {scale.x * (s.Width * 0.5f + static_cast<float>(XMin) - 1),
                  scale.y * (s.Height * 0.5f + static_cast<float>(YMin) - 1), 0};
        // Never read outside the texture, whatever the rectangle says.
        XMin = std::max(XMin, 0), YMin = std::max(YMin, 0);
        XMax = std::min(XMax, Texture.width), YMax = std::min(YMax, Texture.height);
    }

    bool Opaque(int x, int y) const {
        return x >= XMin && x < XMax && y >= YMin && y < YMax && Texture.At(x, y).a > 0;
    }
    std::uint32_t AddVertex(Int2 grid, Corner corner, Side side) {
        const auto index = static_cast<std::uint32_t>(Verts.size());
        Verts.push_back({(static_cast<float>(grid.X) - 0.5f) * Scale.x - Offset.x,
                         (static_cast<float>(grid.Y) - 0.5f) * Scale.y - Offset.y,
                         side == Side::Front ? -0.5f * Scale.z : 0.5f * Scale.z});
        // A hair inside the pixel the corner belongs to: the side quads repeat the edge pixels' colour,
        // and a coordinate exactly on a pixel border would pick either neighbour from one fragment to
        // the next, striping the sides with the empty pixels beyond the outline.
        const float u = static_cast<float>(grid.X) + (IsLeft(corner) ? kUvInset : -kUvInset);
        const float v = static_cast<float>(grid.Y) + (IsTop(corner) ? -kUvInset : kUvInset);
        Uvs.push_back({u / static_cast<float>(Texture.width), v / static_cast<float>(Texture.height)});
        if (!RecalcNormals) Normals.push_back(GetNormal(corner, side));
        return index;
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        Triangles.insert(Triangles.end(), {a, b, c});
    }

    /// One closed box over pixel rows: tl and tr from the top row, bl and br from the bottom row.
    void Box(Int2 topLeftPixel, Int2 topRightPixel, Int2 bottomLeftPixel, Int2 bottomRightPixel, bool top,
             bool bottom) {
        const Int2 tl{topLeftPixel.X, topLeftPixel.Y + 1}, tr{topRightPixel.X + 1, topRightPixel.Y + 1};
        const Int2 bl{bottomLeftPixel.X, bottomLeftPixel.Y}, br{bottomRightPixel.X + 1, bottomRightPixel.Y};
        const std::uint32_t b0 = AddVertex(tl, Corner::TopLeft, Side::Front);
        AddVertex(tl, Corner::TopLeft, Side::Back);
        AddVertex(tr, Corner::TopRight, Side::Front);
        AddVertex(tr, Corner::TopRight, Side::Back);
        AddVertex(bl, Corner::BottomLeft, Side::Front);
        AddVertex(bl, Corner::BottomLeft, Side::Back);
        AddVertex(br, Corner::BottomRight, Side::Front);
        AddVertex(br, Corner::BottomRight, Side::Back);
        const auto t = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            Tri(b0 + a, b0 + b, b0 + c);
        };
        t(0, 2, 4), t(2, 6, 4);  // front
        t(3, 1, 5), t(3, 5, 7);  // back
        t(1, 0, 5), t(0, 4, 5);  // left
        t(7, 6, 2), t(2, 3, 7);  // right
        if (top) t(3, 2, 1), t(1, 2, 0);
        if (bottom) t(5, 4, 7), t(6, 7, 4);
    }

    /// Calls run(row, first, last) for each horizontal run of opaque pixels, rows top down.
    template <class Run>
    void Scan(Run&& run) const {
        for (int y = YMax - 1; y >= YMin; --y) {
            for (int x = XMin; x < XMax; ++x) {
                if (!Opaque(x, y)) continue;
                int e = x;
                while (e + 1 < XMax && Opaque(e + 1, y)) ++e;
                run(y, x, e);
                x = e + 1;  // the pixel after the run is known to be empty
            }
        }
    }

    void BuildLow() {
        Scan([&](int y, int s, int e) { Box({s, y}, {e, y}, {s, y}, {e, y}, true, true); });
    }

    void BuildMedium() {
        struct Stripe {
            Int2 TopLeft, BottomLeft, TopRight, BottomRight;
            bool CoverTop, CoverBottom;
        };
        std::vector<Stripe> stripes;
        Scan([&](int y, int s, int e) {
            bool top = y + 1 >= YMax, bottom = y == YMin;
            for (int x = s; x <= e; ++x) {
                top = top || !Opaque(x, y + 1);
                bottom = bottom || !Opaque(x, y - 1);
            }
            for (Stripe& st : stripes) {
                if (st.BottomLeft.X == s && st.BottomLeft.Y == y + 1 && st.BottomRight.X == e) {
                    st.BottomLeft = {s, y};
                    st.BottomRight = {e, y};
                    st.CoverBottom = bottom;
                    return;
                }
            }
            stripes.push_back({{s, y}, {s, y}, {e, y}, {e, y}, top, bottom});
        });
        for (const Stripe& st : stripes)
            Box(st.TopLeft, st.TopRight, st.BottomLeft, st.BottomRight, st.CoverTop, st.CoverBottom);
    }

    void BuildHigh();
};

void PixelMeshBuilder::Geometry::BuildHigh() {
    const int w = XMax - XMin, h = YMax - YMin;
    if (w <= 0 || h <= 0) return;
    struct Pixel {
        bool Present = false;
        bool Top = false, Right = false, Bottom = false, Left = false;  // covered sides
        bool Covered() const { return Top && Right && Bottom && Left; }
    };
    std::vector<Pixel> pixels(std::size_t(w) * h);
    const auto at = [&](int x, int y) -> Pixel& { return pixels[std::size_t(y - YMin) * w + (x - XMin)]; };
    const auto present = [&](int x, int y) {
        return x >= XMin && x < XMax && y >= YMin && y < YMax && at(x, y).Present;
    };

    // Stripes: equal runs of consecutive rows merged downwards.
    struct Stripe {
        Int2 TopLeft, TopRight, BottomLeft, BottomRight;
    };
    std::vector<Stripe> stripes;
    Scan([&](int y, int s, int e) {
        for (int x = s; x <= e; ++x) at(x, y).Present = true;
        for (Stripe& st : stripes) {
            if (st.BottomLeft.X == s && st.BottomRight.X == e && st.BottomLeft.Y - 1 == y) {
                st.BottomLeft = {s, y};
                st.BottomRight = {e, y};
                return;
            }
        }
        stripes.push_back({{s, y}, {e, y}, {s, y}, {e, y}});
    });
    for (int y = YMax - 1; y >= YMin; --y)
        for (int x = XMin; x < XMax; ++x) {
            if (!present(x, y)) continue;
            Pixel& p = at(x, y);
            p.Top = present(x, y + 1);
            p.Right = present(x + 1, y);
            p.Left = present(x - 1, y);
            p.Bottom = present(x, y - 1);
        }

    // One front and back vertex pair per grid point, made the first time a corner reaches it.
    const int gw = w + 1;
    std::vector<std::int64_t> grid(std::size_t(gw) * (h + 1), -1);
    const auto pair = [&](Int2 g, Corner corner) -> std::uint32_t {
        std::int64_t& slot = grid[std::size_t(g.Y - YMin) * gw + (g.X - XMin)];
        if (slot < 0) {
            slot = AddVertex(g, corner, Side::Front);
            AddVertex(g, corner, Side::Back);
        }
        return static_cast<std::uint32_t>(slot);
    };
    for (const Stripe& st : stripes) {
        const std::uint32_t tl = pair({st.TopLeft.X, st.TopLeft.Y + 1}, Corner::TopLeft);
        const std::uint32_t tr = pair({st.TopRight.X + 1, st.TopRight.Y + 1}, Corner::TopRight);
        const std::uint32_t bl = pair({st.BottomLeft.X, st.BottomLeft.Y}, Corner::BottomLeft);
        const std::uint32_t br = pair({st.BottomRight.X + 1, st.BottomRight.Y}, Corner::BottomRight);
        Tri(tl, tr, bl), Tri(tr, br, bl);                          // front
        Tri(tr + 1, tl + 1, bl + 1), Tri(tr + 1, bl + 1, br + 1);  // back
    }

    // Side quads, one per maximal run of exposed edges, each facing away from the pixels it closes.
    const auto F = [&](Int2 g) { return pair(g, Corner::TopLeft); };
    const auto B = [&](Int2 g) { return pair(g, Corner::TopLeft) + 1; };
    bool progress = true;
    while (progress) {
        progress = false;
        for (int y = YMax - 1; y >= YMin; --y)
            for (int x = XMin; x < XMax; ++x) {
                if (!present(x, y) || at(x, y).Covered()) continue;
                progress = true;
                Pixel& p = at(x, y);
                if (!p.Top) {
                    int a = x;
                    while (present(a - 1, y) && !at(a - 1, y).Top) --a;
                    int b = a;
                    at(b, y).Top = true;
                    while (present(b + 1, y) && !at(b + 1, y).Top) at(++b, y).Top = true;
                    const Int2 L{a, y + 1}, R{b + 1, y + 1};
                    Tri(B(R), F(R), B(L)), Tri(B(L), F(R), F(L));
                } else if (!p.Right) {
                    int a = y;
                    while (present(x, a + 1) && !at(x, a + 1).Right) ++a;
                    int b = a;
                    at(x, b).Right = true;
                    while (present(x, b - 1) && !at(x, b - 1).Right) at(x, --b).Right = true;
                    const Int2 T{x + 1, a + 1}, D{x + 1, b};
                    Tri(B(D), F(D), B(T)), Tri(B(T), F(D), F(T));
                } else if (!p.Bottom) {
                    int a = x;
                    while (present(a - 1, y) && !at(a - 1, y).Bottom) --a;
                    int b = a;
                    at(b, y).Bottom = true;
                    while (present(b + 1, y) && !at(b + 1, y).Bottom) at(++b, y).Bottom = true;
                    const Int2 L{a, y}, R{b + 1, y};
                    Tri(F(L), F(R), B(L)), Tri(B(L), F(R), B(R));
                } else {
                    int a = y;
                    while (present(x, a + 1) && !at(x, a + 1).Left) ++a;
                    int b = a;
                    at(x, b).Left = true;
                    while (present(x, b - 1) && !at(x, b - 1).Left) at(x, --b).Left = true;
                    const Int2 T{x, a + 1}, D{x, b};
                    Tri(F(T), F(D), B(T)), Tri(B(T), F(D), B(D));
                }
            }
    }
}

std::unique_ptr<engine::Mesh> PixelMeshBuilder::BuildMesh(const PixelSprite* sprite, glm::vec3 scale, bool,
                                                          bool recalcNormals) {
    if (sprite == nullptr || sprite->Texture == nullptr) {
        engine::LogError("Pixel Mesh Builder. Sprite is Null, mesh will not be build!");
        return nullptr;
    }
    Geometry g(*sprite, scale, recalcNormals);
    switch (_quality) {
        case MeshQuality::Low:
            g.BuildLow();
            break;
        case MeshQuality::Medium:
            g.BuildMedium();
            break;
        case MeshQuality::High:
            g.BuildHigh();
            break;
    }
    auto mesh = std::make_unique<engine::Mesh>();
    mesh->SetPositions(g.Verts);
    mesh->SetUvs(g.Uvs);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, g.Triangles);
    if (recalcNormals) {
        mesh->RecalculateNormals();
    } else {
        mesh->SetNormals(g.Normals);
    }
    return mesh;
}

}  // namespace vm
