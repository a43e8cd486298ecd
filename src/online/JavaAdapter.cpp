/*
 * Carries messages between the game and the online service over one replaceable socket adapter.
 * Outgoing messages are turned into JSON text and leave as a plain text frame or a sealed binary
 * one; incoming frames are parsed or opened, checked for an error, and passed to the derived class
 * by action. Socket reports and reconnects travel through ThreadProcessor queues, guarded by a
 * shared token, while Update runs the ping, silence and retry timers. An Init overload has to
 * choose the adapter before a connect can do anything.
 */
#include "online/JavaAdapter.h"

#include "core/services/LoadingScreen.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "engine/scene/Routine.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "online/Encryption.h"
#include "online/socket/PipeSocketBase.h"
#include "online/socket/SocketBase.h"
#include "online/socket/TCPSocketBase.h"

#include <openssl/evp.h>

namespace vm {

/// Lets queued work find out whether its adapter still lives, and keeps the adapter alive (its
/// destructor waits) while a worker runs work for it.
struct JavaAdapter::Token {
    // Held for the whole run of a queued task, so tasks of one adapter also run one at a time,
    // even from different queues.
    std::mutex mutex;
    bool dead = false;
};

/// The current socket adapter and the connection's subscriptions to it.
struct JavaAdapter::Bound {
    // Declared before the hooks so that it is destroyed after them: the subscriptions end while
    // the events they belong to still exist.
    std::shared_ptr<ISocketBase> adapter;
    std::vector<engine::Connection> hooks;
};

// Starts with an empty Bound, and Unsubscribe leaves an empty one behind, so "no adapter" is a
// null adapter inside it.
JavaAdapter::JavaAdapter() : _bound(std::make_unique<Bound>()), _token(std::make_shared<Token>()) {}

// Taking the lock waits for a running task, and the flag stops those still queued, so no late
// Reconnect can bind a new adapter after Close. The mutex is not recursive: destroying the link
// from inside one of its own queued tasks, such as an OnConnect handler, would deadlock.
JavaAdapter::~JavaAdapter() {
    {
        std::lock_guard lock(_token->mutex);
        _token->dead = true;
    }
    Close();
}

// The task may capture a bare `this`, since it runs only after the token proved the adapter alive.
// Holding the token weakly lets a waiting task outlive the adapter without effect.
void JavaAdapter::Queue(std::function<void()> task, int priority) {
    ThreadProcessor::Instance().AddTask(
        [token = std::weak_ptr<Token>(_token), task = std::move(task)] {
            const auto alive = token.lock();
            if (!alive) return;
            std::lock_guard lock(alive->mutex);
            if (!alive->dead) task();
        },
        static_cast<Priority>(priority));
}

// The order decides: raw TCP wins over the pipe, and the pipe over either WebSocket form.
std::shared_ptr<ISocketBase> JavaAdapter::SocketSelector(bool ext, bool pureSocket) const {
    if (pureSocket) return std::make_shared<TCPSocketBase>(_ip, _port);
    if (_isPipe) return std::make_shared<PipeSocketBase>();
    if (ext) return std::make_shared<SocketBase>(_url, _ports, _uuid);
    return std::make_shared<SocketBase>(_url);
}

// Swaps under the lock but drops the subscriptions after it, which keeps the lock short. The
// result is null when nothing was bound, as at the first Init.
std::shared_ptr<ISocketBase> JavaAdapter::Unsubscribe() {
    std::unique_ptr<Bound> old;
    {
        std::lock_guard lock(_adapterMutex);
        old = std::exchange(_bound, std::make_unique<Bound>());
    }
    old->hooks.clear();
    return std::move(old->adapter);
}

// Needs a non-null adapter, with the old one already unbound. All four events are hooked before
// the adapter becomes visible, so nobody can open it while its reports still go nowhere.
void JavaAdapter::Subscribe(std::shared_ptr<ISocketBase> adapter) {
    auto bound = std::make_unique<Bound>();
    bound->adapter = std::move(adapter);
    ISocketBase& socket = *bound->adapter;
    bound->hooks.push_back(socket.OnTextSocketMessage.Subscribe(
        [this](const std::string& text) { OnTextMessageRecieved(text); }));
    bound->hooks.push_back(socket.OnBinarySocketMessage.Subscribe(
        [this](const std::vector<std::uint8_t>& bytes) { OnBinaryMessageRecieved(bytes); }));
    bound->hooks.push_back(socket.OnSocketOpen.Subscribe([this] { OnSocketOpened(); }));
    bound->hooks.push_back(socket.OnSocketClose.Subscribe([this] { OnSocketClosed(); }));
    std::lock_guard lock(_adapterMutex);
    _bound = std::move(bound);
}

void JavaAdapter::CloseUnbound(const std::shared_ptr<ISocketBase>& adapter) {
    // Unbound first, so its close reaches nobody: no Disconected and no new attempt.
    if (adapter) adapter->CloseConnection();
}

// Hands out a shared copy: the caller's adapter stays alive to the end of its call even if a
// reconnect replaces it meanwhile.
std::shared_ptr<ISocketBase> JavaAdapter::Adapter() const {
    std::lock_guard lock(_adapterMutex);
    return _bound ? _bound->adapter : nullptr;
}

void JavaAdapter::Init(const std::string& url, bool pipe, EncryptionMode encryptionMode) {
    CloseUnbound(Unsubscribe());
    _url = url;
    _isPipe = pipe;
    _isPureSocket = false;
    // Reconnect infers the form of the WebSocket from these two, so leftovers from an earlier Init
    // would bring the cookies back.
    _ports.clear();
    _uuid.clear();
    _encryptionMode = pipe ? EncryptionMode::None : encryptionMode;
    Subscribe(SocketSelector(false, false));
}

void JavaAdapter::Init(const std::string& url, const std::vector<int>& ports, const std::string& uuid,
                       bool pipe, EncryptionMode /*encryptionMode*/) {
    CloseUnbound(Unsubscribe());
    _url = url;
    _ports = ports;
    _uuid = uuid;
    _isPipe = pipe;
    _isPureSocket = false;
    _encryptionMode = EncryptionMode::None;  // a world server's link always speaks plain text
    Subscribe(SocketSelector(true, false));
}

void JavaAdapter::Init(const std::string& ip, int port, EncryptionMode encryptionMode) {
    CloseUnbound(Unsubscribe());
    _isPureSocket = true;
    _ip = ip;
    _port = port;
    _encryptionMode = _isPipe ? EncryptionMode::None : encryptionMode;
    Subscribe(SocketSelector(false, true));
}

bool JavaAdapter::IsConnected() const {
    const auto adapter = Adapter();
    return adapter && adapter->IsConnected();
}

void JavaAdapter::Connect() {
    const auto adapter = Adapter();
    if (!adapter) return;
    // Set before opening, because the open or close report may come from another thread and clear
    // it; set afterwards, it could stay true for good.
    _isConnecting = true;
    adapter->OpenConnection();
}

void JavaAdapter::ConnectOnWorker() {
    Queue([this] { Connect(); }, static_cast<int>(Priority::Low));
}

// The optional's presence means a connect is waiting, its value says where to run it. If the
// service already runs, Update is called at once with the last known time, so the timers see no
// jump.
void JavaAdapter::ConnectWhenRunning(bool onWorker) {
    _pendingConnect = onWorker;
    if (ThreadProcessor::Instance().IsRunning()) Update(_now);
}

// The ping and silence timers may keep turning; both test IsConnected, so without an adapter they
// do nothing but move on.
void JavaAdapter::Close() {
    CloseUnbound(Unsubscribe());
    _isConnecting = false;
    _pendingConnect.reset();
}

void JavaAdapter::Reconnect() {
    if (_isPipe) {
        // Standard input cannot be opened anew, and its silence says nothing of the peer: the same
        // pipe is opened again (its reader still runs) and the server announces itself once more.
        engine::LogWarning("The console pipe has been silent; announcing again");
        Connect();
        return;
    }
    // Close, but for the pending connect, which is the main thread's; Connect sets the flag anew.
    CloseUnbound(Unsubscribe());
    // The stored settings rebuild the same kind of adapter: ports and instance id both present
    // mean the world server's form.
    Subscribe(SocketSelector(!_ports.empty() && !_uuid.empty(), _isPureSocket));
    Connect();
}

void JavaAdapter::Update(float now) {
    _now = now;
    // Comes first so that messages already waiting refresh LastMessageReceivedTime before the
    // silence check below reads it.
    if (const auto adapter = Adapter()) adapter->DeliverPending();
    if (_pendingConnect && ThreadProcessor::Instance().IsRunning()) {
        const bool onWorker = *_pendingConnect;
        _pendingConnect.reset();
        if (onWorker)
            ConnectOnWorker();
        else
            Connect();
    }
    if (_pingTask && now >= *_pingTask) {
        if (IsConnected()) SendText(SerializerToString(BaseData{Actions::Ping, {}, {}}));
        *_pingTask += DELAY;
        // Skips missed turns instead of sending a burst: due at 30 s but reached at 95 s, the next
        // turn would be 60 s, already past, so it becomes 125 s.
        if (*_pingTask <= now) *_pingTask = now + DELAY;
    }
    if (_checkTask && now >= *_checkTask) {
        *_checkTask += DELAY;
        if (*_checkTask <= now) *_checkTask = now + DELAY;
        // Silence is noticed only at a check. With the link opened at 0 s and the last message at
        // 10 s, the check at 30 s sees 20 s and passes; the one at 60 s sees 50 s and reconnects.
        if (now - LastMessageReceivedTime > Timeout && IsConnected()) {
            engine::LogWarning("The online service has been silent for {:.0f} s; connecting anew",
                               now - LastMessageReceivedTime);
            // Both timers stop until OnSocketOpened arms them again, so a slow reconnect is not
            // queued a second time.
            _pingTask.reset();
            _checkTask.reset();
            Queue([this] { Reconnect(); }, static_cast<int>(Priority::Low));
        }
    }
    if (_retryAt && now >= *_retryAt) {
        _retryAt.reset();
        RetryConnect();
    }
}

void JavaAdapter::RetryConnect() {
    Queue(
        [this] {
            // Tested when the task runs, not when it is queued, since the link may have opened in
            // between.
            if (!IsConnected()) Connect();
        },
        static_cast<int>(Priority::Low));
}

engine::Routine JavaAdapter::ConnectCoroutine() {
    // The root outlives this link; the token tells whether the link is still there after the wait.
    const std::weak_ptr<Token> token = _token;
    co_await engine::Seconds{RetryDelay};
    const auto alive = token.lock();
    if (!alive || alive->dead) co_return;
    RetryConnect();
}

// Touches just the atomic flag on the reporting thread; the timers belong to the main thread, so
// the rest is queued there.
void JavaAdapter::OnSocketOpened() {
    _isConnecting = false;
    Queue(
        [this] {
            _now = ThreadProcessor::Instance().CurrentTime();
            // A fresh ping at once and a fresh silence check, in place of any running.
            LastMessageReceivedTime = _now;
            _checkTask = _now + DELAY;
            if (IsConnected()) SendText(SerializerToString(BaseData{Actions::Ping, {}, {}}));
            _pingTask = _now + DELAY;
            OnConnect.Raise();
            HandleSocketOpened();
        },
        static_cast<int>(Priority::MainThread));
}

void JavaAdapter::OnSocketClosed() {
    _isConnecting = false;
    Queue(
        [this] {
            _now = ThreadProcessor::Instance().CurrentTime();
            Disconected.Raise();
            // A link with no network root in the scene (a tool, or a test without the game's objects)
            // keeps its own timer, which Update runs.
            NetRoot* root = NetworkServiceLocator::I().NetRoot();
            // The coroutine is created only when a root can take it; if starting it fails, the
            // timer takes over. A second close moves the timer: closes at 100 s and 103 s give one
            // attempt at 108 s.
            if (root == nullptr || OrvikRoot::Instance() == nullptr ||
                !root->StartEndlessCoroutine(ConnectCoroutine()))
                _retryAt = _now + RetryDelay;
        },
        static_cast<int>(Priority::MainThread));
}

void JavaAdapter::OnTextMessageRecieved(const std::string& text) {
    // Counted before any test, so even a frame that is dropped shows the peer is there.
    LastMessageReceivedTime = ThreadProcessor::Instance().CurrentTime();
    if (_encryptionMode != EncryptionMode::None) return;
    const auto parsed = DeserializerFromString(text);
    // Valid JSON that is not an object, such as a bare number, has no envelope and is dropped
    // without a log line.
    if (!parsed || !parsed->is_object()) {
        if (!parsed) engine::LogWarning("A message from the online service is not JSON; dropped");
        return;
    }
    ProcessMessage(*parsed);
}

void JavaAdapter::OnBinaryMessageRecieved(const std::vector<std::uint8_t>& bytes) {
    LastMessageReceivedTime = ThreadProcessor::Instance().CurrentTime();
    // On a plain link a binary frame is raw data for the derived class, not a message; on a sealed
    // link it is the only form a message arrives in.
    if (_encryptionMode == EncryptionMode::None) {
        HandleBinaryMessage(bytes);
        return;
    }
    const auto message = TryDecrypt(bytes);
    if (!message) {
        engine::LogError("Decryption failed where it was required");
        return;
    }
    if (message->is_object()) ProcessMessage(*message);
}

std::optional<online_json::Json> JavaAdapter::DeserializerFromString(std::string_view text) const {
    return online_json::Parse(text);
}

std::vector<std::uint8_t> JavaAdapter::Serializer(const std::string& obj) {
    return {obj.begin(), obj.end()};
}

std::optional<online_json::Json> JavaAdapter::Deserializer(std::span<const std::uint8_t> bytes) const {
    return DeserializerFromString(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// This version cannot refuse, but an override may return false, and SendFrame then sends nothing.
bool JavaAdapter::Encrypt(std::string_view typeName, const std::string& inData, std::string_view pass,
                          std::vector<std::uint8_t>& outData) {
    outData = Encryption::Encrypt(typeName, inData, pass, &JavaAdapter::Serializer);
    return true;
}

std::optional<online_json::Json> JavaAdapter::TryDecrypt(std::span<const std::uint8_t> data) {
    auto message = Encryption::Decrypt(
        data, _passPhrase, [this](std::span<const std::uint8_t> payload) { return Deserializer(payload); });
    // Two layers can be empty: the outer one from Decrypt, the inner one from Deserializer when
    // the payload is not JSON.
    if (!message || !*message) return std::nullopt;
    return std::move(**message);
}

// Reads the envelope alone to choose the path; a missing error counts as success. The catches also
// cover HandleAction and the OnError handlers, so a record that fails to read there costs one
// message, not the link.
void JavaAdapter::ProcessMessage(const online_json::Json& message) {
    try {
        const auto head = Cast<BaseData>(message);
        if (!head.Error || *head.Error == Error::None) {
            HandleAction(head.Action, message);
            return;
        }
        OnError.Raise(head);
        if (auto* services = ServiceLocator::Instance())
            if (auto* loading = services->LoadingScreen()) loading->OnAmountChanged(1, "");
    } catch (const online_json::ReadError& e) {
        engine::LogWarning("A message from the online service does not read ({}); dropped", e.what());
    } catch (const nlohmann::json::exception& e) {
        engine::LogWarning("A message from the online service does not read ({}); dropped", e.what());
    }
}

void JavaAdapter::SendMessage(const BaseData& head) {
    SendJson("BaseData", SerializerToString(head));
}

void JavaAdapter::SendJson(std::string_view typeName, const std::string& json) {
    SendFrame(typeName, json);
}

void JavaAdapter::SendText(const std::string& text) {
    if (_encryptionMode == EncryptionMode::None) {
        SendFrame("String", text);
        return;
    }
    // Sealed payloads are parsed as JSON at the far end, so the text is quoted and escaped:
    // {"a":1} travels as "{\"a\":1}".
    SendFrame("String", online_json::Json(text).dump());
}

// Returns the adapter rather than a yes or no, so that the caller sends on the very object that
// was checked.
std::shared_ptr<ISocketBase> JavaAdapter::OpenAdapter() const {
    auto adapter = Adapter();
    if (!adapter) {
        engine::LogWarning("Adapter is null while reconecting");
        return nullptr;
    }
    if (!adapter->IsConnected()) {
        engine::LogWarning("Client not connected");
        return nullptr;
    }
    return adapter;
}

void JavaAdapter::SendBytes(std::span<const std::uint8_t> bytes) {
    const auto adapter = OpenAdapter();
    if (!adapter) return;
    if (_encryptionMode == EncryptionMode::None) {
        adapter->SendMessage(bytes);
        return;
    }
    // Base64 writes 4 characters for each 3 bytes begun: 5 bytes give (5 + 2) / 3 = 2 groups, so 8
    // characters. The null byte EVP_EncodeBlock adds lands on the string's own terminator.
    std::string base64(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    base64.resize(static_cast<std::size_t>(written));
    SendFrame("Byte[]", online_json::Json(base64).dump());
}

void JavaAdapter::SendFrame(std::string_view typeName, const std::string& json) {
    const auto adapter = OpenAdapter();
    if (!adapter) return;
    if (_encryptionMode == EncryptionMode::None) {
        // The view type selects the text overload, the span below the binary one. The type name is
        // used only when sealing.
        adapter->SendMessage(std::string_view(json));
        return;
    }
    std::vector<std::uint8_t> block;
    if (Encrypt(typeName, json, _passPhrase, block))
        adapter->SendMessage(std::span<const std::uint8_t>(block));
}

}  // namespace vm
