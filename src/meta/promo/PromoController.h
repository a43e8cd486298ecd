#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "meta/promo/Promo.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace vm {

class JavaAdapterClient;
class PromoIcon;

/// The menu's promotion of another application. After sign-in it asks the service for the list of
/// promotions (the first list of the menu's life is kept, later ones are ignored), keeps their
/// pictures as files in the data folder, picks one whose pictures are on the device and shows its
/// icon, which fills in; the icon leads to the page, the page to the store link. While no promotion
/// has its pictures here only the first one's are fetched, one file after the other, on the "lo"
/// worker; a failed fetch writes nothing. Only http and https addresses are fetched or opened. A
/// component of the menu scene; main thread.
class PromoController final : public engine::Component {
  public:
    static constexpr std::int32_t PROMO_VERSION = 0;
    static constexpr float PixelsPerUnit = 12;

    /// Fetches one address (on a worker); the answer's bytes, or none when it failed.
    using Fetch = std::function<std::optional<std::string>(const std::string& url)>;
    /// Opens a store link in the device's browser.
    using OpenLink = std::function<void(const std::string& url)>;

    PromoController(JavaAdapterClient& client, PromoIcon& icon, std::filesystem::path folder,
                    Fetch fetch = {}, OpenLink openLink = {});
    PromoController(const PromoController&) = delete;

    PromoIcon& GetPromoIcon() const { return _promoIcon; }
    const std::optional<Promo>& ActivePromo() const { return _activePromo; }
    const std::optional<std::vector<ClientPromoData>>& Promotions() const { return _clientPromoData; }
    /// The play window shows: a promotion is loaded and shown while a list is held and the icon has
    /// not appeared yet.
    void CheckPromo();
    /// The promotion window closed, or its page was opened.
    void PromoClosed();
    void ShowPromoPageAndClose();
    /// True while pictures are being fetched or a promotion is being made active.
    bool Busy() const { return _loading; }

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    void OnPromoDataReceived(const std::optional<std::vector<ClientPromoData>>& promos);
    engine::Routine LoadRoutine();
    engine::Routine Download(ClientPromoData promo, std::shared_ptr<bool> done);
    void MakeActive(const ClientPromoData& promo);
    void ShowIcon();

    JavaAdapterClient& _client;
    PromoIcon& _promoIcon;
    std::filesystem::path _folder;
    Fetch _fetch;
    OpenLink _openLink;
    std::optional<std::vector<ClientPromoData>> _clientPromoData;
    std::optional<Promo> _activePromo;
    /// The page and icon pictures of whichever promotion is active: made once at the start and filled
    /// again for each, so a promotion made active replaces the pictures of the one before.
    std::shared_ptr<engine::Texture> _promoTex;
    std::shared_ptr<engine::Texture> _promoIconTex;
    bool _loading = false;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
