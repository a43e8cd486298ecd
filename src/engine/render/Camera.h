#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

namespace engine {

class RenderScene;
class Texture;

enum class Projection { Perspective, Orthographic };
enum class ClearMode {
    Color,      // clear colour and depth
    DepthOnly,  // keep what earlier cameras drew: the hand over the world
    Nothing,
};

/// Bit `layer` set for each layer a camera draws; layers are 0..31.
using LayerMask = std::uint32_t;
constexpr LayerMask LayerBit(int layer) {
    return LayerMask(1) << layer;
}
constexpr LayerMask kAllLayers = ~LayerMask(0);

/// A view of the scene: where it stands, how it projects (vertical field of view or orthographic half
/// height), which layers it draws, what it clears, and where (the screen or a render target). Cameras
/// draw in order of `Depth`, lowest first. Registered with its scene while it lives; the scene does not
/// own it. Main thread only.
class Camera {
  public:
    explicit Camera(RenderScene& scene);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool on) { _enabled = on; }

    /// Where the camera stands; it looks along its local +z with +y up.
    void SetPose(glm::vec3 position, glm::quat rotation);
    glm::vec3 Position() const { return _position; }
    glm::quat Rotation() const { return _rotation; }
    glm::vec3 Forward() const { return _rotation * glm::vec3(0, 0, 1); }

    Projection GetProjection() const { return _projection; }
    void SetProjection(Projection p) { _projection = p; }
    /// Vertical, in degrees.
    float FieldOfView() const { return _fov; }
    void SetFieldOfView(float degrees) { _fov = degrees; }
    float OrthographicSize() const { return _orthoSize; }
    void SetOrthographicSize(float halfHeight) { _orthoSize = halfHeight; }
    float Near() const { return _near; }
    float Far() const { return _far; }
    void SetClipPlanes(float nearPlane, float farPlane) { _near = nearPlane, _far = farPlane; }

    ClearMode Clear() const { return _clear; }
    void SetClear(ClearMode mode) { _clear = mode; }
    Color Background() const { return _background; }
    void SetBackground(Color color) { _background = color; }
    LayerMask CullingMask() const { return _mask; }
    void SetCullingMask(LayerMask mask) { _mask = mask; }
    int Depth() const { return _depth; }
    void SetDepth(int depth) { _depth = depth; }
    /// Part of the target it draws in, as fractions: x, y (from the bottom left), width, height.
    glm::vec4 ViewportRect() const { return _viewport; }
    void SetViewportRect(glm::vec4 rect) { _viewport = rect; }
    /// Null draws to the screen.
    const std::shared_ptr<Texture>& Target() const { return _target; }
    void SetTarget(std::shared_ptr<Texture> renderTarget) { _target = std::move(renderTarget); }

    /// Draw once at the next frame, then switch off: a one-shot picture into a render target.
    void RenderOnce() { _enabled = true, _once = true; }
    bool IsOneShot() const { return _once; }
    void FinishOneShot() { _once = false, _enabled = false; }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

    /// Screen points are pixels from the bottom left of a target of `size` pixels.
    struct Ray {
        glm::vec3 origin;
        glm::vec3 direction;  // unit length
    };
    Ray ScreenPointToRay(glm::vec2 point, glm::vec2 size) const;
    /// x, y in pixels from the bottom left, z the distance along the view; z < 0 lies behind the camera.
    glm::vec3 WorldToScreenPoint(glm::vec3 world, glm::vec2 size) const;

  private:
    RenderScene* _scene;
    bool _enabled = true;
    bool _once = false;
    glm::vec3 _position{0};
    glm::quat _rotation{1, 0, 0, 0};
    Projection _projection = Projection::Perspective;
    float _fov = 60;
    float _orthoSize = 5;
    float _near = 0.1f;
    float _far = 1000;
    ClearMode _clear = ClearMode::Color;
    Color _background{0.5f, 0.7f, 1.0f, 1.0f};
    LayerMask _mask = kAllLayers;
    int _depth = 0;
    glm::vec4 _viewport{0, 0, 1, 1};
    std::shared_ptr<Texture> _target;
};

}  // namespace engine
