#pragma once

#include "core/config/Constants.h"
#include "engine/base/Event.h"
#include "net/multiplayer/NetRoot.h"
#include "online/ServiceJson.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vm {

class ISocketBase;

/// The pass phrase both ends of the service link seal their blocks with, unless configured otherwise.
inline constexpr std::string_view kDefaultServicePassPhrase = Constants::DigestNameSalt;

/// One end of the link to the online service, the base of the player's client and the world server's
/// link. It owns one socket adapter at a time (WebSocket, raw TCP or console pipe, chosen by Init),
/// writes each message as JSON text or seals it into a binary block, reads each received frame back
/// into a message and hands it on by its action, reports error answers, and keeps the link alive: a
/// ping every 30 s, a fresh adapter after 35 s of silence, another attempt 5 s after every close.
///
/// Threads: the adapter reports open and close on the "hi" worker and messages on the main thread;
/// everything that follows runs on the main thread (Update drives the timers there, once a frame).
/// Connect runs on the "lo" worker. The adapter is replaced under a lock, so a send on the main thread
/// and a reconnect on a worker each see a whole adapter.
class JavaAdapter {
  public:
    static constexpr float Timeout = 35.0f;  // seconds of silence after which the link counts as dead
    static constexpr float DELAY = 30.0f;    // seconds between pings, and between silence checks
    static constexpr float RetryDelay = 5.0f;

    JavaAdapter();
    virtual ~JavaAdapter();
    JavaAdapter(const JavaAdapter&) = delete;
    JavaAdapter& operator=(const JavaAdapter&) = delete;

    /// A WebSocket ("ws://...") or, with `pipe`, the console pipe; the pipe always sends plain text.
    void Init(const std::string& url, bool pipe, EncryptionMode encryptionMode);
    /// A world server's link: the WebSocket sends the instance id and game ports as cookies. Always
    /// plain text.
    void Init(const std::string& url, const std::vector<int>& ports, const std::string& uuid, bool pipe,
              EncryptionMode encryptionMode);
    /// The raw TCP stream to an IP address and port.
    void Init(const std::string& ip, int port, EncryptionMode encryptionMode);
    void SetPassPhrase(std::string pass) { _passPhrase = std::move(pass); }

    /// Opens the adapter; blocks over raw TCP, so callers use the "lo" worker.
    virtual void Connect();
    /// Closes without a report: no Disconected and no new attempt follow.
    void Close();
    /// Queues Connect on the "lo" worker.
    void ConnectOnWorker();
    /// Connects (on the "lo" worker, or at once on the main thread) as soon as the worker service
    /// runs, so that the link's reports are not lost before the first scene starts it.
    void ConnectWhenRunning(bool onWorker);

    /// Once a frame on the main thread, with the engine time in seconds: the ping, the silence check
    /// and the retry after a close.
    void Update(float now);

    bool IsConnected() const;
    bool IsConnecting() const { return _isConnecting.load(); }
    /// Set by the client when the service accepted the player; never reset.
    bool IsAuthorized() const { return _isAuthorized; }
    EncryptionMode FrameMode() const { return _encryptionMode; }

    /// A message of the envelope alone, and a message with a record.
    void SendMessage(const BaseData& head);
    template <class Record>
    void SendMessage(Actions action, const Record& record) {
        SendJson(Record::kTypeName, SerializerToString(action, record));
    }
    /// A message already written as text: plain, it is the frame; sealed, it travels as a JSON string.
    void SendText(const std::string& text);
    /// Raw bytes: plain, one binary frame; sealed, a JSON string of their Base64 text.
    void SendBytes(std::span<const std::uint8_t> bytes);

    engine::Event<> OnConnect;
    /// Every answer that carries an error other than None; main thread.
    engine::Event<const BaseData&> OnError;
    engine::Event<> Disconected;

  protected:
    virtual void HandleSocketOpened() {}
    virtual void HandleBinaryMessage(const std::vector<std::uint8_t>&) {}
    /// A success answer, by its action; the message is the whole JSON object. Throwing
    /// online_json::ReadError drops the message with a log line.
    virtual void HandleAction(Actions action, const online_json::Json& message) = 0;

    /// A received message as the record `T`; throws online_json::ReadError when it does not read so.
    template <class T>
    T Cast(const online_json::Json& obj) const {
        if constexpr (std::is_same_v<T, BaseData>)
            return online_json::ReadHead(obj);
        else
            return online_json::Read<T>(obj);
    }
    /// Seals a message's text into the block of one binary frame.
    virtual bool Encrypt(std::string_view typeName, const std::string& inData, std::string_view pass,
                         std::vector<std::uint8_t>& outData);
    /// The message in a sealed block, or none when it does not open or read.
    virtual std::optional<online_json::Json> TryDecrypt(std::span<const std::uint8_t> data);
    /// The JSON text of a message: the envelope alone, or the envelope with a record.
    std::string SerializerToString(const BaseData& head) const { return online_json::Write(head); }
    template <class Record>
    std::string SerializerToString(Actions action, const Record& record) const {
        return online_json::Write(action, record);
    }
    /// The JSON value of a received text; none when it is not JSON.
    virtual std::optional<online_json::Json> DeserializerFromString(std::string_view text) const;
    /// A message's JSON text as the bytes of a block's payload, and back.
    static std::vector<std::uint8_t> Serializer(const std::string& obj);
    std::optional<online_json::Json> Deserializer(std::span<const std::uint8_t> bytes) const;

    bool _isAuthorized = false;

  private:
    struct Token;
    struct Bound;

    /// Makes `adapter` the current one and binds its text, binary, open and close events (not its
    /// error event).
    void Subscribe(std::shared_ptr<ISocketBase> adapter);
    /// Unbinds from the current adapter and hands it back; none is current until the next Subscribe.
    std::shared_ptr<ISocketBase> Unsubscribe();
    /// Closes an adapter already unbound, so that its close reaches nobody.
    static void CloseUnbound(const std::shared_ptr<ISocketBase>& adapter);
    /// A new adapter: raw TCP for `pureSocket`, else the pipe or the WebSocket, with the server's ports
    /// and instance id for `ext`.
    std::shared_ptr<ISocketBase> SocketSelector(bool ext, bool pureSocket) const;
    std::shared_ptr<ISocketBase> Adapter() const;
    /// The adapter when it is open; null, with a log line, while it reconnects or is closed.
    std::shared_ptr<ISocketBase> OpenAdapter() const;
    void Reconnect();
    void SendJson(std::string_view typeName, const std::string& json);
    void SendFrame(std::string_view typeName, const std::string& json);
    void OnTextMessageRecieved(const std::string& text);
    void OnBinaryMessageRecieved(const std::vector<std::uint8_t>& bytes);
    void OnSocketOpened();
    void OnSocketClosed();
    /// The retry after a close: waits RetryDelay, then connects on the "lo" worker unless connected by
    /// then. Runs on the network root, which outlasts scene changes.
    engine::Routine ConnectCoroutine();
    void RetryConnect();
    void ProcessMessage(const online_json::Json& message);
    /// Runs `task` on a queue if this adapter still lives by then.
    void Queue(std::function<void()> task, int priority);

    std::string _url;
    std::vector<int> _ports;
    std::string _uuid;
    std::string _ip;
    int _port = 0;
    bool _isPipe = false;
    bool _isPureSocket = false;
    EncryptionMode _encryptionMode = EncryptionMode::None;
    std::string _passPhrase{kDefaultServicePassPhrase};

    mutable std::mutex _adapterMutex;
    std::unique_ptr<Bound> _bound;
    std::shared_ptr<Token> _token;
    std::atomic<bool> _isConnecting{false};

    // Main thread only.
    float _now = 0;
    float LastMessageReceivedTime = 0;
    // The ping routine and the silence check, by the time of their next turn; none when stopped.
    std::optional<float> _pingTask;
    std::optional<float> _checkTask;
    std::optional<float> _retryAt;
    std::optional<bool> _pendingConnect;  // on the worker?
};

}  // namespace vm
