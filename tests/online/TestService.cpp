/*
 * Runs an online service inside the test's process: one thread drives an io_context whose
 * coroutines accept WebSocket or framed TCP connections on a loopback port. A complete message
 * travels from the transport through Receive, which decrypts and parses it, to Handle, which
 * answers a player's client, or on to HandleServer when the link belongs to a world's server.
 * Starting a world ties the two together: Launch calls the test's launcher and queues the player,
 * and the server's ServerReady later releases the queue. Accounts, worlds and sessions sit behind
 * one mutex, taken both by the service's thread and by the test's calls. Keep writes accounts and
 * worlds to disk after a handled message, and the constructor runs Restore before it listens.
 */
#include "online/TestService.h"

#include "core/io/FileWrite.h"
#include "net/rpc/JoinProof.h"
#include "online/Encryption.h"
#include "online/socket/TCPSocket.h"
#include "persistence/world/WorldSerializer.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot follow bare fences; handlers pass between threads through the
// scheduler's lock, which it does follow.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace vm::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using online_json::Json;

namespace {

// The text is twice as long as the count asked for: RandomKey(16) makes a public key of 32
// characters, RandomKey(32) a private key or join key of 64.
std::string RandomKey(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    RAND_bytes(raw.data(), static_cast<int>(raw.size()));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // High half first: the byte 0x3f gives b >> 4 = 3 and b & 15 = 15, so "3f".
    for (unsigned char b : raw) text += {kHex[b >> 4], kHex[b & 15]};
    return text;
}

// Both sides of a name comparison go through this, so that searches and the check for an equal
// world name ignore case.
std::string Lower(std::string text) {
    // The parameter is unsigned because tolower is undefined for negative values, which a plain
    // char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

using Wall = std::chrono::system_clock;

/// A key as the service keeps it: only its SHA-256, in hex, so that the stored accounts hold no key a
/// player signs in with.
std::string Digest(const std::string& key) {
    // The buffer fits the largest digest OpenSSL makes; SHA-256 fills 32 bytes of it and sets the
    // length to that, so the text has 64 characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) text += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
    return text;
}

// A player's record, found by public key in Impl::accounts. The key is the identity: neither
// signing up nor renaming asks whether a name is taken, so two accounts may share one.
struct Account {
    std::string privateKeyDigest;
    std::string name;
    // A friendship is stored on both sides. AddFriend puts Pending in the asker's map and Request
    // in the other's; approval turns both to Accepted, and a refusal or removal erases both.
    // Change one side only and the two players' lists disagree.
    std::map<std::string, FriendStatus> friends;  // by the other's key: Accepted, or Request (they asked us)
    std::int32_t coins = 0;
    // Goes on counting past the end of the reward list; only the lookup in ClaimDailyReward wraps
    // it.
    std::int32_t dailyDay = 1;     // the day of the cycle the next claim pays, from 1
    Wall::time_point nextDaily{};  // when the next daily reward may be claimed (the wall clock's time,
                                   // which goes on over a restart)
    std::set<std::string> skins;   // bought, as "Man2"
    std::int64_t lastOnline = 0;   // when its last session closed, in 100 ns ticks since year 1 (UTC)
};

/// Now, as the service's records count time: 100 ns ticks since the first instant of year 1, UTC.
std::int64_t UtcTicks() {
    // The days from the first of year 1 to 1970, 719162 of them, times 864000000000 ticks a day
    // give this number.
    constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // One tick is 100 ns, so a second of the system clock, 1000000000 ns, adds 10000000 ticks.
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// The name doubles as the key in Account::skins, so what is for sale and what is owned are
// compared by it: SkinName(true, 3) is "Girl3".
std::string SkinName(bool isWoman, std::int32_t index) {
    return (isWoman ? "Girl" : "Man") + std::to_string(index);
}

// A world and the state of its server. An empty serverUuid with running false means no server; a
// set one with running false means it is starting; running true means players can be sent there.
// The state file holds the record, home, seeded and the file names, and the other fields start
// afresh after a restart.
struct ServedWorld {
    InitWorldData record;                                    // with its owner and access list
    std::map<std::string, std::vector<std::uint8_t>> files;  // uploaded by its sharer, if shared
    bool seeded = false;                                     // its server was given them
    // Set by the server's ServerReady, or at once by Launch when the test gave no launcher;
    // cleared by the server's Shutdown.
    bool running = false;
    bool create = false;      // the order the server gets when it starts
    std::string serverUuid;   // of the server started for it
    std::string home;         // the instance id of its first server, whose folder keeps its save
    // Set only when each file was written, so that a failed write is tried again at the next Keep.
    bool filesKept = false;   // its shared files are in the service's folder
    std::string joinKey;      // that server's key of the tickets its players are handed
    std::vector<int> ports;   // that server's game ports
    std::int32_t online = 0;  // players its server last reported
};

/// How many players one world's server takes.
constexpr std::int32_t kMaxPlayers = 10;

/// A loopback port that nothing listens on now.
int FreePort() {
    // Port 0 lets the system choose. The acceptor gives the port up on return so that the world's
    // server can bind it; nothing reserves it in between.
    asio::io_context context;
    tcp::acceptor acceptor(context, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace

// The service's state and its protocol. Handle and the functions it calls expect the caller to
// hold `mutex`, which is not recursive, so none of them may lock it again.
struct TestService::Impl {
    // One connection, of a player's client or of a world's server. Held requests and the waiting
    // lists keep weak pointers to it, so a closed connection is passed over there and not kept
    // alive.
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(Impl& impl) : impl(impl) {}
        Impl& impl;
        // Set under the mutex once the transport's queue exists, and emptied after the connection
        // has closed. It only queues the bytes for the service's thread, so it may be called from
        // the test's thread as well.
        std::function<void(bool binary, std::vector<std::uint8_t>)> write;
        std::function<void()> close;
        // Emptied again when the account signs in elsewhere under oneDevicePerAccount; the link
        // then stays open but counts as signed out.
        std::string player;       // public key once signed in
        // When not empty, the session speaks plain text and its messages go to HandleServer. Only
        // ServeWebSocket sets it, before the first message is read.
        std::string serverUuid;   // a world server's link names its instance in its cookie
        std::string version;      // the client's, as it signed in
        // Ids start at 1000, so -1 matches no world. It is not reset when that world stops, which
        // is why GetFriendInfo also asks whether the world is running.
        std::int32_t world = -1;  // the world it was last sent to play in
        // Closed clears it under the mutex; from then on Send drops what is meant for this
        // session.
        bool open = true;
    };

    Options options;
    asio::io_context context;
    // Keeps context.run() from returning while no handler is pending, as after StopListening with
    // no session open. The destructor lets it go.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    // Made before the thread starts and afterwards touched on that thread alone, which is why it
    // needs no lock.
    std::unique_ptr<tcp::acceptor> acceptor;
    // 0 asks the system for a free port. StartAcceptor stores the one it got, so a later Listen
    // comes back on the same port and clients can reconnect to the same address.
    int port = 0;
    std::thread thread;

    mutable std::mutex mutex;  // guards everything below
    // Messages of clients and of world servers alike, in order of arrival, entered before they are
    // handled.
    std::vector<Json> received;
    std::string lastPath;
    std::string lastCookie;
    // Closed removes a session, so its size is the number of open links.
    std::vector<std::shared_ptr<Session>> sessions;
    std::size_t sessionsEver = 0;
    std::map<std::string, Account> accounts;  // by public key
    std::map<std::int32_t, ServedWorld> worlds;
    /// Shares opened and not yet verified: by the sharer's key, then by world name.
    std::map<std::string, std::map<std::string, ServedWorld>> shares;
    // Counts refused upload frames, and on a sealed link also strings that are neither JSON nor
    // base64.
    int refusedUploads = 0;
    // Kept on disk, so that a world made after a restart does not take the id of an earlier one.
    std::int32_t nextWorldId = 1000;
    // Ordered by key, so the last entry is the newest.
    std::map<std::int64_t, std::string> news;
    Launcher launcher;
    // Actions of clients that are recorded and then left unanswered. Messages of world servers do
    // not pass this check, nor the one of `held`.
    std::set<Actions> ignored;
    std::set<Actions> held;
    // Requests put aside by Handle, each with its sender, in order of arrival; ReleaseHeld runs
    // them.
    std::vector<std::pair<std::weak_ptr<Session>, Json>> heldMessages;
    std::vector<Json> serverMessages;
    /// Players waiting for a world's server to be ready, by world id.
    std::map<std::int32_t, std::vector<std::weak_ptr<Session>>> waiting;
    AdvertisingData advertising = DefaultAdvertising();
    int videoRewards = 0;
    std::vector<ClientPromoData> promos;

    static AdvertisingData DefaultAdvertising() {
        AdvertisingData data;
        data.AdvertisingType = 0;
        data.EnableRewardedVideo = data.EnableBanner = data.InterstitialEnabled = data.SkipableVideoEnabled =
            true;
        // ServeShop credits this same value for a watched video, so the reward shown and the
        // reward paid are one number.
        data.RewardCost = 20;
        return data;
    }

    // ---- sending

    /// A world server's link always speaks plain text.
    bool Sealed(const Session& session) const {
        // Send and Receive both ask this, so the two directions of a link always agree on whether
        // frames are encrypted.
        return options.encryption != EncryptionMode::None && session.serverUuid.empty();
    }

    // The caller holds the mutex. The type name matters only on a sealed link, where it goes into
    // the encryption along with the text.
    void Send(Session& session, const std::string& json, std::string_view typeName) {
        if (!session.open) return;
        if (!Sealed(session)) {
            // On a plain link JSON goes as a text frame; a sealed block goes as a binary one.
            session.write(false, std::vector<std::uint8_t>(json.begin(), json.end()));
            return;
        }
        auto block = Encryption::Encrypt(
            typeName, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
            options.passPhrase);
        session.write(true, std::move(block));
    }
    template <class Record>
    void Answer(Session& session, Actions action, const Record& record) {
        Send(session, online_json::Write(action, record), Record::kTypeName);
    }
    void Answer(Session& session, Actions action) {
        // A bare BaseData with no error is the acknowledgement for actions that carry no result.
        Send(session, online_json::Write(BaseData{action, {}, {}}), "BaseData");
    }
    void Fail(Session& session, Actions action, Error error, std::string description = {}) {
        // The failure goes out under the action of the request, so the client can tell which of
        // its requests was turned down.
        Send(session, online_json::Write(BaseData{action, error, std::move(description)}), "BaseData");
    }
    /// To every open session of a player.
    template <class Record>
    void Tell(const std::string& player, Actions action, const Record& record) {
        // A player signed in on two devices hears it on both. Nothing is stored for a player who
        // is away: the message is simply not sent.
        for (const auto& session : sessions)
            if (session->open && session->player == player) Answer(*session, action, record);
    }

    // ---- receiving

    void Receive(const std::shared_ptr<Session>& session, bool binary, std::vector<std::uint8_t> bytes) {
        // A plain link carries JSON in text frames and uploads in binary ones. A sealed link
        // carries everything in binary frames, so there the kind shows only after decryption.
        // Decoding runs before the lock is taken.
        std::optional<Json> message;
        if (!Sealed(*session)) {
            if (binary) {
                std::lock_guard lock(mutex);
                ReceiveUpload(*session, bytes);
                return;
            }
            message = online_json::Parse(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } else {
            // On a sealed link a text frame, or a block that does not decrypt, is dropped without
            // an answer and does not show in `received`.
            if (!binary) return;
            const auto payload = Encryption::Decrypt(bytes, options.passPhrase);
            if (!payload) return;
            message = online_json::Parse(
                std::string_view(reinterpret_cast<const char*>(payload->data()), payload->size()));
            // Texts the sender had already written (its ping, an access request) come as JSON strings;
            // so do raw bytes, in base64.
            if (message && message->is_string()) {
                // The text is unwrapped once and parsed again: the JSON string "{\"Action\":...}"
                // becomes the object inside it. Only when that second parse fails is the text
                // tried as base64.
                const std::string text = message->get<std::string>();
                message = online_json::Parse(text);
                if (!message) {
                    std::lock_guard lock(mutex);
                    if (auto frame = FromBase64(text)) {
                        ReceiveUpload(*session, *frame);
                    } else {
                        // The failure is counted, so a test can see that an upload did not get
                        // through.
                        ++refusedUploads;
                    }
                    // Uploads end here: they are neither recorded in `received` nor followed by
                    // Keep, since shares not yet verified are not part of the kept state.
                    return;
                }
            }
        }
        // Text that is not JSON, and JSON that is not an object, gets no answer at all.
        if (!message || !message->is_object()) return;
        // Held from the recording to the end of Keep. A test that sees a message in Received()
        // therefore also sees what its handling changed.
        std::lock_guard lock(mutex);
        // Recorded before Handle runs, so ignored, held and failing requests can be waited for
        // too.
        received.push_back(*message);
        try {
            Handle(*session, *message);
        } catch (const online_json::ReadError&) {
            // The request's own action may be the part that could not be read, so the error goes
            // out under None. The connection stays open.
            Fail(*session, Actions::None, Error::InvalidParameter, "unreadable request");
        }
        // Runs after failed requests as well; it writes nothing when the state is the same as
        // before.
        Keep();
    }

    // Gives nothing when the length is not a multiple of four or a character is outside the
    // alphabet.
    static std::optional<std::vector<std::uint8_t>> FromBase64(const std::string& text) {
        if (text.size() % 4 != 0) return std::nullopt;
        std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
        const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<int>(text.size()));
        if (length < 0) return std::nullopt;
        std::size_t padding = 0;
        // EVP_DecodeBlock counts padding as zero bytes, so those are cut off here. "TWE=" decodes
        // to 3 bytes; less one for the '=', 2 remain: "Ma".
        for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && padding < 2; --i) ++padding;
        bytes.resize(static_cast<std::size_t>(length) - padding);
        return bytes;
    }

    // Accepted names become single path components under a folder of the service or of a world's
    // save, so separators and the two dot names would lead elsewhere. The length 3 is given
    // because the set holds a NUL, at which a plain literal would end.
    static bool IsPlainName(std::string_view name) {
        return !name.empty() && name != "." && name != ".." &&
               name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
    }

    /// One file of a world a signed-in player opened a share for: four big-endian lengths (the whole
    /// frame, the action name, the world name, the file name), the three names, then the file.
    void ReceiveUpload(Session& session, std::span<const std::uint8_t> frame) {
        // Reads four bytes, highest first, and gives nothing when they would run past the frame:
        // 00 00 01 2c is 1 * 256 + 44 = 300.
        const auto length = [&](std::size_t at) -> std::optional<std::uint32_t> {
            if (at + 4 > frame.size()) return std::nullopt;
            return std::uint32_t{frame[at]} << 24 | std::uint32_t{frame[at + 1]} << 16 |
                   std::uint32_t{frame[at + 2]} << 8 | std::uint32_t{frame[at + 3]};
        };
        const auto total = length(0), action = length(4), world = length(8), file = length(12);
        const auto refuse = [&] { ++refusedUploads; };
        // The first length must be the exact size of the frame, so one cut short or with bytes to
        // spare is refused.
        if (!total || !action || !world || !file || *total != frame.size()) return refuse();
        // Action "ShareWorld" (10), world "Isle" (4) and file "level" (5) put the end of the names
        // at 16 + 19 = 35; with 100 bytes of file the frame is 135 long. The sum is 64 bits wide,
        // since three large 32-bit lengths could otherwise wrap to a small number and pass the
        // next check.
        const std::uint64_t namesEnd = 16ull + *action + *world + *file;
        if (namesEnd > frame.size()) return refuse();
        const auto text = [&](std::size_t at, std::size_t size) {
            return std::string(reinterpret_cast<const char*>(frame.data() + at), size);
        };
        // The names are cut out only after the bounds check above, so `text` stays within the
        // frame.
        if (text(16, *action) != "ShareWorld") return refuse();
        const std::string worldName = text(16 + *action, *world);
        const std::string fileName = text(16 + *action + *world, *file);
        // The world's name needs no such check here: it must equal that of an open share, and
        // ShareWorld checked it when opening.
        if (!IsPlainName(fileName)) return refuse();
        // Shares are looked up under the sender's own key, so a player cannot add files to
        // another's share.
        const auto mine = shares.find(session.player);
        if (session.player.empty() || mine == shares.end()) return refuse();
        const auto share = mine->second.find(worldName);
        if (share == mine->second.end()) return refuse();
        // A file sent twice keeps the later bytes. A frame that ends with its names stores an
        // empty file.
        share->second.files[fileName].assign(frame.begin() + static_cast<std::ptrdiff_t>(namesEnd),
                                             frame.end());
    }

    /// A shared world's header as its server must find it: a multiplayer world under the id the
    /// service gave it. The uploaded header is rewritten in place; false when it cannot be read.
    static bool Register(std::map<std::string, std::vector<std::uint8_t>>& files,
                         const std::string& worldName, std::int32_t worldId) {
        // WorldSerializer works on a folder, so the header files go through a temporary one.
        // `files` is changed only after both reading and writing have worked; on false it is as it
        // was.
        TempFolder scratch("vellmark-service-share");
        const auto put = [&](const std::string& name) {
            // A file that was not uploaded is passed over, which leaves it to Deserialize to say
            // whether a header can be read.
            if (const auto it = files.find(name); it != files.end())
                std::ofstream(scratch.Path() / name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(it->second.data()),
                           static_cast<std::streamsize>(it->second.size()));
        };
        put(WorldSerializer::PRIMARY);
        put(WorldSerializer::SECONDARY);
        WorldSerializer header;
        GameData game;
        if (header.Deserialize(scratch.Path(), worldName, game).status != HeaderRead::Status::Read)
            return false;
        game.WorldData.WorldId = worldId;
        game.WorldData.IsMultiplayer = true;
        if (!header.Serialize(scratch.Path(), game, std::nullopt)) return false;
        // Whatever Serialize wrote is taken back, even a file the sharer did not upload.
        for (const char* name : {WorldSerializer::PRIMARY, WorldSerializer::SECONDARY}) {
            std::ifstream in(scratch.Path() / name, std::ios::binary);
            if (in) files[name] = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
        return true;
    }

    /// Dotted versions compared number by number; nothing is older than an empty floor.
    static bool OlderThan(const std::string& version, const std::string& floor) {
        // The floor's parts lead the comparison. "1.9" is older than "1.10" because 9 < 10 as
        // numbers; "1.2" equals "1.2.0" because a missing part counts as 0; parts the version has
        // beyond the floor's are not looked at. An empty version counts as all zeros.
        if (floor.empty()) return false;
        std::istringstream a(version), b(floor);
        std::string x, y;
        while (std::getline(b, y, '.')) {
            if (!std::getline(a, x, '.')) x = "0";
            // atoi stops at the first character that is no digit and gives 0 for none, so "2b"
            // compares as 2.
            const int left = std::atoi(x.c_str()), right = std::atoi(y.c_str());
            if (left != right) return left < right;
        }
        return false;
    }

    // Null for a session that has not signed in. The pointer goes into a std::map, so it stays
    // valid when other accounts are added.
    Account* SignedIn(Session& session) {
        const auto it = accounts.find(session.player);
        return session.player.empty() || it == accounts.end() ? nullptr : &it->second;
    }

    // An unknown key gives a player with that key and no name. Callers store the result in owners
    // and access lists, where the name stays as it was then; players are therefore matched by
    // PublicKey.
    JavaPlayer PlayerOf(const std::string& key) {
        JavaPlayer player;
        player.PublicKey = key;
        if (const auto it = accounts.find(key); it != accounts.end()) player.Name = it->second.name;
        return player;
    }

    // The owner field is asked before the list, so the owner has the Owner mode whatever the list
    // says. Request means the player has asked and was not let in yet, so callers that grant entry
    // must turn it away along with None.
    AccessMode ModeOf(const InitWorldData& world, const std::string& key) {
        if (world.Owner && world.Owner->PublicKey == key) return AccessMode::Owner;
        for (const auto& access : world.WorldAccesses.value_or(std::vector<WorldDataAccess>{}))
            if (access.Player.PublicKey == key) return access.AccessMode;
        return AccessMode::None;
    }

    // Removing before adding keeps one entry at most for each player. None adds nothing, so it
    // takes the player off the list. A record without a list gets an empty one first.
    void SetMode(InitWorldData& world, const std::string& key, AccessMode mode) {
        auto& list = *(world.WorldAccesses ? &*world.WorldAccesses : &world.WorldAccesses.emplace());
        std::erase_if(list, [&](const WorldDataAccess& a) { return a.Player.PublicKey == key; });
        if (mode != AccessMode::None) list.push_back(WorldDataAccess{PlayerOf(key), mode});
    }

    // Fills a copy with the live values, since the stored record does not follow the server. The
    // maximum named here is kMaxPlayers, while LoadWorld refuses by options.playersPerWorld.
    InitWorldData Listed(const ServedWorld& world) {
        InitWorldData record = world.record;
        record.WorldStatus = world.running ? WorldStatus::Online : WorldStatus::Offline;
        // The last reported count means nothing once the server is down, so an offline world shows
        // 0.
        record.OnlineCount = world.running ? world.online : 0;
        record.MaxOnlineCount = kMaxPlayers;
        return record;
    }

    // 0 for an unknown key and for an account none of whose sessions has closed yet.
    std::int64_t LastOnline(const std::string& key) const {
        const auto it = accounts.find(key);
        return it == accounts.end() ? 0 : it->second.lastOnline;
    }

    // Requests in both directions are listed beside accepted friends; the status tells them apart.
    FriendsData FriendsOf(const std::string& key) {
        FriendsData data;
        const auto it = accounts.find(key);
        if (it == accounts.end()) return data;
        for (const auto& [other, status] : it->second.friends) {
            FriendData entry;
            entry.PlayerData = PlayerOf(other);
            entry.FriendStatus = status;
            entry.IsOnline = std::any_of(sessions.begin(), sessions.end(),
                                         [&](const auto& s) { return s->open && s->player == other; });
            // For a friend who is online the time is now, as the stored one still dates from an
            // earlier session.
            entry.LastOnline = entry.IsOnline ? UtcTicks() : LastOnline(other);
            data.Friends.push_back(std::move(entry));
        }
        return data;
    }

    // Sends the address first and then ServerReady. The ticket is made from the server's join key
    // and this player's public key, so each player gets a different one.
    void TellWhere(Session& session, const ServedWorld& world) {
        // Remembered so that GetFriendInfo can show friends which world this player is in.
        session.world = world.record.WorldId;
        ServerGameData game;
        game.WorldId = world.record.WorldId;
        game.WorldStatus = WorldStatus::Online;
        game.WorldAddress.Host = "127.0.0.1";
        // Without a launcher no ports were picked, so fixed ones are named and a test still gets a
        // complete answer.
        game.WorldAddress.Ports = world.ports.empty() ? std::vector<int>{9702, 9703, 9704} : world.ports;
        if (!world.joinKey.empty()) game.JoinTicket = rpc::join_proof::Ticket(world.joinKey, session.player);
        Answer(session, Actions::Game, game);
        Answer(session, Actions::ServerReady);
    }

    /// Starts (or finds running) the world's server; the asking player hears where it is once ready.
    void Launch(Session& session, ServedWorld& world, bool create) {
        // Three cases: a running world, or a service with no launcher, answers at once; a world
        // that is starting puts the player in the queue; otherwise a server is started. In the
        // last two the player is told where to go only when the server's ServerReady arrives.
        if (world.running || !launcher) {
            world.running = true;
            TellWhere(session, world);
            return;
        }
        // Queued before the check below, so that a second player who asks while the server is
        // still starting hears of it as well.
        waiting[world.record.WorldId].push_back(session.weak_from_this());
        if (!world.serverUuid.empty()) return;  // already starting
        // Every server of a world runs in the folder of its first, where the world's save lies.
        if (world.home.empty()) world.home = RandomKey(8);
        // The id is the same at each start, and the server names it in its cookie, which is how
        // HandleServer finds the world again.
        world.serverUuid = world.home;
        // New for each start, as are the ports, so tickets made for an earlier server do not fit
        // this one.
        world.joinKey = RandomKey(32);
        world.ports = {FreePort(), FreePort(), FreePort()};
        world.create = create;
        // A shared world's server first gets the files its sharer uploaded; later it has its own save.
        std::optional<SharedSave> save;
        // The folder is the world's name and id joined by "$": world "Isle" with id 1003 gives
        // "Isle$1003".
        if (!world.files.empty() && !world.seeded)
            save =
                SharedSave{world.record.WorldName + "$" + std::to_string(world.record.WorldId), world.files};
        // The launcher runs with the mutex held, so it must not call back into the service's
        // public methods, which would wait for that lock forever. The save it gets a pointer to
        // lives only until Launch returns.
        if (launcher(world.serverUuid, world.ports, save ? &*save : nullptr)) {
            // Marked only after a successful launch, so a failed one hands the files over again
            // next time.
            world.seeded = world.seeded || save.has_value();
        } else {
            // Without an id the world counts as stopped again, and the next request can try a new
            // start. `home` stays, so that start uses the same folder.
            world.serverUuid.clear();
            waiting.erase(world.record.WorldId);
            Fail(session, create ? Actions::CreateNewWorld : Actions::LoadWorld, Error::ServerUnavailable);
        }
    }

    // The id must not be empty, as that would match the first world with no server. HandleServer
    // is reached only by sessions that have one.
    ServedWorld* WorldOfServer(const std::string& uuid) {
        for (auto& [id, world] : worlds)
            if (world.serverUuid == uuid) return &world;
        return nullptr;
    }

    void HandleServer(Session& session, const Json& message) {
        // Pings are entered here too, before the message is looked at.
        serverMessages.push_back(message);
        const BaseData head = online_json::ReadHead(message);
        if (head.Action == Actions::Ping) {
            if (options.answerPings)
                Answer(session, Actions::Ping);  // a server's link needs signs of life too
            return;
        }
        ServedWorld* world = WorldOfServer(session.serverUuid);
        // A server whose world was deleted, or which has already reported its shutdown, gets no
        // answer.
        if (!world) return;
        // The expected course is ServerStarted, answered with the order to create or load; then
        // ServerReady, which lets the players in; then player counts; and Shutdown at the end.
        switch (head.Action) {
            case Actions::ServerStarted: {
                // A server that is already in play gets no second order.
                if (world->running) return;
                InitWorldData order = world->record;
                order.WorldStatus.reset();
                // The server receives the very key TellWhere makes tickets with, so that both ends
                // work from the same secret.
                order.JoinKey = world->joinKey;
                Answer(session, world->create ? Actions::CreateNewWorld : Actions::LoadWorld, order);
                return;
            }
            case Actions::ServerReady: {
                world->running = true;
                world->create = false;
                // Everyone Launch has queued hears now. A player whose connection has gone
                // meanwhile fails to lock and is passed over.
                for (const auto& weak : waiting[world->record.WorldId])
                    if (auto player = weak.lock()) TellWhere(*player, *world);
                waiting.erase(world->record.WorldId);
                return;
            }
            case Actions::Server:
                // This count is what LoadWorld compares with the limit and what world lists show.
                world->online =
                    static_cast<std::int32_t>(online_json::Read<OnlineData>(message).PlayersOnline);
                return;
            // With the id cleared, the next LoadWorld starts a server anew; `home` stays, so that
            // server finds the save.
            case Actions::Shutdown:
                world->running = false;
                world->online = 0;
                world->serverUuid.clear();
                return;
            default:
                return;
        }
    }

    /// A running world's server follows its access list.
    void UpdateServer(const ServedWorld& world) {
        // With no server there is no one to tell: the next start sends the whole record, access
        // list included.
        if (!world.running || world.serverUuid.empty()) return;
        // Only the id and the access list are filled in; the rest of the record stays at its
        // defaults.
        InitWorldData update;
        update.WorldId = world.record.WorldId;
        update.WorldAccesses = world.record.WorldAccesses;
        for (const auto& session : sessions)
            if (session->open && session->serverUuid == world.serverUuid)
                Answer(*session, Actions::UpdateData, update);
    }

    // Runs with the mutex held. The order of the checks matters: server links leave first, then
    // come ignored and held actions, then ping, sign-in and the version check, and last what needs
    // an account.
    void Handle(Session& session, const Json& message) {
        if (!session.serverUuid.empty()) {
            HandleServer(session, message);
            return;
        }
        const BaseData head = online_json::ReadHead(message);
        const Actions action = head.Action;
        // Stands before the ping, so that a test can silence pings, or sign-in, like any other
        // action.
        if (ignored.contains(action)) return;
        if (held.contains(action)) {
            // Nothing of the request has been carried out yet; ReleaseHeld passes it to Handle as
            // if it had just come in.
            heldMessages.emplace_back(session.weak_from_this(), message);
            return;
        }
        if (action == Actions::Ping) {
            if (options.answerPings) Answer(session, Actions::Ping);
            return;
        }
        // Both actions sign in to an account whose key pair matches. They differ when it does not:
        // Authorization fails, while Registration makes a new account.
        if (action == Actions::Registration || action == Actions::Authorization) {
            auto auth = online_json::Read<AuthData>(message);
            const auto known = accounts.find(auth.PublicKey);
            // Only digests are compared, as the account does not hold the private key itself.
            const bool matches =
                known != accounts.end() && known->second.privateKeyDigest == Digest(auth.PrivateKey);
            if (action == Actions::Authorization && !matches) {
                Fail(session, action, Error::UnauthorizedException, "unknown key pair");
                return;
            }
            // The keys the client offered are replaced by fresh ones. The answer below is the one
            // place the private key leaves the service; the account gets its digest.
            if (!matches) {
                auth.PublicKey = RandomKey(16);
                auth.PrivateKey = RandomKey(32);
                // The number is 1000 plus the accounts so far, so the first nameless player of an
                // empty service is "guest_1000".
                if (auth.Name.empty()) auth.Name = "guest_" + std::to_string(1000 + accounts.size());
                Account account;
                account.privateKeyDigest = Digest(auth.PrivateKey);
                account.name = auth.Name;
                account.coins = options.economy.startingCoins;
                account.nextDaily = Wall::now() + std::chrono::seconds(options.economy.firstDailyWaitSeconds);
                accounts[auth.PublicKey] = std::move(account);
            }
            // The other device is signed out, not disconnected: its player is cleared, and its
            // further requests for an account are refused until it signs in again.
            if (options.oneDevicePerAccount) {
                for (const auto& other : sessions) {
                    if (other.get() == &session || !other->open || other->player != auth.PublicKey) continue;
                    other->player.clear();
                    Fail(*other, Actions::Authorization, Error::OnlineFromAnotherDevice);
                }
            }
            session.player = auth.PublicKey;
            // Kept because the world actions are checked against the oldest version allowed, and
            // they do not look for it in their own messages.
            session.version = auth.Version;
            AuthData answer;
            answer.PublicKey = auth.PublicKey;
            answer.PrivateKey = auth.PrivateKey;
            // The account's name, not the one sent: a name in the request counts only when a new
            // account is made.
            answer.Name = accounts[auth.PublicKey].name;
            Answer(session, action, answer);
            return;
        }
        const bool worldAction = action == Actions::CheckMultiplayerVersion ||
                                 action == Actions::CreateNewWorld || action == Actions::LoadWorld;
        // Asked before the account is looked up. A client that has not signed in has an empty
        // version, so with a floor such as "1.2" it hears OldVersion here.
        if (worldAction && OlderThan(session.version, options.oldestClientVersion)) {
            Fail(session, action, Error::OldVersion, "update the game");
            return;
        }
        if (action == Actions::CheckMultiplayerVersion) {
            Answer(session, action);
            return;
        }
        // From here on the request needs an account.
        Account* account = SignedIn(session);
        if (!account) {
            Fail(session, action, Error::UnauthorizedException, "sign in first");
            return;
        }
        const std::string& me = session.player;
        // True means the shop has answered, be it with an error, so the switch below must not see
        // the action.
        if (ServeShop(session, *account, action, message)) return;
        switch (action) {
            case Actions::Rename: {
                const auto auth = online_json::Read<AuthData>(message);
                // Being signed in is not enough to rename: the key pair is asked for again and
                // must be this session's own.
                if (auth.PublicKey != me || Digest(auth.PrivateKey) != account->privateKeyDigest) {
                    Fail(session, action, Error::UnauthorizedException);
                    return;
                }
                if (auth.Name.empty()) {
                    Fail(session, action, Error::InvalidName);
                    return;
                }
                account->name = auth.Name;
                AuthData answer;
                answer.Name = auth.Name;
                Answer(session, action, answer);
                return;
            }
            case Actions::GetNickName: {
                NickNameData names;
                names.Names = {"Brisk Otter", "Quiet Fern", "Amber Wren"};
                Answer(session, action, names);
                return;
            }
            // The new world is stored and acknowledged first, and its server is started after
            // that.
            case Actions::CreateNewWorld: {
                auto request = online_json::Read<InitWorldData>(message);
                ServedWorld world;
                // The client's wishes are taken over, then the fields that are the service's to
                // decide are overwritten: id, owner and access list.
                world.record = request;
                world.record.WorldId = nextWorldId++;
                world.record.IsNew.reset();
                world.record.Owner = PlayerOf(me);
                world.record.WorldAccesses = std::vector<WorldDataAccess>{{PlayerOf(me), AccessMode::Owner}};
                // The id is read before anything moves, since std::move is only a cast. Launch
                // needs the stored world, as the server's messages will look it up in the map.
                auto& stored = worlds[world.record.WorldId] = std::move(world);
                // Goes out before Launch, so the acknowledgement comes ahead of the address, or
                // ahead of the error if no server could be started.
                Answer(session, action);
                Launch(session, stored, true);
                return;
            }
            // First of three steps: this opens the share, the upload frames fill it, and
            // VerifySharedWorld turns it into a world.
            case Actions::ShareWorld: {
                const auto request = online_json::Read<InitWorldData>(message);
                // The name becomes part of the folder the save is written to.
                if (!IsPlainName(request.WorldName)) {
                    Fail(session, action, Error::InvalidName);
                    return;
                }
                // Only this player's own worlds count, compared without case: another player may
                // own a world of the same name.
                for (const auto& [id, world] : worlds)
                    if (ModeOf(world.record, me) == AccessMode::Owner &&
                        Lower(world.record.WorldName) == Lower(request.WorldName)) {
                        Fail(session, action, Error::AlreadyExist);
                        return;
                    }
                // Opening a share again under the same name starts it over, without the files
                // uploaded before.
                ServedWorld& share = shares[me][request.WorldName] = ServedWorld{};
                share.record = request;
                Answer(session, action);
                return;
            }
            case Actions::VerifySharedWorld: {
                const auto request = online_json::Read<InitWorldData>(message);
                const auto mine = shares.find(me);
                // For a player with no shares the empty iterator merely fills the type; the test
                // below looks at `mine` first and so never compares it.
                const auto share = mine == shares.end() ? decltype(mine->second.end()){}
                                                        : mine->second.find(request.WorldName);
                // Only the player who opened the share and uploaded into it may make it a world.
                if (mine == shares.end() || share == mine->second.end()) {
                    Fail(session, action, Error::AccessDenied);
                    return;
                }
                // A share without this file is refused but stays open, so the player can still
                // upload it and verify again.
                if (!share->second.files.contains("level")) {
                    Fail(session, action, Error::NoDataFound);
                    return;
                }
                // Taken out of the shares before the header is read. If Register fails, the player
                // has to open the share and upload again.
                ServedWorld world = std::move(share->second);
                mine->second.erase(share);
                // The record sent with this request replaces the one given when the share was
                // opened.
                world.record = request;
                // Only borrowed here: the counter moves on after Register has succeeded, so a
                // world that cannot be read uses up no id.
                world.record.WorldId = nextWorldId;
                if (!Register(world.files, world.record.WorldName, world.record.WorldId)) {
                    Fail(session, action, Error::InvalidParameter, "unreadable world header");
                    return;
                }
                ++nextWorldId;
                world.record.IsNew.reset();
                world.record.Owner = PlayerOf(me);
                world.record.WorldAccesses = std::vector<WorldDataAccess>{{PlayerOf(me), AccessMode::Owner}};
                // No server is started. The first LoadWorld does that, and as `files` is filled
                // and `seeded` is false, it hands the files over.
                worlds[world.record.WorldId] = std::move(world);
                Answer(session, action);
                return;
            }
            case Actions::LoadWorld: {
                const auto request = online_json::Read<InitWorldData>(message);
                const auto it = worlds.find(request.WorldId);
                if (it == worlds.end()) {
                    Fail(session, action, Error::NoDataFound);
                    return;
                }
                const AccessMode mode = ModeOf(it->second.record, me);
                // Having asked for access is not having it, so Request is turned away like None.
                if (mode == AccessMode::None || mode == AccessMode::Request) {
                    Fail(session, action, Error::AccessDenied);
                    return;
                }
                // Applies only to a running world. While one is starting there is no count yet,
                // and players are queued.
                if (it->second.running && it->second.online >= options.playersPerWorld) {
                    Fail(session, action, Error::ServerFull);
                    return;
                }
                Launch(session, it->second, false);
                return;
            }
            case Actions::FindAllWorlds: {
                FindWorldsData found;
                // Filled with an empty list, so that a player with no worlds gets a list without
                // entries instead of no list.
                found.WorldsData.emplace();
                for (auto& [id, world] : worlds) {
                    const AccessMode mode = ModeOf(world.record, me);
                    if (mode != AccessMode::None && mode != AccessMode::Request)
                        found.WorldsData->push_back(Listed(world));
                }
                Answer(session, action, found);
                return;
            }
            case Actions::FindWorldsByName:
            case Actions::FindWorldById: {
                // By id one world can match; by name any part counts, without case, so "isl" finds
                // "Island". An empty name finds nothing, though it is part of every text. Access
                // is not asked for, since a player must be able to find a world in order to
                // request entry.
                const auto request = online_json::Read<FindWorldsData>(message);
                FindWorldsData found;
                found.WorldsData.emplace();
                for (auto& [id, world] : worlds) {
                    const bool hit = action == Actions::FindWorldById
                                         ? id == request.WorldId
                                         : !request.WorldName.empty() &&
                                               Lower(world.record.WorldName).find(Lower(request.WorldName)) !=
                                                   std::string::npos;
                    if (hit) found.WorldsData->push_back(Listed(world));
                }
                // Unlike FindAllWorlds, a search without a hit is an error.
                if (found.WorldsData->empty()) {
                    Fail(session, action, Error::NoDataFound, "no such world");
                    return;
                }
                Answer(session, action, found);
                return;
            }
            case Actions::RequestPermission: {
                const auto request = online_json::Read<PermissionsData>(message);
                const auto it = worlds.find(request.WorldId);
                if (it == worlds.end()) {
                    Fail(session, action, Error::NoDataFound);
                    return;
                }
                InitWorldData& world = it->second.record;
                // Any mode counts, a waiting Request too, so asking twice fails and the owner is
                // not notified again.
                if (ModeOf(world, me) != AccessMode::None) {
                    Fail(session, action, Error::AlreadyExist);
                    return;
                }
                SetMode(world, me, AccessMode::Request);
                NotificationData notice;
                notice.NotificationAction = NotificationAction::AccessRequest;
                notice.WorldId = world.WorldId;
                notice.WorldName = world.WorldName;
                notice.PlayerName = account->name;
                notice.PlayerPublicKey = me;
                notice.AccessMode = AccessMode::Request;
                // The request stays in the access list even when the owner is away and gets no
                // notice.
                if (world.Owner) Tell(world.Owner->PublicKey, Actions::Notification, notice);
                PermissionsData answer;
                answer.WorldId = world.WorldId;
                answer.AccessMode = AccessMode::Request;
                Answer(session, action, answer);
                return;
            }
            case Actions::ChangePermission:
            case Actions::AddPermission:
            case Actions::RemovePermission: {
                // The three actions share one path: they differ only in the mode that is set and
                // in who may ask.
                auto request = online_json::Read<PermissionsData>(message);
                const auto it = worlds.find(request.WorldId);
                if (it == worlds.end() || !request.Player) {
                    Fail(session, action, Error::InvalidParameter);
                    return;
                }
                InitWorldData& world = it->second.record;
                const AccessMode mine = ModeOf(world, me);
                const std::string target = request.Player->PublicKey;
                // Managers change the list; anyone may take themselves off it.
                const bool leaving = action == Actions::RemovePermission && target == me;
                if (mine != AccessMode::Owner && mine != AccessMode::Admin && !leaving) {
                    Fail(session, action, Error::AccessDenied);
                    return;
                }
                // The owner's entry cannot be changed, not even by the owner, so the world keeps
                // one. The target must also have an account.
                if (ModeOf(world, target) == AccessMode::Owner || !accounts.count(target)) {
                    Fail(session, action, Error::InvalidParameter);
                    return;
                }
                // RemovePermission ignores the mode in the request. For the other two a mode of
                // None has the same effect as a removal, and the notice below goes by the mode,
                // not the action.
                const AccessMode mode =
                    action == Actions::RemovePermission ? AccessMode::None : request.AccessMode;
                // The target need not have asked before: a manager can let a player in directly.
                SetMode(world, target, mode);
                PermissionsData answer;
                answer.WorldId = world.WorldId;
                answer.Player = PlayerOf(target);
                answer.AccessMode = mode;
                Answer(session, action, answer);
                // Comes after SetMode, because it sends the list as it now stands to a server
                // already running.
                UpdateServer(it->second);
                NotificationData notice;
                notice.NotificationAction = mode == AccessMode::None ? NotificationAction::AccessRevoked
                                                                     : NotificationAction::AccessGranted;
                notice.WorldId = world.WorldId;
                notice.WorldName = world.WorldName;
                notice.PlayerName = account->name;
                notice.PlayerPublicKey = me;
                notice.AccessMode = mode;
                // Players who took themselves off the list need no notice of it; the answer has
                // told them.
                if (!leaving) Tell(target, Actions::Notification, notice);
                return;
            }
            case Actions::SearchPlayer: {
                const auto request = online_json::Read<SearchData>(message);
                SearchData answer;
                answer.Players.emplace();
                // Any part of a name matches, without case. The searcher is left out, and an empty
                // entry finds nobody.
                for (const auto& [key, other] : accounts)
                    if (key != me && !request.Entry.empty() &&
                        Lower(other.name).find(Lower(request.Entry)) != std::string::npos)
                        answer.Players->push_back(PlayerOf(key));
                if (answer.Players->empty()) {
                    Fail(session, action, Error::NoDataFound, "no such player");
                    return;
                }
                Answer(session, action, answer);
                return;
            }
            case Actions::AddFriend:
            case Actions::AproveFriendRequest:
            case Actions::RemoveFriend: {
                // All three end by answering with the asker's whole friends list, so the client
                // need not work out the change itself.
                const auto request = online_json::Read<FriendData>(message);
                const std::string other = request.PlayerData.PublicKey;
                const auto them = accounts.find(other);
                if (them == accounts.end() || other == me) {
                    Fail(session, action, Error::InvalidParameter);
                    return;
                }
                if (action == Actions::AddFriend) {
                    // Any existing entry stops a new request. An open one gives AlreadySent in
                    // either direction, so adding a player who has already asked does not approve
                    // them.
                    if (const auto known = account->friends.find(other); known != account->friends.end()) {
                        Fail(session, action,
                             known->second == FriendStatus::Accepted ? Error::AlreadyExist
                                                                     : Error::AlreadySent);
                        return;
                    }
                    // The two sides must differ: the one that holds Request is the one that may
                    // approve.
                    account->friends[other] = FriendStatus::Pending;
                    them->second.friends[me] = FriendStatus::Request;
                    NotificationData notice;
                    notice.NotificationAction = NotificationAction::FriendRequest;
                    notice.PlayerName = account->name;
                    notice.PlayerPublicKey = me;
                    Tell(other, Actions::Notification, notice);
                } else if (action == Actions::AproveFriendRequest) {
                    // Only the side that was asked can settle a request; the asker's own entry is
                    // Pending and fails here.
                    const auto asked = account->friends.find(other);
                    if (asked == account->friends.end() || asked->second != FriendStatus::Request) {
                        Fail(session, action, Error::NoDataFound);
                        return;
                    }
                    // The same action refuses: any status but Accepted erases both sides, after
                    // which either player may ask again.
                    const bool accepted = request.FriendStatus == FriendStatus::Accepted;
                    if (accepted) {
                        asked->second = FriendStatus::Accepted;
                        them->second.friends[me] = FriendStatus::Accepted;
                    } else {
                        account->friends.erase(asked);
                        them->second.friends.erase(me);
                    }
                    NotificationData notice;
                    notice.NotificationAction = accepted ? NotificationAction::FriendRequestApproved
                                                         : NotificationAction::FriendRequestRejected;
                    notice.PlayerName = account->name;
                    notice.PlayerPublicKey = me;
                    Tell(other, Actions::Notification, notice);
                } else {
                    // Also withdraws an open request. Erasing what is not there does nothing, so
                    // removing a stranger succeeds, and the other player gets no notice.
                    account->friends.erase(other);
                    them->second.friends.erase(me);
                }
                Answer(session, action, FriendsOf(me));
                return;
            }
            case Actions::GetFriends:
                Answer(session, action, FriendsOf(me));
                return;
            case Actions::GetFriendInfo: {
                const auto request = online_json::Read<FriendData>(message);
                // Entries that are still requests are found too, not only accepted friends.
                const auto mine = account->friends.find(request.PlayerData.PublicKey);
                if (mine == account->friends.end()) {
                    Fail(session, action, Error::NoDataFound);
                    return;
                }
                FriendData info;
                info.PlayerData = PlayerOf(mine->first);
                info.FriendStatus = mine->second;
                // Online while a session of the friend is open; in a world while that world runs.
                for (const auto& other : sessions) {
                    if (!other->open || other->player != mine->first) continue;
                    info.IsOnline = true;
                    // Finds nothing for -1 and for a world that was deleted since.
                    const auto playing = worlds.find(other->world);
                    if (playing != worlds.end() && playing->second.running)
                        info.OnlineWorld = Listed(playing->second);
                }
                info.LastOnline = info.IsOnline ? UtcTicks() : LastOnline(mine->first);
                info.WorldsData.emplace();
                // The friend's own worlds, without the one already given as OnlineWorld.
                for (auto& [id, world] : worlds)
                    if (world.record.Owner && world.record.Owner->PublicKey == mine->first &&
                        !(info.OnlineWorld && info.OnlineWorld->WorldId == id))
                        info.WorldsData->push_back(Listed(world));
                Answer(session, action, info);
                return;
            }
            case Actions::GetWorldsWithFriends: {
                FindWorldsData found;
                found.WorldsData.emplace();
                for (auto& [id, world] : worlds) {
                    if (!world.record.Owner) continue;
                    // An open request does not count, and neither does a friend who merely has
                    // access to a world without owning it.
                    const auto f = account->friends.find(world.record.Owner->PublicKey);
                    if (f != account->friends.end() && f->second == FriendStatus::Accepted)
                        found.WorldsData->push_back(Listed(world));
                }
                Answer(session, action, found);
                return;
            }
            case Actions::News: {
                const auto request = online_json::Read<NewsData>(message);
                if (news.empty()) return;
                // Only the newest entry is ever sent. With keys 3 and 7 stored, a client that
                // names 5 gets 7, while one that names 7 hears nothing.
                const auto& [key, info] = *news.rbegin();
                if (key <= request.Key) return;
                NewsData answer;
                answer.Key = key;
                answer.Info = info;
                answer.Language = request.Language;
                Answer(session, action, answer);
                return;
            }
            case Actions::ChangeWorldData: {
                const auto request = online_json::Read<InitWorldData>(message);
                const auto it = worlds.find(request.WorldId);
                if (it == worlds.end()) {
                    Fail(session, action, Error::NoDataFound);
                    return;
                }
                // Owner and Admin may change a world's data; other modes are refused.
                const AccessMode mine = ModeOf(it->second.record, me);
                if (mine != AccessMode::Owner && mine != AccessMode::Admin) {
                    Fail(session, action, Error::AccessDenied);
                    return;
                }
                // The one field taken over. Success is not answered, and a server learns of the
                // change with the order at its next start.
                if (request.LevelDifficulty) it->second.record.LevelDifficulty = request.LevelDifficulty;
                return;
            }
            case Actions::DeleteWorld: {
                const auto request = online_json::Read<InitWorldData>(message);
                const auto it = worlds.find(request.WorldId);
                if (it == worlds.end()) {
                    Fail(session, action, Error::NoDataFound);
                    return;
                }
                if (ModeOf(it->second.record, me) != AccessMode::Owner) {
                    Fail(session, action, Error::AccessDenied);
                    return;
                }
                // Filled before the erase below, after which the iterator and its record are gone.
                DeleteWorldData deleted;
                deleted.WorldId = it->first;
                deleted.WorldName = it->second.record.WorldName;
                deleted.PublicKey = me;
                // The owner is on the list too, so this message is also the owner's answer.
                // Players who had only asked for access hear of it as well.
                for (const auto& access :
                     it->second.record.WorldAccesses.value_or(std::vector<WorldDataAccess>{}))
                    Tell(access.Player.PublicKey, action, deleted);
                worlds.erase(it);
                return;
            }
            case Actions::GetAdvertisingProvider:
                Answer(session, action, advertising);
                return;
            case Actions::GetPromo: {
                NewPromoData answer;
                answer.Version = online_json::Read<NewPromoData>(message).Version;
                answer.PromoDatas = promos;
                Answer(session, action, answer);
                return;
            }
            default:
                return;  // not served here
        }
    }

    // ---- what the service keeps across restarts

    std::filesystem::path StateFile() const { return options.dataFolder / "service.json"; }
    // World 1003 keeps its files in "shared/1003" under the data folder.
    std::filesystem::path SharedFolder(std::int32_t worldId) const {
        return options.dataFolder / "shared" / std::to_string(worldId);
    }
    std::string kept;  // the state as it was last written

    // Whole milliseconds, as Restore reads them back.
    static std::int64_t Milliseconds(Wall::time_point at) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    }

    // Sessions, unverified shares, news and running servers are left out, so after a restart each
    // world is offline. The maps are ordered, so an unchanged state gives the same text again,
    // which Keep relies on.
    Json State() const {
        Json state = Json::object();
        state["nextWorldId"] = nextWorldId;
        Json& people = state["accounts"] = Json::array();
        for (const auto& [key, account] : accounts) {
            Json entry = {{"publicKey", key},
                          {"privateKeyDigest", account.privateKeyDigest},
                          {"name", account.name},
                          {"coins", account.coins},
                          {"dailyDay", account.dailyDay},
                          {"nextDaily", Milliseconds(account.nextDaily)},
                          {"skins", account.skins},
                          {"lastOnline", account.lastOnline}};
            Json& friends = entry["friends"] = Json::object();
            // Stored as numbers, so changing the values of FriendStatus would change the meaning
            // of files already written.
            for (const auto& [other, status] : account.friends)
                friends[other] = static_cast<std::int32_t>(status);
            people.push_back(std::move(entry));
        }
        Json& served = state["worlds"] = Json::array();
        for (const auto& [id, world] : worlds) {
            Json record = Json::object();
            online_json::Put(record, world.record);
            Json files = Json::array();
            // The names alone; the bytes lie in SharedFolder, where Restore looks for them.
            for (const auto& [name, bytes] : world.files) files.push_back(name);
            served.push_back(
                {{"record", record}, {"home", world.home}, {"seeded", world.seeded}, {"files", files}});
        }
        return state;
    }

    /// Puts the state on disk when it changed; the shared files of a world go once, before the state
    /// that names them.
    void Keep() {
        // With no data folder the service keeps nothing and starts empty each time.
        if (options.dataFolder.empty()) return;
        for (auto& [id, world] : worlds) {
            if (world.filesKept || world.files.empty()) continue;
            // One failed file does not stop the others, but it leaves filesKept false, so the next
            // Keep writes the whole set again.
            bool written = true;
            for (const auto& [name, bytes] : world.files)
                if (const auto result = WriteFileAtomically(SharedFolder(id) / name, bytes); !result) {
                    std::fprintf(stderr, "the service could not keep a shared file: %s\n",
                                 result.error.c_str());
                    written = false;
                }
            world.filesKept = written;
        }
        std::string text = State().dump(1);
        // Most requests, such as pings and searches, change nothing that is kept and end here
        // without touching the disk.
        if (text == kept) return;
        if (const auto result = WriteFileAtomically(StateFile(), text); !result) {
            std::fprintf(stderr, "the service could not keep its state: %s\n", result.error.c_str());
            return;
        }
        // Remembered only after a successful write; after a failed one the texts still differ, and
        // the next Keep tries again.
        kept = std::move(text);
    }

    /// Reads back what an earlier run kept; an unreadable state is reported and set aside, never
    /// overwritten.
    void Restore() {
        // Called from the constructor before the thread exists, so it takes no lock.
        if (options.dataFolder.empty()) return;
        std::ifstream in(StateFile(), std::ios::binary);
        // No file is the normal first run and is not reported.
        if (!in) return;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const auto state = online_json::Parse(text);
        try {
            // Thrown so that text that is no JSON ends in the same place as a missing or mistyped
            // field further down: the catch below.
            if (!state || !state->is_object()) throw online_json::ReadError("not a JSON object");
            nextWorldId = state->at("nextWorldId").get<std::int32_t>();
            for (const Json& entry : state->at("accounts")) {
                Account account;
                account.privateKeyDigest = entry.at("privateKeyDigest").get<std::string>();
                account.name = entry.at("name").get<std::string>();
                account.coins = entry.at("coins").get<std::int32_t>();
                account.dailyDay = entry.at("dailyDay").get<std::int32_t>();
                account.nextDaily = Wall::time_point(std::chrono::duration_cast<Wall::duration>(
                    std::chrono::milliseconds(entry.at("nextDaily").get<std::int64_t>())));
                account.skins = entry.at("skins").get<std::set<std::string>>();
                account.lastOnline = entry.at("lastOnline").get<std::int64_t>();
                for (const auto& [other, status] : entry.at("friends").items())
                    account.friends[other] = static_cast<FriendStatus>(status.get<std::int32_t>());
                accounts[entry.at("publicKey").get<std::string>()] = std::move(account);
            }
            for (const Json& entry : state->at("worlds")) {
                ServedWorld world;
                world.record = online_json::Read<InitWorldData>(entry.at("record"));
                world.home = entry.at("home").get<std::string>();
                world.seeded = entry.at("seeded").get<bool>();
                for (const Json& name : entry.at("files")) {
                    std::ifstream file(SharedFolder(world.record.WorldId) / name.get<std::string>(),
                                       std::ios::binary);
                    // One missing file is enough to set the whole state aside, as the world could
                    // not be handed to its server complete.
                    if (!file) throw online_json::ReadError("a shared file is missing");
                    world.files[name.get<std::string>()] =
                        std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
                }
                // The files came from the disk, so Keep need not write them again.
                world.filesKept = true;
                worlds[world.record.WorldId] = std::move(world);
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "the service's kept state %s is unreadable (%s); it starts empty\n",
                         StateFile().c_str(), error.what());
            // The error may come halfway through, so what was read before it is dropped as well,
            // and the ids start over.
            accounts.clear();
            worlds.clear();
            nextWorldId = 1000;
            std::error_code ignored;
            // Moved out of the way, since the next Keep writes a new file under the old name.
            std::filesystem::rename(StateFile(), StateFile().string() + ".unreadable", ignored);
            return;
        }
        // What is on disk is what is in memory, so the first Keep writes only if something has
        // changed.
        kept = text;
    }

    // ---- coins and what they buy

    DailyRewardData DailyState(const Account& account) const {
        const Economy& economy = options.economy;
        DailyRewardData state;
        // Rounded up, so a fraction of a second still counts: 0.2 s to go gives 1 and no claim
        // yet. TimeLeft is therefore 0 only when CanClaim is true.
        const auto left = std::chrono::ceil<std::chrono::seconds>(account.nextDaily - Wall::now()).count();
        state.CanClaim = left <= 0;
        state.TimeLeft = std::max<std::int64_t>(0, left);
        // Before a claim the state names the day it pays; after one, the day just paid.
        state.CurrentDay = state.CanClaim ? account.dailyDay : std::max(1, account.dailyDay - 1);
        // The whole cycle goes out. With dailyDay 3 and the wait over, CurrentDay is 3; the claim
        // makes it 4, and while the next wait runs the state says 4 - 1 = 3. Before the first
        // claim the maximum keeps it at 1.
        for (const std::int32_t value : economy.dailyRewards)
            state.Rewards.push_back({ProductType::Coins, value});
        return state;
    }

    std::vector<ShopSkinData> SkinsForSale(const Account& account) const {
        std::vector<ShopSkinData> sale;
        for (const bool woman : {false, true}) {
            // Index 0 is never for sale, and BuyProduct treats it as owned. With skinsPerGender 4
            // the indices 1 to 3 are offered for each kind, less those already bought.
            for (std::int32_t i = 1; i < options.economy.skinsPerGender; ++i) {
                if (account.skins.contains(SkinName(woman, i))) continue;
                ShopSkinData skin;
                skin.ProductName = SkinName(woman, i);
                // The price grows with the index: at a base of 50, skin 1 costs 100 and skin 2
                // costs 150.
                skin.Price = options.economy.skinBasePrice * (i + 1);
                skin.GameType = CloneId::Vellmark;
                skin.IsWoman = woman;
                skin.SkinIndex = i;
                sale.push_back(std::move(skin));
            }
        }
        return sale;
    }

    /// The coin actions; false for any other.
    bool ServeShop(Session& session, Account& account, Actions action, const Json& message) {
        const Economy& economy = options.economy;
        // The caller has found the account already. An error that was sent counts as served and
        // returns true as well.
        switch (action) {
            case Actions::RequestCoinsForVideoAds:
                // A watched video earns the advertised reward; the player learns it from the balance.
                ++videoRewards;
                account.coins += advertising.RewardCost;
                Answer(session, action);
                return true;
            case Actions::CoinsAmount: {
                CoinsData coins;
                // The message's count is unsigned and a test may set a balance below zero;
                // unclamped, -5 would show as 4294967291.
                coins.CoinsCount = static_cast<std::uint32_t>(std::max(0, account.coins));
                Answer(session, action, coins);
                return true;
            }
            case Actions::RequestDailyReward2:
                Answer(session, action, DailyState(account));
                return true;
            case Actions::ClaimDailyReward: {
                const DailyRewardData state = DailyState(account);
                // Judged by the same DailyState the client is shown. The check for an empty list
                // also keeps the modulo below from dividing by zero.
                if (!state.CanClaim || economy.dailyRewards.empty()) {
                    Fail(session, action, Error::AlreadyExist, "the reward was claimed");
                    return true;
                }
                // Days count from 1 and the list from 0. With 7 rewards, day 8 gives (8 - 1) % 7 =
                // 0, the first reward again.
                const std::size_t today =
                    static_cast<std::size_t>(account.dailyDay - 1) % economy.dailyRewards.size();
                account.coins += economy.dailyRewards[today];
                ++account.dailyDay;
                // Counted from the claim, not from when it fell due, so days a player misses do
                // not pile up.
                account.nextDaily = Wall::now() + std::chrono::seconds(economy.dailyPeriodSeconds);
                Answer(session, action);
                return true;
            }
            case Actions::GetAvailableSkins: {
                AvailableProductData answer;
                answer.SkinsData = SkinsForSale(account);
                // The shop version the client sent is handed back unchanged.
                answer.ShopVersion = online_json::Read<AvailableProductData>(message).ShopVersion;
                Answer(session, action, answer);
                return true;
            }
            case Actions::GetAvailableItems: {
                const auto request = online_json::Read<AvailableProductData>(message);
                AvailableProductData answer;
                answer.ShopVersion = economy.stockVersion;
                // A player who holds this version already gets only the version back.
                if (request.ShopVersion != economy.stockVersion) answer.ResourcesData = economy.stock;
                Answer(session, action, answer);
                return true;
            }
            case Actions::BuyProduct: {
                // Exactly one of item and skin must be given. The price comes from the service's
                // own stock or sale list; whatever price the request names is not used.
                const auto request = online_json::Read<PurchaseData>(message);
                PurchaseData answer;
                std::int32_t price = 0;
                if (request.ShopItemData && !request.ShopSkinData) {
                    const ShopItemData& wanted = *request.ShopItemData;
                    // Id, variant and count must all match an entry: goods are sold in the lots
                    // listed, so a part of a lot is not in stock.
                    const auto it =
                        std::find_if(economy.stock.begin(), economy.stock.end(), [&](const auto& s) {
                            return s.ItemId == wanted.ItemId && s.DecorId == wanted.DecorId &&
                                   s.Count == wanted.Count;
                        });
                    if (it == economy.stock.end()) {
                        Fail(session, action, Error::NoDataFound, "not in stock");
                        return true;
                    }
                    price = it->Price;
                    answer.ShopItemData = *it;
                } else if (request.ShopSkinData && !request.ShopItemData) {
                    const auto sale = SkinsForSale(account);
                    const ShopSkinData& wanted = *request.ShopSkinData;
                    const auto it = std::find_if(sale.begin(), sale.end(), [&](const auto& s) {
                        return s.IsWoman == wanted.IsWoman && s.SkinIndex == wanted.SkinIndex;
                    });
                    if (it == sale.end()) {
                        // The sale list leaves out what the player owns, so a miss has two
                        // meanings: already owned, index 0 included, or no such skin.
                        const bool owned = wanted.SkinIndex == 0 ||
                                           account.skins.contains(SkinName(wanted.IsWoman, wanted.SkinIndex));
                        Fail(session, action, owned ? Error::AlreadyExist : Error::NoDataFound);
                        return true;
                    }
                    price = it->Price;
                    answer.ShopSkinData = *it;
                } else {
                    Fail(session, action, Error::InvalidParameter, "one item or one skin");
                    return true;
                }
                // Asked before anything is changed, so a purchase that fails leaves both balance
                // and skins as they were. A balance equal to the price is enough.
                if (account.coins < price) {
                    Fail(session, action, Error::NotEnoughCoins, "not enough coins");
                    return true;
                }
                account.coins -= price;
                // ProductName was made by SkinName, so SkinsForSale will leave this skin out from
                // now on.
                if (answer.ShopSkinData) account.skins.insert(answer.ShopSkinData->ProductName);
                Answer(session, action, answer);
                return true;
            }
            case Actions::BuyBlueprint:
            case Actions::BuyBlueprintInstantBuild: {
                const auto request = online_json::Read<PurchaseBlueprintData>(message);
                // Instant building has one price whatever the blueprint, and its id is not looked
                // up; a plain purchase replaces this with the blueprint's own price.
                std::int32_t price = economy.instantBuildPrice;
                if (action == Actions::BuyBlueprint) {
                    const auto it = economy.blueprintPrices.find(request.BlueprintId);
                    if (it == economy.blueprintPrices.end()) {
                        Fail(session, action, Error::NoDataFound, "no such blueprint");
                        return true;
                    }
                    price = it->second;
                }
                if (account.coins < price) {
                    Fail(session, action, Error::NotEnoughCoins, "not enough coins");
                    return true;
                }
                account.coins -= price;
                // The request is sent back as the receipt, so the client sees which blueprint was
                // paid for.
                Answer(session, action, request);
                return true;
            }
            default:
                return false;
        }
    }

    /// By public key, or else by nick name.
    Account* AccountNamed(const std::string& name) {
        // A key wins over a name. Among accounts that share a name, the first in the order of
        // their keys is taken.
        if (const auto it = accounts.find(name); it != accounts.end()) return &it->second;
        for (auto& [key, account] : accounts)
            if (account.name == name) return &account;
        return nullptr;
    }

    // ---- transports

    asio::awaitable<void> Accept() {
        // Each connection gets a coroutine of its own on the same context, so one that is slow to
        // send does not keep others from being accepted.
        for (;;) {
            boost::system::error_code error;
            tcp::socket socket =
                co_await acceptor->async_accept(asio::redirect_error(asio::use_awaitable, error));
            // Closing the acceptor ends the pending accept with an error, which is how
            // StopListening and the destructor end this loop.
            if (error) co_return;
            if (options.transport == Transport::WebSocket)
                asio::co_spawn(context, ServeWebSocket(std::move(socket)), asio::detached);
            else
                asio::co_spawn(context, ServeTcp(std::move(socket)), asio::detached);
        }
    }

    // Lists the session before its write and close are set; the transport sets them right after.
    // Each Open is paired with a Closed when the connection's read loop ends.
    std::shared_ptr<Session> Open() {
        auto session = std::make_shared<Session>(*this);
        std::lock_guard lock(mutex);
        sessions.push_back(session);
        ++sessionsEver;
        return session;
    }

    void Closed(const std::shared_ptr<Session>& session) {
        std::lock_guard lock(mutex);
        // Marked closed as well as removed, because a message being handled or a waiting list may
        // still reach the session.
        session->open = false;
        // A session that never signed in has an empty player, which is no account's key, so
        // nothing is stamped.
        if (const auto it = accounts.find(session->player); it != accounts.end())
            it->second.lastOnline = UtcTicks();
        std::erase(sessions, session);
        // Saves the time just stamped, since no message follows that would do it.
        Keep();
    }

    asio::awaitable<void> ServeWebSocket(tcp::socket socket) {
        // Shared, because the write queue and the closer use the stream from handlers outside this
        // coroutine.
        auto ws = std::make_shared<websocket::stream<beast::tcp_stream>>(std::move(socket));
        beast::flat_buffer buffer;
        beast::http::request<beast::http::string_body> request;
        boost::system::error_code error;
        // The upgrade request is read by hand, ahead of the WebSocket handshake, so that its path
        // and cookie can be looked at; async_accept then takes the request already read.
        co_await beast::http::async_read(ws->next_layer(), buffer, request,
                                         asio::redirect_error(asio::use_awaitable, error));
        if (error) co_return;
        {
            std::lock_guard lock(mutex);
            lastPath = std::string(request.target());
            lastCookie = std::string(request[beast::http::field::cookie]);
        }
        co_await ws->async_accept(request, asio::redirect_error(asio::use_awaitable, error));
        if (error) co_return;
        auto session = Open();
        {
            // In "a=1; uuid=ab12; b=2" the name starts at 5 and the next ';' is at 14, so 14 - 5 -
            // 5 = 4 characters from 10 on are the id. Without a ';' the length is huge and substr
            // stops at the end. This must be done before the first read, since Sealed depends on
            // it.
            const std::string cookie(request[beast::http::field::cookie]);
            const std::size_t at = cookie.find("uuid=");
            if (at != std::string::npos) {
                std::lock_guard lock(mutex);
                session->serverUuid = cookie.substr(at + 5, cookie.find(';', at) - at - 5);
            }
        }
        // A WebSocket stream takes one async_write at a time, so messages wait here. The queue,
        // the flag and the pump are used only on the service's thread and need no lock.
        auto queue = std::make_shared<std::deque<std::pair<bool, std::vector<std::uint8_t>>>>();
        auto writing = std::make_shared<bool>(false);
        // The function refers to itself weakly: a strong pointer would make it own itself, and it
        // would never be freed.
        auto pump = std::make_shared<std::function<void()>>();
        *pump = [ws, queue, writing, pump = std::weak_ptr(pump)] {
            if (queue->empty()) {
                *writing = false;
                return;
            }
            *writing = true;
            ws->binary(queue->front().first);
            // The message stays at the front of the queue until its write has ended, as the buffer
            // only points into it. The result is not looked at: after a broken link the remaining
            // writes fail one by one and the queue empties.
            ws->async_write(asio::buffer(queue->front().second),
                            [queue, pump](beast::error_code, std::size_t) {
                                queue->pop_front();
                                if (auto next = pump.lock()) (*next)();
                            });
        };
        {
            // The session is listed already: a stop on the test's thread may look for its closer now.
            std::lock_guard lock(mutex);
            // Callers hold the mutex and may be on the test's thread, so the bytes are posted
            // over. The pump is started only when idle; otherwise the running write carries on
            // with the queue.
            session->write = [this, queue, writing, pump](bool binary, std::vector<std::uint8_t> bytes) {
                asio::post(context, [queue, writing, pump, binary, bytes = std::move(bytes)]() mutable {
                    queue->emplace_back(binary, std::move(bytes));
                    if (!*writing) (*pump)();
                });
            };
            // Closes the socket itself, without a closing handshake. The pending read then fails,
            // and the coroutine goes on to Closed.
            session->close = [this, ws] {
                asio::post(context, [ws] { beast::get_lowest_layer(*ws).close(); });
            };
        }
        for (;;) {
            // A new buffer for each message, so nothing of the last one is left in it.
            beast::flat_buffer incoming;
            co_await ws->async_read(incoming, asio::redirect_error(asio::use_awaitable, error));
            if (error) break;
            const auto data = incoming.cdata();
            const auto* begin = static_cast<const std::uint8_t*>(data.data());
            Receive(session, !ws->got_text(), std::vector<std::uint8_t>(begin, begin + data.size()));
        }
        Closed(session);
        {
            // Someone may still hold the session. Emptying the functions releases the stream and
            // the queue they captured.
            std::lock_guard lock(mutex);
            session->write = {};
            session->close = {};
        }
        *pump = {};
    }

    // Differs from the WebSocket transport in that there is no handshake and so no cookie: a
    // session here is always a player's.
    asio::awaitable<void> ServeTcp(tcp::socket raw) {
        auto socket = std::make_shared<tcp::socket>(std::move(raw));
        auto session = Open();
        auto queue = std::make_shared<std::deque<std::vector<std::uint8_t>>>();
        auto writing = std::make_shared<bool>(false);
        auto pump = std::make_shared<std::function<void()>>();
        *pump = [socket, queue, writing, pump = std::weak_ptr(pump)] {
            if (queue->empty()) {
                *writing = false;
                return;
            }
            *writing = true;
            // Frames go out one after another, since two writes under way at once could mix their
            // bytes on the stream.
            asio::async_write(*socket, asio::buffer(queue->front()),
                              [queue, pump](boost::system::error_code, std::size_t) {
                                  queue->pop_front();
                                  if (auto next = pump.lock()) (*next)();
                              });
        };
        {
            std::lock_guard lock(mutex);
            session->write = [this, queue, writing, pump](bool binary, std::vector<std::uint8_t> bytes) {
                // The frame carries the text or binary mark in itself, so this queue needs no flag
                // beside the bytes.
                auto frame = TCPSocket::Frame(binary, bytes);
                asio::post(context, [queue, writing, pump, frame = std::move(frame)]() mutable {
                    queue->push_back(std::move(frame));
                    if (!*writing) (*pump)();
                });
            };
            // The errors are ignored because the other end may have closed first. Either way the
            // pending read ends, and with it the loop below.
            session->close = [this, socket] {
                asio::post(context, [socket] {
                    boost::system::error_code ignored;
                    socket->shutdown(tcp::socket::shutdown_both, ignored);
                    socket->close(ignored);
                });
            };
        }
        // Lives outside the loop because a read may end in the middle of a frame, or bring
        // several; what is incomplete has to wait for the next read.
        TCPFrameReader reader;
        std::vector<std::uint8_t> buffer(16384);
        for (;;) {
            boost::system::error_code error;
            const std::size_t got = co_await socket->async_read_some(
                asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, error));
            if (error) break;
            // A false result means the stream cannot be followed any further, and the connection
            // is ended like one that broke.
            if (!reader.ReadMessage(std::span(buffer.data(), got), [&](SocketMessage message) {
                    Receive(session, message.Opcode == SocketMessage::kBinary, std::move(message.Bytes));
                }))
                break;
        }
        Closed(session);
        {
            std::lock_guard lock(mutex);
            session->write = {};
            session->close = {};
        }
        *pump = {};
    }

    // The constructor calls this before the thread runs, and Listen calls it on the thread, so the
    // acceptor is never used from two sides at once.
    void StartAcceptor() {
        acceptor = std::make_unique<tcp::acceptor>(context);
        const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
        acceptor->open(endpoint.protocol());
        // Must come before bind. It allows the same port again while connections from before
        // StopListening still linger in the system.
        acceptor->set_option(tcp::acceptor::reuse_address(true));
        acceptor->bind(endpoint);
        acceptor->listen();
        // When port 0 was asked for, this is where the real one becomes known.
        port = acceptor->local_endpoint().port();
        asio::co_spawn(context, Accept(), asio::detached);
    }

    /// Runs `task` on the service's thread and waits for it.
    void RunOnThread(std::function<void()> task) {
        // Captured by reference, which holds because this call waits until the task has run. It
        // must not be called from the service's own thread, nor with the mutex held: a handler
        // ahead of the task may be waiting for that lock.
        std::promise<void> done;
        asio::post(context, [&] {
            task();
            done.set_value();
        });
        done.get_future().wait();
    }
};

// Restore comes before the acceptor, so no client meets a service that has not read its accounts.
// The acceptor listens before the thread starts, so the port is known on return and early
// connections wait in the system's queue.
TestService::TestService(Options options, int port) : _impl(std::make_unique<Impl>()) {
    _impl->options = std::move(options);
    _impl->Restore();
    _impl->port = port;
    // Has to exist before run() is called on the thread.
    _impl->work.emplace(_impl->context.get_executor());
    _impl->StartAcceptor();
    _port = _impl->port;
    _impl->thread = std::thread([this] { _impl->context.run(); });
}

// The closers are posted first and the acceptor's close after them, so once RunOnThread returns
// the sockets are closed. Only then is the context stopped and the thread joined, after which
// nothing else touches the state.
TestService::~TestService() {
    DropAll();
    _impl->RunOnThread([this] {
        boost::system::error_code ignored;
        if (_impl->acceptor) _impl->acceptor->close(ignored);
    });
    _impl->work.reset();
    _impl->context.stop();
    _impl->thread.join();
    std::lock_guard lock(_impl->mutex);
    // stop() may leave coroutines that had not reached Closed, so their sessions are still listed.
    // What their write functions hold is released here, while the context still exists.
    for (auto& session : _impl->sessions) session->write = {};
    _impl->sessions.clear();
}

// The path at the end is what LastPath reports for a client that used this address.
std::string TestService::Url() const {
    return "ws://127.0.0.1:" + std::to_string(_port) + "/vmark";
}

// With none set, Launch treats each world as running and answers at once. The launcher is called
// on the service's thread with the lock held.
void TestService::SetLauncher(Launcher launcher) {
    std::lock_guard lock(_impl->mutex);
    _impl->launcher = std::move(launcher);
}

// An entry under the same key is replaced. Nothing is pushed: clients get it when they next ask
// for news.
void TestService::AddNews(std::int64_t key, std::string info) {
    std::lock_guard lock(_impl->mutex);
    _impl->news[key] = std::move(info);
}

// A copy, so the caller can go through it while the service goes on receiving.
std::vector<Json> TestService::Received() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->received;
}

// One entry for each message, in order; "?" stands in the place of one without a textual action,
// so positions match Received().
std::vector<std::string> TestService::ReceivedActions() const {
    std::vector<std::string> actions;
    for (const Json& message : Received())
        actions.push_back(message.contains("Action") && message["Action"].is_string()
                              ? message["Action"].get<std::string>()
                              : "?");
    return actions;
}

// Counts from the start of the service, not from this call: to wait for a second ping, ask for 2.
// Handling runs under the same lock as the recording, so once the action is seen, its effects are
// in place unless it is ignored or held.
bool TestService::WaitForAction(std::string_view action, std::size_t count,
                                std::chrono::milliseconds limit) const {
    return vm::test::WaitFor(
        [&] {
            const auto actions = ReceivedActions();
            return static_cast<std::size_t>(std::count(actions.begin(), actions.end(), action)) >= count;
        },
        limit, std::chrono::milliseconds(2));
}

// The last upgrade request read, even if its handshake then failed. Stays empty on the TCP
// transport, which has no path.
std::string TestService::LastPath() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->lastPath;
}

std::string TestService::LastCookie() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->lastCookie;
}

// Links of world servers count as well as those of players.
std::size_t TestService::OpenSessions() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->sessions.size();
}

std::size_t TestService::SessionsEverOpened() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->sessionsEver;
}

// The text goes out unchecked, so a test can send what no answer would contain. World servers get
// it too, and sealed links get it encrypted.
void TestService::SendRaw(const std::string& text) {
    std::lock_guard lock(_impl->mutex);
    for (auto& session : _impl->sessions) _impl->Send(*session, text, "String");
}

// Lasts for the life of the service, as nothing takes an action off the list. The requests still
// show in Received().
void TestService::Ignore(Actions action) {
    std::lock_guard lock(_impl->mutex);
    _impl->ignored.insert(action);
}

// Holds back the request itself, not just its answer: nothing it asks for happens until
// ReleaseHeld.
void TestService::HoldAnswers(Actions action) {
    std::lock_guard lock(_impl->mutex);
    _impl->held.insert(action);
}

void TestService::ReleaseHeld() {
    // Answered on the service's own thread, as every answer is.
    asio::post(_impl->context, [impl = _impl.get()] {
        std::lock_guard lock(impl->mutex);
        // Cleared first, or Handle would put the same messages aside again.
        impl->held.clear();
        // Taken out of the member before the loop, so that the list being walked is not one Handle
        // can add to.
        auto messages = std::move(impl->heldMessages);
        impl->heldMessages.clear();
        for (auto& [weak, message] : messages) {
            auto session = weak.lock();
            if (!session) continue;
            try {
                // In order of arrival, and not entered into `received` a second time. ReleaseHeld
                // does not wait for this, so the answers may come after it has returned.
                impl->Handle(*session, message);
            } catch (const online_json::ReadError&) {
            }
        }
    });
}

void TestService::DropAll() {
    // Collected under the lock and called without it. Each only posts the close, so sessions may
    // still be open when this returns. One whose transport has not set its closer yet is passed
    // over.
    std::vector<std::function<void()>> closers;
    {
        std::lock_guard lock(_impl->mutex);
        for (auto& session : _impl->sessions)
            if (session->close) closers.push_back(session->close);
    }
    for (auto& close : closers) close();
}

// Returns once the port is closed. Sessions already open go on as before.
void TestService::StopListening() {
    _impl->RunOnThread([this] {
        boost::system::error_code ignored;
        if (_impl->acceptor) _impl->acceptor->close(ignored);
    });
}

// Comes back on the port used before. Call it only after StopListening, since it makes a new
// acceptor on that same port.
void TestService::Listen() {
    _impl->RunOnThread([this] { _impl->StartAcceptor(); });
}

// When several accounts share the name, the first in the order of their keys.
std::optional<std::string> TestService::PublicKeyOf(const std::string& name) const {
    std::lock_guard lock(_impl->mutex);
    for (const auto& [key, account] : _impl->accounts)
        if (account.name == name) return key;
    return std::nullopt;
}

// Meant for the launcher, which gets the save only for the length of its call. Files already there
// are replaced.
bool TestService::SharedSave::WriteUnder(const std::filesystem::path& saveRoot) const {
    std::error_code ec;
    std::filesystem::create_directories(saveRoot / folder, ec);
    // A failure does not stop the loop, so as many files as possible are written; the result is
    // true only if the folder and each file worked.
    bool written = !ec;
    for (const auto& [name, bytes] : files) {
        std::ofstream out(saveRoot / folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        written = written && out.good();
    }
    return written;
}

// The header in it is the one Register rewrote, not the one uploaded. Empty for an unknown world
// and for one that was not shared.
std::map<std::string, std::vector<std::uint8_t>> TestService::SharedFiles(std::int32_t worldId) const {
    std::lock_guard lock(_impl->mutex);
    const auto it = _impl->worlds.find(worldId);
    return it == _impl->worlds.end() ? std::map<std::string, std::vector<std::uint8_t>>{} : it->second.files;
}

int TestService::RefusedUploads() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->refusedUploads;
}

// Only sends the order: the world counts as running until the server reports Shutdown. False when
// the world is unknown, has no server, or its server has no open link.
bool TestService::KillServer(std::int32_t worldId) {
    std::lock_guard lock(_impl->mutex);
    const auto it = _impl->worlds.find(worldId);
    if (it == _impl->worlds.end() || it->second.serverUuid.empty()) return false;
    for (const auto& session : _impl->sessions)
        if (session->open && session->serverUuid == it->second.serverUuid) {
            _impl->Answer(*session, Actions::KillServer);
            return true;
        }
    return false;
}

std::vector<Json> TestService::ServerMessages() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->serverMessages;
}

// An entry is one lot with one price: 16 torches cost 20 together. BuyProduct matches id, variant
// and count, so two entries alike in these would leave the second out of reach.
std::vector<ShopItemData> TestService::Economy::DefaultStock() {
    // Id, variant, count, price, top seller.
    return {
        {ItemId::Torch, 0, 16, 20, true},
        {ItemId::Bread, 0, 8, 30, false},
        {ItemId::Apple, 0, 8, 25, false},
        {ItemId::Golden_Apple, 0, 1, 120, true},
        {ItemId::Wooden_Sword, 0, 1, 15, false},
        {ItemId::Iron_Sword, 0, 1, 90, true},
        {ItemId::Bow, 0, 1, 80, false},
        {ItemId::Arrow, 0, 32, 40, false},
        {ItemId::Iron_Chestplate, 0, 1, 150, false},
        {ItemId::Diamon_Pickaxe, 0, 1, 300, true},
        {ItemId::Glass, 0, 32, 35, false},
        {ItemId::Bricks, 0, 32, 45, false},
        {ItemId::Diamond, 0, 4, 200, false},
    };
}

// Nothing for an unknown player, which is not the same as a balance of 0. The balance is given as
// stored, without the clamp clients see.
std::optional<std::int32_t> TestService::CoinsOf(const std::string& name) const {
    std::lock_guard lock(_impl->mutex);
    const Account* account = _impl->AccountNamed(name);
    return account ? std::optional(account->coins) : std::nullopt;
}

// The first may be a key or a nick name, but `other` must be a public key, as friends are stored
// by it. The status is the one on the first player's side.
std::optional<FriendStatus> TestService::FriendOf(const std::string& name, const std::string& other) const {
    std::lock_guard lock(_impl->mutex);
    const Account* account = _impl->AccountNamed(name);
    if (!account) return std::nullopt;
    const auto it = account->friends.find(other);
    return it == account->friends.end() ? std::nullopt : std::optional(it->second);
}

// Replaces the balance. Keep is called here because no message comes that would save the change.
void TestService::SetCoins(const std::string& name, std::int32_t coins) {
    std::lock_guard lock(_impl->mutex);
    if (Account* account = _impl->AccountNamed(name)) account->coins = coins;
    _impl->Keep();
}

// In the order of the text, not the number: "Girl1" comes before "Man1", and "Man10" before
// "Man2".
std::vector<std::string> TestService::SkinsOf(const std::string& name) const {
    std::lock_guard lock(_impl->mutex);
    const Account* account = _impl->AccountNamed(name);
    return account ? std::vector<std::string>(account->skins.begin(), account->skins.end())
                   : std::vector<std::string>{};
}

// Counted from now; 0 or less makes the reward claimable at once. The day of the cycle stays as it
// is.
void TestService::SetDailyRewardWait(const std::string& name, std::int64_t seconds) {
    std::lock_guard lock(_impl->mutex);
    if (Account* account = _impl->AccountNamed(name))
        account->nextDaily = Wall::now() + std::chrono::seconds(seconds);
    _impl->Keep();
}

// Give a new version along with new goods: a client that already holds the version named gets no
// list from GetAvailableItems.
void TestService::SetStock(std::vector<ShopItemData> stock, std::int32_t version) {
    std::lock_guard lock(_impl->mutex);
    _impl->options.economy.stock = std::move(stock);
    _impl->options.economy.stockVersion = version;
}

// Changes the pay for a watched video as well, since ServeShop credits this data's RewardCost.
void TestService::SetAdvertising(const AdvertisingData& advertising) {
    std::lock_guard lock(_impl->mutex);
    _impl->advertising = advertising;
}

// Counted over all accounts together.
int TestService::VideoRewardsCredited() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->videoRewards;
}

void TestService::SetPromos(std::vector<ClientPromoData> promos) {
    std::lock_guard lock(_impl->mutex);
    _impl->promos = std::move(promos);
}

// The stored record, without the live status and player count that Listed adds for clients.
std::optional<InitWorldData> TestService::World(std::int32_t worldId) const {
    std::lock_guard lock(_impl->mutex);
    const auto it = _impl->worlds.find(worldId);
    if (it == _impl->worlds.end()) return std::nullopt;
    return it->second.record;
}

}  // namespace vm::test
