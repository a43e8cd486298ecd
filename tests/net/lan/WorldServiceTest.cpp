/*
 * Drives the local-network world service from the client side, over real loopback sockets, and
 * checks what the host answers, lists and leaves on disk. Host and clients live in one process and
 * move forward when they are polled, so a test sends requests and then pumps both sides until a
 * condition holds. A list request doubles as a barrier: once its answer is in, the requests sent
 * before it on that connection have been handled. One fixture runs the service alone, and a second
 * adds a scene stage so that a requested world can run. The save path, the service locators and
 * the log sink are process-wide, so each setup here replaces them and puts them back afterwards.
 */
#include "composition/SceneEntries.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Stage.h"
#include "net/lan/JavaClient.h"
#include "net/lan/JavaServer.h"
#include "net/lan/WorldServicePackets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/rpc/JoinProof.h"
#include "net/transport/SocketProviders.h"
#include "net/transport/TransportTestSupport.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldSerializer.h"
#include "services/GameAnalyticsController.h"
#include "support/LoopbackPort.h"
#include "support/ResidentMemory.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace vm {
namespace {

// Builds an upload frame by hand, so that a test can also state lengths that are wrong. Four
// little-endian 32-bit numbers come first (whole frame, action, world name, file name), then the
// three texts and the body. Frame("Upload", "level", "bytes") is 16 + 10 + 6 + 5 + 5 = 42 bytes. A
// worldLength of -2 means the true length; another value, negative or huge, is written as given
// while the name itself stays unchanged.
std::vector<std::uint8_t> Frame(std::string_view world, std::string_view file, std::string_view body,
                                std::int32_t worldLength = -2) {
    std::vector<std::uint8_t> frame(16);
    // Writes through an index into the 16 header bytes, lowest byte first, so it still works after
    // the inserts below have moved the vector's storage. The cast to unsigned makes the shift well
    // defined for negative lengths: -5 becomes FB FF FF FF.
    auto put = [&](std::size_t at, std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            frame[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    };
    const std::string action = "ShareWorld";
    put(4, static_cast<std::int32_t>(action.size()));
    put(8, worldLength == -2 ? static_cast<std::int32_t>(world.size()) : worldLength);
    put(12, static_cast<std::int32_t>(file.size()));
    for (std::string_view part : {std::string_view(action), world, file, body})
        frame.insert(frame.end(), part.begin(), part.end());
    // The total counts the header too and is known only after the four parts are appended, so it
    // is written last.
    put(0, static_cast<std::int32_t>(frame.size()));
    return frame;
}

/// A client of the world service that speaks its packets by hand and keeps what the service said.
struct RawServiceClient {
    std::unique_ptr<ISocketClient> socket =
        TransportLayerProviderFactory::GetSocketClientProvider(TransportLayerProviderType::Tcp);
    std::vector<std::string> answers;
    std::vector<std::uint8_t> challenge;
    std::optional<std::int64_t> connectionId;
    std::string secret = rpc::join_proof::NewSecret();
    // Initialised after the socket and the fields it fills, as members are built in the order they
    // are declared. The handler keeps a pointer to this object, so a client has to stay where it
    // was built. A message that is neither the greeting nor a readable answer is ignored.
    engine::Connection hook =
        socket->MessageReceived.Subscribe([this](const std::vector<std::uint8_t>& message) {
            if (const auto packet = lan::DecodePacket(message);
                packet && packet->Command == "SetConnectionId") {
                // The greeting carries the connection id as decimal text in its user id field. The
                // first data block, when there is one, is the challenge that a later handshake has
                // to sign.
                connectionId = std::stoll(packet->UserId);
                if (!packet->Data.empty()) challenge = packet->Data[0];
            } else if (const auto text = lan::DecodeAnswer(message)) {
                answers.push_back(*text);
            }
        });

    void Connect(int port) { socket->Connect("127.0.0.1", port); }
    /// A handshake as `userId`, proven with the own secret unless another proof is given.
    void Handshake(const std::string& userId, std::optional<std::vector<std::uint8_t>> proof = std::nullopt) {
        JavaConnection record;
        record.UserId = userId;
        // Without a greeting the id falls back to 0 and the challenge is still empty, so tests
        // call Greet before Handshake.
        record.ReceiverConnectionId = connectionId.value_or(0);
        record.IsReceiverConnected = true;
        // Only a missing argument leads to signing here. An empty vector counts as a given proof
        // and is sent as it is, which is how the "no proof" case works. The signature covers the
        // purpose, the user id and this connection's challenge.
        if (!proof)
            proof = rpc::join_proof::Prove(secret, rpc::join_proof::kWorldServicePurpose, userId, challenge);
        socket->SendMessage(lan::EncodeHandshake(userId, record.ToJson(), *proof));
    }
    void Request(const std::string& userId, const std::string& json) {
        socket->SendMessage(lan::EncodeTextPacket("", userId, json));
    }
    void Upload(const std::string& userId, const std::vector<std::uint8_t>& frame) {
        socket->SendMessage(lan::EncodeBytesPacket(JavaServer::BinaryData, userId, frame));
    }
};

/// A local-network host's registry on free loopback ports with its world service, a save folder of its
/// own, and one client of the service connected to it.
class WorldService : public ::testing::Test {
  protected:
    // The save path is set before the net root, because setting the root as a server starts the
    // service and the service works in whatever folder is current. The client is only prepared
    // here; it connects when a test calls Connect.
    WorldService() {
        PathHelper::SetSavePath(_saves.Path());
        NetRootSettings settings;
        settings.IsServer = true;
        settings.IsOrlo = false;
        settings.Ip = "0.0.0.0";
        settings.ServicePort = _port;
        network.SetNetRoot(settings);
        _client.Init("127.0.0.1", _port, "4242");
    }
    // The client leaves while its host still exists, then the host goes, and only then is the save
    // path cleared. The members, among them the temporary folder, are destroyed after this body
    // has run.
    ~WorldService() override {
        _client.Disconnect({});
        NetworkServiceLocator::ResetForTest();
        PathHelper::SetSavePath({});
    }
    /// Polls both sides until the condition holds, a bounded number of rounds.
    bool Pump(const std::function<bool()>& condition) {
        // One round polls the host, then the client, then asks the condition, so an answer that
        // has just arrived counts in the same round. Returns false when the rounds run out;
        // callers assert on it.
        return vm::test::WaitFor([&] {
            network.PollServices();
            _client.Poll();
            return condition();
        });
    }
    // Adds the raw client to the normal round by polling it inside the condition. The fixture's
    // own client goes on being polled too. A raw client that is not passed here receives nothing
    // in the meantime.
    bool Pump(RawServiceClient& raw, const std::function<bool()>& condition) {
        return Pump([&] {
            raw.socket->Poll();
            return condition();
        });
    }
    /// A raw client connected and greeted.
    bool Greet(RawServiceClient& raw) {
        raw.Connect(_port);
        return Pump(raw, [&] { return raw.connectionId.has_value(); });
    }
    /// Asks to share a world and waits for the host's go-ahead.
    bool Share() {
        // The answer arrives during Pump, so the handler is in place before the request goes out.
        // A refusal does not set the flag: this then returns false after the full wait, so a test
        // that expects a refusal sends the request itself.
        bool asked = false;
        auto hook = _client.OnShareWorld.Subscribe([&] { asked = true; });
        _client.SendShareWorld();
        return Pump([&] { return asked; });
    }
    // Waits for the host's record of the handshake, not merely for an open socket. The condition
    // is that some record exists, so it holds at once if another client is already registered; a
    // test with two clients waits for the count instead.
    bool Connect() {
        _client.Connect({});
        return Pump([&] { return !network.JavaServer()->Connections().empty(); });
    }
    // Writes a world straight to the save folder without asking the service, as if it had been
    // there all along. Seed, difficulty and access level keep their defaults, which later tests
    // rely on when they look for values the host or a request has set.
    void StoreWorld(const std::string& name, bool multiplayer) {
        GameData data;
        data.WorldData.WorldName = name;
        data.WorldData.IsMultiplayer = multiplayer;
        data.WorldData.DataVersion = 3;
        data.WorldData.BiomeMapVersion = 3;
        std::filesystem::create_directories(_saves.Path() / name);
        // A failed assertion in a helper ends the helper, not the test that called it; the test is
        // still marked as failed.
        ASSERT_TRUE(WorldSerializer().Serialize(_saves.Path() / name, data, std::nullopt));
    }
    /// Where the host holds the uploads of a share until it is verified (the one folder of its kind).
    std::filesystem::path Unfinished() const {
        for (const auto& entry : std::filesystem::directory_iterator(_saves.Path()))
            if (entry.path().filename().string().starts_with("_unfinished-share-")) return entry.path();
        // Callers check for this empty path before appending a file name, since an empty path plus
        // "level" would be a relative path in the working directory.
        return {};
    }
    /// The host's answer to a list request, which also tells that every earlier request was handled.
    std::vector<InitWorldData> ListWorlds() {
        // Works as a barrier because one connection's requests are handled, and its answers
        // delivered, in the order they were sent. If no answer comes, the failure is recorded and
        // an empty list is returned, so the caller's own checks still run.
        std::vector<InitWorldData> found;
        bool answered = false;
        auto hook = _client.OnWorldsFind.Subscribe([&](const std::vector<InitWorldData>& worlds) {
            found = worlds;
            answered = true;
        });
        _client.SendWorldRequest();
        EXPECT_TRUE(Pump([&] { return answered; }));
        return found;
    }

    test::TempFolder _saves{"vellmark-world-service"};
    int _port = test::FreeLoopbackPort();
    // Made afresh before the reference below names it.
    bool _fresh = (NetworkServiceLocator::ResetForTest(), true);
    // Bound once, to the instance made just above. A test that resets the locator again, as the
    // restart test does, goes through NetworkServiceLocator::I() from then on.
    NetworkServiceLocatorInstance& network = NetworkServiceLocator::I();
    JavaClient _client;
};

TEST_F(WorldService, ANewClientIsToldItsConnectionIdInOneFrameAndItsHandshakeRecordsIt) {
    ASSERT_NE(network.JavaServer(), nullptr);
    ASSERT_TRUE(network.JavaServer()->IsRunning());
    // A plain system socket is used so that the exact bytes on the wire can be counted, which the
    // transport's own client would hide. The connect call can return before the host is polled,
    // since the system completes it for a listening port.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Pump([&] {
        std::uint8_t buffer[256];
        // The read must not block: the host is polled on this same thread, so waiting here would
        // keep it from ever sending. The greeting may come in pieces, and they are gathered until
        // 94 bytes are there.
        const ssize_t got = recv(s, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        return bytes.size() >= 94;
    }));
    close(s);
    ASSERT_EQ(bytes.size(), 94u);
    const std::vector<std::uint8_t> tail = {0xFF, 0x07, 0xFE, 0x07, 0xFD, 0x07, 0xFC, 0x07, 0xFB};
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 9));
    // The packet is the 80 bytes after the first four, so it ends at offset 84. The nine-byte tail
    // checked above fills offsets 85 to 93, the last of the 94.
    const auto packet = lan::DecodePacket(std::span(bytes).subspan(4, 80));
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->Command, "SetConnectionId");
    EXPECT_EQ(packet->UserId, "2");  // the first connection of the service
    ASSERT_EQ(packet->Data.size(), 1u);
    EXPECT_EQ(packet->Data[0].size(), rpc::join_proof::kChallengeLength)
        << "the challenge its handshake signs";

    ASSERT_TRUE(Connect());
    EXPECT_TRUE(_client.IsConnected());
    // The plain socket above was greeted but sent no handshake, so it left no record, and the one
    // found here belongs to the fixture's client.
    const auto clients = network.JavaServer()->Connections();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].UserId, "4242");
    EXPECT_TRUE(clients[0].IsReceiverConnected);
}

TEST_F(WorldService, TheListHoldsTheHostsMultiplayerWorldsAndNothingAnswersReadyForAWorldNotRunning) {
    StoreWorld("Shared", true);
    StoreWorld("Alone", false);
    ASSERT_TRUE(Connect());
    bool ready = false;
    auto hook = _client.OnServerInitialize.Subscribe([&] { ready = true; });
    std::optional<BaseData> refusal;
    auto refused = _client.OnRefused.Subscribe([&](const BaseData& answer) { refusal = answer; });
    WorldData missing;
    missing.WorldName = "Nowhere";
    _client.SendLoadWorld(missing);
    // The list answer comes after the answer to the load request, so from here on a missing ready
    // signal means it was not sent, not that it is late.
    const auto worlds = ListWorlds();
    ASSERT_EQ(worlds.size(), 1u);
    EXPECT_EQ(worlds[0].WorldName, "Shared");
    EXPECT_EQ(worlds[0].WorldStatus, WorldStatus::Offline);
    EXPECT_FALSE(ready) << "ready is answered only for the world that runs";
    ASSERT_TRUE(refusal) << "the player is told instead";
    EXPECT_EQ(refusal->Action, Actions::LoadWorld);
    EXPECT_EQ(refusal->Error, Error::NoDataFound);
}

TEST(WorldServiceClient, AGameStartedBeforeItsHostFindsItWhenItComesUpAndAgainAfterItRestarts) {
    test::TempFolder saves{"vellmark-world-service-late"};
    PathHelper::SetSavePath(saves.Path());
    const int port = test::FreeLoopbackPort();
    // Uses the same port each time, since the client is told its address once and has to find both
    // hosts there. The old locator is reset first, which frees the port for the new service.
    auto startHost = [port] {
        NetworkServiceLocator::ResetForTest();
        NetRootSettings settings;
        settings.IsServer = true;
        settings.IsOrlo = false;
        settings.Ip = "0.0.0.0";
        settings.ServicePort = port;
        NetworkServiceLocator::I().SetNetRoot(settings);
    };
    JavaClient client;
    client.Init("127.0.0.1", port, "77");
    int opened = 0;
    auto hook = client.OnConnect.Subscribe([&] { ++opened; });
    // Polls both sides until the condition holds, for at most a few tries' time.
    auto pump = [&](const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = 4 * JavaClient::kRetryInterval) {
        // Asks for the locator anew each round, because the instance is replaced while the test
        // runs. It also works while no host has been started.
        return vm::test::WaitFor(
            [&] {
                NetworkServiceLocator::I().PollServices();
                client.Poll();
                return condition();
            },
            limit, std::chrono::milliseconds(1));
    };
    // While nobody listens the game keeps trying: that is no error, and each try says at most one line.
    std::mutex logLock;
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        std::lock_guard lock(logLock);
        lines.emplace_back(level, line);
    });
    // Declared after the lock and the lines, so it is destroyed before them. An assertion that
    // leaves the test early therefore cannot leave a sink behind that writes to dead locals.
    struct SinkReset {
        ~SinkReset() { engine::SetLogSink(nullptr); }
    } sinkReset;
    auto count = [&](std::string_view part) {
        std::lock_guard lock(logLock);
        return std::count_if(lines.begin(), lines.end(),
                             [&](const auto& line) { return line.second.find(part) != std::string::npos; });
    };
    client.Connect({});
    ASSERT_TRUE(pump([&] { return !client.Connecting(); }));
    EXPECT_FALSE(client.IsConnected()) << "nobody listens yet";
    // Three tries need more than the default four intervals may leave after the first one, so this
    // wait gets five.
    ASSERT_TRUE(pump([&] { return count("TCP connect") >= 3; }, 5 * JavaClient::kRetryInterval));
    // The sink is taken away before the lines are walked without the lock; a line added during the
    // loop could move the vector's storage.
    engine::SetLogSink(nullptr);
    EXPECT_EQ(count("Connecting to java-service"), 1);
    for (const auto& [level, line] : lines) {
        EXPECT_NE(level, engine::LogLevel::Error) << line;
        EXPECT_LT(line.size(), 200u) << "a try's line carries no stack: " << line;
    }
    // The extra one is the single "Connecting to java-service" line: three tries make four lines.
    // Any other line logged in this time breaks the equality.
    EXPECT_EQ(static_cast<std::size_t>(count("TCP connect") + 1), lines.size()) << "one line a try";

    startHost();
    EXPECT_TRUE(pump([&] { return client.IsConnected(); })) << "the host that came up is found";
    EXPECT_EQ(opened, 1);

    NetworkServiceLocator::ResetForTest();  // the host goes...
    EXPECT_TRUE(pump([&] { return !client.IsConnected(); }));
    startHost();  // ...and comes back
    EXPECT_TRUE(pump([&] { return client.IsConnected(); })) << "and found again";
    EXPECT_EQ(opened, 2);

    client.Disconnect({});
    // Here the wait is meant to run out. One and a half intervals reach past the moment when the
    // next try would be due, and the host is still listening, so a client that went on trying
    // would be caught.
    EXPECT_FALSE(
        pump([&] { return client.IsConnected() || client.Connecting(); }, 3 * JavaClient::kRetryInterval / 2))
        << "a close asked for stops the looking";
    NetworkServiceLocator::ResetForTest();
    PathHelper::SetSavePath({});
}

TEST_F(WorldService, AnUploadIsStoredOnlyUnderOnePlainNameWithLengthsThatFitTheFrame) {
    StoreWorld("Shared", true);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Share());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> frame;
        std::filesystem::path stored;  // empty: nothing may be stored
    };
    // The length is given because a literal without it would end at the NUL and become the plain
    // name "a".
    const std::string nul("a\0b", 3);
    // The first case is the one good upload; the others each break one rule, in the world name,
    // the file name or the stated length. The last length, 0x7FFFFFF0, is 2147483632: adding the
    // 16 header bytes gives 2147483648, one more than a signed 32-bit number can hold, so a check
    // made by such a sum would wrap to a negative value and pass.
    const Case cases[] = {
        {"a plain file", Frame("Upload", "level", "bytes"), "Upload/level"},
        {"a parent folder", Frame("..", "level", "x"), {}},
        {"a separator in the file name", Frame("Upload", "sub/level", "x"), {}},
        {"a backslash", Frame("Upload", "..\\level", "x"), {}},
        {"a NUL", Frame(nul, "level", "x"), {}},
        {"a control character", Frame("Up\nload", "level", "x"), {}},
        {"bytes that are no UTF-8",
         Frame("Upload",
               "h3\xff\xfe"
               "bad",
               "x"),
         {}},
        {"a negative length", Frame("Upload", "other", "x", -5), {}},
        {"a length past the frame", Frame("Upload", "other", "x", 0x7FFFFFF0), {}},
    };
    for (const Case& c : cases) _client.SendBinaryData(c.frame);
    ListWorlds();  // every upload before it has been handled
    ASSERT_FALSE(Unfinished().empty()) << "the share is held apart until it is verified";
    std::ifstream in(Unfinished() / "level", std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, "bytes");
    // Walks the whole save folder and leaves out the stored world, so a file that landed in any
    // other folder beneath it would be counted as well.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_saves.Path()))
        if (entry.is_regular_file() && entry.path().parent_path().filename() != "Shared") ++files;
    EXPECT_EQ(files, 1u) << "only the plain upload is stored";
}

TEST_F(WorldService, AWorldSharedWithTheHostBecomesAMultiplayerWorldOfItsSharer) {
    GameData shared;
    shared.WorldData.WorldName = "Gift";
    // An id of -1 stands for none given yet, and the host has to replace it, as checked below.
    shared.WorldData.WorldId = -1;
    shared.WorldData.DataVersion = 3;
    shared.WorldData.BiomeMapVersion = 3;
    // Player "0" is the sharer's own record in a local world and is to be renamed to the sharer's
    // id, 4242. Player "31337" is somebody else and has to keep its id.
    for (const char* id : {"0", "31337"}) {
        PlayerData record(PlayerData::kHotbarSize, PlayerData::kArmorCount);
        record.PlayerId = id;
        record.HealthLevel = 9;
        shared._playersData.push_back(PlayerSerializer::Serialize(record));
    }
    // The sharer's own copy, sent file by file as the front end sends it.
    const test::TempFolder own{"vellmark-sharer"};
    std::filesystem::create_directories(own.Path() / "Gift");
    PlayerSerializer::BindIdentityKey(shared, "31337", "a key its sender made up");
    ASSERT_TRUE(WorldSerializer().Serialize(own.Path() / "Gift", shared, std::nullopt));
    const std::string secret = rpc::join_proof::NewSecret();
    // Set before connecting, because the handshake is signed with it. The host learns the matching
    // public key there and binds the sharer's record to it.
    _client.SetSecret(secret);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Share());
    for (const auto& file : std::filesystem::directory_iterator(own.Path() / "Gift")) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        _client.SendBinaryData(Frame("Gift", file.path().filename().string(), body));
    }
    // The verification carries a header of its own. Its game type differs from what the uploaded
    // files were written with, so the check for Creative shows that the host applied this header.
    WorldData header = shared.WorldData;
    header.GameType = GameType::Creative;
    header.WorldType = WorldType::Flat;
    _client.SendVerifySharedWorld(header);
    ListWorlds();  // the verification before it has been handled

    GameData stored;
    ASSERT_EQ(WorldSerializer().Deserialize(_saves.Path() / "Gift", "Gift", stored).status,
              HeaderRead::Status::Read);
    EXPECT_TRUE(stored.WorldData.IsMultiplayer);
    EXPECT_NE(stored.WorldData.WorldId, -1);
    EXPECT_EQ(stored.WorldData.GameType, GameType::Creative);
    ASSERT_EQ(stored._playersData.size(), 2u);
    // Collected in stored order, since the check below compares positions: the renamed first
    // record must stay first.
    std::vector<std::string> ids;
    for (const nbt::Tag& tag : stored._playersData) {
        const PlayerData record = PlayerSerializer::Deserialize(tag, true, "");
        ids.push_back(record.PlayerId.value_or(""));
        EXPECT_EQ(record.HealthLevel, 9) << "the records are kept";
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"4242", "31337"})) << "the first player is the sharer";
    EXPECT_EQ(PlayerSerializer::IdentityKey(stored, "4242"), rpc::join_proof::PublicKeyOf(secret))
        << "bound to the key the sharer proved";
    EXPECT_EQ(PlayerSerializer::IdentityKey(stored, "31337"), std::nullopt)
        << "and no key its sender wrote in";
}

// Hostile clients of the world service. Each case fails on a service that takes a user id on trust,
// answers by user id, keeps a record per handshake, lists a name that is no text or lets an upload
// or a verification into a world that is not the client's new share.

TEST_F(WorldService, AClientThatProvesNoIdentityIsAnsweredNothing) {
    StoreWorld("Shared", true);
    // The second client exists for its challenge. Each connection gets its own, and a proof signed
    // for one must not open another.
    RawServiceClient raw, other;
    ASSERT_TRUE(Greet(raw));
    ASSERT_TRUE(Greet(other));
    using rpc::join_proof::Prove;
    const std::string list = service_json::Write(BaseData{Actions::FindAllWorlds, {}, {}});
    const std::string kill = service_json::Write(BaseData{Actions::KillServer, {}, {}});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> proof;
    };
    // Each proof is wrong in one respect: missing, not a signature, or signed over another
    // challenge, purpose or user id. The last three are real signatures by the client's own
    // secret, so a check that only asks whether the signature is genuine would let them through.
    const Case cases[] = {
        {"no proof", {}},
        {"bytes that are no proof", std::vector<std::uint8_t>(rpc::join_proof::kProofLength, 7)},
        {"a proof for another connection's challenge",
         Prove(raw.secret, rpc::join_proof::kWorldServicePurpose, "4242", other.challenge)},
        {"a proof made for the game",
         Prove(raw.secret, rpc::join_proof::kGamePurpose, "4242", raw.challenge)},
        {"a proof of another user id",
         Prove(raw.secret, rpc::join_proof::kWorldServicePurpose, "4243", raw.challenge)},
    };
    for (const Case& c : cases) {
        raw.Handshake("4242", c.proof);
        raw.Request("4242", list);
    }
    // Sent while no handshake has been accepted, so it must stay unanswered like the five list
    // requests before it. The same request is refused in words once the client is proven.
    raw.Request("4242", kill);
    // Then a proven handshake on the same connection: only what follows it is answered.
    raw.Handshake("4242");
    raw.Request("4242", list);
    ASSERT_TRUE(Pump(raw, [&] { return !raw.answers.empty(); }));
    raw.Request("4242", kill);
    ASSERT_TRUE(Pump(raw, [&] { return raw.answers.size() >= 2; }));
    // Answers come in order, so one to an earlier, unproven request would sit in front of these
    // two. It would raise the count or push the KillServer refusal away from index 1, and the
    // checks by position below would fail.
    ASSERT_EQ(raw.answers.size(), 2u) << "nothing before the proof was answered";
    EXPECT_EQ(service_json::ReadAction(raw.answers[0]), Actions::FindAllWorlds);
    const auto refusal = service_json::ReadHead(raw.answers[1]);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Action, Actions::KillServer) << "no client may stop the host";
    EXPECT_EQ(refusal->Error, Error::AccessDenied);
}

TEST_F(WorldService, RepeatedHandshakesOnOneConnectionLeaveNoRecordAndTheIdsOwnPlayerIsAnswered) {
    StoreWorld("Shared", true);
    RawServiceClient raw;
    ASSERT_TRUE(Greet(raw));
    // The honest client's id first, then again, then many long ids; all on one connection.
    const long residentBefore = test::ResidentKiB();
    raw.Handshake("4242");
    raw.Handshake("4242");
    // Two thousand ids of over 5000 characters each are about 10 million bytes. A service that
    // kept one record per handshake would show that in its memory, besides the count of records.
    const std::string longId(5000, '7');
    for (int i = 0; i < 2000; ++i) raw.Handshake(longId + std::to_string(i));
    // Asks under the first id after two thousand others have been claimed, and doubles as a
    // barrier for all the handshakes before it.
    raw.Request("4242", service_json::Write(BaseData{Actions::FindAllWorlds, {}, {}}));
    ASSERT_TRUE(Pump(raw, [&] { return !raw.answers.empty(); }));
    EXPECT_EQ(network.JavaServer()->Connections().size(), 1u) << "one record for one connection";
    const long residentAfter = test::ResidentKiB();
    // The growth is checked only where the memory reading can tell what is still held; the figures
    // are printed in either case.
    if (test::kResidentTellsWhatIsHeld) {
        EXPECT_LT(residentAfter - residentBefore, test::kAttackGrowthKiB);
    }
    std::cout << "[ figures  ] handshakes on one connection 2002; resident " << residentBefore << " -> "
              << residentAfter << " KiB\n";

    // The id's own player, while the other holds it, is answered on its own connection.
    _client.Connect({});
    // Connect() would return at once here, as the raw client's record already exists, so the test
    // waits for the second one. Both connections have used the id 4242 with different secrets.
    ASSERT_TRUE(Pump([&] { return network.JavaServer()->Connections().size() == 2; }));
    EXPECT_EQ(ListWorlds().size(), 1u);
    raw.socket->Disconnect();
    ASSERT_TRUE(Pump([&] { return network.JavaServer()->Connections().size() == 1; }))
        << "the record goes with its connection";
    // The user id cannot tell the two records apart, so the connection id shows which one stayed.
    EXPECT_EQ(network.JavaServer()->Connections()[0].ReceiverConnectionId,
              _client.Connection().ReceiverConnectionId);
    EXPECT_EQ(ListWorlds().size(), 1u) << "and its player is still answered";
}

TEST_F(WorldService, AnUnreadableRequestIsDroppedWithOneErrorAndItsStackAndTheNextIsAnswered) {
    StoreWorld("Shared", true);
    RawServiceClient raw;
    ASSERT_TRUE(Greet(raw));
    raw.Handshake("4242");
    // Starts after the handshake, so that only what the requests below cause is captured.
    test::LogCapture log;
    const std::vector<std::uint8_t> notText = {1, 2, 3};
    raw.socket->SendMessage(lan::EncodeBytesPacket("", "4242", notText));
    raw.Request("4242", "{ not json");
    raw.Request("4242", R"({"Action": "NoSuchAction"})");
    // The readable request goes last: when its answer arrives, the three unreadable ones have been
    // handled and the log counts below are final.
    raw.Request("4242", service_json::Write(BaseData{Actions::FindAllWorlds, {}, {}}));
    ASSERT_TRUE(Pump(raw, [&] { return !raw.answers.empty(); }));
    EXPECT_EQ(raw.answers.size(), 1u) << "only the readable request is answered";
    EXPECT_EQ(log.Count("Invalid incoming message!, "), 1) << log.All();
    // The JSON reader's own reason, then where it was read.
    EXPECT_EQ(log.Count("[json.exception.parse_error."), 1) << log.All();
    EXPECT_EQ(log.Count("the message names no known \"Action\", "), 1) << log.All();
}

TEST_F(WorldService, AStoredWorldWhoseNameIsNoTextIsLeftOutAndTheOthersAreListed) {
    // The name is written as two literals because a hex escape takes every hex digit that follows,
    // and "bad" consists of hex digits.
    StoreWorld(
        "h3\xff\xfe"
        "bad",
        true);
    StoreWorld("Good", true);
    ASSERT_TRUE(Connect());
    const auto worlds = ListWorlds();
    ASSERT_EQ(worlds.size(), 1u);
    EXPECT_EQ(worlds[0].WorldName, "Good");
    EXPECT_EQ(ListWorlds().size(), 1u) << "and again";
}

TEST_F(WorldService, NoClientRewritesAStoredWorldOrUploadsIntoAnythingButItsOwnNewShare) {
    GameData kept;
    kept.WorldData.WorldName = "Kept";
    kept.WorldData.WorldId = 1234;
    kept.WorldData.IsMultiplayer = true;
    kept.WorldData.DataVersion = 3;
    kept.WorldData.BiomeMapVersion = 3;
    kept.WorldData.GameType = GameType::Survival;
    kept.WorldData.WorldType = WorldType::Endless;
    PlayerData owner(PlayerData::kHotbarSize, PlayerData::kArmorCount);
    owner.PlayerId = "111111";
    owner.HealthLevel = 9;
    kept._playersData.push_back(PlayerSerializer::Serialize(owner));
    std::filesystem::create_directories(_saves.Path() / "Kept");
    ASSERT_TRUE(WorldSerializer().Serialize(_saves.Path() / "Kept", kept, std::nullopt));
    // Takes paths relative to the save folder, as a set, so two snapshots can be compared whatever
    // order the folder is walked in.
    auto files = [&] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(_saves.Path()))
            if (entry.is_regular_file())
                found.insert(std::filesystem::relative(entry.path(), _saves.Path()).string());
        return found;
    };
    const std::set<std::string> before = files();

    ASSERT_TRUE(Connect());
    std::vector<BaseData> refusals;
    auto refused = _client.OnRefused.Subscribe([&](const BaseData& answer) { refusals.push_back(answer); });
    // Same name and id as the stored world but another game type and world type, so a rewrite that
    // got through would show in the values checked below.
    WorldData rewrite = kept.WorldData;
    rewrite.GameType = GameType::Creative;
    rewrite.WorldType = WorldType::Flat;
    // The order of these requests is the test. A verification and an upload come before any share
    // is granted; after the go-ahead, the first acceptable new name, "Fresh", takes the share, and
    // "Other" is then one world too many.
    _client.SendVerifySharedWorld(rewrite);                             // registering a world it never shared
    _client.SendBinaryData(Frame("Kept", "level.dat", "overwritten"));  // an upload it never asked for
    ASSERT_TRUE(Share());
    _client.SendBinaryData(Frame("Kept", "level.dat", "overwritten"));  // into a stored world
    _client.SendBinaryData(Frame("kept", "level.dat", "beside it"));    // under its name in other letters
    _client.SendBinaryData(Frame("Fresh", "level.dat", "new"));         // its own new world
    _client.SendBinaryData(Frame("Other", "level.dat", "more"));        // a second world in one share
    _client.SendVerifySharedWorld(rewrite);
    ListWorlds();

    GameData stored;
    ASSERT_EQ(WorldSerializer().Deserialize(_saves.Path() / "Kept", "Kept", stored).status,
              HeaderRead::Status::Read);
    EXPECT_EQ(stored.WorldData.WorldId, 1234);
    EXPECT_EQ(stored.WorldData.GameType, GameType::Survival);
    EXPECT_EQ(stored.WorldData.WorldType, WorldType::Endless);
    ASSERT_EQ(stored._playersData.size(), 1u);
    EXPECT_EQ(PlayerSerializer::Deserialize(stored._playersData[0], true, "").PlayerId, "111111");
    // Builds the expected state from the first snapshot plus one path. The upload sits under the
    // holding folder, not under "Fresh", because the share is never verified.
    std::set<std::string> after = before;
    ASSERT_FALSE(Unfinished().empty()) << "the new world is held apart until it is verified";
    after.insert(std::filesystem::relative(Unfinished() / "level.dat", _saves.Path()).string());
    EXPECT_EQ(files(), after) << "only the new world's file is added";
    // The two refusals belong to the two verifications. Uploads that are turned down get no
    // refusal, which is why they are checked by the files on the disk.
    EXPECT_EQ(refusals.size(), 2u) << "each verification of another world is turned down";
}

// A host stopped in the middle of a share, as by a kill, leaves the half-uploaded world on its disk:
// no list shows it while it comes in, and the next start of the service removes it.
TEST_F(WorldService, AWorldHalfUploadedWhenTheHostStopsIsNeverListedAndIsGoneAfterARestart) {
    StoreWorld("Kept", true);
    GameData half;
    half.WorldData.WorldName = "Half";
    half.WorldData.IsMultiplayer = true;
    half.WorldData.DataVersion = 3;
    half.WorldData.BiomeMapVersion = 3;
    const test::TempFolder own{"vellmark-sharer"};
    std::filesystem::create_directories(own.Path() / "Half");
    ASSERT_TRUE(WorldSerializer().Serialize(own.Path() / "Half", half, std::nullopt));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Share());
    int sent = 0;
    for (const auto& file : std::filesystem::directory_iterator(own.Path() / "Half")) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        _client.SendBinaryData(Frame("Half", file.path().filename().string(), body));
        ++sent;
    }
    ASSERT_GT(sent, 0);
    // Reduces a list to its world names, so that one comparison checks both the content and the
    // count.
    auto names = [](const std::vector<InitWorldData>& worlds) {
        std::vector<std::string> found;
        for (const InitWorldData& world : worlds) found.push_back(world.WorldName);
        return found;
    };
    EXPECT_EQ(names(ListWorlds()), std::vector<std::string>{"Kept"}) << "while it is uploaded";

    // The disk as the host left it, copied before the connection could end and tidy up.
    const test::TempFolder killed{"vellmark-killed-host"};
    // The holding folder lies inside the save folder, so a copy of the whole tree takes the
    // unfinished upload along.
    std::filesystem::copy(_saves.Path(), killed.Path(), std::filesystem::copy_options::recursive);
    std::size_t uploaded = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(killed.Path()))
        if (entry.is_regular_file() && entry.path().parent_path().filename() != "Kept") ++uploaded;
    ASSERT_EQ(uploaded, static_cast<std::size_t>(sent)) << "the upload is on the disk";
    _client.Disconnect({});
    // The first host is gone before the save path changes. The new service must start with the
    // copied folder as its save path, since the leftovers are removed at that start.
    NetworkServiceLocator::ResetForTest();

    PathHelper::SetSavePath(killed.Path());
    NetRootSettings settings;
    settings.IsServer = true;
    settings.IsOrlo = false;
    settings.Ip = "0.0.0.0";
    settings.ServicePort = test::FreeLoopbackPort();
    NetworkServiceLocator::I().SetNetRoot(settings);
    JavaClient again;
    again.Init("127.0.0.1", settings.ServicePort, "4243");
    std::optional<std::vector<InitWorldData>> listed;
    auto hook =
        again.OnWorldsFind.Subscribe([&](const std::vector<InitWorldData>& worlds) { listed = worlds; });
    again.Connect({});
    bool asked = false;
    // The fixture's Pump serves the old host and client, so this test polls the new pair itself.
    // The list is requested once, as soon as the host has recorded the handshake; later rounds
    // only wait for the answer.
    ASSERT_TRUE(test::WaitFor([&] {
        NetworkServiceLocator::I().PollServices();
        again.Poll();
        if (!asked && !NetworkServiceLocator::I().JavaServer()->Connections().empty()) {
            again.SendWorldRequest();
            asked = true;
        }
        return listed.has_value();
    }));
    again.Disconnect({});
    EXPECT_EQ(names(*listed), std::vector<std::string>{"Kept"}) << "after the restart";
    // Looks at the top folder itself and not only at the list, because a leftover that is merely
    // hidden from the list would still be there.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(killed.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Kept"}) << "the unfinished upload is removed";
}

TEST_F(WorldService, APlayerSharesSoManyWorldsAndNoMore) {
    ASSERT_TRUE(Connect());
    // Each round does a whole share: ask, upload, verify. The verification needs no wait of its
    // own, since the go-ahead for the next share comes after it has been handled.
    for (int i = 0; i < JavaServer::kMaxSharedWorldsPerPlayer; ++i) {
        ASSERT_TRUE(Share()) << i;
        const std::string name = "Gift " + std::to_string(i);
        _client.SendBinaryData(Frame(name, "level.dat", "x"));
        WorldData header;
        header.WorldName = name;
        header.DataVersion = 3;
        header.BiomeMapVersion = 3;
        _client.SendVerifySharedWorld(header);
    }
    std::optional<BaseData> refusal;
    auto refused = _client.OnRefused.Subscribe([&](const BaseData& answer) { refusal = answer; });
    // Sent directly because Share() waits for a go-ahead that must not come. The request itself is
    // refused, before anything is uploaded, and by then all the verifications before it count.
    _client.SendShareWorld();
    ASSERT_TRUE(Pump([&] { return refusal.has_value(); }));
    EXPECT_EQ(refusal->Action, Actions::ShareWorld);
    EXPECT_EQ(refusal->Error, Error::AccessDenied);
}

/// The world service beside the host's registry, so that a world it makes runs there (the world scene
/// itself is not built: the requests only ask which world runs).
class WorldServiceOnTheHost : public WorldService {
  protected:
    // Runs after the base constructor, so the service is already up when the menu scene is built.
    // The tests then find the host's settings through ServiceLocator.
    WorldServiceOnTheHost() {
        _stage.RegisterScene("menu", [this](engine::Stage& s) {
            s.CreateObject("Menu").AddComponent<MenuInitializer>(
                MenuComponents{"/tmp/assets", {}, &_settingsStore});
        });
        _stage.RegisterScene("world", [](engine::Stage&) {});
        _stage.LoadSceneNow("menu");
        // Set again because the scene was built in between; from here on the test's folder is in
        // force whatever that step did to the path.
        PathHelper::SetSavePath(_saves.Path());
    }
    // Runs before the base destructor, while the network service still exists. The scenes go
    // first, then the services they use, and the worker threads are stopped last.
    ~WorldServiceOnTheHost() override {
        _stage.Shutdown();
        ServiceLocator::Drop();
        ThreadProcessor::Instance().StopPool();
    }
    static WorldData World(const std::string& name, std::int64_t seed) {
        WorldData world;
        world.WorldName = name;
        world.RandomSeed = seed;
        world.DataVersion = 3;
        world.WorldType = WorldType::Flat;
        world.GameType = GameType::Creative;
        return world;
    }
    // Reads the header from disk, not from the running world. The read's status is not passed on,
    // so when nothing can be read the result is a fresh GameData's seed.
    std::int64_t StoredSeed(const std::string& name) {
        GameData data;
        WorldSerializer().Deserialize(_saves.Path() / name, name, data);
        return data.WorldData.RandomSeed;
    }

    // The host's own settings, kept in memory only.
    engine::SettingsStore _settingsStore{
        "settings.json", [](const std::filesystem::path&, std::string_view) { return std::string(); }};
    // Declared after the settings store, so it is destroyed before it: the menu scene's component
    // was given a pointer to that store.
    engine::Stage _stage;
};

TEST_F(WorldServiceOnTheHost, OneWorldRunsAndOnlyItAnswersReadyNoneIsMadeOverAStoredOneAndItTakesNoUpload) {
    StoreWorld("Kept", true);
    ASSERT_TRUE(Connect());
    int ready = 0;
    std::vector<BaseData> refusals;
    auto hook = _client.OnServerInitialize.Subscribe([&] { ++ready; });
    auto refused = _client.OnRefused.Subscribe([&](const BaseData& answer) { refusals.push_back(answer); });
    std::vector<std::string> reported;
    auto analytics = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& event) { reported.push_back(event); });
    // One step of the sequence: what is sent, how many ready signals it must bring and which
    // refusal, if any.
    struct Case {
        const char* what;
        std::function<void()> request;
        int readyAnswers;
        std::optional<BaseData> refusal;  // the request and the reason the host gives
    };
    const auto no = [](Actions action, Error reason) { return BaseData{action, reason, {}}; };
    // The steps build on each other and cannot be reordered. "Shared" starts in the third one, and
    // the later ones depend on it running. "kept" is refused beside the stored "Kept", so names
    // are compared without regard to case. The seeds differ (77, 5, 6, 9) so that the one found on
    // disk tells whose request made the world.
    const Case cases[] = {
        {"a new world needs a plain folder name", [&] { _client.SendCreateWorld(World("..", 3)); }, 0,
         no(Actions::CreateNewWorld, Error::InvalidName)},
        {"a new world under a stored name is not made", [&] { _client.SendCreateWorld(World("kept", 77)); },
         0, no(Actions::CreateNewWorld, Error::AlreadyExist)},
        {"a new world runs", [&] { _client.SendCreateWorld(World("Shared", 5)); }, 1, std::nullopt},
        {"no other new world while it runs", [&] { _client.SendCreateWorld(World("Other", 6)); }, 0,
         no(Actions::CreateNewWorld, Error::ServerIsBusy)},
        {"no stored world while it runs", [&] { _client.SendLoadWorld(World("Kept", 0)); }, 0,
         no(Actions::LoadWorld, Error::ServerIsBusy)},
        {"a second player joins it as made", [&] { _client.SendCreateWorld(World("Shared", 9)); }, 1,
         std::nullopt},
        {"or as loaded", [&] { _client.SendLoadWorld(World("Shared", 0)); }, 1, std::nullopt},
        {"no upload into it", [&] { _client.SendBinaryData(Frame("Shared", "level", "overwritten")); }, 0,
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Counters are cleared for each step while the host's state carries over.
        ready = 0;
        refusals.clear();
        c.request();
        ListWorlds();  // the request has been handled, and its answers have come before this one
        EXPECT_EQ(ready, c.readyAnswers) << c.what;
        // Exactly one refusal or none at all, so an answer sent twice fails as well. The upload
        // step expects neither a ready signal nor a refusal.
        ASSERT_EQ(refusals.size(), c.refusal ? 1u : 0u) << c.what;
        if (!c.refusal) continue;
        EXPECT_EQ(refusals[0].Action, c.refusal->Action) << c.what;
        EXPECT_EQ(refusals[0].Error, c.refusal->Error) << c.what;
    }
    std::map<std::string, WorldStatus> listed;
    // A world without a status is taken as offline, so "Shared" is found online only if the host
    // said so.
    for (const InitWorldData& world : ListWorlds())
        listed[world.WorldName] = world.WorldStatus.value_or(WorldStatus::Offline);
    EXPECT_EQ(listed, (std::map<std::string, WorldStatus>{{"Kept", WorldStatus::Offline},
                                                          {"Shared", WorldStatus::Online}}));
    // Compares the beginning only, as more text may follow the seed. The player who joined with
    // seed 9 must not cause a second report.
    EXPECT_EQ(std::count_if(reported.begin(), reported.end(),
                            [](const std::string& event) {
                                return event.starts_with(
                                    "World (actions) : World created: World type - Flat : "
                                    "Game type - Creative : Seed - 5");
                            }),
              1)
        << "the one world made is reported";
    EXPECT_EQ(StoredSeed("Kept"), 0) << "the stored header is untouched";
    // The second player asked with seed 9 and the load request carried 0; 5 is the seed of the
    // request that made the world.
    EXPECT_EQ(StoredSeed("Shared"), 5) << "and the running one's too";
    EXPECT_FALSE(std::filesystem::exists(_saves.Path() / "Other"));
}

TEST_F(WorldServiceOnTheHost, AStoredWorldLoadedOnTheHostRunsAsAWorldOpenToEveryPlayer) {
    StoreWorld("Kept", true);
    ASSERT_TRUE(Connect());
    int ready = 0;
    auto hook = _client.OnServerInitialize.Subscribe([&] { ++ready; });
    std::vector<std::string> reported;
    auto analytics = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& event) { reported.push_back(event); });
    _client.SendLoadWorld(World("Kept", 0));
    ListWorlds();
    EXPECT_EQ(ready, 1);
    ASSERT_NE(ServiceLocator::Instance(), nullptr);
    // Neither StoreWorld nor the load request sets an access level, so the value comes from the
    // way the host opens the world.
    EXPECT_EQ(ServiceLocator::Instance()->GameData().WorldData.WorldAccessLevel, WorldAccessLevel::BadWorld);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "Multiplayer: Open world : Entered"), 1);
}

TEST_F(WorldServiceOnTheHost, TheHostRunsAWorldAtItsOwnDifficultyWhateverItsSettingWas) {
    // Creatures spawn and strike by the game's difficulty setting, so a Peaceful world made on a host
    // whose own setting is Easy must run Peaceful there, and a stored Hard one loaded later Hard.
    StoreWorld("Kept", true);
    ASSERT_TRUE(Connect());
    GameSettings* settings = ServiceLocator::Instance()->GameSettings();
    ASSERT_NE(settings, nullptr);
    // Set to something other than the world's difficulty, so that agreement afterwards shows the
    // host changed it.
    settings->SetDifficulty(LevelDifficulty::Easy);
    WorldData made = World("Calm", 4);
    made.LevelDifficulty = LevelDifficulty::Peaceful;
    _client.SendCreateWorld(made);
    ListWorlds();
    // The world's data is fetched anew through the locator, while the settings object is the one
    // taken before the world started. Both must carry the world's difficulty.
    EXPECT_EQ(ServiceLocator::Instance()->GameData().WorldData.LevelDifficulty, LevelDifficulty::Peaceful);
    EXPECT_EQ(settings->Difficulty(), LevelDifficulty::Peaceful);
}

TEST_F(WorldServiceOnTheHost, AStoredWorldLoadedOnTheHostRunsAtTheDifficultyItIsLoadedAt) {
    StoreWorld("Kept", true);
    ASSERT_TRUE(Connect());
    GameSettings* settings = ServiceLocator::Instance()->GameSettings();
    ASSERT_NE(settings, nullptr);
    settings->SetDifficulty(LevelDifficulty::Peaceful);
    WorldData kept = World("Kept", 0);
    // StoreWorld writes no difficulty of its own choosing; Hard is named in this request alone, so
    // the value in the load request is the one that has to take effect.
    kept.LevelDifficulty = LevelDifficulty::Hard;
    _client.SendLoadWorld(kept);
    ListWorlds();
    EXPECT_EQ(ServiceLocator::Instance()->GameData().WorldData.LevelDifficulty, LevelDifficulty::Hard);
    EXPECT_EQ(settings->Difficulty(), LevelDifficulty::Hard);
}

// Calls the service's static helpers directly, so no host, socket or save folder is needed.
TEST(WorldServiceRequests, ANewWorldKeepsTheRequestsSeedAndNeedsItsKinds) {
    InitWorldData request;
    request.WorldName = "New";
    request.DataVersion = 3;
    request.WorldType = WorldType::Flat;
    request.GameType = GameType::Creative;
    request.LevelDifficulty = LevelDifficulty::Hard;
    request.Seed = 987654321;
    const auto world = JavaServer::NewWorldFrom(request, 17);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->RandomSeed, 987654321);
    EXPECT_EQ(world->WorldId, 17);
    // The request states no biome map version, only the data version 3; the new world is given one
    // all the same.
    EXPECT_EQ(world->BiomeMapVersion, 3);
    EXPECT_TRUE(world->IsMultiplayer);
    EXPECT_EQ(world->WorldAccessLevel, WorldAccessLevel::BadWorld);
    // The rest of the request is what was just accepted, so the missing game type alone makes the
    // result empty.
    request.GameType.reset();
    EXPECT_FALSE(JavaServer::NewWorldFrom(request, 17));

    // Covers the names a folder must not have: empty, the two that mean a folder itself or its
    // parent, both kinds of separator, a control character, and bytes that are not valid UTF-8.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "tab\there",
                            "h3\xff\xfe"
                            "bad",
                            "\xc0\xaf"})
        EXPECT_FALSE(JavaServer::IsPlainName(bad)) << bad;
    // "..." is allowed because only one or two dots have a special meaning, and letters outside
    // ASCII are fine as long as they are valid UTF-8.
    for (const char* good : {"My World", "Мир", "a.b", "...", "x$1"})
        EXPECT_TRUE(JavaServer::IsPlainName(good)) << good;
}

}  // namespace
}  // namespace vm
