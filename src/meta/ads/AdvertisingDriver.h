#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {
class Canvas;
class Element;
}  // namespace engine::ui

namespace vm {

class AdvertisingController;

/// Drives the advertising controller from the frame, on the object the controller keeps across
/// scenes: its posted work and timers run once a frame, and the placeholder adverts the networks put
/// on screen are drawn over everything (a strip at the top for a banner, the whole screen for an
/// interstitial or a video). Main thread.
class AdvertisingDriver final : public engine::Component {
  public:
    explicit AdvertisingDriver(AdvertisingController& controller) : _controller(controller) {}
    /// Where the placeholders are drawn; none draws nothing.
    void SetCanvas(engine::ui::Canvas* canvas);

  protected:
    void OnFrame() override;
    void OnDestroy() override;

  private:
    void ShowPlaceholders();

    AdvertisingController& _controller;
    engine::ui::Canvas* _canvas = nullptr;
    engine::ui::Element* _root = nullptr;
};

}  // namespace vm
