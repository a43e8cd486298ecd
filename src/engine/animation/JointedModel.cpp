/*
 * Reads a box model from JSON, makes one mesh for each part that has boxes, and builds scene
 * objects from the result. Parse checks the whole document before MakeMesh runs, since the meshes
 * need the final texture size. Parts refer to their parents by index, and a parent comes before
 * its children in the list; Build relies on that to make the tree in a single pass.
 */
#include "engine/animation/JointedModel.h"

#include "engine/render/Mesh.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxParts = 256;
// Counted for each part, not for the model: a full part makes 64 x 6 x 4 = 1536 vertices.
constexpr std::size_t kMaxBoxes = 64;
constexpr float kTexelsPerBlock = 16;

struct ModelFileError {
    std::string message;
};

glm::vec3 ReadVec3(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        throw ModelFileError{where + ": wants [x, y, z]"};
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

glm::vec2 ReadVec2(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        throw ModelFileError{where + ": wants [x, y]"};
    }
    return {v[0].get<float>(), v[1].get<float>()};
}

/// One face as the viewer outside sees it: its outward normal, the viewer's up, and its texture
/// rectangle in pixels from the top left.
struct Face {
    glm::vec3 normal;
    glm::vec3 up;
    // x and y are the left and top edges, z the width and w the height, not a second corner.
    glm::vec4 rect;
};

}  // namespace

std::shared_ptr<const JointedModel> JointedModel::Parse(std::string_view text, std::string& error) {
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto model = std::make_shared<JointedModel>();
    try {
        if (document.contains("textureSize")) {
            const glm::vec2 size = ReadVec2(document["textureSize"], "textureSize");
            // The lower bound also keeps MakeMesh from dividing by zero. Fractions are cut off
            // afterwards, so 64.5 becomes 64.
            if (size.x < 1 || size.y < 1 || size.x > 4096 || size.y > 4096)
                throw ModelFileError{"textureSize out of range"};
            model->_textureSize = glm::ivec2(size);
        }
        const json parts = document.value("parts", json::array());
        if (!parts.is_array() || parts.empty() || parts.size() > kMaxParts)
            throw ModelFileError{"parts must be a list"};
        for (const json& p : parts) {
            Part part;
            part.name = p.at("name").get<std::string>();
            const std::string where = "part " + part.name;
            if (p.contains("parent") && !p["parent"].is_null()) {
                const std::string parent = p["parent"].get<std::string>();
                // The part itself is not in the list yet, so it cannot be its own parent, and a
                // found index is lower than its own, which rules out cycles. If several earlier
                // parts share the name, the last one wins.
                for (std::size_t i = 0; i < model->_parts.size(); ++i) {
                    if (model->_parts[i].name == parent) part.parent = static_cast<int>(i);
                }
                if (part.parent < 0) throw ModelFileError{where + ": its parent must come before it"};
            }
            if (p.contains("pivot")) part.pivot = ReadVec3(p["pivot"], where + " pivot");
            if (p.contains("rotation")) part.rotation = ReadVec3(p["rotation"], where + " rotation");
            const json boxes = p.value("boxes", json::array());
            if (!boxes.is_array() || boxes.size() > kMaxBoxes)
                throw ModelFileError{where + ": boxes must be a list"};
            for (const json& b : boxes) {
                Box box;
                box.from = ReadVec3(b.at("from"), where + " box");
                box.to = ReadVec3(b.at("to"), where + " box");
                if (b.contains("uv")) box.uv = ReadVec2(b["uv"], where + " box uv");
                part.boxes.push_back(box);
            }
            model->_parts.push_back(std::move(part));
        }
    } catch (const ModelFileError& e) {
        error = e.message;
        return nullptr;
    } catch (const json::exception& e) {
        error = e.what();
        return nullptr;
    }
    for (Part& part : model->_parts) part.mesh = model->MakeMesh(part);
    return model;
}

// Each face gets four vertices of its own, because a corner shared by three faces needs different
// texture coordinates on each. A box therefore adds 24 vertices and 36 indices.
std::shared_ptr<Mesh> JointedModel::MakeMesh(const Part& part) const {
    if (part.boxes.empty()) return nullptr;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    const glm::vec2 texture(_textureSize);
    for (const Box& box : part.boxes) {
        // The file may give the corners in either order on each axis; sorting them here keeps the
        // sizes from going negative.
        const glm::vec3 low = glm::min(box.from, box.to);
        const glm::vec3 high = glm::max(box.from, box.to);
        const glm::vec3 size = (high - low) * kTexelsPerBlock;
        const float w = size.x, h = size.y, d = size.z;
        const float u = box.uv.x, v = box.uv.y;
        // Example: a box of 0.5 x 0.5 x 0.25 blocks is 8 x 8 x 4 texels. With `uv` at 0, 0 the top
        // starts at (4, 0), the bottom at (12, 0), and the four sides at x = 0, 4, 12 and 16 with
        // y = 4.
        const Face faces[] = {
            {{0, 1, 0}, {0, 0, 1}, {u + d, v, w, d}},
            {{0, -1, 0}, {0, 0, 1}, {u + d + w, v, w, d}},
            {{-1, 0, 0}, {0, 1, 0}, {u, v + d, d, h}},
            {{0, 0, 1}, {0, 1, 0}, {u + d, v + d, w, h}},
            {{1, 0, 0}, {0, 1, 0}, {u + d + w, v + d, d, h}},
            {{0, 0, -1}, {0, 1, 0}, {u + 2 * d + w, v + d, w, h}},
        };
        const glm::vec3 centre = (low + high) * 0.5f;
        const glm::vec3 half = (high - low) * 0.5f;
        for (const Face& face : faces) {
            // The viewer outside looks along -normal; its right is up x forward in these axes.
            const glm::vec3 right = glm::cross(face.up, -face.normal);
            // The normal lies along one axis, so the dot product picks the half size on that axis.
            // abs drops the sign of negative normals, which the multiplication by the normal has
            // already put in: for (-1, 0, 0) and a half width of 0.25 the face centre moves by
            // -0.25 in x.
            const glm::vec3 c = centre + face.normal * glm::abs(glm::dot(half, face.normal));
            const glm::vec3 r = right * glm::abs(glm::dot(half, right));
            const glm::vec3 up = face.up * glm::abs(glm::dot(half, face.up));
            // Taken before the four corners are added, so it is the index of the first: the second
            // face starts at 4 and gets 4, 5, 6 and 4, 6, 7.
            const auto base = static_cast<std::uint32_t>(positions.size());
            // Top left, top right, bottom right, bottom left: clockwise for the viewer.
            positions.insert(positions.end(), {c - r + up, c + r + up, c + r - up, c - r - up});
            const float x0 = face.rect.x / texture.x, x1 = (face.rect.x + face.rect.z) / texture.x;
            // Pixels count down from the top but v counts up from the bottom, hence the flip. In a
            // texture 32 high, a rectangle at y = 4 with height 8 gives y0 = 0.875 and y1 = 0.625.
            const float y0 = 1 - face.rect.y / texture.y, y1 = 1 - (face.rect.y + face.rect.w) / texture.y;
            // Must follow the same corner order as the positions above.
            uvs.insert(uvs.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    auto mesh = std::make_shared<Mesh>(part.name);
    mesh->SetPositions(positions);
    mesh->SetUvs(uvs);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, indices);
    mesh->RecalculateNormals();
    return mesh;
}

void JointedModel::Build(Stage& stage, SceneObject& root, RenderScene& scene,
                         const std::shared_ptr<Material>& material) const {
    // Runs parallel to _parts, so a part's parent index works here too.
    std::vector<SceneObject*> made;
    for (const Part& part : _parts) {
        SceneObject* parent = part.parent >= 0 ? made[std::size_t(part.parent)] : &root;
        SceneObject& object = stage.CreateObject(part.name, parent);
        object.SetLayer(root.Layer());
        object.GetTransform().SetLocalPosition(part.pivot);
        object.GetTransform().SetLocalEulerAngles(part.rotation);
        // A part without boxes still has its object, so it can serve as a joint for its children.
        if (part.mesh) {
            MeshRenderer& renderer = object.AddComponent<MeshRenderer>(scene);
            renderer.Drawable().SetMesh(part.mesh);
            renderer.Drawable().SetMaterials(material);
        }
        made.push_back(&object);
    }
}

}  // namespace engine
