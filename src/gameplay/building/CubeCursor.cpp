/*
 * Draws the box around the aimed block and runs the crack animation over it. OnCreate builds two
 * unit cubes, an outline on this object and a crack cube on a child object, so the one transform
 * that Show sets from ShapeOf fits both. Dig starts a routine that steps the crack material's
 * texture offset through the atlas and ends by calling back. Hide, also reached from OnEndOfFrame
 * once the world has gone, switches both cubes off and stops that routine.
 */
#include "gameplay/building/CubeCursor.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "engine/render/Lines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

#include <glm/gtc/quaternion.hpp>

#include <array>

namespace vm {

namespace {

constexpr float kAtlasTiles = 32.0f;

/// A unit cube whose every face shows the whole texture, for the crack overlay.
std::shared_ptr<engine::Mesh> CrackCube() {
    auto mesh = std::make_shared<engine::Mesh>("CrackCube");
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Each face: a corner and two edges, wound clockwise seen from outside.
    const std::array<std::array<glm::vec3, 3>, 6> faces{{
        {{{-0.5f, -0.5f, -0.5f}, {0, 1, 0}, {1, 0, 0}}},  // south
        {{{0.5f, -0.5f, 0.5f}, {0, 1, 0}, {-1, 0, 0}}},   // north
        {{{0.5f, -0.5f, -0.5f}, {0, 1, 0}, {0, 0, 1}}},   // east
        {{{-0.5f, -0.5f, 0.5f}, {0, 1, 0}, {0, 0, -1}}},  // west
        {{{-0.5f, 0.5f, -0.5f}, {0, 0, 1}, {1, 0, 0}}},   // up
        {{{-0.5f, -0.5f, 0.5f}, {0, 0, -1}, {1, 0, 0}}},  // down
    }};
    for (const auto& [corner, up, right] : faces) {
        // Corners are not shared between faces, because each face needs its own full set of
        // texture coordinates. The second face starts at base 4 and gets the triangles 4, 5, 6 and
        // 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {corner, corner + up, corner + up + right, corner + right});
        uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->SetPositions(positions);
    mesh->SetUvs(uvs);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, indices);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

// The tests run from special to general and the first match wins; a sign or frame without a
// sideways face, or a torch that fits neither of its cases, falls through to the last two returns.
// Sizes exceed the block by about 0.01, which keeps the box's faces from coinciding with the
// block's and flickering.
CubeCursor::CursorShape CubeCursor::ShapeOf(const BlockData& block) {
    const float h = block.Height();
    const float w = block.Width();
    const ItemId id = block.GetItemId();
    const SlabType slab = block.GetBlock().GetSlabType();
    const Direction face = block.FaceDirection();
    const Direction overlay = block.OverlayDirection();
    constexpr float n = NormalSize;
    // Offsets toward South, East, North and West, in that order of the directions.
    auto along = [](Direction d, float amount) {
        switch (d) {
            case Direction::South:
                return glm::vec3(0, 0, -amount);
            case Direction::East:
                return glm::vec3(amount, 0, 0);
            case Direction::North:
                return glm::vec3(0, 0, amount);
            case Direction::West:
                return glm::vec3(-amount, 0, 0);
            default:
                return glm::vec3(0);
        }
    };
    // Picks between two sizes, as a thin box must swap its x and z extents when it turns a
    // quarter. Directions other than East and West get the first.
    auto across = [](Direction d, glm::vec3 northSouth, glm::vec3 eastWest) {
        return d == Direction::East || d == Direction::West ? eastWest : northSouth;
    };
    const bool side = face == Direction::South || face == Direction::East || face == Direction::North ||
                      face == Direction::West;
    // The box rests on the cell's floor: a height of 0.5 gives an offset of -0.25, so the box's
    // centre sits a quarter below the cell's.
    if (slab == SlabType::Down || id == ItemId::Cake_Block ||
        block.GetBlock().GetBlockType() == BlockType::Slab)
        return {{w + 0.01f, h + 0.01f, w + 0.01f}, {0, -0.5f + h * 0.5f, 0}};
    if (slab == SlabType::Up && overlay == Direction::None) {
        // Additional data 0 puts the slab against the ceiling, other values on the floor: at
        // height 0.5 the offset is 0.25 or -0.25.
        const float y = block.AdditionalData() == 0 ? 0.5f - h * 0.5f : -0.5f + h * 0.5f;
        return {{w + 0.01f, h + 0.01f, w + 0.01f}, {0, y, 0}};
    }
    if (id == ItemId::Wall_Sign && side) {
        // A wall sign hangs on the wall behind its face.
        return {across(face, {1.01f, 0.61f, 0.11f}, {0.11f, 0.61f, 1.01f}),
                along(face, -0.45f) + glm::vec3(0, 0.1f, 0)};
    }
    if (id == ItemId::Standing_Sign && side)
        return {across(face, {1.01f, 1.01f, 0.11f}, {0.11f, 1.01f, 1.01f}), {}};
    if (id == ItemId::Glass_Pane || id == ItemId::Iron_Bars) {
        // The links are a bit mask, 1 and 4 for the x axis, 2 and 8 for the z axis. A value of 5
        // gives a box thin in z, 10 one thin in x; 0 or a mix such as 3 gets the full cube.
        const int links = block.AdditionalData();
        const bool eastWest = (links & (1 | 4)) != 0;
        const bool northSouth = (links & (2 | 8)) != 0;
        if (eastWest && !northSouth) return {{n, n, 0.21f}, {}};
        if (northSouth && !eastWest) return {{0.21f, n, n}, {}};
        return {glm::vec3(n), {}};
    }
    if (id == ItemId::Torch) {
        if (block.DecorId() == 0) return {{0.21f, 0.65f, 0.21f}, {0, -0.17f, 0}};
        if (block.DecorId() == 1 && overlay <= Direction::West)
            return {across(overlay, {0.21f, 0.48f, 0.8f}, {0.8f, 0.48f, 0.21f}),
                    along(overlay, 0.4f) + glm::vec3(0, -0.03f, 0)};
    }
    if (id == ItemId::Item_Frame && side)
        return {across(face, {0.76f, 0.76f, 0.0725f}, {0.0725f, 0.76f, 0.76f}), along(face, -0.45f)};
    // A block hung on a side is pushed out until its far face meets the cell's border: with width
    // 0.1 and overlay East the centre moves 0.45 along x. The comparison relies on the four
    // sideways directions having the lowest enum values.
    if (overlay <= Direction::West)
        return {across(overlay, {n, n, w}, {w, n, n}), along(overlay, 0.5f - w * 0.5f)};
    return {glm::vec3(n), {}};
}

// The flag is kept by reference so that a later change is seen; it must outlive the cursor.
CubeCursor::CubeCursor(engine::RenderScene& scene, const World& world, const bool& worldLeft)
    : _scene(scene), _world(world), _worldLeft(worldLeft) {}

void CubeCursor::OnCreate() {
    auto outline = std::make_shared<engine::Mesh>("CursorOutline");
    engine::BuildBoxOutlineMesh(*outline, glm::vec3(-0.5f), glm::vec3(0.5f), 0.012f,
                                engine::Color32{24, 20, 30, 220});
    _cubeCursorMaterial = engine::Material::Create(engine::Shader::Find("Line"));
    _cubeCursorMaterial->SetCull(engine::CullMode::Off);
    _outline = &Object().AddComponent<engine::MeshRenderer>(_scene);
    _outline->Drawable().SetMesh(outline);
    _outline->Drawable().SetMaterials(_cubeCursorMaterial);

    engine::SceneObject& crackObject = GetStage().CreateObject("Crack", &Object());
    _meshRenderer = &crackObject.AddComponent<engine::MeshRenderer>(_scene);
    _meshRenderer->Drawable().SetMesh(CrackCube());
    std::shared_ptr<engine::Texture> atlas;
    // The crack tiles come from the texture the chunklets use; a world that draws none leaves the
    // atlas null.
    if (_world.DrawsChunklets()) atlas = _world.Materials().ChunkletMaterial(0, false)->MainTexture();
    _breakCursorMaterial = engine::Material::Create(engine::Shader::Find("Unlit"), atlas);
    _breakCursorMaterial->SetBlend(engine::BlendMode::Transparent);
    // Shrinks the cube's 0 to 1 coordinates to a single tile, 1/32 of the atlas each way;
    // BreakAnim then only has to move the offset.
    _breakCursorMaterial->SetTextureScale(glm::vec2(1.0f / kAtlasTiles));
    _meshRenderer->Drawable().SetMaterials(_breakCursorMaterial);
    _meshRenderer->SetEnabled(false);
    _outline->SetEnabled(false);
}

bool CubeCursor::Enabled() const {
    return _outline != nullptr && _outline->Enabled();
}

// Switching on lights the outline alone, since the crack cube waits for Dig. Switching off darkens
// both but, unlike Hide, leaves a running routine alone. The null checks cover calls made before
// OnCreate.
void CubeCursor::SetEnabled(bool enabled) {
    if (_outline) _outline->SetEnabled(enabled);
    if (!enabled && _meshRenderer) _meshRenderer->SetEnabled(false);
}

void CubeCursor::Show(const Vector3i& cell, const BlockData& block) {
    // Shaped to the block as it is drawn: slabs, signs, panes, torches, frames and wall-hung blocks.
    const CursorShape shape = ShapeOf(block);
    engine::Transform& transform = GetTransform();
    transform.SetPosition(Utils::ToV3(cell) + shape.offset);
    transform.SetRotation(glm::quat(1, 0, 0, 0));  // the grid's axes, whichever way the player faces
    transform.SetLocalScale(shape.size);
    SetEnabled(true);
    // The plain outline again: the crack's box is drawn only while a dig runs over it.
    if (_meshRenderer) _meshRenderer->SetEnabled(false);
}

void CubeCursor::Hide() {
    SetEnabled(false);
    StopAllRoutines();
    _x = 0;
}

// Needs OnCreate to have run, because the routine writes to the crack material.
void CubeCursor::Dig(bool isDestroyable, float breakTime, std::function<void()> onDig) {
    _breakAnim.emplace(BreakAnim(breakTime / SpriteCount, std::move(onDig)));
    if (!isDestroyable) return;
    // The old routine has to stop before the stage is reset, or two routines would advance the
    // same counter.
    StopAllRoutines();
    _x = 0;
    if (_meshRenderer) _meshRenderer->SetEnabled(true);
    StartRoutine(std::move(*_breakAnim));
    _breakAnim.reset();
}

// The callback is taken by value so that it lives in the coroutine's frame across the waits.
engine::Routine CubeCursor::BreakAnim(float delay, std::function<void()> onDig) {
    const engine::Seconds wait{delay};
    for (int count = SpriteCount;; --count) {
        // Tested before drawing, so the ninth stage also gets its full wait before the callback. A
        // break time of 1.8 seconds gives nine waits of 0.2, over atlas columns 18 to 26, and
        // leaves the stage at 9.
        if (count < 1) {
            if (onDig) onDig();
            co_return;
        }
        _breakCursorMaterial->SetTextureOffset(
            glm::vec2(static_cast<float>(X + _x) / kAtlasTiles, static_cast<float>(Y) / kAtlasTiles));
        ++_x;
        co_await wait;
    }
}

// Hide clears the enabled state tested here, so it is not repeated every frame.
void CubeCursor::OnEndOfFrame() {
    // The world went: nothing is aimed at any more.
    if (_worldLeft && Enabled()) Hide();
}

}  // namespace vm
