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
#include "services/GameAnalyticsController.h"
#include "support/TempFolder.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/MenuParts.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vm {
namespace {

using test::TestService;

/// A signed-in client with the one dialog of the menu, linking its identity to a game-services
/// account; the tests' service answers what each case hands it.
class AccountLink : public testing::WindowTest {
  protected:
    AccountLink() : threads(ThreadProcessor::Instance()), folder("vellmark-account-link") {}

    void SetUp() override {
        WindowTest::SetUp();
        dialog.emplace(canvas);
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
        identity->SetNickName("Link Lark");
        client.SetIdentity(identity.get());
        hooks.push_back(client.OnConnect.Subscribe([this] { client.SendRegistrationRequest(); }));
        hooks.push_back(client.OnPlayerRegister.Subscribe([this](auto&&...) { signedIn = true; }));
        hooks.push_back(GameAnalyticsController::Instance().DesignEventSent.Subscribe(
            [this](const std::string& text) { events.push_back(text); }));
        client.Init(service.Url(), false, EncryptionMode::None);
        client.ConnectOnWorker();
        ASSERT_TRUE(Pump([&] { return signedIn; }));
    }
    void TearDown() override {
        hooks.clear();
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
    std::vector<online_json::Json> Links() const {
        std::vector<online_json::Json> links;
        for (const auto& message : service.Received())
            if (message["Action"] == "AuthorizationUpdate") links.push_back(message);
        return links;
    }
    std::string Message() {
        auto* text = FindPart<engine::ui::Text>(&canvas.Root(), "Dialog/AdvancedDialogWindow/Message");
        return text ? text->GetText() : "<none>";
    }
    std::string Caption(const char* button) {
        const std::string path = std::string("Dialog/AdvancedDialogWindow/Buttons/") + button;
        engine::ui::Element* element = canvas.Root().Find(path);
        auto* text = element ? FindPart<engine::ui::Text>(element, "Text") : nullptr;
        return text ? text->GetText() : "<none>";
    }
    void Press(const char* button) {
        const std::string path = std::string("Dialog/AdvancedDialogWindow/Buttons/") + button;
        auto* press = FindPart<engine::ui::Button>(&canvas.Root(), path);
        ASSERT_NE(press, nullptr) << path;
        press->Clicked.Raise();
    }
    /// The service's answer that it keeps other progress for the account.
    void AnswerWithKeptProgress(const std::string& cloud) {
        service.SendRaw(R"({"Action":"AuthorizationUpdate","Forced":false,"PublicKey":"k","PrivateKey":"p",)"
                        R"("Name":"Far Finch","CloudData":)" +
                        cloud + "}");
        ASSERT_TRUE(Pump([&] { return dialog->IsOpen(); }));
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
    std::vector<engine::Connection> hooks;
    std::vector<std::string> events;
    bool signedIn = false;
};

TEST_F(AccountLink, TheServicesOwnProgressIsShownAndThePlayersChoiceIsSentForTheSameAccount) {
    const std::string key = identity->PlayerPublicKey();
    const std::string secret = identity->PlayerPrivateKey();
    client.SendUpdateCredentials("account-9", false, SyncAction::Keep);
    ASSERT_TRUE(Pump([&] { return Links().size() == 1; }));
    EXPECT_FALSE(Links()[0].contains("SyncAction"));

    // No online world yet: the fourth line says so. Download sends the same account, forced.
    AnswerWithKeptProgress(R"({"Name":"Far Finch","Coins":320})");
    EXPECT_EQ(Message(),
              "Account\nName: Far Finch\nCoins: 320\nNo online worlds yet\n"
              "Use this account on this device?\n");
    EXPECT_EQ(Caption("LeftButton"), "Download");
    EXPECT_EQ(Caption("MiddleButton"), "Upload");
    EXPECT_EQ(Caption("RightButton"), "Cancel");
    EXPECT_EQ(identity->PlayerPublicKey(), key) << "nothing is stored before the player chooses";
    EXPECT_EQ(identity->PlayerPrivateKey(), secret);
    Press("LeftButton");
    EXPECT_FALSE(dialog->IsOpen());
    ASSERT_TRUE(Pump([&] { return Links().size() == 2; }));
    EXPECT_EQ(Links()[1]["PrivateKey"], "account-9");
    EXPECT_EQ(Links()[1]["Forced"], true);
    EXPECT_EQ(Links()[1]["SyncAction"], 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Multiplayer: Authorization update : Download"), 1);

    // With a world the line names it; Upload sends the other choice.
    AnswerWithKeptProgress(R"({"Name":"Far Finch","Coins":0,"WorldId":42})");
    EXPECT_NE(Message().find("\nWorld ID: 42\n"), std::string::npos) << Message();
    Press("MiddleButton");
    ASSERT_TRUE(Pump([&] { return Links().size() == 3; }));
    EXPECT_EQ(Links()[2]["SyncAction"], 1);
    EXPECT_EQ(Links()[2]["PrivateKey"], "account-9");

    // Cancel sends nothing and is reported; an answer without the account's progress asks nothing.
    AnswerWithKeptProgress(R"({"Name":"Far Finch","Coins":5})");
    Press("RightButton");
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(std::count(events.begin(), events.end(), "Multiplayer: Authorization update : Reject"), 1);
    service.SendRaw(R"({"Action":"AuthorizationUpdate","Forced":false,"Name":"x"})");
    service.SendRaw(R"({"Action":"ServerReady"})");
    bool ready = false;
    hooks.push_back(client.OnServerInitialize.Subscribe([&] { ready = true; }));
    ASSERT_TRUE(Pump([&] { return ready; }));
    EXPECT_FALSE(dialog->IsOpen());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pump([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(Links().size(), 3u);
    EXPECT_EQ(identity->PlayerPublicKey(), key);
}

}  // namespace
}  // namespace vm
