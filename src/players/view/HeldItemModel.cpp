#include "players/view/HeldItemModel.h"

#include "blocks/BlockData.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "gameplay/drops/ItemGO.h"
#include "gameplay/items/ItemProperties.h"
#include "gameplay/items/ItemSet.h"
#include "world/render/WorldObjects.h"

namespace vm {

namespace {

/// The bow's share of a tool's scale, as on the ground (0.4 against 2.5).
constexpr float kHeldBowScale = 0.4f / 2.5f;

struct Placement {
    glm::vec3 position;
    glm::vec3 euler;
    float scale;
    float depth = 1;  // share of the scale kept through the item's thickness
};

/// How each kind of model sits in the first-person hand and in the avatar's hand, in the holder's
/// frame (the arm reaches along +z).
Placement PlacementOf(MeshType kind, HeldItemModel::Holder holder) {
    const bool hand = holder == HeldItemModel::Holder::FirstPerson;
    switch (kind) {
        case MeshType::Block:
            return hand ? Placement{{0.0f, 0.12f, 0.06f}, {10, 35, 0}, 0.3f}
                        : Placement{{0.0f, -0.08f, 0.1f}, {0, 20, 0}, 0.24f};
        case MeshType::Tool:
            // Gripped low on the handle, which rises forward out of the fist; the head faces ahead.
            // The avatar carries it with the handle ahead of the fist and the head upright.
            return hand ? Placement{{0.0f, 0.12f, 0.09f}, {0, -90, -35}, 2.0f}
                        : Placement{{0.0f, 0.03f, 0.16f}, {0, 90, 90}, 2.5f};
        case MeshType::Sprite:
            // Up in the fingers with the drawing turned to the eye, and thinner than when dropped: this
            // close, the outline's sides would hide the drawing.
            return hand ? Placement{{0.0f, 0.16f, 0.06f}, {25, -20, 0}, 1.0f, 0.3f}
                        : Placement{{0.0f, -0.05f, 0.08f}, {-80, 90, 0}, 0.7f};
        case MeshType::None:
            break;
    }
    return {{0, 0, 0}, {0, 0, 0}, 0};
}

}  // namespace

HeldItemModel::HeldItemModel(engine::Stage& stage, engine::RenderScene& scene, engine::SceneObject& holder,
                             Holder kind)
    : _object(&stage.CreateObject("HeldItem", &holder)), _holder(kind) {
    _object->AddComponent<engine::MeshRenderer>(scene);
    _object->SetLayer(holder.Layer());
    _object->SetActive(false);
}

void HeldItemModel::SetItem(const ItemPtr& item) {
    const std::uint64_t key =
        item ? (static_cast<std::uint64_t>(item->ItemId()) << 8 | item->DecorId()) + 1 : 0;
    if (key == _shown) return;
    _shown = key;
    _kind = MeshType::None;
    _tool = false;
    const ItemGOContext& context = ItemGO::Context();
    ItemMesh mesh;
    if (item && context.Meshes != nullptr) {
        const ConstItemPtr& definition =
            ItemSet::IsBuilt() ? ItemSet::GetItem(item->ItemId(), item->DecorId()) : nullptr;
        const ItemMeshRequest request = MeshRequestOf(definition ? *definition : *item);
        mesh = context.Meshes->GetMesh(&request);
        _tool = request.Tool != ToolType::None || request.Weapon != WeaponType::None;
        // Without a tool model the tool shows as its icon.
        if (mesh.meshType == MeshType::Tool && !mesh.Mesh)
            mesh = context.Meshes->GetMeshForItemFrame(&request);
    }
    auto* renderer = _object->GetComponent<engine::MeshRenderer>();
    if (!mesh.Mesh || renderer == nullptr) {
        _object->SetActive(false);
        return;
    }
    _kind = mesh.meshType;
    if (mesh.meshType == MeshType::Block) {
        _material = context.BlockMaterial ? context.BlockMaterial->Clone() : nullptr;
    } else if (mesh.Material) {
        _material = mesh.Material->Clone();
        _material->SetShader(WorldObjects::Shaders().HandItemOpaqueTPS);
        _material->SetBlend(engine::BlendMode::Cutout);  // the icon's empty pixels are cut away
        _material->SetCutoff(0.5f);
    } else {
        _material.reset();
    }
    renderer->Drawable().SetMesh(mesh.Mesh);
    renderer->Drawable().SetMaterials(_material);
    _bow = mesh.meshType == MeshType::Tool && item->ItemId() == ItemId::Bow;
    Place();
    SetLight(_light);
    _object->SetActive(true);
}

void HeldItemModel::SetLight(std::uint8_t value) {
    _light = value;
    if (!_material) return;
    const float level = 0.15f + 0.85f * (value / 255.0f);  // never pitch black in the hand
    _material->SetColor(engine::Color(level, level, level, 1));
}

void HeldItemModel::Place() {
    Placement placement = PlacementOf(_kind, _holder);
    // The bow's model is drawn at its own size, the other tools' at a fifth of theirs: it is held as
    // large as they are, as it lies on the ground.
    if (_bow) placement.scale *= kHeldBowScale;
    engine::Transform& transform = _object->GetTransform();
    transform.SetLocalPosition(placement.position);
    transform.SetLocalEulerAngles(placement.euler);
    transform.SetLocalScale(glm::vec3(placement.scale, placement.scale, placement.scale * placement.depth));
}

}  // namespace vm
