#pragma once

#include "engine/ui/Component.h"
#include "engine/ui/Signal.h"

#include <glm/vec2.hpp>

#include <string>

namespace engine::ui {
class Canvas;
class Element;
class Image;
class Text;
class VideoPlayer;
}  // namespace engine::ui

namespace vm {

/// Plays the intro comics over the menu with a skip button that fades in after a second, and says
/// whether the player watched them to the end or skipped them: one of the two events, once. The
/// comics element is destroyed either way; each showing is a new one, made by `Play`. Main thread.
class ComicsController final : public engine::ui::Cloneable<ComicsController> {
  public:
    /// Lays the comics over the canvas and starts them; null when the layout is missing.
    static ComicsController* Play(engine::ui::Canvas& canvas, const std::string& videoFolder);

    void Update(float seconds) override;
    /// The back key: the same as the skip button.
    void Skip() { OnSkipButton(); }

    engine::ui::Signal<> ComicsWatched;
    engine::ui::Signal<> ComicsSkiped;

  private:
    void Start(const std::string& videoFolder, glm::ivec2 screen);
    /// Scales the video's surface to the screen of `screen` pixels and fits the picture to it.
    void Resize(engine::ui::Element& surface, glm::ivec2 screen);
    /// Starts the skip button's fade-in: a second unseen, then 0.05 of alpha every 0.025 s.
    void ShowButton();
    void OnVideoEnded();
    void OnSkipButton();
    void SetSkipAlpha(float alpha);

    engine::ui::VideoPlayer* _videoPlayer = nullptr;
    engine::ui::Element* _skipButton = nullptr;
    engine::ui::Image* _skipButtonImage = nullptr;  // its alpha drives the fade
    engine::ui::Text* _skipButtonText = nullptr;    // fades with the picture
    engine::ui::WidgetConnection _skip;
    float _fadeClock = 0;
    float _skipAlpha = 0;
    bool _fading = true;
    bool _done = false;
};

}  // namespace vm
