/*
 * Drives a socket with a fixed text and counts what comes back. OnStart wires the receive handler,
 * opens the connection and starts the Send routine, which paces SendMessage by timed waits. Echoes
 * arrive independently through OnMessageRecieved, so the two counters advance separately and meet
 * in the final log line. OnDestroy undoes the subscription and closes the socket.
 */
#include "devtools/net/EchoTest.h"

#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "online/socket/SocketBase.h"

namespace vm::devtools {

// The text is built on the first call and lives until the program ends, so the returned reference,
// and views made from it, stay valid.
const std::string& EchoTest::EchoSample() {
    static const std::string sample =
        "Received: {'Action':'FindAllWorlds','Worlds':[{'Owner':'owner-a1','WorldName':'Stone Harbour','GameT"
        "ype':0,'WorldType':0,'Seed':1882716624,'AccessList':['owner-a1'],'Status':'Offline'},{'Owner':'owner"
        "-b2','WorldName':'Pine Ridge','GameType':1,'WorldType':0,'Seed':-44120987,'AccessList':['owner-b2','"
        "friend-c3'],'Status':'Online','Address':'127.0.0.1','RpcPort':9702,'ChunkPort':9703,'VoicePort':9704"
        "},{'Owner':'owner-c3','WorldName':'Flat Meadow','GameType':0,'WorldType':1,'Seed':5,'AccessList':['o"
        "wner-c3'],'Status':'Offline'},{'Owner':'owner-d4','WorldName':'Lower Caves','GameType':1,'WorldType'"
        ":2,'Seed':77001234,'AccessList':['owner-d4','friend-a1','friend-b2'],'Status':'Offline'}],'Descripti"
        "on':'The worlds of this list are made up for the echo test. The worlds of this list are made up for "
        "the echo test. The worlds of this list are made up for the echo test. The worlds of this list are ma"
        "de up for the echo test. The worlds of this list are made up for the echo test. The worlds of this l"
        "ist are made up for the echo test. The worlds of this list are made up for the echo test. The worlds"
        " of this list are made up for the echo test. The worlds of this list are made up for the echo test. "
        "The worlds of this list are made up for the echo test. The worlds of this list are made up for the e"
        "cho test. The worlds of this list are made up for the echo test. The worlds of this list are made up"
        " for the echo test. The worlds of this list are made up for the echo test. The worlds of this list a"
        "re made up for the echo test. The worlds of this list are made up for the echo test. The worlds of t"
        "his list are made up for the echo test. The worlds of this list are made up for the echo test. The w"
        "orlds of this list are made up for the echo test. The worlds of this list are made up for the echo t"
        "est. The worlds of this list are made up for the echo test. The worlds of this list are made up for "
        "the echo test. The worlds of this list are made up for the echo test. The worlds of this list are ma"
        "de up for the echo test. The worlds of this list are made up for the echo test. The worlds of this l"
        "ist are made up for the echo test. The worlds of this list are made up for the echo test. The worlds"
        " of this list are made up for the echo test. The worlds of this list are made up for the echo test. "
        "The worlds of this list are made up for the echo test. The worlds of this list are made up for the e"
        "cho test. The worlds of this list are made up for the echo test. The worlds of this list are made up"
        " for the echo test. The worlds of this list are made up for the echo test. The worlds of this list a"
        "re made up for the echo test. The worlds of this list are made up for the echo test. The worlds of t"
        "his list are made up for the echo test. The worlds of this list are made up for the echo test. The w"
        "orlds of this list are made up for the echo test. The worlds of this list are made up for the echo t"
        "est. The worlds of this list are made up for the echo test. The worlds of this list are made up for "
        "the echo test. The worlds of this list are made up for the echo test. The worlds of this list are ma"
        "de up for the echo test. The worlds of this list are made up for the echo test. The worlds of this l"
        "ist are made up for the echo test. The worlds of this list are made up for the echo test. The worlds"
        " of this list are made up for the echo test. The worlds of this list are made up for the echo test. "
        "The worlds of this list are made up for the echo test. The worlds of this list are made up for the e"
        "cho test. The worlds of this list are made up for the echo test. The worlds of this list are made up"
        " for the echo test. The worlds of this list are made up for the echo test. The worlds of this list a"
        "re made up for the echo test. The worlds of this list are made up for the echo test. The worlds of t"
        "his list are made up for the echo test. The worlds of this list are made up for the echo test. The w"
        "orlds of this list are made up for the echo test. The worlds of this list are made up for the echo t"
        "est. The worlds of this list are made up for the echo test. The worlds of this list are made up for "
        "the echo test. The worlds of this list are made up for the echo test. The worlds of this list are ma"
        "de up for the echo test. The worlds of this list are made up for the echo test. The worlds of this l"
        "ist are made up for the echo test. The worlds of th'}";
    return sample;
}

EchoTest::~EchoTest() = default;

void EchoTest::OnStart() {
    _socket = std::make_shared<SocketBase>(_url);
    // Subscribing before OpenConnection means that no text can arrive without a handler. The
    // handler captures `this`, so the connection kept in `_received` must be cut before the
    // component goes away.
    _received =
        _socket->OnTextSocketMessage.Subscribe([this](const std::string& text) { OnMessageRecieved(text); });
    _socket->OpenConnection();
    StartRoutine(Send());
}

// Disconnects the handler first, so closing the socket cannot call back into a component that is
// being destroyed. The socket is null if OnStart has not run.
void EchoTest::OnDestroy() {
    _received.Disconnect();
    if (_socket) _socket->CloseConnection();
}

engine::Routine EchoTest::Send() {
    // Gives the connection time to open, since SendMessage skips the actual send while the socket
    // is not connected.
    co_await engine::Seconds{2.0f};
    // The loop ends on the number of attempts, not of echoes. With the default 1000 messages the
    // waits add up to 50 seconds, after the first two. A count of zero or less skips the loop and
    // goes straight to the summary.
    while (_sentCount < _messages) {
        SendMessage();
        // This wait also follows the last message, so its echo has about 0.05 s to be counted
        // before the summary. Echoes that come later still raise the counter, but the logged
        // figure does not include them.
        co_await engine::Seconds{0.05f};
    }
    engine::LogInfo("Sent {}, recieved {}", _sentCount, _recievedCount);
    // Set after the summary is logged, so whoever sees Finished() as true knows that the routine
    // has done its sending and reporting.
    _finished = true;
}

void EchoTest::SendMessage() {
    // Counted before the connection is tested, so the number means attempts. This also lets Send
    // finish when the connection never opens: with no server, 1000 attempts still end the loop,
    // and the summary shows 1000 sent and 0 received.
    ++_sentCount;
    // A text sent before the connection is open, or after it failed, is lost as the adapter loses it.
    if (_socket->IsConnected()) _socket->SendMessage(std::string_view(EchoSample()));
}

// The counter is a plain int that Send reads without a lock, so this handler has to run on the
// same thread as the routine.
void EchoTest::OnMessageRecieved(const std::string& text) {
    ++_recievedCount;
    // The task captures its own copy of the text, because the reference may be gone by the time
    // the worker runs it. It does not capture `this`, so it can outlive the component.
    ThreadProcessor::Instance().AddTask([text] { engine::LogInfo("{}", text); }, Priority::High);
}

}  // namespace vm::devtools
