/*
 * Implements how a material couples blending to draw order and how its named values are looked up.
 */
#include "engine/render/Material.h"

#include "engine/render/Texture.h"

namespace engine {

Material::Material(const Shader* shader, std::shared_ptr<Texture> texture)
    : _shader(shader), _texture(std::move(texture)) {}

void Material::SetBlend(BlendMode mode) {
    struct Usual {
        int queue;
        bool depthWrite;
    };
    // Indexed by the enum's value, so rows must follow BlendMode's order.
    static constexpr Usual kUsual[] = {
        {kQueueGeometry, true},      // Opaque
        {kQueueCutout, true},        // Cutout
        {kQueueTransparent, false},  // Transparent
        {kQueueTransparent, false},  // Additive
    };
    _blend = mode;
    // Replaces earlier choices; call SetQueue or SetDepthWrite after SetBlend to override them.
    _queue = kUsual[int(mode)].queue;
    _depthWrite = kUsual[int(mode)].depthWrite;
}

const glm::vec4* Material::FindValue(const std::string& name) const {
    auto it = _values.find(name);
    return it == _values.end() ? nullptr : &it->second;
}

}  // namespace engine
