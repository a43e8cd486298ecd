/*
 * Takes a list of promotions from the service, sees to it that one has both pictures on disk,
 * copies them into two reused textures and turns the icon on. The list arrives by event and is
 * kept; CheckPromo then starts LoadRoutine, which may start Download and goes on to MakeActive and
 * ShowIcon. Both routines advance frame by frame, while the fetch itself runs on a worker and
 * hands its answer back through a record guarded by a mutex. OnStart has to run before a promotion
 * can become active, because it makes the textures.
 */
#include "meta/promo/PromoController.h"

#include "core/io/FileWrite.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "engine/platform/System.h"
#include "engine/render/Texture.h"
#include "engine/scene/Routine.h"
#include "meta/promo/PromoWindows.h"
#include "online/HttpFetch.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"

#include <chrono>
#include <mutex>
#include <random>
#include <system_error>

namespace vm {

namespace {

bool IsWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

// Stands in when the constructor is given no fetch. The reason for a failure is logged here, as
// the caller gets just an empty result.
std::optional<std::string> FetchFromTheWeb(const std::string& url) {
    const devtools::HttpAnswer answer = devtools::FetchHttp(url, std::chrono::seconds(20), 8u << 20);
    if (!answer.ok) {
        engine::LogWarning("Promo: {} could not be fetched: {}", url, answer.error);
        return std::nullopt;
    }
    return answer.body;
}

/// A fetch under way on the worker, and its answer once there.
struct Fetching {
    // Guards the two fields below: the worker writes them once, the main thread looks at them
    // every frame while it waits.
    std::mutex mutex;
    bool done = false;
    std::optional<std::string> body;
};

// Counted from the moment the task is queued, so time spent waiting for the worker uses it up too.
constexpr auto kLongestFetch = std::chrono::seconds(45);

}  // namespace

PromoController::PromoController(JavaAdapterClient& client, PromoIcon& icon, std::filesystem::path folder,
                                 Fetch fetch, OpenLink openLink)
    : _client(client),
      _promoIcon(icon),
      _folder(std::move(folder)),
      _fetch(fetch ? std::move(fetch) : Fetch(FetchFromTheWeb)),
      _openLink(openLink ? std::move(openLink)
                         : OpenLink([](const std::string& url) { engine::OpenLink(url); })) {}

void PromoController::OnStart() {
    _promoTex = engine::Texture::Create("PromoTex", engine::Image(2, 2));
    _promoIconTex = engine::Texture::Create("PromoIconTex", engine::Image(2, 2));
    _connections.push_back(_client.PromoDataReceived.Subscribe(
        [this](const std::optional<std::vector<ClientPromoData>>& promos) { OnPromoDataReceived(promos); }));
    // Signing in and registering lead to the same request; the event's arguments are not needed.
    auto signedIn = [this](const std::string&, const std::string&) { _client.SendGetPromo(PROMO_VERSION); };
    _connections.push_back(_client.OnPlayerAuthorization.Subscribe(signedIn));
    _connections.push_back(_client.OnPlayerRegister.Subscribe(signedIn));
    // If the player was signed in before this component started, that event has already passed, so
    // the request goes out now.
    if (_client.IsConnected() && _client.IsAuthorized()) _client.SendGetPromo(PROMO_VERSION);
}

void PromoController::OnFrame() {
    _promoIcon.Animate();
}

void PromoController::OnDestroy() {
    _connections.clear();
    // The active promotion shares ownership of both textures, so it has to go as well for them to
    // be released.
    _activePromo.reset();
    _promoTex.reset();
    _promoIconTex.reset();
}

void PromoController::OnPromoDataReceived(const std::optional<std::vector<ClientPromoData>>& promos) {
    if (_clientPromoData || !promos) return;  // only the first list counts; an answer without one waits
    _clientPromoData = *promos;
    // While the component is inactive the list is just kept; a later CheckPromo loads from it.
    if (IsActiveAndEnabled()) CheckPromo();
}

void PromoController::CheckPromo() {
    // _loading stays true until LoadRoutine clears it, so repeated calls do not start a second
    // load beside the first. An icon that has finished filling in also ends the loading for good.
    if (!_clientPromoData || _promoIcon.IsPromoShown() || _loading) return;
    _loading = true;
    StartRoutine(LoadRoutine());
}

engine::Routine PromoController::LoadRoutine() {
    // Splits the list by whether both pictures are on disk. With A and B there and C missing, C is
    // fetched in the background and A or B is shown. If no promotion has a usable name, both lists
    // stay empty and the routine runs straight to its end.
    std::vector<ClientPromoData> toShow, toDownload;
    for (const ClientPromoData& promo : *_clientPromoData) {
        const auto files = PromoFiles::Of(_folder, promo.Name);
        if (!files) {
            engine::LogWarning("Promo: a promotion named '{}' has no usable name", promo.Name);
            continue;
        }
        (files->Present() ? toShow : toDownload).push_back(promo);
    }
    // Needs a non-empty toShow: size() - 1 on an empty list would wrap round to a huge bound.
    auto pick = [&toShow] {
        std::mt19937 random(std::random_device{}());
        return toShow[std::uniform_int_distribution<std::size_t>(0, toShow.size() - 1)(random)];
    };
    if (!toShow.empty() && toDownload.empty()) {
        MakeActive(pick());
    } else if (toShow.empty() && !toDownload.empty()) {
        // Shared by the two routines. Download sets it at its end whether or not the pictures
        // came, so the wait below ends either way and MakeActive checks the files itself.
        auto done = std::make_shared<bool>(false);
        StartRoutine(Download(toDownload.front(), done));
        while (!*done) co_await engine::NextFrame{};
        MakeActive(toDownload.front());
    } else if (!toShow.empty()) {
        // The others' pictures come in the background, for the next time the menu is shown.
        StartRoutine(Download(toDownload.front(), std::make_shared<bool>(false)));
        MakeActive(pick());
        co_await engine::NextFrame{};
    }
    _loading = false;
    // Does nothing if MakeActive turned the promotion down and no other is active.
    ShowIcon();
}

engine::Routine PromoController::Download(ClientPromoData promo, std::shared_ptr<bool> done) {
    const auto files = PromoFiles::Of(_folder, promo.Name);
    if (files) {
        const std::pair<const std::string*, std::filesystem::path> pictures[] = {
            {&promo.ImageUrl, files->page}, {&promo.IconUrl, files->icon}};
        for (const auto& [url, file] : pictures) {
            std::error_code error;
            // A picture already on disk is not fetched again, so after a half-finished download
            // just the missing one is requested.
            if (std::filesystem::exists(file, error)) continue;
            // Only web addresses are fetched: a link the service sends must not reach files or
            // other schemes of this machine.
            if (!IsWebAddress(*url)) {
                engine::LogWarning("Promo: '{}' is not a web address; not fetched", *url);
                continue;
            }
            // Owned by both sides, so a worker that answers after the deadline still has somewhere
            // to write; that late answer is then dropped.
            auto fetching = std::make_shared<Fetching>();
            ThreadProcessor::Instance().AddTask(
                [fetching, fetch = _fetch, address = *url] {
                    // Fetched before the lock is taken; otherwise the check made each frame would
                    // block for as long as the network does.
                    std::optional<std::string> body = fetch(address);
                    std::lock_guard lock(fetching->mutex);
                    fetching->body = std::move(body);
                    fetching->done = true;
                },
                Priority::Low);
            const auto deadline = std::chrono::steady_clock::now() + kLongestFetch;
            std::optional<std::string> body;
            for (;;) {
                {
                    std::lock_guard lock(fetching->mutex);
                    if (fetching->done) {
                        body = std::move(fetching->body);
                        break;
                    }
                }
                if (std::chrono::steady_clock::now() > deadline) break;  // a fetch that never answers
                co_await engine::NextFrame{};
            }
            if (body) {
                const FileWriteResult written = WriteFileAtomically(file, *body);
                if (!written) engine::LogWarning("Promo: {}", written.error);
                co_await engine::NextFrame{};
            }
        }
    }
    *done = true;
}

void PromoController::MakeActive(const ClientPromoData& promo) {
    const auto files = PromoFiles::Of(_folder, promo.Name);
    // A promotion whose pictures are still missing (its fetch failed) does not become active.
    if (!files || !files->Present()) return;
    // Both files are read before either texture is touched, so a failed read leaves the earlier
    // promotion and its pictures as they were.
    std::shared_ptr<engine::Texture> page = engine::Texture::Load(files->page.string());
    std::shared_ptr<engine::Texture> icon = engine::Texture::Load(files->icon.string());
    if (!page || !icon || !_promoTex || !_promoIconTex) {
        engine::LogWarning("Promo: the pictures of '{}' cannot be read", promo.Name);
        return;
    }
    _promoTex->SetPixels(page->Pixels());
    _promoIconTex->SetPixels(icon->Pixels());
    _activePromo = Promo{_promoTex, _promoIconTex, {}, promo.Name, promo.ShopUrl};
}

void PromoController::ShowIcon() {
    if (!_activePromo) return;
    // The picture goes in before the icon is enabled, since enabling can start the fill at once.
    // When the icon is already on, EnablePromoIcon returns early and the fill does not restart.
    _promoIcon.SetButton(_activePromo->Icon);
    _promoIcon.EnablePromoIcon(true);
}

void PromoController::PromoClosed() {
    if (_activePromo) GameAnalyticsController::Instance().SendPromoClosed(_activePromo->PromoName);
    ShowIcon();
}

void PromoController::ShowPromoPageAndClose() {
    if (!_activePromo) return;
    // The click is reported even when the link below is refused.
    GameAnalyticsController::Instance().SendPromoClicked(_activePromo->PromoName);
    if (IsWebAddress(_activePromo->ShopUrl)) {
        _openLink(_activePromo->ShopUrl);
    } else {
        engine::LogWarning("Promo: the store link '{}' is not a web address; not opened",
                           _activePromo->ShopUrl);
    }
    ShowIcon();
}

}  // namespace vm
