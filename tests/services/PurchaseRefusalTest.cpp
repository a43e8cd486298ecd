// A purchase the service turns down tells the player why, in the one dialog of the menu.

#include "../ui/windows/WindowFixture.h"

#include "core/io/FileWrite.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "services/CoinsController.h"
#include "support/TempFolder.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <chrono>
#include <optional>
#include <thread>

namespace vm {
namespace {

using test::TestService;

class PurchaseRefusal : public testing::WindowTest {
  protected:
    PurchaseRefusal() : threads(ThreadProcessor::Instance()), folder("vellmark-purchase-refusal") {}

    void SetUp() override {
        WindowTest::SetUp();
        dialog.emplace(canvas);
        dialog->ListenTo(client, {});
        ServiceLocator::CreateServiceLocatorMenu(stage).RegisterMenuComponents(
            true, MenuComponents{engine::ExecutableDirectory() / "assets", {}, nullptr, &*dialog, nullptr},
            false);
        threads.StarPool();
        settings = std::make_unique<engine::SettingsStore>(
            folder.Path() / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
                return WriteFileAtomically(path, text).error;
            });
        credentials = std::make_unique<ProtectedStore>(folder.Path() / "credentials");
        identity = std::make_unique<JavaPlayerData>(*settings, *credentials);
        identity->SetNickName("Shop Wren");
        client.SetIdentity(identity.get());
        hooks.push_back(client.OnConnect.Subscribe([this] { client.SendRegistrationRequest(); }));
        hooks.push_back(client.OnPlayerRegister.Subscribe([this](auto&&...) { signedIn = true; }));
        coins.emplace(settings.get(), &client);
        client.Init(service.Url(), false, EncryptionMode::None);
        client.ConnectOnWorker();
        ASSERT_TRUE(Pump([&] { return signedIn; }));
        service.SetCoins("Shop Wren", 1000);
    }
    void TearDown() override {
        hooks.clear();
        coins.reset();
        client.Close();
        Pump([] { return false; }, std::chrono::milliseconds(20));
        ServiceLocator::Drop();
        dialog.reset();
    }

    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            threads.RunMainThreadQueue(100);
            client.Update(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::string Message() {
        auto* text = FindPart<engine::ui::Text>(&canvas.Root(), "Dialog/AdvancedDialogWindow/Message");
        return text ? text->GetText() : "<none>";
    }

    ThreadProcessor& threads;
    TestService service{TestService::Options{}};
    test::TempFolder folder;
    engine::Stage stage;
    std::optional<DialogMessageHandler> dialog;
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<ProtectedStore> credentials;
    std::unique_ptr<JavaPlayerData> identity;
    JavaAdapterClient client;
    std::optional<CoinsController> coins;
    std::vector<engine::Connection> hooks;
    bool signedIn = false;
};

TEST_F(PurchaseRefusal, EachRefusalOfTheServiceIsNamedToThePlayer) {
    ShopSkinData owned;  // every player has the first look of each gender
    owned.SkinIndex = 0;
    ShopSkinData unknown;
    unknown.SkinIndex = 999;
    const ShopItemData notInStock{ItemId::Torch, 0, 999, 20, true};
    struct Case {
        const char* what;
        std::optional<ShopItemData> item;
        std::optional<ShopSkinData> skin;
        const char* text;
    };
    const Case cases[] = {
        {"a look the player owns", std::nullopt, owned, "BuyProductAlredyExist"},
        {"a look nobody sells", std::nullopt, unknown, "BuyProductNoDataFound"},
        {"goods the shop does not stock", notInStock, std::nullopt, "BuyProductNoDataFound"},
        {"an item and a look at once", notInStock, owned, "InvalidParameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog->Close();
        ASSERT_TRUE(coins->BuyProduct(c.item, c.skin));
        ASSERT_TRUE(Pump([&] { return !coins->PurchaseInProgress(); }));
        const std::string expected = LocalizationController::Instance().GetDescription(c.text);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(dialog->IsOpen());
        EXPECT_EQ(Message(), expected);
    }
    EXPECT_EQ(service.CoinsOf("Shop Wren").value_or(-1), 1000);
}

}  // namespace
}  // namespace vm
