#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"

#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Plays an AnimatorController on a jointed model: the object's descendants, found by part name, are
/// posed every frame from their rest pose (as they stood when the animator was created). Parameters
/// steer the transitions; layer weights lay the upper layers over the base. Deactivating the object
/// forgets the states and parameters, so it starts afresh when shown again. Main thread only.
class Animator : public Component {
  public:
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    Animator(const Animator& other);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    int LayerCount() const { return static_cast<int>(_layers.size()); }
    /// -1 for no layer of that name.
    int LayerIndex(std::string_view name) const;
    void SetLayerWeight(int layer, float weight);
    float LayerWeight(int layer) const;
    /// The name of the state a layer is in.
    const std::string& CurrentState(int layer) const;
    /// True once the model's parts are found and the animator poses them.
    bool IsReady() const { return _ready; }
    /// Playback rate of every layer; 0 holds the pose.
    void SetSpeed(float speed) { _speed = speed; }

    /// Moves time on and poses the parts. Runs every frame; tests may call it directly.
    void Advance(float seconds);

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

  private:
    struct LayerState {
        float weight = 0;
        int state = 0;
        float time = 0;
        int previous = -1;  // the state faded out of, -1 when not fading
        float previousTime = 0;
        float fade = 0;      // seconds the fade lasts
        float fadeTime = 0;  // seconds into it
    };
    struct Part {
        std::string name;
        ObjectId object;
        glm::vec3 restPosition;
        glm::quat restRotation;
        glm::vec3 restScale;
    };
    struct Offset {
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 position{0};
        glm::vec3 scale{1};
    };

    void Reset();
    void BindParts();
    void StepTransitions(std::size_t layer);
    void Pose();
    static Offset SampleState(const AnimatorController::State& state, float time, const std::string& part,
                              bool& moves);

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<LayerState> _layers;
    std::map<std::string, bool, std::less<>> _bools;
    std::map<std::string, bool, std::less<>> _triggers;
    std::vector<Part> _parts;
    float _speed = 1;
    bool _ready = false;
};

}  // namespace engine
