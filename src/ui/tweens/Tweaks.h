#pragma once

#include "engine/base/Event.h"
#include "engine/ui/Component.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Element;
class Image;
}  // namespace engine::ui

namespace vm {

/// Animates one property of an interface element over time, once a frame from the canvas. Progress
/// t starts at 0 and is applied in the frame of the start; each later frame it grows by the frame's
/// length over the duration and is applied while still below 1; once it reaches 1 the run raises
/// TweakCompleted and ends without applying anything, so the last value shown is that of the last
/// frame below 1. A second start while one runs adds a second run. Main thread only.
class BaseTweak : public engine::ui::Component {
  public:
    /// Play from the end value back to the start value.
    bool Inverse = false;
    engine::Event<> TweakCompleted;

    virtual void ProcessTweak(bool inverse) { Inverse = inverse; }
    void Update(float seconds) override;
    /// Deactivating the element stops every run, without a completion.
    void OnActiveChanged(bool active) override;
    std::size_t Running() const { return _runs.size(); }

  protected:
    /// Starts a run: `apply` gets t in [0, 1).
    void Start(float duration, std::function<void(float)> apply);
    /// A run from `start` to `final` local scale (the other way round when Inverse is set).
    void TweakScale(engine::ui::Element* target, float duration, glm::vec3 start, glm::vec3 final);
    /// A run of the image's opacity from `startAlpha` to `finalAlpha` (the other way round when Inverse
    /// is set), its red, green and blue as they are when it starts.
    void TweakAlpha(engine::ui::Image* target, float duration, float startAlpha, float finalAlpha);

  private:
    struct Run {
        float duration;
        float t;
        std::function<void(float)> apply;
    };
    std::vector<Run> _runs;
};

/// Scales an element between two local scales. The interface is flat: the depth component is carried
/// with the others but has nothing to scale.
class ScaleTweak final : public BaseTweak {
  public:
    ScaleTweak(engine::ui::Element* target, glm::vec3 startScale, glm::vec3 targetScale, float duration);
    std::unique_ptr<engine::ui::Component> Clone() const override;
    void ProcessTweak(bool inverse) override;
    /// Starts with the current Inverse.
    void Scale();

  private:
    engine::ui::Element* _target;
    glm::vec3 _startScale;
    glm::vec3 _targetScale;
    float _duration;
};

/// Fades an image between two opacities, keeping its red, green and blue.
class AlphaTweak final : public BaseTweak {
  public:
    AlphaTweak(engine::ui::Image* target, float startAlpha, float targetAlpha, float duration);
    std::unique_ptr<engine::ui::Component> Clone() const override;
    void ProcessTweak(bool inverse) override;
    void Alpha();

  private:
    engine::ui::Image* _target;
    float _startAlpha;
    float _targetAlpha;
    float _duration;
};

/// Starts a group of tweens together and reports the first completion of the group, once in its life.
class TweakController final : public engine::ui::Component {
  public:
    explicit TweakController(std::vector<BaseTweak*> group);
    std::unique_ptr<engine::ui::Component> Clone() const override;
    void Tweak(bool inverse);

    engine::Event<> TweakCompleted;

  private:
    std::vector<BaseTweak*> _tweakGroup;
    std::vector<engine::Connection> _bound;
};

}  // namespace vm
