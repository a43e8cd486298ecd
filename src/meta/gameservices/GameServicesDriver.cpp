/*
 * Delivers the services' answers before the controller's frame, so a connection reported now can
 * be acted on at once.
 */
#include "meta/gameservices/GameServicesDriver.h"

#include "meta/gameservices/GooglePlayController.h"
#include "meta/gameservices/LocalGameServices.h"

namespace vm {

GameServicesDriver::~GameServicesDriver() {
    GooglePlayController::Release(_settings);
}

void GameServicesDriver::OnFrame() {
    _services.Pump();
    _controller.Frame();
}

}  // namespace vm
