/*
 * Feeds arbitrary bytes to the readers of the online link at three depths: raw frames, sealed
 * blocks and bare JSON. A sealed block that opens is passed on to the same record readers as a
 * bare message. Read errors are an accepted outcome and are swallowed, while a broken promise,
 * such as frames that depend on how the bytes were cut, ends in std::abort. The seed functions
 * build well-formed inputs for the three targets from one shared list of messages.
 */
#include "fuzz/OnlineTargets.h"

#include "online/Encryption.h"
#include "online/ServiceJson.h"
#include "online/socket/TCPSocket.h"

#include <string>
#include <string_view>

namespace fuzz {
namespace {

using namespace vm;
using Bytes = std::vector<std::uint8_t>;

// Seeds are sealed and inputs opened with this same phrase, so that the seeds get past Decrypt to
// the JSON reader.
constexpr std::string_view kPass = "a fuzzing phrase";

// Copies the characters without a closing zero, so "\x01\x02\x03" becomes three bytes.
Bytes BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// OnlineFrameSeeds picks entries 0 and 3 by index, so reordering the list changes its seeds.
const char* const kMessages[] = {
    R"({"Action":"Ping"})",
    R"({"Action":"Registration","PublicKey":"p","PrivateKey":"k","Name":"n","Provider":"Google","GameType":"Vellmark","Version":"2.3","Forced":false})",
    R"({"Action":"Game","WorldId":5,"WorldStatus":2,"WorldAddress":{"Host":"127.0.0.1","Ports":[9702,9703,9704]}})",
    R"({"Action":"FindAllWorlds","WorldsData":[{"WorldId":1,"WorldName":"A","Seed":-3,"WorldAccessLevel":"Private","WorldAccesses":[{"Player":{"Name":"x","PublicKey":"y"},"AccessMode":"Owner, Write"}]}]})",
    R"({"Action":"GetFriends","Friends":[{"PlayerData":{"Name":"a","PublicKey":"b"},"FriendStatus":1,"IsOnline":true,"LastOnline":"2024-01-01T00:00:00.5Z"}]})",
    R"({"Action":"Notification","NotificationAction":0,"WorldName":"w","WorldId":2,"PlayerName":"p","PlayerPublicKey":"k","AccessMode":16})",
    R"({"Action":"LoadWorld","Error":"AccessDenied","Description":"no"})",
};

/// Every record reader on one parsed message, as the answer dispatcher would try them.
void ReadAll(const online_json::Json& message) {
    // Every reader gets its own try, so one that rejects the message does not keep the next from
    // running. Exceptions of other kinds pass through.
    auto attempt = [&](auto read) {
        try {
            read();
        } catch (const online_json::ReadError&) {
        } catch (const nlohmann::json::exception&) {
        }
    };
    attempt([&] { (void)online_json::ReadHead(message); });
// The record list expands this once per record, so a record added to that list is read here as
// well.
#define VM_FUZZ_READ_(Record) attempt([&] { (void)online_json::Read<Record>(message); });
    VM_ONLINE_RECORDS(VM_FUZZ_READ_)
#undef VM_FUZZ_READ_
}

}  // namespace

void OnlineFrames(const std::uint8_t* data, std::size_t size) {
    // The same bytes as one receive and as receives of every few bytes must give the same frames.
    TCPFrameReader whole;
    std::vector<Bytes> once;
    const bool wholeOk =
        whole.ReadMessage({data, size}, [&](SocketMessage m) { once.push_back(std::move(m.Bytes)); });
    TCPFrameReader pieces;
    std::vector<Bytes> cut;
    bool piecesOk = true;
    // Eight bytes arrive as 3, 3 and 2. The loop stops at the first refusal, as a reader that
    // refused gets no more input.
    for (std::size_t at = 0; at < size && piecesOk; at += 3)
        piecesOk = pieces.ReadMessage({data + at, std::min<std::size_t>(3, size - at)},
                                      [&](SocketMessage m) { cut.push_back(std::move(m.Bytes)); });
    // The frames are compared even when both readers refuse, since those delivered before the
    // refusal must agree too.
    if (wholeOk != piecesOk || once != cut) std::abort();
}

void OnlineBlocks(const std::uint8_t* data, std::size_t size) {
    if (const auto payload = Encryption::Decrypt({data, size}, kPass)) {
        const auto parsed = online_json::Parse(
            std::string_view(reinterpret_cast<const char*>(payload->data()), payload->size()));
        if (parsed) ReadAll(*parsed);
    }
}

void OnlineMessages(const std::uint8_t* data, std::size_t size) {
    const auto parsed = online_json::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return;
    ReadAll(*parsed);
    if (!parsed->is_object()) return;
    // What reads is written again and read back the same.
    try {
        // Input that does not read as this record throws ReadError, and the round trip is then
        // skipped.
        const auto world = online_json::Read<InitWorldData>(*parsed);
        const auto again =
            online_json::Read<InitWorldData>(*online_json::Parse(online_json::Write(Actions::None, world)));
        if (again.WorldId != world.WorldId || again.WorldName != world.WorldName || again.Seed != world.Seed)
            std::abort();
    } catch (const online_json::ReadError&) {
    }
}

// Two frames back to back in one buffer, a frame with no content, and a longer message that spans
// many three-byte receives.
std::vector<Bytes> OnlineFrameSeeds() {
    Bytes two = TCPSocket::Frame(false, BytesOf(kMessages[0]));
    const Bytes binary = TCPSocket::Frame(true, BytesOf("\x01\x02\x03"));
    two.insert(two.end(), binary.begin(), binary.end());
    return {two, TCPSocket::Frame(false, {}), TCPSocket::Frame(false, BytesOf(kMessages[3]))};
}

std::vector<Bytes> OnlineBlockSeeds() {
    std::vector<Bytes> seeds;
    for (const char* message : kMessages)
        seeds.push_back(Encryption::Encrypt("String", BytesOf(message), kPass));
    seeds.push_back(Encryption::Encrypt("Byte[]", Bytes(20000, 'x'), kPass));  // two pieces
    return seeds;
}

std::vector<Bytes> OnlineMessageSeeds() {
    std::vector<Bytes> seeds;
    for (const char* message : kMessages) seeds.push_back(BytesOf(message));
    return seeds;
}

}  // namespace fuzz
