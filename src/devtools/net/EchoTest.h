#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace vm {
class SocketBase;
}

namespace vm::devtools {

/// A load test of the online service's WebSocket adapter against an echo server: after two seconds it
/// sends one large text every 0.05 s until it has sent `messages` of them, counts the texts that come
/// back and then logs "Sent <n>, recieved <m>". Main thread; received texts are logged on the "hi" worker.
class EchoTest final : public engine::Component {
  public:
    static constexpr int kMessages = 1000;
    /// The echo server on the developer's machine unless another is named.
    static constexpr const char* kDefaultUrl = "ws://127.0.0.1:8080/vmark";

    explicit EchoTest(std::string url = kDefaultUrl, int messages = kMessages)
        : _url(std::move(url)), _messages(messages) {}
    ~EchoTest() override;

    /// "Received: " followed by a sample answer of the service's world list, 4353 characters.
    static const std::string& EchoSample();

    int SentCount() const { return _sentCount; }
    int RecievedCount() const { return _recievedCount; }
    bool Finished() const { return _finished; }

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    engine::Routine Send();
    void SendMessage();
    void OnMessageRecieved(const std::string& text);

    std::string _url;
    int _messages;
    std::shared_ptr<SocketBase> _socket;
    engine::Connection _received;
    int _sentCount = 0;
    int _recievedCount = 0;
    bool _finished = false;
};

}  // namespace vm::devtools
