#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Material;
class Mesh;
class RenderScene;
class SceneObject;
class Stage;

/// A box model as data: a tree of named parts, each turning about its pivot and drawn as boxes
/// painted from one texture. Read from JSON:
///   {"textureSize": [64, 32],
///    "parts": [{"name": "Body", "pivot": [0, 0.75, 0],
///               "boxes": [{"from": [-0.3, -0.25, -0.5], "to": [0.3, 0.25, 0.5], "uv": [0, 0]}]},
///              {"name": "Head", "parent": "Body", "pivot": [0, 0.2, 0.5], "rotation": [0, 0, 0],
///               "boxes": [...]}]}
/// Units are blocks (16 texels each), positions relative to the parent's pivot, box corners relative to
/// the part's own pivot, the model facing +z. A box of w x h x d texels is painted from the texture
/// rectangle at `uv` (pixels from the top left) laid out as
///     row 0, d high:   [d gap] [top w] [bottom w]
///     row 1, h high:   [west d] [north w] [east d] [south w]
/// Immutable once loaded; the part meshes are made with it and shared by every copy. Main thread.
class JointedModel {
  public:
    struct Box {
        glm::vec3 from{0};
        glm::vec3 to{0};
        glm::vec2 uv{0};
    };
    struct Part {
        std::string name;
        int parent = -1;
        glm::vec3 pivot{0};
        glm::vec3 rotation{0};  // rest pose, Euler degrees
        std::vector<Box> boxes;
        std::shared_ptr<Mesh> mesh;  // null for a part without boxes
    };

    /// Null, with the reason in `error`, for a document that does not hold together.
    static std::shared_ptr<const JointedModel> Parse(std::string_view json, std::string& error);

    const std::vector<Part>& Parts() const { return _parts; }
    glm::ivec2 TextureSize() const { return _textureSize; }

    /// Makes the parts as children of `root`, named as the parts, each part with boxes drawn with
    /// `material`; an Animator on `root` then finds them by name.
    void Build(Stage& stage, SceneObject& root, RenderScene& scene,
               const std::shared_ptr<Material>& material) const;

  private:
    std::shared_ptr<Mesh> MakeMesh(const Part& part) const;

    glm::ivec2 _textureSize{64, 32};
    std::vector<Part> _parts;
};

}  // namespace engine
