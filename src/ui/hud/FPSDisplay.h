#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine::ui {
class Canvas;
class Element;
class Text;
}  // namespace engine::ui

namespace vm {

class GameSettings;

/// The frame counter of the world scene: the smoothed frame time and rate in a corner, while the
/// player's "Fps" setting is on. It follows the setting live: switched on later in a world entered
/// with it off, it comes back. Main thread only; it goes with the scene.
class FPSDisplay final : public engine::Component {
  public:
    /// `canvas` holds the text (absent in tests that only read the numbers).
    explicit FPSDisplay(engine::ui::Canvas* canvas) : _canvas(canvas) {}
    FPSDisplay(const FPSDisplay&) = delete;

    /// The setting changed.
    void OnFPSShowChanged(bool on);
    /// A window covers the world: the counter stands aside until none does.
    void SetCovered(bool covered);
    /// One frame of `seconds`: the average moves a tenth of the way toward it.
    void OnUpdated(float seconds);

    float DeltaTime() const { return _deltaTime; }
    const std::string& Text() const { return _text; }
    bool IsCounting() const { return _update.Connected(); }
    /// "16.7 ms (60 fps)".
    static std::string Format(float milliseconds, float fps);

  protected:
    void OnFrame() override;
    void OnDestroy() override;

  private:
    void Begin();
    void Show(std::string text);
    void Register();
    /// Megabytes with one decimal, "12.5"; the overlay shows no memory figure.
    static std::string BytesToMB(long bytes);

    engine::ui::Canvas* _canvas;
    engine::ui::Element* _label = nullptr;
    engine::ui::Text* _fpsText = nullptr;
    // Places for a memory and a traffic figure, which the overlay leaves empty.
    engine::ui::Text* _gcText = nullptr;
    engine::ui::Text* _trafficText = nullptr;
    std::string _text;
    float _deltaTime = 0;
    float _msec = 0;
    float _fps = 0;
    bool _started = false;
    bool _covered = false;
    GameSettings* _settings = nullptr;
    engine::Connection _changed;
    engine::Connection _update;
};

}  // namespace vm
