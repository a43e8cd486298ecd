#pragma once

#include "engine/scene/ObjectId.h"

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {
class Material;
class RenderScene;
class Shader;
class Stage;
}  // namespace engine

namespace vm {

class SkinDatas;
struct ToolMeshes;

/// The materials that chunklet meshes are drawn with: one pair (High, Low) per sub-mesh kind, on the
/// block shader (texel x max(block light, sky light x `_GlobalSkyLight`), fogged) over the block atlas and
/// the liquid, fire and painting textures; and the tool and weapon models that items in hand and on the
/// ground are drawn with; and the world scene's own objects that the building tools hang their views on.
///
/// One per registry, made by the menu's registration on the main thread when the device draws; the world
/// scene draws with it, and its materials are shared by every chunklet renderer.
class WorldObjects {
  public:
    static constexpr int SubMeshCount = 9;

    struct ChunkletMaterials {
        std::shared_ptr<engine::Material> HighMaterial;
        std::shared_ptr<engine::Material> LowMaterial;
    };

    /// The shaders that world objects are drawn with, by the role each plays.
    struct ShaderBox {
        const engine::Shader* UnlitColoredTextured;  // texel x tint: item meshes
        const engine::Shader* HandItem;
        const engine::Shader* HandItemTPS;
        const engine::Shader* HandItemOpaque;     // the bow in the hand
        const engine::Shader* HandItemOpaqueTPS;  // held and dropped block items seen from outside
        const engine::Shader* FireSelf;           // the flames over a burning player's view
        const engine::Shader* ShadowFast;
        const engine::Shader* ShadowCircle;  // the round shadow under bodies and items
    };
    /// The one shader set, the same for every registry and scene; any thread.
    static const ShaderBox& Shaders();

    /// Loads the textures from the game's texture folder (blocks.png, water.png, lava.png, fire.png,
    /// paintings.png). A texture that cannot be read is logged and its sub-mesh drawn untextured. The
    /// tool models come from the models folder beside it; any of them may be missing.
    explicit WorldObjects(const std::filesystem::path& textures);
    ~WorldObjects();
    /// The objects of the world the registry draws now; none between registries and on a device that
    /// draws no world.
    static const WorldObjects* Current();

    /// The runtime copy of a sub-mesh's pair: its High material on Medium and High performance, the Low
    /// one on Low.
    const std::shared_ptr<engine::Material>& ChunkletMaterial(int index, bool lowPerformance) const;

    /// The tool and weapon models.
    const ToolMeshes& Tools() const { return *_tools; }
    /// The tool materials, by `ItemMeshBuilder::GetMaterialIndex`.
    const std::vector<std::shared_ptr<engine::Material>>& ToolMaterials() const;

    /// The arm's materials, the man's and the girl's, over each arm model's own skin; a hand draws with
    /// a copy of one that wears the look chosen in the menu. None when that arm model is missing.
    const std::shared_ptr<engine::Material>& ManMaterial() const { return _manMaterial; }
    const std::shared_ptr<engine::Material>& GirlMaterial() const { return _girlMaterial; }

    /// The characters' looks, the man's list and the girl's; given by the game's registration before
    /// any player is made, none before.
    const SkinDatas* Skins() const { return _skins; }
    void SetSkins(const SkinDatas& skins) { _skins = &skins; }

    /// Makes the world scene's objects in `stage`, drawn in `scene`: the container the blueprint
    /// selection boxes hang under, the template of the arrow that points down at a new site's first
    /// block, the template of the blob shadow under the avatar, that of the in-love heart, and the
    /// falling-block template with the container its copies hang under while blocks fall. Made with
    /// each world scene and gone with it; their ids then resolve to none.
    void MakeSceneObjects(engine::Stage& stage, engine::RenderScene& scene);
    engine::ObjectId BuildingBlueprintsContainer() const { return _buildingBlueprintsContainer; }
    engine::ObjectId BlueprintArrow() const { return _blueprintArrow; }
    engine::ObjectId Shadow() const { return _shadow; }
    engine::ObjectId FallingItemsContainer() const { return _fallingItemsContainer; }
    /// A mesh renderer with no mesh yet; each falling block draws its own cell through a copy.
    engine::ObjectId FallingBlock() const { return _fallingBlock; }
    /// The template of the rosy heart that floats over a creature in love; a copy goes with its view.
    engine::ObjectId InLoveParticle() const { return _inLoveParticle; }

  private:
    std::array<ChunkletMaterials, SubMeshCount> _chunkletMaterials;  // as made, never changed after
    // Copies of the pairs, made with the component: the chunklets draw with these and the texture
    // animation moves these, so the materials as made stay as they were.
    std::array<ChunkletMaterials, SubMeshCount> _chunkletMaterialsRuntime;
    std::unique_ptr<ToolMeshes> _tools;
    engine::ObjectId _buildingBlueprintsContainer;
    engine::ObjectId _blueprintArrow;
    engine::ObjectId _shadow;
    engine::ObjectId _fallingItemsContainer;
    engine::ObjectId _fallingBlock;
    engine::ObjectId _inLoveParticle;
    std::shared_ptr<engine::Material> _manMaterial;
    std::shared_ptr<engine::Material> _girlMaterial;
    const SkinDatas* _skins = nullptr;
};

}  // namespace vm
