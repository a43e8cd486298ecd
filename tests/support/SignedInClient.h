#pragma once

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
#include "support/StoredIdentity.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/menu/MenuParts.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vm::test {

/// A player signed in to the tests' service on loopback, with the menu's services and the one
/// dialog of the menu on the canvas, which tells the service's refusals: stored settings, a protected store
/// and an identity of its own in a temporary folder. A case's fixture hooks what it needs in `BeforeConnect`
/// and lets go of it in `BeforeClose`.
class SignedInClient : public vm::testing::WindowTest, protected StoredIdentity {
  protected:
    SignedInClient(const std::string& folderName, std::string nickName)
        : StoredIdentity(folderName), threads(ThreadProcessor::Instance()), _nickName(std::move(nickName)) {}

    void SetUp() override {
        WindowTest::SetUp();
        dialog.emplace(canvas);
        dialog->ListenTo(client, {});
        ServiceLocator::CreateServiceLocatorMenu(stage).RegisterMenuComponents(
            true, MenuComponents{engine::ExecutableDirectory() / "assets", {}, nullptr, &*dialog, nullptr},
            false);
        threads.StarPool();
        identity->SetNickName(_nickName);
        client.SetIdentity(identity.get());
        hooks.push_back(client.OnConnect.Subscribe([this] { client.SendRegistrationRequest(); }));
        hooks.push_back(client.OnPlayerRegister.Subscribe([this](auto&&...) { signedIn = true; }));
        BeforeConnect();
        client.Init(service.Url(), false, EncryptionMode::None);
        client.ConnectOnWorker();
        ASSERT_TRUE(Pump([&] { return signedIn; }));
    }
    void TearDown() override {
        hooks.clear();
        BeforeClose();
        client.Close();
        // What the workers still had in hand has come back to the main thread and run.
        Pump([&] {
            threads.RunMainThreadQueue(100);
            return threads.AllThreadsIsClear() && threads.GetTaskCount(Priority::MainThread) == 0;
        });
        ServiceLocator::Drop();
        dialog.reset();
    }

    /// After the identity is made and before the client connects.
    virtual void BeforeConnect() {}
    /// After the fixture's hooks are gone and before the client closes.
    virtual void BeforeClose() {}

    /// Runs the main thread's queue until `done` holds or the time is up; false when it is up.
    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return PumpClient(threads, client, done, limit);
    }

    /// Waits until all the client sent before now has reached the service and all the service sent before
    /// has reached the client: the link keeps its order both ways and the service answers in turn, so a
    /// request sent now comes back last. What did not happen by then does not come of what went before.
    bool Passed() {
        bool back = false;
        engine::Connection hook =
            client.NickNameReceived.Subscribe([&](const NickNameData&) { back = true; });
        client.SendGetNickName();
        return Pump([&] { return back; });
    }

    /// The text of the dialog standing now.
    std::string Message() {
        auto* text = FindPart<engine::ui::Text>(&canvas.Root(), "Dialog/AdvancedDialogWindow/Message");
        return text ? text->GetText() : "<none>";
    }
    /// The caption of the dialog's button ("LeftButton", "MiddleButton", "RightButton").
    std::string Caption(const char* button) {
        const std::string path = std::string("Dialog/AdvancedDialogWindow/Buttons/") + button;
        engine::ui::Element* element = canvas.Root().Find(path);
        auto* text = element ? FindPart<engine::ui::Text>(element, "Text") : nullptr;
        return text ? text->GetText() : "<none>";
    }
    /// Presses the dialog's button ("LeftButton", "MiddleButton", "RightButton").
    void Press(const char* button) {
        const std::string path = std::string("Dialog/AdvancedDialogWindow/Buttons/") + button;
        auto* press = FindPart<engine::ui::Button>(&canvas.Root(), path);
        ASSERT_NE(press, nullptr) << path;
        press->Clicked.Raise();
    }

    ThreadProcessor& threads;
    TestService service{TestService::Options{}};
    engine::Stage stage;
    std::optional<DialogMessageHandler> dialog;
    JavaAdapterClient client;
    std::vector<engine::Connection> hooks;
    bool signedIn = false;

  private:
    std::string _nickName;
};

}  // namespace vm::test
