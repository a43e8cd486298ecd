#pragma once

#include "net/multiplayer/NetRoot.h"
#include "online/ServiceJson.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vm::test {

/// A small online service of our own for the tests: it listens on a free loopback port, over a
/// WebSocket (path "/vmark") or the raw TCP stream, speaks the game's messages in plain text or sealed
/// blocks, and keeps its accounts, worlds, access lists, friends and news in memory (and what a player
/// owns in a folder of its own, when given one). It checks what a
/// real service would: a key pair it issued, the owner's right to change a world's access list.
/// A world's server is started by the launcher, given an instance id and three free loopback ports:
/// once that server's link reports it started, the service orders it to create or load the world and,
/// when it reports ready, tells the waiting players where it is. Without a launcher the service
/// answers at once with a made-up address. All its work runs on one thread of its own; the accessors
/// may be called from any thread.
class TestService {
  public:
    enum class Transport { WebSocket, Tcp };

    /// What the service sells and gives, and for how much. Every new account starts with
    /// `startingCoins`; the daily reward pays `dailyRewards[(day - 1) % size]` once every
    /// `dailyPeriodSeconds`; skin i of either gender (but the free skin 0) costs `skinBasePrice` times
    /// (i + 1), up to `skinsPerGender`; the item shop sells `stock` at `stockVersion`; a blueprint
    /// costs its price in `blueprintPrices` (unknown ids cannot be bought) and an instant build
    /// `instantBuildPrice`.
    struct Economy {
        std::int32_t startingCoins = 500;
        std::vector<std::int32_t> dailyRewards{50, 75, 100, 150, 250};
        std::int64_t dailyPeriodSeconds = 86400;
        /// How long a new account waits for its first daily reward.
        std::int64_t firstDailyWaitSeconds = 0;
        std::int32_t skinsPerGender = 11;
        std::int32_t skinBasePrice = 50;
        std::int32_t stockVersion = 1;
        std::vector<ShopItemData> stock = DefaultStock();
        std::map<std::string, std::int32_t> blueprintPrices;
        std::int32_t instantBuildPrice = 20;

        static std::vector<ShopItemData> DefaultStock();
    };

    struct Options {
        Transport transport = Transport::WebSocket;
        EncryptionMode encryption = EncryptionMode::None;
        std::string passPhrase;
        bool answerPings = true;
        Economy economy = {};
        /// A client that signs in with an older version (as "2.3") may not play in a world: its version
        /// check and its requests to create or load one are refused with OldVersion. Empty: any.
        std::string oldestClientVersion;
        /// How many players a running world takes; a player asking to load a full one is refused.
        std::int32_t playersPerWorld = 10;
        /// An account signed in on a second device is signed out on the first, which is told so.
        bool oneDevicePerAccount = false;
        /// Where the service keeps what it knows across restarts: accounts with their coins, bought
        /// skins and daily rewards, friends, and the worlds with their access lists and shared files.
        /// Each change is on disk before the next request is read, so a kill loses at most the change
        /// in progress. Empty: all of it lives in memory and goes with the service.
        std::filesystem::path dataFolder;
    };

    /// The files a shared world's server starts with: the world's folder name under the server's save
    /// root ("NAME$ID") and, by file name, the bytes uploaded into it.
    struct SharedSave {
        std::string folder;
        std::map<std::string, std::vector<std::uint8_t>> files;

        /// Writes the files into their folder under a server's save root; false when one could not be.
        bool WriteUnder(const std::filesystem::path& saveRoot) const;
    };
    /// Starts a world's server for the instance id and ports (called on the service's thread), with
    /// the save of a shared world to put in place first (null for a world the server makes or has
    /// already saved); false when it cannot.
    using Launcher =
        std::function<bool(const std::string& uuid, const std::vector<int>& ports, const SharedSave* save)>;

    /// Listens on a free loopback port, or on `port` when it is given.
    explicit TestService(Options options, int port = 0);
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    int Port() const { return _port; }
    /// "ws://127.0.0.1:PORT/vmark".
    std::string Url() const;

    void SetLauncher(Launcher launcher);
    /// News the service gives out: a key and its text; the newest key wins.
    void AddNews(std::int64_t key, std::string info);

    /// Every message received so far, in order, as JSON objects.
    std::vector<online_json::Json> Received() const;
    /// The actions received so far, by name.
    std::vector<std::string> ReceivedActions() const;
    /// Waits until a message with the action has arrived (at most `limit`).
    bool WaitForAction(std::string_view action, std::size_t count = 1,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    /// The request path and cookie header of the last WebSocket handshake.
    std::string LastPath() const;
    std::string LastCookie() const;
    std::size_t OpenSessions() const;
    std::size_t SessionsEverOpened() const;

    /// Sends a text as it stands (sealed when the service seals) to every open connection.
    void SendRaw(const std::string& text);
    /// Leaves every later request of this action unanswered.
    void Ignore(Actions action);
    /// Keeps later requests of this action until ReleaseHeld, which answers them in order.
    void HoldAnswers(Actions action);
    void ReleaseHeld();
    /// Ends every open connection from the service's side.
    void DropAll();
    /// Stops listening (a new connect is refused) or listens again on the same port.
    void StopListening();
    void Listen();

    /// What the service knows of a player, by nick name.
    std::optional<std::string> PublicKeyOf(const std::string& name) const;
    std::optional<InitWorldData> World(std::int32_t worldId) const;
    /// A player's coins by public key or nick name (none for an unknown player), and a change of them.
    std::optional<std::int32_t> CoinsOf(const std::string& name) const;
    void SetCoins(const std::string& name, std::int32_t coins);
    /// The relation the player named `name` has to the player with the key `other`, as kept here.
    std::optional<FriendStatus> FriendOf(const std::string& name, const std::string& other) const;
    /// The skins a player bought, as "Man2" or "Girl3".
    std::vector<std::string> SkinsOf(const std::string& name) const;
    /// Seconds until the player's next daily reward (0: it can be claimed), and a change of them.
    void SetDailyRewardWait(const std::string& name, std::int64_t seconds);
    /// Replaces the item shop's stock and its version.
    void SetStock(std::vector<ShopItemData> stock, std::int32_t version);

    /// The files a player shared into a world, by file name; none for a world nobody shared.
    std::map<std::string, std::vector<std::uint8_t>> SharedFiles(std::int32_t worldId) const;
    /// Upload frames the service turned away: unreadable, of no share the sender opened, or unsigned.
    int RefusedUploads() const;

    /// Orders the server of a running world to shut down; false when none runs it.
    bool KillServer(std::int32_t worldId);
    /// Every message the world servers sent, in order.
    std::vector<online_json::Json> ServerMessages() const;

    /// The advertising settings the service gives out: by default network A with every kind on and
    /// 20 coins a watched video.
    void SetAdvertising(const AdvertisingData& advertising);
    /// How many watched videos the service has credited.
    int VideoRewardsCredited() const;
    /// The promotions the service gives out (none by default).
    void SetPromos(std::vector<ClientPromoData> promos);

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
    int _port = 0;
};

}  // namespace vm::test
