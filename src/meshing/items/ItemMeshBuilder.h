#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "blocks/BlockData.h"
#include "core/types/BlockTypes.h"
#include "meshing/sprites/PixelMeshBuilder.h"

namespace engine {
class AnimatorController;
class Material;
class Mesh;
class Shader;
}  // namespace engine

namespace vm {

class SpriteManager;
class WorldObjects;
struct Sprite;

/// What kind of mesh an item got, and so whether a material came with it.
enum class MeshType : std::uint8_t { None = 0, Block = 1, Tool = 2, Sprite = 3 };

/// What item meshes read of an item stack.
struct ItemMeshRequest {
    ItemId Id = ItemId::Air;
    std::uint8_t DecorId = 0;
    std::uint8_t HeightCode = 15;
    std::uint8_t WidthCode = 15;
    bool IsBlock = false;
    ToolType Tool = ToolType::None;
    ItemMaterial ToolMaterial = ItemMaterial::None;
    WeaponType Weapon = WeaponType::None;
    ItemMaterial WeaponMaterial = ItemMaterial::None;
};

/// The scene's tool models and materials; any of them may be missing.
struct ToolMeshes {
    std::shared_ptr<engine::Mesh> Pickaxe, Showel, Axe, Hoe, Sword;
    /// An older bow and its animation, carried for scenes that have one; nothing reads them.
    std::shared_ptr<const engine::AnimatorController> BowAnimator;
    std::shared_ptr<engine::Mesh> Bow;
    /// The bow in use: the animation the hand plays on it, and its model.
    std::shared_ptr<const engine::AnimatorController> BowAnimatorZornik;
    std::shared_ptr<engine::Mesh> BowZornik;
    /// Indexed by ItemMeshBuilder::GetMaterialIndex; six entries.
    std::vector<std::shared_ptr<engine::Material>> ToolMaterials;
};

struct ItemMesh {
    std::shared_ptr<engine::Mesh> Mesh;
    std::shared_ptr<engine::Material> Material;  // none for blocks: the caller brings the block material
    MeshType meshType = MeshType::None;
};

/// Turns item stacks into something to draw in the world: a small block model for block items, the
/// scene's model for tools and weapons, or a thick pixel model extruded from the item's icon.
/// Extruded icons are built once per sprite name and kept for the game; block models are new on
/// every request and belong to the caller. One per game; main thread only.
class ItemMeshBuilder {
  public:
    /// The icon of an item kind and variant, or none.
    using IconLookup = std::function<std::optional<PixelSprite>(ItemId, std::uint8_t)>;
    /// Per pixel of a 16-pixel icon: 3/8 of a block across, 9/64 thick.
    static constexpr glm::vec3 kItemScale{0.0234375f, 0.0234375f, 0.140625f};

    /// Tools and weapons are drawn with the tool materials of `worldObjects` where the device draws, else
    /// with those `tools` carries; the world objects outlive the builder.
    ItemMeshBuilder(ToolMeshes tools, const engine::Shader* spriteShader, IconLookup icons,
                    const WorldObjects* worldObjects = nullptr);

    /// Icons from the game's item atlas; `sprites` must outlive the lookup.
    static IconLookup IconsFrom(const SpriteManager& sprites);
    /// A sprite of an atlas, as the extrusion builders read it.
    static PixelSprite ToPixelSprite(const Sprite& sprite);

    ItemMesh GetMesh(const ItemMeshRequest* item);
    /// As GetMesh, with fewer block models and no tool models.
    ItemMesh GetMeshForItemFrame(const ItemMeshRequest* item);

    /// A new block model in the chunk mesher's frame: cell (0, 0, 0) spans -0.5 to 0.5 on x and z and
    /// starts at y = -0.5. No vertex colours: items are lit by their material.
    static std::shared_ptr<engine::Mesh> GetBlockMesh(BlockData cell);
    std::shared_ptr<engine::Mesh> GetToolMesh(const ItemMeshRequest& item) const;
    static int GetMaterialIndex(ItemMaterial material);

    /// The cached extruded model of a sprite and its material; the first build of a name fixes it.
    ItemMesh GetSpriteMesh(const PixelSprite& sprite, glm::vec3 scale = kItemScale);
    /// A new material for an extruded sprite: its texture, coloured (0, 255, 255, 255). An empty
    /// shader slot is filled with the unlit textured shader and keeps it.
    static std::shared_ptr<engine::Material> GenerateMaterial(const PixelSprite& sprite,
                                                              const engine::Shader*& shader);

    /// The scene's tool models and materials as given.
    const ToolMeshes& Tools() const { return _tools; }

  private:
    std::shared_ptr<engine::Material> ToolMaterial(ItemMaterial material) const;
    ItemMesh IconMesh(const ItemMeshRequest& item);
    /// Builds ahead, at the item scale, the icons of the stone slab and the bed (variant 0) and the
    /// given cloud sprite.
    void HeatingUp(const PixelSprite* cloud);

    ToolMeshes _tools;
    const WorldObjects* _worldObjects;
    const engine::Shader* _pmbShader;
    IconLookup _icons;
    std::map<const engine::Image*, std::unique_ptr<PMB::PixelMeshBuilder>> _builders;
    std::map<std::string, std::shared_ptr<engine::Mesh>> _spriteMeshes;
    std::map<std::string, std::shared_ptr<engine::Material>> _spriteMaterials;
};

}  // namespace vm
