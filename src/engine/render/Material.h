#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Shader;
class Texture;

enum class BlendMode {
    Opaque,
    Cutout,       // texels with alpha below the cut-off are discarded
    Transparent,  // alpha blended, drawn back to front after the opaque queue, no depth write
    Additive,
};
enum class CullMode { Back, Front, Off };

/// Render queues: lower draws first.
constexpr int kQueueBackground = 1000;
constexpr int kQueueGeometry = 2000;
constexpr int kQueueCutout = 2450;
constexpr int kQueueTransparent = 3000;
constexpr int kQueueOverlay = 4000;

/// How a mesh is drawn: a shader, a main texture, the tint `_Color`, the texture scale and offset (with
/// repeat), blending, culling, depth and queue, and any further named values the shader reads. Shared
/// by the renderers that use it (a chunk's nine materials are shared by all its chunklets); copy one to
/// give a renderer its own tint. Main thread only.
class Material {
  public:
    explicit Material(const Shader* shader, std::shared_ptr<Texture> texture = nullptr);
    static std::shared_ptr<Material> Create(const Shader* shader,
                                            std::shared_ptr<Texture> texture = nullptr) {
        return std::make_shared<Material>(shader, std::move(texture));
    }
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const Shader* GetShader() const { return _shader; }
    void SetShader(const Shader* shader) { _shader = shader; }
    const std::shared_ptr<Texture>& MainTexture() const { return _texture; }
    void SetMainTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    glm::vec2 TextureScale() const { return _scale; }
    void SetTextureScale(glm::vec2 scale) { _scale = scale; }
    glm::vec2 TextureOffset() const { return _offset; }
    void SetTextureOffset(glm::vec2 offset) { _offset = offset; }

    BlendMode Blend() const { return _blend; }
    /// Also moves the queue to the mode's usual one, and turns depth writes off for blending.
    void SetBlend(BlendMode mode);
    float Cutoff() const { return _cutoff; }
    void SetCutoff(float cutoff) { _cutoff = cutoff; }
    CullMode Cull() const { return _cull; }
    void SetCull(CullMode mode) { _cull = mode; }
    bool DepthWrite() const { return _depthWrite; }
    void SetDepthWrite(bool on) { _depthWrite = on; }
    bool DepthTest() const { return _depthTest; }
    void SetDepthTest(bool on) { _depthTest = on; }
    /// Lets fog be switched off for far things (sun, moon) without another shader.
    bool Fogged() const { return _fogged; }
    void SetFogged(bool on) { _fogged = on; }
    int Queue() const { return _queue; }
    void SetQueue(int queue) { _queue = queue; }

    /// Further values by uniform name; a float is stored as (v, 0, 0, 0).
    void SetFloat(const std::string& name, float value) { _values[name] = glm::vec4(value, 0, 0, 0); }
    void SetVector(const std::string& name, glm::vec4 value) { _values[name] = value; }
    const glm::vec4* FindValue(const std::string& name) const;
    const std::unordered_map<std::string, glm::vec4>& Values() const { return _values; }

  private:
    const Shader* _shader;
    std::shared_ptr<Texture> _texture;
    Color _color{1, 1, 1, 1};
    glm::vec2 _scale{1, 1};
    glm::vec2 _offset{0, 0};
    BlendMode _blend = BlendMode::Opaque;
    float _cutoff = 0.5f;
    CullMode _cull = CullMode::Back;
    bool _depthWrite = true;
    bool _depthTest = true;
    bool _fogged = true;
    int _queue = kQueueGeometry;
    std::unordered_map<std::string, glm::vec4> _values;
};

}  // namespace engine
