/*
 * Renders item icons in software from the game's own block meshes. IconCell picks the cell to
 * show, BuildModels meshes it once or as two posts, and Render projects the triangles without
 * perspective, resolves them with a depth buffer at double size and averages down to the final
 * square. The functions share no mutable state of their own; the constants below tie them
 * together, since BuildModel places with the same kScale that Render frames with.
 */
#include "devtools/ItemIcons.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "blocks/BlockTable.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vm::ItemIcons {

namespace {

/// Where the models stand in the icon's space and how they are turned and sized.
constexpr glm::vec3 kSingleAt{5, -5, 0};
// The two posts stand 5.68 - 4.4 = 1.28 apart, which is exactly kScale, so their scaled cells
// touch without a gap. A change to the scale needs a matching change here.
constexpr glm::vec3 kPairAt[2] = {{4.4f, -5, 0}, {5.68f, -5, 0}};
constexpr float kScale = 1.28f;
constexpr float kTurnDegrees = 90;
/// The two side bits of a fence cell that join it north and south.
constexpr std::uint8_t kNorthSide = 2;
constexpr std::uint8_t kSouthSide = 8;

/// The view: from the south-west and above, so that a chest's front and one side show.
const glm::vec3 kViewFrom = glm::normalize(glm::vec3(-1.0f, 0.82f, -1.0f));
/// Shade by where a face looks: the top in full light, the two sides a step darker each.
const glm::vec3 kLight = glm::normalize(glm::vec3(-0.35f, 1.0f, -0.6f));

// Meshes one cell on its own and moves it into the icon's space. The matrix applies right to left:
// the vertex is scaled, then turned, then moved, so the scale and turn act about the cell's origin
// and not about the place it ends up.
IconModel BuildModel(BlockData cell, glm::vec3 at) {
    MeshData mesh;
    const BlockMeshInfo& kind = mesh.Blocks->Of(cell);
    mesh.AddLoneCell(0, 0, 0, cell);
    glm::mat4 placed = glm::translate(glm::mat4(1), at);
    placed = glm::rotate(placed, glm::radians(kTurnDegrees), glm::vec3(0, 1, 0));
    placed = glm::scale(placed, glm::vec3(kScale));
    IconModel model;
    model.centre = at;
    model.positions.reserve(mesh.Vertices().size());
    for (const glm::vec3& p : mesh.Vertices()) model.positions.push_back(glm::vec3(placed * glm::vec4(p, 1)));
    model.uvs = mesh.Uv();
    // Render checks an index against the positions only and then reads the uvs with it, so both
    // lists must have one length.
    model.uvs.resize(model.positions.size());
    model.triangles = mesh.Triangles(kind.SubMeshId);
    return model;
}

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Nearest texel at a uv, clamped to the atlas: on a width of 256, u = 1.0 gives 256 and is pulled
// back to 255. An empty atlas gives opaque magenta, which passes the cut-out test, so the shape is
// still drawn.
engine::Color32 Sample(const engine::Image& atlas, glm::vec2 uv) {
    if (atlas.Empty()) return {255, 0, 255, 255};
    const int x = std::clamp(static_cast<int>(std::floor(uv.x * atlas.width)), 0, atlas.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(uv.y * atlas.height)), 0, atlas.height - 1);
    return atlas.At(x, y);
}

}  // namespace

std::string IconKey(int id, int decor) {
    return decor > 0 ? std::to_string(id) + "_" + std::to_string(decor) : std::to_string(id);
}

// Sizes are chosen by the full item id, while the cell stores only its low byte. An id of 300
// would be stored as 44, but with the height and width the switch gives for 300.
BlockData IconCell(ItemId id, std::uint8_t decor) {
    std::uint8_t height = 15;
    std::uint8_t width = 15;
    Direction overlay = Direction::None;
    switch (id) {
        case ItemId::Stone_Slab:
        case ItemId::Wood_Slab:
            height = 7;
            break;
        case ItemId::Torch:
            width = 1;
            break;
        case ItemId::Chest:
            height = width = 14;
            break;
        case ItemId::Ladder:
            width = 1;
            overlay = Direction::South;
            break;
        case ItemId::Snow:
        case ItemId::Wooden_Trapdoor:
        case ItemId::Iron_Trapdoor:
            height = 2;
            break;
        case ItemId::Oak_fence_gate:
        case ItemId::Spruce_fence_gate:
        case ItemId::Birch_fence_gate:
        case ItemId::Jungle_fence_gate:
        case ItemId::Dark_Oak_fence_gate:
        case ItemId::Acacia_fence_gate:
            width = 1;
            break;
        case ItemId::Carpet:
            height = 1;
            break;
        default:
            break;
    }
    // A cell keeps its id in one byte: an item id past the blocks shows the block of its low bits.
    const auto cellId = static_cast<ItemId>(static_cast<std::uint16_t>(id) & 0xFF);
    return BlockData(cellId, decor, Direction::South, height, width, overlay, 0);
}

bool IsPair(ItemId id) {
    return id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence || id == ItemId::Cobblestone_Wall;
}

std::vector<IconModel> BuildModels(ItemId id, std::uint8_t decor) {
    BlockData cell = IconCell(id, decor);
    std::vector<IconModel> models;
    if (!IsPair(id)) {
        models.push_back(BuildModel(cell, kSingleAt));
        return models;
    }
    // The quarter turn maps z onto x, so north points to the right along x. The first post, at the
    // smaller x, joins north and the second joins south: their arms reach toward each other and
    // meet between the posts. Swapping the bits would turn the arms outward.
    cell = BlockData(cell.GetItemId(), decor, Direction::South, 15, 15, Direction::None, kNorthSide);
    models.push_back(BuildModel(cell, kPairAt[0]));
    cell.SetAdditionalData(kSouthSide);
    models.push_back(BuildModel(cell, kPairAt[1]));
    return models;
}

// Works in a square of twice the side, with x and y from the view axes and row 0 at the bottom.
// For a side of 32 that is 64 pixels with a margin of 2, leaving 60 for the longer of the two
// extents; the offsets centre the shorter one.
engine::Image Render(std::span<const IconModel> models, const engine::Image& atlas, int side) {
    const int big = side * 2;
    // Screen axes of the view: x to the right, y up, depth toward the viewer.
    const glm::vec3 forward = -kViewFrom;
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
    const glm::vec3 up = glm::cross(right, forward);
    // One model: frame its whole cell, so that every such icon has one scale and a slab shows half as
    // high as a block. Two posts side by side: frame what they show.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
    auto widen = [&](glm::vec3 p) {
        minX = std::min(minX, glm::dot(p, right));
        maxX = std::max(maxX, glm::dot(p, right));
        minY = std::min(minY, glm::dot(p, up));
        maxY = std::max(maxY, glm::dot(p, up));
    };
    for (const IconModel& model : models) {
        if (models.size() > 1) {
            for (const glm::vec3& p : model.positions) widen(p);
            continue;
        }
        // Each bit of the corner number picks one axis: corner 5 (binary 101) is +x, -y, +z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 offset((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                   (corner & 4) ? 0.5f : -0.5f);
            widen(model.centre + offset * kScale);
        }
    }
    // The bounds still have their starting values when there are no models, or when a pair has no
    // vertices; going on would compute a meaningless scale.
    if (minX > maxX) return engine::Image(side, side);  // nothing to frame
    const float margin = big / 32.0f;
    const float scale = (big - 2 * margin) / std::max(maxX - minX, maxY - minY);
    const float offsetX = (big - (maxX - minX) * scale) / 2 - minX * scale;
    const float offsetY = (big - (maxY - minY) * scale) / 2 - minY * scale;

    std::vector<Rgba> colour(std::size_t(big) * big);
    // Depth is measured toward the viewer, so larger is nearer and the buffer starts at the lowest
    // float. On equal depth the first triangle drawn stays.
    std::vector<float> depth(std::size_t(big) * big, -std::numeric_limits<float>::max());
    for (const IconModel& model : models) {
        for (std::size_t t = 0; t + 2 < model.triangles.size(); t += 3) {
            std::array<glm::vec3, 3> screen;
            std::array<glm::vec2, 3> uv;
            std::array<glm::vec3, 3> world;
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t index = model.triangles[t + k];
                if (index >= model.positions.size()) {
                    valid = false;
                    break;
                }
                world[k] = model.positions[index];
                uv[k] = model.uvs[index];
                screen[k] = {glm::dot(world[k], right) * scale + offsetX,
                             glm::dot(world[k], up) * scale + offsetY, glm::dot(world[k], kViewFrom)};
            }
            if (!valid) continue;
            glm::vec3 normal = glm::cross(world[1] - world[0], world[2] - world[0]);
            // A triangle without area has no direction, and normalizing its zero normal would give
            // NaN.
            if (glm::length(normal) < 1e-9f) continue;
            normal = glm::normalize(normal);
            if (glm::dot(normal, kViewFrom) < 0) normal = -normal;  // plants and panes show both sides
            // Shade runs from 0.55 to 1. On a block the top gets about 0.92, the side facing -z
            // 0.77 and the side facing -x 0.68.
            const float shade = 0.55f + 0.45f * std::max(0.0f, glm::dot(normal, kLight));
            // Twice the signed area on screen. The weights below divide by it, so inside points
            // get positive weights for either winding, and a triangle seen edge-on has to be
            // skipped to avoid dividing by zero.
            const float area = (screen[1].x - screen[0].x) * (screen[2].y - screen[0].y) -
                               (screen[2].x - screen[0].x) * (screen[1].y - screen[0].y);
            if (std::fabs(area) < 1e-6f) continue;
            const int x0 =
                std::max(0, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
            const int x1 = std::min(
                big - 1, static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
            const int y0 =
                std::max(0, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
            const int y1 = std::min(
                big - 1, static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    // Pixels are tested at their centres. w0, w1 and w2 are the shares of the
                    // three corners and sum to 1; as the view has no perspective, they blend depth
                    // and uv directly.
                    const float px = x + 0.5f, py = y + 0.5f;
                    const float w0 =
                        ((screen[1].x - px) * (screen[2].y - py) - (screen[2].x - px) * (screen[1].y - py)) /
                        area;
                    const float w1 =
                        ((screen[2].x - px) * (screen[0].y - py) - (screen[0].x - px) * (screen[2].y - py)) /
                        area;
                    const float w2 = 1 - w0 - w1;
                    // The small tolerance keeps rounding from leaving pinholes along an edge that
                    // two triangles share.
                    if (w0 < -1e-5f || w1 < -1e-5f || w2 < -1e-5f) continue;
                    const float z = w0 * screen[0].z + w1 * screen[1].z + w2 * screen[2].z;
                    const std::size_t at = std::size_t(y) * big + x;
                    if (z <= depth[at]) continue;
                    const engine::Color32 texel = Sample(atlas, w0 * uv[0] + w1 * uv[1] + w2 * uv[2]);
                    if (texel.a < 128) continue;  // cut-out texels (leaves, glass) let what is behind show
                    // Depth is written only after the cut-out test; a transparent texel that wrote
                    // it would hide surfaces drawn later behind it.
                    depth[at] = z;
                    colour[at] = {texel.r * shade, texel.g * shade, texel.b * shade, 255};
                }
            }
        }
    }
    // Halve: each pixel the mean of four, weighted by how much of it is covered.
    engine::Image icon(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            Rgba sum;
            for (int k = 0; k < 4; ++k) {
                // k walks the 2 by 2 block: for icon pixel (3, 2), k = 3 reads column 7 of row 5.
                const Rgba& c = colour[std::size_t(y * 2 + k / 2) * big + x * 2 + k % 2];
                sum.r += c.r * c.a;
                sum.g += c.g * c.a;
                sum.b += c.b * c.a;
                sum.a += c.a;
            }
            // An uncovered pixel is left as the image was created, which also avoids dividing by
            // zero.
            if (sum.a <= 0) continue;
            auto channel = [](float v) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            // Dividing by the summed alpha keeps edges from darkening: two samples of red 200 and
            // two empty ones give red 200 with alpha 510 / 4, rounded to 128.
            icon.At(x, y) = {channel(sum.r / sum.a), channel(sum.g / sum.a), channel(sum.b / sum.a),
                             channel(sum.a / 4)};
        }
    }
    return icon;
}

engine::Image RenderIcon(ItemId id, std::uint8_t decor, const engine::Image& atlas, int side) {
    const std::vector<IconModel> models = BuildModels(id, decor);
    return Render(models, atlas, side);
}

bool IsModelIcon(ItemId id, std::uint8_t decor) {
    // Asked before the id is cut to a byte, since an item past that range would otherwise be
    // looked up as the block of its low bits.
    if (!IsBlockId(id)) return false;
    // Carpet counts as a model whatever shape the table gives it.
    if (id == ItemId::Carpet) return true;
    switch (BlockTable::Get().Shape(static_cast<std::uint8_t>(id), decor)) {
        case BlockType::Regular:
        case BlockType::Liquid:
        case BlockType::BackFace:
        case BlockType::Cake:
        case BlockType::Anvil:
        case BlockType::VerticalSlab:
        case BlockType::Stairs:
        case BlockType::Slab:
        case BlockType::SlabInMiddle:
        case BlockType::Fence:
        case BlockType::FenceGate:
        case BlockType::TrapDoor:
            return true;
        default:
            return false;
    }
}

}  // namespace vm::ItemIcons
