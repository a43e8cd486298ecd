#include "services/GameAnalyticsController.h"
#include "support/SignedInClient.h"

#include <algorithm>

namespace vm {
namespace {

/// A signed-in client with the one dialog of the menu, linking its identity to a game-services
/// account; the tests' service answers what each case hands it.
class AccountLink : public test::SignedInClient {
  protected:
    AccountLink() : SignedInClient("vellmark-account-link", "Link Lark") {}

    void BeforeConnect() override {
        hooks.push_back(GameAnalyticsController::Instance().DesignEventSent.Subscribe(
            [this](const std::string& text) { events.push_back(text); }));
    }

    std::vector<online_json::Json> Links() const {
        std::vector<online_json::Json> links;
        for (const auto& message : service.Received())
            if (message["Action"] == "AuthorizationUpdate") links.push_back(message);
        return links;
    }
    /// The service's answer that it keeps other progress for the account.
    void AnswerWithKeptProgress(const std::string& cloud) {
        service.SendRaw(R"({"Action":"AuthorizationUpdate","Forced":false,"PublicKey":"k","PrivateKey":"p",)"
                        R"("Name":"Far Finch","CloudData":)" +
                        cloud + "}");
        ASSERT_TRUE(Pump([&] { return dialog->IsOpen(); }));
    }

    std::vector<std::string> events;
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
    ASSERT_TRUE(Passed());
    EXPECT_EQ(Links().size(), 3u);
    EXPECT_EQ(identity->PlayerPublicKey(), key);
}

}  // namespace
}  // namespace vm
