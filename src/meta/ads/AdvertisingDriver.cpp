/*
 * Connects the advertising controller to the engine's frame and draws the current placeholder
 * adverts. Each frame first runs the controller's work and then copies the network's screen state
 * into the layout loaded on the canvas. Without a canvas nothing is drawn, but the controller's
 * work and timers still run.
 */
#include "meta/ads/AdvertisingDriver.h"

#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "meta/ads/AdPlaceholderNetwork.h"
#include "meta/ads/AdvertisingController.h"
#include "meta/ads/AdvertisingNetworks.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"

#include <cmath>

namespace vm {

void AdvertisingDriver::SetCanvas(engine::ui::Canvas* canvas) {
    if (canvas == _canvas) return;
    // The old layout is destroyed before the pointer to its canvas is replaced.
    if (_root) _root->Destroy();
    _root = nullptr;
    _canvas = canvas;
    if (_canvas) _root = LoadMenuLayout(*_canvas, "advert_placeholder.json");
}

void AdvertisingDriver::OnFrame() {
    // Updated before drawing, so an advert shown or hidden by this frame's work appears or goes in
    // the same frame.
    _controller.Update(GetStage().Time().time);
    ShowPlaceholders();
}

void AdvertisingDriver::ShowPlaceholders() {
    if (!_root) return;
    const AdPlaceholderNetwork* network = NetworkOf(_controller.Network());
    // With no network the state is empty, so the root is switched off below.
    const AdPlaceholderNetwork::Screen screen =
        network ? network->OnScreen() : AdPlaceholderNetwork::Screen{};
    engine::ui::Element* banner = _root->Find("Banner");
    engine::ui::Element* full = _root->Find("FullScreen");
    const bool any = screen.banner || screen.fullScreen.has_value();
    _root->SetActive(any);
    if (!any) return;
    _root->SetAsLastSibling();  // over every window and the loading screen
    if (banner) {
        // A full-screen advert hides the strip while it lasts.
        banner->SetActive(screen.banner && !screen.fullScreen);
        banner->SetSizeDelta({banner->SizeDelta().x, _controller.BannerSize()});
    }
    if (full) {
        full->SetActive(screen.fullScreen.has_value());
        if (screen.fullScreen) {
            const auto& texts = LocalizationController::Instance();
            const bool video = *screen.fullScreen == AdPlaceholderNetwork::Kind::RewardedVideo;
            SetLabel(full, "Frame/Title", texts.GetDescription(video ? "AdvertVideo" : "AdvertTitle"));
            std::string countdown = texts.GetDescription("AdvertEndsIn");
            // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only when no time remains.
            // A text without the marker is shown unchanged.
            if (const auto at = countdown.find("{0}"); at != std::string::npos)
                countdown.replace(at, 3, std::to_string(static_cast<int>(std::ceil(screen.secondsLeft))));
            SetLabel(full, "Frame/Countdown", countdown);
        }
    }
}

void AdvertisingDriver::OnDestroy() {
    if (_root) _root->Destroy();
    _root = nullptr;
}

}  // namespace vm
