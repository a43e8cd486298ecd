/*
 * Picks and builds the mesh an item is shown with. GetMesh tries a block model first, then a tool
 * or weapon model, and last an icon extruded into a thick sprite; GetMeshForItemFrame does the
 * same with fewer shapes and no tools. Block models are meshed afresh by GetBlockMesh, while
 * extruded icons go through GetSpriteMesh, which keeps meshes and materials by sprite name and one
 * pixel builder per source image. A null request or a missing icon gives an empty ItemMesh.
 */
#include "meshing/items/ItemMeshBuilder.h"

#include <algorithm>

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "core/sprites/SpriteManager.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "world/render/WorldObjects.h"

namespace vm {

namespace {

bool IsFence(ItemId id) {
    return id == ItemId::Oak_Fence || id == ItemId::Cobblestone_Wall || id == ItemId::Nether_Brick_Fence;
}

BlockData CellOf(const ItemMeshRequest& item) {
    return BlockData(item.Id, item.DecorId, item.HeightCode, item.WidthCode, Direction::South);
}

}  // namespace

PixelSprite ItemMeshBuilder::ToPixelSprite(const Sprite& sprite) {
    PixelSprite out;
    // The pixel pointer is borrowed from the sprite's texture, so it is valid only while that
    // texture lives. Rect holds a corner and a size, not two corners.
    out.Texture = sprite.Texture ? &sprite.Texture->Pixels() : nullptr;
    out.X = static_cast<float>(sprite.Rect.x);
    out.Y = static_cast<float>(sprite.Rect.y);
    out.Width = static_cast<float>(sprite.Rect.z);
    out.Height = static_cast<float>(sprite.Rect.w);
    out.Name = sprite.Name;
    out.GpuTexture = sprite.Texture;
    return out;
}

ItemMeshBuilder::IconLookup ItemMeshBuilder::IconsFrom(const SpriteManager& sprites) {
    return [&sprites](ItemId id, std::uint8_t variant) -> std::optional<PixelSprite> {
        const Sprite* icon = sprites.GetItemIcon(id, variant);
        if (icon == nullptr || !icon->Texture) return std::nullopt;
        return ToPixelSprite(*icon);
    };
}

ItemMeshBuilder::ItemMeshBuilder(ToolMeshes tools, const engine::Shader* spriteShader, IconLookup icons,
                                 const WorldObjects* worldObjects)
    : _tools(std::move(tools)),
      _worldObjects(worldObjects),
      _pmbShader(spriteShader),
      _icons(std::move(icons)) {}

// The numbers are positions in the ToolMaterials list and must match the order in which
// LoadToolMeshes fills it. Any material not named here shares entry 0.
int ItemMeshBuilder::GetMaterialIndex(ItemMaterial material) {
    switch (material) {
        case ItemMaterial::Stone:
            return 1;
        case ItemMaterial::Iron:
            return 2;
        case ItemMaterial::Dimond:
            return 3;
        case ItemMaterial::Golden:
            return 4;
        case ItemMaterial::Bow:
            return 5;
        default:
            return 0;
    }
}

std::shared_ptr<engine::Material> ItemMeshBuilder::ToolMaterial(ItemMaterial material) const {
    const auto i = static_cast<std::size_t>(GetMaterialIndex(material));
    // When world objects are given, their list is used alone, with no second look at the tools'
    // own; an index past its end gives null instead of reading beyond it.
    const auto& materials = _worldObjects ? _worldObjects->ToolMaterials() : _tools.ToolMaterials;
    return i < materials.size() ? materials[i] : nullptr;
}

// The cell is taken by value because its additional data is overwritten before meshing. Only the
// triangles of the block's own submesh are handed to the new mesh.
std::shared_ptr<engine::Mesh> ItemMeshBuilder::GetBlockMesh(BlockData cell) {
    MeshData mesh;
    if (IsFence(cell.InnerItemId())) {
        // Two posts one block apart, joined by one section.
        cell.SetAdditionalData(2);
        mesh.AddLoneCell(0, 0, 0, cell);
        cell.SetAdditionalData(8);
        mesh.AddLoneCell(0, 0, 1, cell);
    } else if (mesh.Blocks->Of(cell).IsCube) {
        mesh.AddSimpleCubeMeshData(0, 0, 0, cell, 0, MeshBorders::UpTo(cell.Height()), true, true);
    } else {
        const ItemId id = cell.InnerItemId();
        if (id == ItemId::Glass_Pane || id == ItemId::Iron_Bars)
            cell.SetAdditionalData(5);  // one west-east span
        mesh.AddLoneCell(0, 0, 0, cell);
    }
    auto out = std::make_shared<engine::Mesh>();
    out->SetPositions(mesh.Vertices());
    out->SetUvs(mesh.Uv());
    out->SetSubMeshCount(1);
    out->SetIndices(0, mesh.Triangles(mesh.Blocks->Of(cell).SubMeshId));
    return out;
}

// The tool kind is tried before the weapon kind, so an item with both gets the tool's model. The
// result is null when neither kind is listed or the model's slot is empty.
std::shared_ptr<engine::Mesh> ItemMeshBuilder::GetToolMesh(const ItemMeshRequest& item) const {
    switch (item.Tool) {
        case ToolType::Axe:
            return _tools.Axe;
        case ToolType::Hoe:
            return _tools.Hoe;
        case ToolType::Pickaxe:
            return _tools.Pickaxe;
        case ToolType::Shovel:
            return _tools.Showel;
        default:
            break;
    }
    switch (item.Weapon) {
        case WeaponType::Sword:
            return _tools.Sword;
        case WeaponType::Bow:
            return _tools.BowZornik;
        default:
            return nullptr;
    }
}

ItemMesh ItemMeshBuilder::GetSpriteMesh(const PixelSprite& sprite, glm::vec3 scale) {
    // The name alone is the key, with neither texture nor scale compared, so sprites that should
    // look different need different names.
    if (auto found = _spriteMeshes.find(sprite.Name); found != _spriteMeshes.end())
        return {found->second, _spriteMaterials[sprite.Name], MeshType::Sprite};
    auto& builder = _builders[sprite.Texture];
    if (!builder) builder = std::make_unique<PMB::PixelMeshBuilder>(PMB::MeshQuality::Medium);
    std::shared_ptr<engine::Mesh> mesh = builder->BuildMesh(&sprite, scale, true, true);
    // The shader member is passed by reference, so the first material made without a shader fills
    // it and later ones reuse it.
    std::shared_ptr<engine::Material> material = GenerateMaterial(sprite, _pmbShader);
    _spriteMeshes.emplace(sprite.Name, mesh);
    _spriteMaterials.emplace(sprite.Name, material);
    return {std::move(mesh), std::move(material), MeshType::Sprite};
}

std::shared_ptr<engine::Material> ItemMeshBuilder::GenerateMaterial(const PixelSprite& sprite,
                                                                    const engine::Shader*& shader) {
    if (shader == nullptr) shader = WorldObjects::Shaders().UnlitColoredTextured;
    auto material = engine::Material::Create(shader, sprite.GpuTexture);
    material->SetColor(engine::Color(0, 1, 1, 1));
    return material;
}

void ItemMeshBuilder::HeatingUp(const PixelSprite* cloud) {
    if (_icons) {
        for (ItemId id : {ItemId::Stone_Slab, ItemId::Bed})
            if (const std::optional<PixelSprite> icon = _icons(id, 0); icon && icon->Texture)
                GetSpriteMesh(*icon);
    }
    if (cloud) GetSpriteMesh(*cloud);
}

ItemMesh ItemMeshBuilder::IconMesh(const ItemMeshRequest& item) {
    if (!_icons) return {};
    const std::optional<PixelSprite> icon = _icons(item.Id, item.DecorId);
    if (!icon || icon->Texture == nullptr) return {};
    // The item scale is set for icons of 16 pixels; larger icons keep the same size in the world.
    const float side = std::max(icon->Width, icon->Height);
    // A 32-pixel icon gets a fit of 0.5, so it spans 32 * 0.0234375 * 0.5 = 0.375 of a block, as a
    // 16-pixel one does. Smaller icons are not enlarged, and the thickness does not depend on the
    // icon's size.
    const float fit = side > 16 ? 16.0f / side : 1.0f;
    return GetSpriteMesh(*icon, {kItemScale.x * fit, kItemScale.y * fit, kItemScale.z});
}

ItemMesh ItemMeshBuilder::GetMesh(const ItemMeshRequest* item) {
    if (item == nullptr) return {};
    if (item->IsBlock) {
        const Block& block = BlockSet::GetBlock(item->Id, item->DecorId);
        const BlockType shape = block.GetBlockType();
        // A block item of another shape leaves this branch without a result and goes on through
        // the tool, weapon and icon steps.
        if (block.IsCube() || shape == BlockType::Stairs || shape == BlockType::Slab ||
            shape == BlockType::Fence || shape == BlockType::FenceGate || shape == BlockType::Cake ||
            shape == BlockType::Anvil) {
            return {GetBlockMesh(CellOf(*item)), nullptr, MeshType::Block};
        }
    }
    // Flint and steel and shears are kept out of the tool branch, so they go on to the icon unless
    // a weapon kind is set.
    if (item->Tool != ToolType::None && item->Id != ItemId::Flint_and_Steel && item->Id != ItemId::Shears) {
        // The kind is Tool even when the model's slot is empty, so the mesh pointer can be null
        // here.
        return {GetToolMesh(*item), ToolMaterial(item->ToolMaterial), MeshType::Tool};
    }
    if (item->Weapon != WeaponType::None) {
        return {GetToolMesh(*item), ToolMaterial(item->WeaponMaterial), MeshType::Tool};
    }
    return IconMesh(*item);
}

ItemMesh ItemMeshBuilder::GetMeshForItemFrame(const ItemMeshRequest* item) {
    if (item == nullptr) return {};
    if (item->IsBlock) {
        const Block& block = BlockSet::GetBlock(item->Id, item->DecorId);
        const BlockType shape = block.GetBlockType();
        // Fences, gates, cakes and anvils are not listed here as they are in GetMesh, so unless
        // they count as cubes they are shown by their icon.
        if (block.IsCube() || shape == BlockType::Stairs || shape == BlockType::Slab) {
            return {GetBlockMesh(CellOf(*item)), nullptr, MeshType::Block};
        }
    }
    return IconMesh(*item);
}

}  // namespace vm
