/*
 * Surrounds the viewer with the darkened inside of a block by drawing that block's mesh at its
 * cell with only the back faces kept. One scene object, hidden at first, is reused: ShowBlock
 * fills, places and activates it, and HideBlock only deactivates it.
 */
#include "players/view/SuffocationVisualizer.h"

#include "core/helpers/Conversions.h"
#include "core/settings/GameSettings.h"
#include "engine/render/Material.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "gameplay/drops/ItemGO.h"
#include "meshing/items/ItemMeshBuilder.h"

namespace vm {

namespace {
constexpr float kDark = 0.15f;  // the inside of a block gets no light
}  // namespace

SuffocationVisualizer::SuffocationVisualizer(engine::Stage& stage, engine::RenderScene& scene,
                                             engine::SceneObject& parent, GameSettings* settings)
    : _object(&stage.CreateObject("SuffocationVisualizer", &parent)), _settings(settings) {
    _object->AddComponent<engine::MeshRenderer>(scene);
    _object->SetActive(false);
}

bool SuffocationVisualizer::IsShown() const {
    return _object->ActiveSelf();
}

void SuffocationVisualizer::ShowBlock(const BlockData& block, const Vector3i& cell) {
    engine::Transform& transform = _object->GetTransform();
    // The mesh and material are made again only for another cell or after a hide, so repeated
    // calls for one cell stay cheap.
    if (IsShown() && cell == _position) {
        transform.SetPosition(Utils::ToV3(cell));  // it hangs under the moving body: keep it in the cell
        return;
    }
    if (_settings != nullptr && _settings->CamType() != 0) _settings->SetCamType(0);
    // This is the world rotation: it undoes the parent's turn, so that the block lines up with the
    // grid.
    transform.SetRotation(glm::quat(1, 0, 0, 0));
    // On failure neither _position nor the active state has changed, so the next call tries again.
    if (!GenerateBlock(block)) return;
    transform.SetPosition(Utils::ToV3(cell));
    _position = cell;
    _object->SetActive(true);
}

bool SuffocationVisualizer::GenerateBlock(const BlockData& block) {
    auto* renderer = _object->GetComponent<engine::MeshRenderer>();
    const ItemGOContext& context = ItemGO::Context();
    if (renderer == nullptr || !context.BlockMaterial) return false;
    // The block material is shared, so the culling and the dark colour are set on a copy.
    _material = context.BlockMaterial->Clone();
    _material->SetCull(engine::CullMode::Front);  // seen from inside
    _material->SetColor(engine::Color(kDark, kDark, kDark, 1));
    renderer->Drawable().SetMesh(ItemMeshBuilder::GetBlockMesh(block));
    renderer->Drawable().SetMaterials(_material);
    return true;
}

void SuffocationVisualizer::HideBlock() {
    if (IsShown()) _object->SetActive(false);
}

}  // namespace vm
