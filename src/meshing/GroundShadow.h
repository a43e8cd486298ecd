#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace vm {

/// A soft violet-dark disc one unit across, lying flat on the ground under a body or an item.
struct GroundShadow {
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
};

/// Makes the disc under the texture and mesh name `name`, at most `alpha` opaque at its centre.
GroundShadow MakeGroundShadow(const std::string& name, std::uint8_t alpha);

}  // namespace vm
