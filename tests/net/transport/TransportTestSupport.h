#pragma once

#include "engine/base/Log.h"
#include "net/transport/SocketProviders.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vm::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

/// The log lines written while it lives, from any thread.
class LogCapture {
  public:
    LogCapture() {
        engine::SetLogSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(_mutex);
            _lines.emplace_back(line);
        });
    }
    ~LogCapture() { engine::SetLogSink(nullptr); }

    int Count(std::string_view part) const {
        std::lock_guard lock(_mutex);
        return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    bool Has(std::string_view part) const { return Count(part) > 0; }
    std::string All() const {
        std::lock_guard lock(_mutex);
        std::string all;
        for (const std::string& line : _lines) all += line + "\n";
        return all;
    }

  private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

/// Everything a server raised, in order. Raised on the polling thread only.
struct ServerRecord {
    explicit ServerRecord(ISocketServer& server) {
        subscriptions.push_back(server.ServerStarted.Subscribe([this] { history.push_back("started"); }));
        subscriptions.push_back(server.ServerStopped.Subscribe([this] { history.push_back("stopped"); }));
        subscriptions.push_back(server.ClientConnected.Subscribe([this](ConnectionId id) {
            connected.push_back(id);
            history.push_back("connected " + std::to_string(id));
        }));
        subscriptions.push_back(server.ClientDisconnected.Subscribe([this](ConnectionId id) {
            disconnected.push_back(id);
            history.push_back("disconnected " + std::to_string(id));
        }));
        subscriptions.push_back(server.MessageReceived.Subscribe(
            [this](ConnectionId id, const Bytes& data) { messages.emplace_back(id, data); }));
    }

    std::vector<std::string> history;
    std::vector<ConnectionId> connected;
    std::vector<ConnectionId> disconnected;
    std::vector<std::pair<ConnectionId, Bytes>> messages;
    std::deque<engine::Connection> subscriptions;
};

struct ClientRecord {
    explicit ClientRecord(ISocketClient& client) {
        subscriptions.push_back(
            client.ClientConnected.Subscribe([this](ConnectionId id) { connected.push_back(id); }));
        subscriptions.push_back(client.ClientDisconnected.Subscribe(
            [this](ClientDisconnectReason reason) { reasons.push_back(reason); }));
        subscriptions.push_back(
            client.MessageReceived.Subscribe([this](const Bytes& data) { messages.push_back(data); }));
    }

    std::vector<ConnectionId> connected;
    std::vector<ClientDisconnectReason> reasons;
    std::vector<Bytes> messages;
    std::deque<engine::Connection> subscriptions;
};

/// Polls the providers until the condition holds (false if it never does within the limit).
template <class Condition, class... Providers>
bool PollUntil(Condition condition, Providers&... providers) {
    return WaitFor([&] {
        (providers.Poll(), ...);
        return condition();
    });
}

/// Polls the providers until a window the code under test keeps by its own clock (a connect attempt's
/// time-out, a reconnect window) has passed, for checks that nothing more comes of it. What is waited
/// on is that deadline of the code's; a check that nothing more arrives of a message waits on a later
/// message instead.
template <class... Providers>
void PollThroughWindow(std::chrono::milliseconds window, Providers&... providers) {
    const auto end = std::chrono::steady_clock::now() + window;
    WaitFor(
        [&] {
            (providers.Poll(), ...);
            return std::chrono::steady_clock::now() >= end;
        },
        window + std::chrono::seconds(20), std::chrono::milliseconds(2));
}

/// Rounds of a fresh client that sends a few messages and leaves at once: the server must hear every one
/// before that client's farewell. A server forgets what it holds undelivered from a peer that has left.
template <class MakeClient, class Server, class Record>
void ExpectLastWordsBeforeEachFarewell(Server& server, Record& served, const char* ip,
                                       MakeClient makeClient) {
    constexpr int kRounds = 30;
    constexpr int kLastWords = 3;
    for (int round = 0; round < kRounds; ++round) {
        auto made = makeClient();
        auto& client = *made;
        client.Connect(ip, server.LocalPort());
        ASSERT_TRUE(PollUntil(
            [&] {
                return served.connected.size() == static_cast<std::size_t>(round + 1) && client.Connected();
            },
            server, client));
        const ConnectionId id = served.connected.back();
        for (int i = 0; i < kLastWords; ++i) client.SendMessage(Text("last words"));
        client.Disconnect();
        ASSERT_TRUE(PollUntil(
            [&] { return served.disconnected.size() == static_cast<std::size_t>(round + 1); }, server));
        const auto heard = std::count_if(served.messages.begin(), served.messages.end(),
                                         [&](const auto& message) { return message.first == id; });
        ASSERT_EQ(heard, kLastWords) << "round " << round;
    }
}

}  // namespace vm::test
