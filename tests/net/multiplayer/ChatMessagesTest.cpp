/*
 * Checks chat and system messages at two levels: the text helpers alone, then the same messages
 * sent through a hosted world with two joined players. The plain tests cover cutting by UTF-16
 * units, the trip of a parameter list through the serializer, and the wording of a notice from
 * those parameters. The loopback tests send a command or call the host directly, run the world
 * until the calls arrive, and then look at the target and arguments that each connection recorded.
 * Those records accumulate during a test, so later checks count or index past the earlier calls.
 */
#include "net/multiplayer/ChatMessages.h"

#include "engine/base/Log.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/Utf16.h"

#include "HostedWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

using rpc::NetObjects;

TEST(ChatText, ATextIsCutToWholeCharactersWithinItsUtf16Units) {
    const std::string face = "\xF0\x9F\x98\x80";  // two units
    const std::string han = "\xE4\xBD\xA0";       // one unit, three bytes
    struct Case {
        std::string text;
        std::size_t units;
        std::string cut;
    };
    // The limit counts UTF-16 units, not bytes or characters. Ninety-nine letters and the face
    // make 101 units; the one unit left cannot hold a pair, so the face goes entirely. With 98
    // letters it ends exactly at 100 and only the "b" is lost. Two of the three-byte characters
    // fit a limit of 2 although they take six bytes.
    const Case cases[] = {
        {"hello", 100, "hello"},
        {std::string(120, 'a'), 100, std::string(100, 'a')},
        {std::string(99, 'a') + face, 100, std::string(99, 'a')},  // the pair is not split
        {std::string(98, 'a') + face + "b", 100, std::string(98, 'a') + face},
        {han + han + han, 2, han + han},
        {"", 100, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(utf16::Truncate(c.text, c.units), c.cut) << c.text.size();
}

TEST(ChatText, SystemMessageParametersTravelAsOneArrayOfObjects) {
    // Text, integers, a byte and an empty value are mixed in one list, so the comparison at the
    // end covers the order and the elements together.
    const NetObjects sent{std::string("hi"), std::int32_t{279}, std::int32_t{54}, std::uint8_t{3},
                          std::monostate{}};
    const auto bytes = rpc::CustomSerializer::Serialize(rpc::MakeArg(sent));
    EXPECT_EQ(bytes[0], 255) << "an object of the serializer";
    const rpc::NetArg back = rpc::CustomSerializer::Deserialize(bytes);
    // A null pointer means that another type came back, so this must stop the test before the
    // dereference below.
    ASSERT_NE(rpc::ArgAs<NetObjects>(back), nullptr);
    EXPECT_EQ(*rpc::ArgAs<NetObjects>(back), sent);
}

/// A system message worded as a device words it, with fixed texts.
std::optional<std::string> Word(const NetObjects& parameters) {
    // An unknown key gives "?", so a wrongly chosen key shows up as a text mismatch.
    ChatMessages::Wording wording;
    wording.text = [](std::string_view key) -> std::string {
        if (key == "TileEntityLocked") return "Someone else is using {0}.";
        if (key == "TileEntityDestroyed") return "{0} was broken.";
        if (key == "BuildCooldown") return "You can place {0} again in {1} min.";
        return "?";
    };
    // The decor is added only when it is not zero: TNT with decor 2 becomes "TNT#2", while a chest
    // with decor 0 stays "Chest".
    wording.itemName = [](ItemId id, std::uint8_t decor) {
        return std::string(ToString(id)) + (decor ? "#" + std::to_string(decor) : "");
    };
    // The cooldown is given in seconds and worded in minutes, so 300 must appear as 5.
    wording.cooldown = [](ItemId, std::uint8_t) { return 300.0f; };
    return ChatMessages::SystemMessageText(parameters, wording);
}

TEST(ChatText, ASystemMessageIsWordedFromItsElementAndItemOrDroppedWhenItsParametersAreShort) {
    const std::string empty;
    struct Case {
        NetObjects parameters;
        std::optional<std::string> text;
    };
    // A first parameter with content is shown as it is, and whatever follows it is ignored. An
    // empty first text hands over to the element, item and decor behind it, and all three must be
    // present and of the right type.
    const Case cases[] = {
        {{std::string("Welcome")}, "Welcome"},
        {{std::int32_t{42}}, "42"},
        {ChatMessages::NoticeParameters(NoticeElement::TileEntityLocked, ItemId::Chest, 0),
         "Someone else is using Chest."},
        {ChatMessages::NoticeParameters(NoticeElement::TileEntityDestroyed, ItemId::Furnace, 0),
         "Furnace was broken."},
        {ChatMessages::NoticeParameters(NoticeElement::BuildCooldown, ItemId::TNT, 2),
         "You can place TNT#2 again in 5 min."},
        {{std::string("as it is"), std::int32_t{7}}, "as it is"},  // an element without an item
        {{empty, std::int32_t{279}}, std::nullopt},                // the item is missing
        {{empty, std::int32_t{258}, std::int32_t{46}}, std::nullopt},
        {{empty, std::string("not a number"), std::int32_t{54}, std::uint8_t{0}}, std::nullopt},
        {{}, std::nullopt},
    };
    std::vector<std::string> logged;
    // The sink holds a reference to the local `logged`, so it has to be removed before the test
    // returns. The loop uses checks that do not leave the function, which keeps the reset below
    // reachable.
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) logged.emplace_back(line);
    });
    for (const Case& c : cases) EXPECT_EQ(Word(c.parameters), c.text) << c.parameters.size();
    engine::SetLogSink(nullptr);
    // Four cases yield no text but only three errors are expected, so not every dropped message is
    // logged.
    EXPECT_EQ(logged, std::vector<std::string>(3, "Cant parse params in system message"));
}

/// The host's chat: what a device sends comes back to every device through the sender's copy.
class ChatLoopback : public test::HostedWorld {};

TEST_F(ChatLoopback, ALineComesBackToEveryDeviceThroughItsSenderCutToOneHundredUnits) {
    // The tag takes 11 units and the letters 120, 131 in all. The cut therefore keeps the tag and
    // 89 letters, and since the text is ASCII, `substr` by bytes gives the same result.
    const std::string markup = "<color=red>" + std::string(120, 'z');
    a.Send("CmdChatMessage", {rpc::MakeArg(markup)});
    // Both connections are awaited because one may receive the line before the other.
    ASSERT_TRUE(Run([&] {
        return !test::CallsOf(a, "RpcChatMessage").empty() && !test::CallsOf(b, "RpcChatMessage").empty();
    }));
    for (const rpc::test::RawPlayer* raw : {&a, &b}) {
        const auto calls = test::CallsOf(*raw, "RpcChatMessage");
        // Exactly one call each also shows that the sender does not get its own line twice.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].target, kA) << "through the sender's copy, which names its nickname";
        EXPECT_EQ(*rpc::ArgAs<std::string>(calls[0].args[0]), markup.substr(0, 100)) << "cut, not changed";
    }
    // The other player's line comes through its own copy.
    b.Send("CmdChatMessage", {rpc::MakeArg(std::string("short"))});
    // The first line is still in the record, so the new one makes two and sits at index 1.
    ASSERT_TRUE(Run([&] { return test::CallsOf(a, "RpcChatMessage").size() == 2; }));
    EXPECT_EQ(test::CallsOf(a, "RpcChatMessage")[1].target, kB);
    EXPECT_EQ(*rpc::ArgAs<std::string>(test::CallsOf(a, "RpcChatMessage")[1].args[0]), "short");
}

TEST_F(ChatLoopback, AHostsNoticeGoesThroughThePlayerItIsForAndTheLogOnlyWhenAsked) {
    ChatMessages::SendNotice(kB, NoticeElement::BuildCooldown, ItemId::TNT, 0);
    // A notice for an unknown id must reach nobody. It is sent after the valid one, so the wait
    // alone could end too early to notice it; the echo and the count of one cover that.
    ChatMessages::SendNotice("nobody", NoticeElement::BuildCooldown, ItemId::TNT, 0);
    ASSERT_TRUE(Run([&] { return !test::CallsOf(a, "RpcSystemMessage").empty(); }));
    Echo();
    const auto notices = test::CallsOf(a, "RpcSystemMessage");
    ASSERT_EQ(notices.size(), 1u);
    // The call is read on the first player's connection although the notice is for the second: the
    // target, not the receiving connection, names whom it concerns.
    EXPECT_EQ(notices[0].target, kB);
    EXPECT_EQ(*rpc::ArgAs<NetObjects>(notices[0].args[0]),
              ChatMessages::NoticeParameters(NoticeElement::BuildCooldown, ItemId::TNT, 0));
    EXPECT_EQ(*rpc::ArgAs<std::uint8_t>(notices[0].args[1]), 0);

    // The host's log goes out only where its handler is the remote one, through the first player.
    a.Send("CmdEnableLogSend", {});
    ChatMessages::RemoteLogHandler().LogFormat(engine::LogLevel::Warning, "disk nearly full");
    ASSERT_TRUE(Run([&] { return !test::CallsOf(b, "RpcServerLog").empty(); }));
    // Read on the second player's connection, while the target is the first player's copy. The
    // level must arrive as the matching log kind and the text unchanged.
    const auto lines = test::CallsOf(b, "RpcServerLog");
    EXPECT_EQ(lines[0].target, kA);
    EXPECT_EQ(*rpc::ArgAs<LogKind>(lines[0].args[0]), LogKind::Warning);
    EXPECT_EQ(*rpc::ArgAs<std::string>(lines[0].args[1]), "disk nearly full");
}

}  // namespace
}  // namespace vm
