#include "physics/bounds/SuffocationVisualizer.h"

#include "core/helpers/Conversions.h"
#include "core/settings/GameSettings.h"
#include "engine/render/Mesh.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"

#include <vector>

namespace vm {

namespace {
constexpr int kFirstPerson = 0;  // the camera view setting's first-person value
// Block light in green, sky light in blue, as the block shader reads a vertex colour.
constexpr engine::Color32 kInside{0, 38, 0, 255};
}  // namespace

SuffocationVisualizer::SuffocationVisualizer(engine::Stage& stage, engine::RenderScene& scene,
                                             std::shared_ptr<engine::Material> material,
                                             GameSettings* settings)
    : _blockObject(&stage.CreateObject("SuffocationVisualizer")),
      _blockMesh(&_blockObject->AddComponent<engine::MeshRenderer>(scene)),
      _settings(settings) {
    _blockMesh->Drawable().SetMaterials(std::move(material));
    _blockObject->SetActive(false);
}

bool SuffocationVisualizer::IsShown() const {
    return _blockObject->ActiveSelf();
}

void SuffocationVisualizer::ShowBlock(const BlockData& block, const Vector3i& position) {
    if (position == _position && IsShown()) return;
    if (_settings != nullptr && _settings->CamType() != kFirstPerson) _settings->SetCamType(kFirstPerson);
    engine::Transform& blockTransform = _blockObject->GetTransform();
    blockTransform.SetRotation(glm::quat(1, 0, 0, 0));
    GenerateBlock(block);
    _blockObject->SetActive(true);
    blockTransform.SetPosition(Utils::ToV3(position));
    _position = position;
}

void SuffocationVisualizer::GenerateBlock(const BlockData& block) {
    MeshData faces;
    constexpr Direction S = Direction::South, None = Direction::None;
    constexpr bool inward = true;
    faces.FaceDataNorth(0, 0, 0, block, 0, {}, {}, inward, MeshData::kUnmirrored, S, None);
    faces.FaceDataEast(0, 0, 0, block, 0, {}, {}, inward, MeshData::kUnmirrored, S, None);
    faces.FaceDataSouth(0, 0, 0, block, 0, {}, {}, inward, MeshData::kUnmirrored, S, None);
    faces.FaceDataWest(0, 0, 0, block, 0, {}, {}, inward, MeshData::kUnmirrored, S, None);
    faces.FaceDataUp(0, 0, 0, block, 0, {}, {}, inward, S, None);
    faces.FaceDataDown(0, 0, 0, block, 0, {}, {}, inward, S, None);
    // The inside of a block gets almost no light: every corner carries the same dim block light and
    // no sky light (a mesh without colours would be drawn in full light).
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetPositions(faces.Vertices());
    mesh->SetColors(std::vector<engine::Color32>(faces.Vertices().size(), kInside));
    mesh->SetUvs(faces.Uv());
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, faces.Triangles(faces.Blocks->Of(block).SubMeshId));
    _blockMesh->Drawable().SetMesh(std::move(mesh));
}

void SuffocationVisualizer::HideBlock() {
    if (IsShown()) _blockObject->SetActive(false);
}

}  // namespace vm
