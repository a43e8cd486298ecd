/*
 * Turns sign-ins into news requests and shows a reply only when its key differs from the stored
 * one.
 */
#include "ui/menu/NewsController.h"

#include "core/services/ServiceLocator.h"
#include "engine/platform/SettingsStore.h"
#include "online/JavaAdapterClient.h"
#include "ui/dialogs/DialogMessageHandler.h"

#include <charconv>
#include <string>

namespace vm {

NewsController::NewsController(JavaAdapterClient& client, engine::SettingsStore& settings)
    : _client(client), _settings(settings) {
    // Signing in and registering both ask for news; the key is read when the event fires, so the
    // request carries the latest one stored.
    for (auto* signedIn : {&_client.OnPlayerAuthorization, &_client.OnPlayerRegister})
        _connections.push_back(signedIn->Subscribe(
            [this](const std::string&, const std::string&) { _client.SendGetNews(Key()); }));
    _connections.push_back(
        _client.OnNewsReceive.Subscribe([this](const NewsData& news) { OnNewsReceived(news); }));
}

std::int64_t NewsController::Key() const {
    const std::string stored = _settings.GetString(KEY, "-1");
    std::int64_t key = -1;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), key);
    // The whole text must be a number: "12" gives 12, while "12x" stops early and, like an
    // overflow, gives -1.
    return error == std::errc{} && end == stored.data() + stored.size() ? key : -1;
}

void NewsController::SetKey(std::int64_t key) {
    _settings.SetString(KEY, std::to_string(key));
    _settings.Flush();
}

void NewsController::OnNewsReceived(const NewsData& news) {
    // Keys are compared for equality only, so a lower key than the stored one still counts as new.
    if (news.Key == Key()) return;
    IServiceLocator* services = ServiceLocator::Instance();
    if (auto* dialog = services ? services->DialogMessageHandler() : nullptr) dialog->Show(news.Info);
    SetKey(news.Key);
}

}  // namespace vm
