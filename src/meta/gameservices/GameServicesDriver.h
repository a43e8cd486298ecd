#pragma once

#include "engine/scene/Component.h"

namespace engine {
class SettingsStore;
}

namespace vm {

class GooglePlayController;
class LocalGameServices;

/// Drives the game services from the frame, on an object kept across scenes: the services' answers
/// are delivered, then the controller's wait for the online service runs. The stored settings it
/// was set up with go with its stage, and so the services let go of them with it. Main thread.
class GameServicesDriver final : public engine::Component {
  public:
    GameServicesDriver(GooglePlayController& controller, LocalGameServices& services,
                       engine::SettingsStore* settings)
        : _controller(controller), _services(services), _settings(settings) {}
    ~GameServicesDriver() override;

  protected:
    void OnFrame() override;

  private:
    GooglePlayController& _controller;
    LocalGameServices& _services;
    engine::SettingsStore* _settings;
};

}  // namespace vm
