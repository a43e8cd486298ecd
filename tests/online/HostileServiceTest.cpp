// The game's online client against a service that answers with nonsense: texts that are no JSON,
// messages of every action with members of the wrong type or of absurd size, names no service uses,
// and floods. The client must keep its link, drop what does not read, and still get an honest answer.

#include "core/io/FileWrite.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaErrorHandler.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "online/TestService.h"
#include "support/ResidentMemory.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <thread>

namespace vm {
namespace {

using online_json::Json;
using test::ResidentKiB;
using test::TestService;

// Goes to the service as well as to the client, so both ends of the sealed link work from one
// phrase.
constexpr std::string_view kPass = "a hostile pass 9";

/// Honest answers of the service, one of each shape the client reads; the hostile texts are made
/// from them.
const std::vector<Json>& Shapes() {
    // Built on the first call and shared by both tests after that. The order matters: `Drain` and
    // the huge message for `FindAllWorlds` take the world list by index 1, so a new shape belongs
    // at the end of the list.
    static const std::vector<Json> shapes = [] {
        std::vector<Json> list;
        for (
            const char* text : {
                R"({"Action":"Game","WorldId":5,"WorldStatus":2,"WorldAddress":{"Host":"127.0.0.1","Ports":[9702,9703,9704]}})",
                R"({"Action":"FindAllWorlds","WorldsData":[{"WorldId":1,"WorldName":"A","Seed":-3,"WorldAccessLevel":"Private","WorldAccesses":[{"Player":{"Name":"x","PublicKey":"y"},"AccessMode":"Owner, Write"}]}]})",
                R"({"Action":"GetFriends","Friends":[{"PlayerData":{"Name":"a","PublicKey":"b"},"FriendStatus":1,"IsOnline":true,"LastOnline":"2024-01-01T00:00:00.5Z"}]})",
                R"({"Action":"Notification","NotificationAction":0,"WorldName":"w","WorldId":2,"PlayerName":"p","PlayerPublicKey":"k","AccessMode":16})",
                R"({"Action":"Registration","PublicKey":"p","PrivateKey":"k","Name":"n"})",
                R"({"Action":"GetCoins","Coins":40})",
                R"({"Action":"ServerReady","Error":"None"})",
            })
            list.push_back(Json::parse(text));
        return list;
    }();
    return shapes;
}

/// The kinds of nonsense put in place of every member but the action.
enum class Nonsense { WrongType, Huge, Negative, Empty };

// `Huge` and `Negative` walk down into objects and lists and keep the member names, so the
// nonsense also reaches the inner fields. `WrongType` and `Empty` replace the whole member at
// once. `depth` is 0 for a member of the message itself and grows by one for each object or list
// entered.
Json Spoil(const Json& value, Nonsense kind, int depth = 0) {
    switch (kind) {
        case Nonsense::WrongType:
            // Each kind of value turns into one its reader cannot take: `"WorldId":5` becomes
            // `"WorldId":{"x":1}`, a name becomes a list of numbers, and a list of worlds becomes
            // a text.
            if (value.is_object() || value.is_array()) return "a text";
            if (value.is_string()) return Json::array({1, 2, 3});
            return Json::object({{"x", 1}});
        case Nonsense::Huge:
            if (value.is_object()) {
                Json spoiled = Json::object();
                for (const auto& [key, member] : value.items()) spoiled[key] = Spoil(member, kind, depth + 1);
                return spoiled;
            }
            if (value.is_array()) {
                Json many = Json::array();
                // The element is spoiled once and then copied. Lists at depth 0 or 1 get 2,000
                // copies, deeper ones 3, which keeps the product bounded: `WorldsData` at depth 0
                // holds 2,000 worlds, and `WorldAccesses` at depth 2 holds 3 entries in each,
                // 6,000 in all.
                const Json one = value.empty() ? Json(1) : Spoil(value.front(), kind, depth + 1);
                for (int i = 0; i < (depth < 2 ? 2000 : 3); ++i) many.push_back(one);
                return many;
            }
            // Only a text directly in the message gets the full length. With 100,000 characters in
            // each of 2,000 worlds, a single name field would already come to 200 million
            // characters.
            if (value.is_string()) return std::string(depth < 1 ? 100000 : 40, 'Z');
            if (value.is_boolean()) return true;
            // A valid JSON number that no integer type can hold, so a reader that expects a whole
            // number has to notice the range. A boolean has no larger form and simply stays true.
            return 1.0e300;
        case Nonsense::Negative:
            if (value.is_object()) {
                Json spoiled = Json::object();
                for (const auto& [key, member] : value.items()) spoiled[key] = Spoil(member, kind, depth + 1);
                return spoiled;
            }
            // A list shrinks to its first element, spoiled. An empty list has none, so a number
            // stands in and the result is a list with one hugely negative number.
            if (value.is_array())
                return Json::array({Spoil(value.empty() ? Json(1) : value.front(), kind, depth + 1)});
            // Fits a signed 64-bit integer but lies far below the 32-bit range. Texts and booleans
            // have no negative form and become null.
            if (value.is_number()) return -9223372036854775807LL;
            return nullptr;
        case Nonsense::Empty:
            return nullptr;
    }
    return nullptr;
}

/// A shape's members spoiled, under the given action.
std::string Hostile(const Json& shape, std::string_view action, Nonsense kind) {
    // The action is set first and the shape's own is skipped in the loop, as it would otherwise
    // overwrite the one asked for. This lets any shape travel under any action: the coins shape
    // under `Game` with `Negative` gives `{"Action":"Game","Coins":-9223372036854775807}`.
    Json message = Json::object();
    message["Action"] = action;
    for (const auto& [key, member] : shape.items())
        if (key != "Action") message[key] = Spoil(member, kind);
    return message.dump();
}

// The parameter of the suite: how the two ends are linked, and the name that ends up in the test's
// name.
struct Link {
    TestService::Transport transport;
    EncryptionMode encryption;
    const char* name;
};

// One service and one signed-in player in the same process. Nothing is handled on the main thread
// unless a test calls `Pump`, and engine time stands still unless a test moves `now`, so timers
// fire only where a test wants them to.
class HostileService : public ::testing::TestWithParam<Link> {
  protected:
    HostileService()
        : threads(ThreadProcessor::Instance()),
          service({GetParam().transport, GetParam().encryption, std::string(kPass), true}),
          folder("vellmark-hostile-service") {
        threads.StarPool();
        settings = std::make_unique<engine::SettingsStore>(
            folder.Path() / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
                return WriteFileAtomically(path, text).error;
            });
        credentials = std::make_unique<ProtectedStore>(folder.Path() / "credentials");
        identity = std::make_unique<JavaPlayerData>(*settings, *credentials);
        identity->SetNickName("Wary Lynx");
        client = std::make_unique<JavaAdapterClient>();
        // The client gets a bare pointer and the fixture keeps the ownership, so the identity has
        // to outlive the client.
        client->SetIdentity(identity.get());
        client->SetPassPhrase(std::string(kPass));
        errors = std::make_unique<JavaErrorHandler>(*client);
        if (GetParam().transport == TestService::Transport::WebSocket)
            client->Init(service.Url(), false, GetParam().encryption);
        else
            client->Init("127.0.0.1", service.Port(), GetParam().encryption);
        // The first link finds no stored keys and registers. A later link finds the keys from that
        // registration and signs in with them instead.
        hooks.push_back(client->OnConnect.Subscribe([this] {
            if (identity->PlayerRegistered())
                client->SendAuthorizationRequest();
            else
                client->SendRegistrationRequest();
        }));
        // Registration and authorization count into the same number, so `signedIn` tells how many
        // links have got through: 1 after the first, 2 after a reconnect.
        hooks.push_back(client->OnPlayerRegister.Subscribe([this](auto&&...) { ++signedIn; }));
        hooks.push_back(client->OnPlayerAuthorization.Subscribe([this](auto&&...) { ++signedIn; }));
        hooks.push_back(client->Disconected.Subscribe([this] { ++closed; }));
        // An empty list counts as read but leaves `lastWorld` alone. `Drain` relies on the last
        // entry's id being the one kept.
        hooks.push_back(client->OnAllWorldsFind.Subscribe([this](const std::vector<InitWorldData>& worlds) {
            ++lists;
            if (!worlds.empty()) lastWorld = worlds.back().WorldId;
        }));
        // Comes last, so that every hook is in place before the link can open.
        client->ConnectOnWorker();
    }
    ~HostileService() override {
        // The hooks capture this fixture and hang on the client's events, and the error handler
        // was built on a reference to the client. Both go before the client does, and the client
        // goes before the identity it points to.
        hooks.clear();
        errors.reset();
        client.reset();
    }
    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        return vm::test::WaitFor(
            [&] {
                // Tested before the frame's work, so a condition that already holds returns at
                // once and no further message is handled behind the test's back.
                if (done()) return true;
                threads.RunMainThreadQueue(now);
                client->Update(static_cast<float>(now));
                return false;
            },
            limit, std::chrono::milliseconds(1));
    }
    /// Sends a world list of a number of its own after what was sent before; true once the client has
    /// read it, and with it everything that came before it on the link.
    bool Drain() {
        // The first call marks its list 900000, the next 900001 and so on. A list from an earlier
        // call can therefore not satisfy a later one.
        const int mark = kFirstMark + marks++;
        // A copy, because the shapes are shared and must keep their honest world id.
        Json list = Shapes()[1];
        list["WorldsData"][0]["WorldId"] = mark;
        service.SendRaw(list.dump());
        return Pump([&] { return lastWorld == mark; });
    }
    /// An honest request still gets its answer over the same link.
    void StillAnswered() {
        // Both tests drain the link before they come here. A world list still on its way would
        // otherwise be counted as the answer to this request.
        const int before = lists;
        client->SendWorldRequest();
        EXPECT_TRUE(Pump([&] { return lists > before; })) << "no answer to an honest list request";
        EXPECT_TRUE(client->IsConnected());
        // `IsConnected` alone would also hold after a loss and a quick return; the number of
        // sessions tells the two apart.
        EXPECT_EQ(service.SessionsEverOpened(), 1u) << "the link was never lost";
    }

    ThreadProcessor& threads;
    TestService service;
    test::TempFolder folder;
    // The declaration order is the order of dependence. Members are destroyed in reverse, so the
    // identity goes before the two stores it was built on.
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<ProtectedStore> credentials;
    std::unique_ptr<JavaPlayerData> identity;
    std::unique_ptr<JavaAdapterClient> client;
    std::unique_ptr<JavaErrorHandler> errors;
    std::vector<engine::Connection> hooks;
    int signedIn = 0;
    int lists = 0;
    int closed = 0;
    // Engine time in seconds, handed to the main thread's queue and to the client alike.
    double now = 100;
    /// The world lists `Drain` sent, numbered from a world id no other message uses.
    static constexpr int kFirstMark = 900000;
    // Also the number of lists `Drain` has sent, which the flood test takes off the total it
    // counted.
    int marks = 0;
    int lastWorld = 0;
};

TEST_P(HostileService, EveryActionWithMembersOfTheWrongTypeOrAbsurdSizeIsDroppedAndTheLinkStays) {
    ASSERT_TRUE(Pump([&] { return signedIn == 1; }));
    // Measured after signing in, so that the cost of setting up the link is not taken for growth
    // under the nonsense.
    const long before = ResidentKiB();
    std::map<std::string, int> tried;
    for (const auto& row : AllValues<Actions>()) {
        for (const Json& shape : Shapes()) {
            // Seven shapes in three kinds make 21 messages for each action. `Huge` is left out
            // here because of its size and sent once for each action below.
            for (const Nonsense kind : {Nonsense::WrongType, Nonsense::Negative, Nonsense::Empty}) {
                service.SendRaw(Hostile(shape, row.name, kind));
                ++tried["every action x shape x wrong type / negative / null members"];
            }
        }
        // One shape a message, made huge: lists of 2,000, texts of 100,000 characters, 1e300.
        service.SendRaw(Hostile(
            Shapes()[row.value == Actions::FindAllWorlds ? 1 : static_cast<int>(row.value) % Shapes().size()],
            row.name, Nonsense::Huge));
        ++tried["every action, huge members"];
        // Draining after every action makes a failure name the action that caused it, and keeps
        // messages from piling up unread.
        EXPECT_TRUE(Drain()) << "the link still reads after " << row.name;
    }
    for (const auto& [what, count] : tried) std::cout << "[ figures  ] " << what << ": " << count << "\n";
    StillAnswered();
    const long after = ResidentKiB();
    std::cout << "[ figures  ] resident " << before << " -> " << after << " KiB\n";
    // The growth is judged only where the resident figure says something about held memory;
    // elsewhere it is just printed.
    if (test::kResidentTellsWhatIsHeld) {
        EXPECT_LT(after - before, test::kAttackGrowthKiB) << "the client's memory stays near what it was";
    }
}

TEST_P(HostileService, TextsThatAreNoMessageNamesNoServiceUsesAndFloodsLeaveTheClientLinked) {
    ASSERT_TRUE(Pump([&] { return signedIn == 1; }));
    const long before = ResidentKiB();
    // A fixed seed makes each run send the same texts, so a failure can be repeated.
    std::mt19937 random(77);
    std::map<std::string, int> tried;
    std::string last;
    // When the kind of text changes, the link is drained first, so a loss is blamed on the kind
    // sent before and not on the new one. The last kind has no successor and needs a `Drain` of
    // its own after the loops.
    auto send = [&](const std::string& what, const std::string& text) {
        if (what != last) {
            EXPECT_TRUE(Drain()) << "the link was lost by " << last;
            EXPECT_EQ(closed, 0) << "the link was lost by " << last;
            last = what;
        }
        service.SendRaw(text);
        ++tried[what];
    };
    for (const Json& shape : Shapes()) {
        const std::string text = shape.dump();
        // Starts at one character and stops short of the full length. Each shape is one object
        // closed by its last character, so no cut-off text is complete JSON.
        for (std::size_t cut = 1; cut < text.size(); cut += 3)
            send("cut-short messages", text.substr(0, cut));
        for (int i = 0; i < 30; ++i) {
            std::string changed = text;
            // Up to three places get a printable ASCII character, 32 to 126. The text therefore
            // stays valid UTF-8, and some of the results may still read as messages.
            for (int j = 0; j < 3; ++j)
                changed[random() % changed.size()] = static_cast<char>(32 + random() % 95);
            send("messages with bytes changed", changed);
        }
    }
    // Texts stay UTF-8: a text frame that is not ends the link, as the WebSocket protocol has it (the
    // client links again five seconds later).
    const std::string letters = "{}[]\":,0123456789.-+eE truefalsnulAction";
    for (int i = 0; i < 200; ++i) {
        std::string noise;
        // The length is drawn once, from 1 to 3,000. The two-byte letter is added whole, so a text
        // may run one byte over, but it never ends in half a character.
        for (std::size_t n = 1 + random() % 3000; noise.size() < n;) {
            if (random() % 4 == 0) {
                noise += "\xC3\xA9";
            } else {
                noise += letters[random() % letters.size()];
            }
        }
        send("random texts", noise);
    }
    // Among these are 2147483648, one past the largest signed 32-bit number, an action given
    // twice, and a byte order mark in front of an object.
    for (const char* text :
         {"", "null", "0", "[]", "{}", R"({"Action":null})", R"({"Action":12})", R"({"Action":-1})",
          R"({"Action":2147483648})", R"({"Action":["Game"]})", R"({"Action":"Game","Action":"Ping"})",
          "\xEF\xBB\xBF{}", R"({"Action":"\u00ff\u0000"})"})
        send("odd roots and actions", text);
    // The brackets are balanced, so this is well-formed JSON and the depth is the only difficulty:
    // a reader that calls itself for each level would need 100,000 calls at once. The second text
    // hides the same depth under a member the client knows.
    send("nesting 100,000 deep", std::string(100000, '[') + std::string(100000, ']'));
    send("nesting 100,000 deep",
         R"({"Action":"Game","WorldAddress":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
    send("one text of 8 MB", R"({"Action":"Notification","WorldName":")" + std::string(8 << 20, 'Q') + "\"}");
    // Three hundred different names rather than one repeated, so that anything kept for each
    // unknown name would add up in the memory figure.
    for (int i = 0; i < 300; ++i)
        send("names no service uses", R"({"Action":"NoSuchAction)" + std::to_string(i) + R"(","WorldId":1})");
    EXPECT_TRUE(Drain()) << "the link was lost by " << last;
    for (int i = 0; i < 5000; ++i) {
        send("flood: notifications and world lists, one each",
             R"({"Action":"Notification","NotificationAction":0,"WorldName":"w","WorldId":)" +
                 std::to_string(i) + R"(,"PlayerName":"p","PlayerPublicKey":"k","AccessMode":16})");
        send("flood: notifications and world lists, one each", Shapes()[1].dump());
        // True at 499, 999 and so on up to 4999, so at most 1,000 flood messages wait unread
        // between two drains.
        if (i % 500 == 499) {
            EXPECT_TRUE(Drain()) << "the link was lost in the flood";
        }
    }
    EXPECT_TRUE(Drain()) << "the link was lost in the flood";
    // `lists` also counts the list of each `Drain`; without the subtraction the check below would
    // hold even if no list of the flood had been read.
    const int flooded = lists - marks;
    for (const auto& [what, count] : tried) std::cout << "[ figures  ] " << what << ": " << count << "\n";
    EXPECT_GT(flooded, 0) << "the flood's lists were read";
    StillAnswered();
    const long after = ResidentKiB();
    std::cout << "[ figures  ] resident " << before << " -> " << after << " KiB\n";
    if (test::kResidentTellsWhatIsHeld) {
        EXPECT_LT(after - before, test::kAttackGrowthKiB) << "the client's memory stays near what it was";
    }
}

TEST_P(HostileService, AMessageThatBreaksTheLinksFramingEndsTheLinkAndTheClientComesBack) {
    ASSERT_TRUE(Pump([&] { return signedIn == 1; }));
    // A text frame that is not UTF-8 breaks the WebSocket protocol; a sealed block that does not open
    // breaks nothing but itself.
    for (int i = 0; i < 3; ++i) service.SendRaw("{\"Action\":\"\xFF\xFE\xC0\"}");
    if (GetParam().transport == TestService::Transport::WebSocket) {
        ASSERT_TRUE(Pump([&] { return closed == 1; })) << "the broken link is let go";
        // `Pump` leaves engine time where it is, so without this step the client would never reach
        // its next try.
        now += 6;  // the client tries again five seconds after a loss
        ASSERT_TRUE(Pump([&] { return signedIn == 2; })) << "and a fresh one signs in";
        // `StillAnswered` cannot be used on this branch: it expects a single session, and here a
        // second one has been opened.
        const int before = lists;
        client->SendWorldRequest();
        EXPECT_TRUE(Pump([&] { return lists > before; }));
    } else {
        EXPECT_TRUE(Drain()) << "the link still reads after a block that does not open";
        StillAnswered();
    }
}

// The name function gives the tests readable endings such as `TcpSealed` in place of a bare index.
INSTANTIATE_TEST_SUITE_P(
    Links, HostileService,
    ::testing::Values(Link{TestService::Transport::WebSocket, EncryptionMode::None, "WebSocketPlain"},
                      Link{TestService::Transport::Tcp, EncryptionMode::All, "TcpSealed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vm
