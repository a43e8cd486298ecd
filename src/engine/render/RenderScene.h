#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Renderable;
class ImmediateDraws;

/// Values every shader can read by name: `_GlobalSkyLight` (0..1), running time, fog. Main thread only.
class GlobalShaderValues {
  public:
    void SetFloat(const std::string& name, float value) { _values[name] = glm::vec4(value, 0, 0, 0); }
    void SetVector(const std::string& name, glm::vec4 value) { _values[name] = value; }
    const glm::vec4* Find(const std::string& name) const {
        auto it = _values.find(name);
        return it == _values.end() ? nullptr : &it->second;
    }
    float GetFloat(const std::string& name, float fallback = 0) const {
        const glm::vec4* v = Find(name);
        return v ? v->x : fallback;
    }

    /// Linear fog by distance from the camera, in world units; off draws everything unfogged.
    bool fogEnabled = false;
    Color fogColor{0.7f, 0.8f, 1.0f, 1.0f};
    float fogStart = 0;
    float fogEnd = 100;
    /// Seconds since start; the frame loop advances it.
    float time = 0;

  private:
    std::unordered_map<std::string, glm::vec4> _values;
};

/// What there is to draw: the cameras and renderables alive now, and the global shader values. Cameras
/// and renderables register themselves while they live. One per application, beside the renderer; main
/// thread only.
class RenderScene {
  public:
    RenderScene() = default;
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    GlobalShaderValues& Globals() { return _globals; }
    const GlobalShaderValues& Globals() const { return _globals; }
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<Renderable*>& Renderables() const { return _renderables; }

    void Add(Camera* camera) { _cameras.push_back(camera); }
    void Remove(Camera* camera) { Erase(_cameras, camera); }
    void Add(Renderable* renderable) { _renderables.push_back(renderable); }
    void Remove(Renderable* renderable) { Erase(_renderables, renderable); }

  private:
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == item) {
                list[i] = list.back();
                list.pop_back();
                return;
            }
        }
    }

    GlobalShaderValues _globals;
    std::vector<Camera*> _cameras;
    std::vector<Renderable*> _renderables;
};

}  // namespace engine
