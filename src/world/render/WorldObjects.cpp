/*
 * Builds the materials for the nine sub-mesh kinds, loads the tool models and arm skins, and makes
 * the scene templates that world views are copied from. The constructor fills one High and Low
 * pair per kind from a table, then clones the pairs, and drawing code is handed the clones.
 * MakeSceneObjects is a separate step, run for a stage and its render scene, which keeps just the
 * ids of what it makes; a later call overwrites them. Current reaches the instance through the
 * service locator and the world.
 */
#include "world/render/WorldObjects.h"

#include "core/services/ServiceLocator.h"
#include "engine/animation/ModelAssets.h"
#include "engine/base/Log.h"
#include "engine/render/Lines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Stage.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/GroundShadow.h"
#include "meshing/items/ItemMeshBuilder.h"
#include "meshing/items/ToolModels.h"
#include "world/World.h"

namespace vm {

namespace {

// Turns a failed load into a null texture, which the constructor passes on to the material. A null
// is not remembered as a failure: with blocks.png unreadable, rows 0, 7 and 8 each try again and
// each log a line.
std::shared_ptr<engine::Texture> LoadTexture(const std::filesystem::path& file) {
    try {
        return engine::Texture::Load(file.string());
    } catch (const std::exception& error) {
        engine::LogError("!!! [WorldObjects] - {} could not be read: {}", file.string(), error.what());
        return nullptr;
    }
}

// `high` and `low` are the blends of the two materials of a pair; `texture` and `cull` serve both.
struct Look {
    const char* texture;
    engine::BlendMode high;
    engine::BlendMode low;
    engine::CullMode cull;
};

// By sub-mesh kind. Liquids are seen from below too; leaves are cut out, solid on Low.
constexpr Look kLooks[WorldObjects::SubMeshCount] = {
    {"blocks.png", engine::BlendMode::Cutout, engine::BlendMode::Cutout, engine::CullMode::Back},
    {"water.png", engine::BlendMode::Transparent, engine::BlendMode::Transparent, engine::CullMode::Off},
    {"water.png", engine::BlendMode::Transparent, engine::BlendMode::Transparent, engine::CullMode::Off},
    {"fire.png", engine::BlendMode::Cutout, engine::BlendMode::Cutout, engine::CullMode::Off},
    {"paintings.png", engine::BlendMode::Opaque, engine::BlendMode::Opaque, engine::CullMode::Back},
    {"lava.png", engine::BlendMode::Opaque, engine::BlendMode::Opaque, engine::CullMode::Off},
    {"lava.png", engine::BlendMode::Opaque, engine::BlendMode::Opaque, engine::CullMode::Off},
    {"blocks.png", engine::BlendMode::Cutout, engine::BlendMode::Opaque, engine::CullMode::Back},
    {"blocks.png", engine::BlendMode::Transparent, engine::BlendMode::Transparent, engine::CullMode::Back},
};
// One index picks the row in kLooks and is compared with MeshData's sub-mesh ids, so the counts
// must agree. A new kind needs its own row as well: a table that is too short still compiles and
// leaves a null file name for the constructor to read.
static_assert(WorldObjects::SubMeshCount == MeshData::SubMeshCount);

}  // namespace

// The values are positional, so their order must follow the fields of ShaderBox. The lookups run
// once, on the first call, and the language makes that first call thread-safe.
const WorldObjects::ShaderBox& WorldObjects::Shaders() {
    using engine::Shader;
    static const ShaderBox shaders{
        Shader::Find("Unlit"),
        Shader::Find("HandItem"),
        Shader::Find("HandItemTPS"),
        Shader::Find("HandItemOpaque"),
        Shader::Find("HandItemOpaqueTPS"),
        Shader::Find("FireSelf"),
        Shader::Find("Unlit"),
        Shader::Find("Unlit"),
    };
    return shaders;
}

// The models folder is found through the parent of `textures`: "game/textures" leads to
// "game/models". A trailing slash would break this, since the parent of "game/textures/" is
// "game/textures".
WorldObjects::WorldObjects(const std::filesystem::path& textures)
    : _tools(std::make_unique<ToolMeshes>(
          LoadToolMeshes(textures.parent_path() / "models", engine::Shader::Find("Unlit")))) {
    const engine::Shader* shader = engine::Shader::Find("Block");
    std::array<std::shared_ptr<engine::Texture>, SubMeshCount> loaded;
    for (int i = 0; i < SubMeshCount; ++i) {
        for (int j = 0; j < i; ++j) {
            // Rows naming the same file share one texture: row 2 takes row 1's water.png, rows 7
            // and 8 take row 0's blocks.png.
            if (std::string_view(kLooks[j].texture) == kLooks[i].texture) loaded[i] = loaded[j];
        }
        if (!loaded[i]) loaded[i] = LoadTexture(textures / kLooks[i].texture);
        // High and Low get a material each even where their blends are equal, so a change to one
        // leaves the other alone.
        auto make = [&](engine::BlendMode blend) {
            auto material = engine::Material::Create(shader, loaded[i]);
            material->SetBlend(blend);
            material->SetCull(kLooks[i].cull);
            return material;
        };
        _chunkletMaterials[i] = {make(kLooks[i].high), make(kLooks[i].low)};
        // The ghosts of a blueprint site: the blocks to come, pale and seen through.
        if (i == MeshData::BlueprintSubmeshId) {
            // The tint has to be set before the cloning loop below, as the chunklets draw with the
            // clones.
            for (auto* material : {&_chunkletMaterials[i].HighMaterial, &_chunkletMaterials[i].LowMaterial})
                (*material)->SetColor({0.7f, 0.85f, 1.0f, 0.5f});
        }
    }
    for (int i = 0; i < SubMeshCount; ++i) {
        _chunkletMaterialsRuntime[i] = {_chunkletMaterials[i].HighMaterial->Clone(),
                                        _chunkletMaterials[i].LowMaterial->Clone()};
    }
    // The arms wear their model's own skin until a hand gives its copy the chosen look.
    const std::filesystem::path models = textures.parent_path() / "models";
    for (auto [name, material] :
         {std::pair{"ArmMan", &_manMaterial}, std::pair{"ArmWoman", &_girlMaterial}}) {
        const engine::ModelAssets& arm = engine::LoadModelAssets(models, name);
        if (!arm.model) continue;
        *material = engine::Material::Create(engine::Shader::Find("Item"), arm.texture);
        (*material)->SetCull(engine::CullMode::Back);
    }
}

// Defined here because the header only declares ToolMeshes, and the unique_ptr needs the full type
// to delete it.
WorldObjects::~WorldObjects() = default;

const WorldObjects* WorldObjects::Current() {
    IServiceLocator* services = ServiceLocator::Instance();
    const World* world = services ? services->World() : nullptr;
    return world && world->DrawsChunklets() ? &world->Materials() : nullptr;
}

const std::vector<std::shared_ptr<engine::Material>>& WorldObjects::ToolMaterials() const {
    return _tools->ToolMaterials;
}

void WorldObjects::MakeSceneObjects(engine::Stage& stage, engine::RenderScene& scene) {
    _buildingBlueprintsContainer = stage.CreateObject("BuildingBlueprintsContainer").Id();
    // The arrow: a shaft and a head pointing down at the box under it, drawn facing +z, in the amber of
    // the site's selection box.
    engine::SceneObject& arrow = stage.CreateTemplate("BlueprintArrow");
    auto& renderer = arrow.AddComponent<engine::MeshRenderer>(scene);
    // The arrow and the heart below share this material, so a change to it shows on both; their
    // colours are given to the line meshes instead.
    auto material = engine::Material::Create(engine::Shader::Find("Line"));
    material->SetCull(engine::CullMode::Off);
    auto mesh = std::make_shared<engine::Mesh>("BlueprintArrow");
    // One unbroken line: down the shaft to the tip at 0.75, up to one barb, back to the tip, out
    // to the other.
    const glm::vec3 points[] = {
        {0, 1.9f, 0}, {0, 0.75f, 0}, {-0.3f, 1.1f, 0}, {0, 0.75f, 0}, {0.3f, 1.1f, 0}};
    engine::BuildLineMesh(*mesh, points, 0.12f, engine::Color32{255, 190, 60, 255}, glm::vec3(0, 1.2f, 100));
    renderer.Drawable().SetMesh(mesh);
    renderer.Drawable().SetMaterials(material);
    _blueprintArrow = arrow.Id();
    // The avatar's blob: a copy follows the body it is made under.
    static const GroundShadow blob = MakeGroundShadow("avatar_shadow", 120);
    _shadow = MakeShadowTemplate(stage, scene, blob).Id();
    _fallingItemsContainer = stage.CreateObject("FallingItemsContainer").Id();
    engine::SceneObject& falling = stage.CreateTemplate("FallingBlock");
    falling.AddComponent<engine::MeshRenderer>(scene);
    _fallingBlock = falling.Id();
    // The in-love heart: a small rose outline over the creature's head, readable from any side.
    engine::SceneObject& heart = stage.CreateTemplate("InLoveParticle");
    auto& heartRenderer = heart.AddComponent<engine::MeshRenderer>(scene);
    auto heartMesh = std::make_shared<engine::Mesh>("InLoveParticle");
    // The first and last points are the same, which closes the outline.
    const glm::vec3 outline[] = {{0, 1.25f, 0},      {-0.12f, 1.37f, 0}, {-0.2f, 1.47f, 0},
                                 {-0.16f, 1.56f, 0}, {-0.07f, 1.58f, 0}, {0, 1.5f, 0},
                                 {0.07f, 1.58f, 0},  {0.16f, 1.56f, 0},  {0.2f, 1.47f, 0},
                                 {0.12f, 1.37f, 0},  {0, 1.25f, 0}};
    engine::BuildLineMesh(*heartMesh, outline, 0.05f, engine::Color32{240, 110, 150, 255});
    heartRenderer.Drawable().SetMesh(heartMesh);
    heartRenderer.Drawable().SetMaterials(material);
    _inLoveParticle = heart.Id();
}

// `index` is not checked and must lie in 0 to 8. The reference points into this object and lives
// no longer than it does.
const std::shared_ptr<engine::Material>& WorldObjects::ChunkletMaterial(int index,
                                                                        bool lowPerformance) const {
    const ChunkletMaterials& pair = _chunkletMaterialsRuntime[index];
    return lowPerformance ? pair.LowMaterial : pair.HighMaterial;
}

}  // namespace vm
