/*
 * Sets the button once from the state of the clients, then follows their events. Events of the
 * online service change the button directly, while those of the local-network client pass through
 * a main-thread task.
 */
#include "ui/widgets/ButtonDisabler.h"

#include "core/threading/ThreadProcessor.h"
#include "engine/ui/Widgets.h"
#include "net/lan/JavaClient.h"
#include "online/JavaAdapterClient.h"

namespace vm {

ButtonDisabler::ButtonDisabler(engine::ui::Button* button, JavaAdapterClient& backend, JavaClient* lan)
    : _target(std::make_shared<Target>(Target{button})) {
    // A connected local-network client is enough by itself; otherwise the online service must be
    // both connected and authorized, so a player who is connected but not signed in starts with
    // the button disabled.
    if (lan && lan->IsConnected()) {
        SetUsable(true);
    } else {
        SetUsable(backend.IsConnected() && backend.IsAuthorized());
    }
    auto usable = [this] { SetUsable(true); };
    _connections.push_back(backend.Disconected.Subscribe([this] { SetUsable(false); }));
    _connections.push_back(backend.OnPlayerAuthorization.Subscribe([usable](auto&&...) { usable(); }));
    _connections.push_back(backend.OnPlayerRegister.Subscribe([usable](auto&&...) { usable(); }));
    if (lan) {
        _connections.push_back(
            lan->JavaClientConnected.Subscribe([this](const JavaConnection&) { QueueUsable(true); }));
        _connections.push_back(
            lan->JavaClientDisconnected.Subscribe([this](const JavaConnection&) { QueueUsable(false); }));
    }
}

ButtonDisabler::~ButtonDisabler() = default;

void ButtonDisabler::SetUsable(bool usable) {
    if (_target->button) _target->button->SetInteractable(usable);
}

void ButtonDisabler::QueueUsable(bool usable) {
    // The task captures this weak pointer and not the object itself, which may be gone when the
    // task runs; lock() then gives null and nothing is touched.
    std::weak_ptr<Target> target = _target;
    ThreadProcessor::Instance().AddTask(
        [target, usable] {
            if (auto alive = target.lock(); alive && alive->button) alive->button->SetInteractable(usable);
        },
        Priority::MainThread);
}

}  // namespace vm
