/*
 * Checks the two ways a command line is read, and the reading of a single whole number.
 * ExtractArguments goes through ports, address, bridge, uuid and console in a fixed order and
 * gives up at the first required part that is missing or does not read, keeping what it has.
 * ExtractHostArguments treats its options as independent, so one bad value does not cost the
 * other. Failures show up as log lines and default values, which is why the tests capture the log
 * beside the result.
 */
#include "net/multiplayer/CommandLineArguments.h"

#include "net/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineArgumentsTest, ReadsAFullServerCommandLineInAnyCase) {
    const CommandLineArguments read = CommandLineArgumentsExtractor::ExtractArguments(
        {"vellmark", "-SERVER_PORT", "9702_9703_9704", "-server_ip", "::ffff:127.0.0.1", "-bridge_host",
         "Ws://Bridge", "-uuid", "AbC-1", "-io", "CONSOLE"});
    EXPECT_TRUE(read.IsArgumentsExists);
    EXPECT_EQ(read.StageServerPorts, (std::vector<int>{9702, 9703, 9704}));
    EXPECT_EQ(read.StageServerHost, "::ffff:127.0.0.1");
    // Values are lowered as well as option names, so a bridge host or uuid cannot be told apart by
    // case.
    EXPECT_EQ(read.JavaBridgeHost, "ws://bridge");
    EXPECT_EQ(read.UUID, "abc-1");
    EXPECT_TRUE(read.IsConsoleIO);
}

// Ports, address and uuid are required; the bridge and "-io" may be absent without ending the
// reading.
TEST(CommandLineArgumentsTest, KeepsWhatWasReadAndStopsAtTheFirstMissingPart) {
    struct Case {
        Args arguments;
        std::vector<int> ports;
        std::string host;
        std::string bridge;
        std::string uuid;
        // True only in the rows where the uuid was reached and read. Ports or a host may be filled
        // in while this is false, so it has to be checked before the rest is relied on.
        bool found;
        bool console;
    };
    const Case cases[] = {
        // Words and zeros among the ports are dropped; blanks beside an underscore are ignored.
        {{"p", "-server_port", "9702 _ x_0_ 9703", "-server_ip", "127.0.0.1", "-uuid", "u"},
         {9702, 9703},
         "127.0.0.1",
         "",
         "u",
         true,
         false},
        // An address that does not read: the ports alone.
        {{"p", "-server_port", "1_2_3", "-server_ip", "127.0.0.300", "-uuid", "u"},
         {1, 2, 3},
         "",
         "",
         "",
         false,
         false},
        // No ports: nothing at all.
        {{"p", "-server_ip", "127.0.0.1", "-uuid", "u"}, {}, "", "", "", false, false},
        // "-uuid" in last place has no value.
        {{"p", "-server_port", "1", "-server_ip", "127.0.0.1", "-bridge_host", "b", "-uuid"},
         {1},
         "127.0.0.1",
         "b",
         "",
         false,
         false},
        // Any other "-io" leaves the console off.
        {{"p", "-server_port", "1", "-server_ip", "127.0.0.1", "-uuid", "u", "-io", "pipe"},
         {1},
         "127.0.0.1",
         "",
         "u",
         true,
         false},
        {{}, {}, "", "", "", false, false},
    };
    for (const Case& c : cases) {
        // Every row that is not empty has at least three words, so index 2 exists; it holds the
        // value of the first option.
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments[2]);
        const CommandLineArguments read = CommandLineArgumentsExtractor::ExtractArguments(c.arguments);
        EXPECT_EQ(read.StageServerPorts, c.ports);
        EXPECT_EQ(read.StageServerHost, c.host);
        EXPECT_EQ(read.JavaBridgeHost, c.bridge);
        EXPECT_EQ(read.UUID, c.uuid);
        EXPECT_EQ(read.IsArgumentsExists, c.found);
        EXPECT_EQ(read.IsConsoleIO, c.console);
    }
}

TEST(CommandLineArgumentsTest, AnAddressThatDoesNotReadIsLoggedUnderItsOptionThenAsTheStagesIp) {
    test::LogCapture log;
    // No "-uuid" is given, so a complaint about it would show that reading had gone on past the
    // bad address.
    CommandLineArgumentsExtractor::ExtractArguments({"p", "-server_port", "1", "-server_ip", "nowhere"});
    EXPECT_EQ(log.Count("Invalid -server_ip"), 1) << log.All();
    EXPECT_EQ(log.Count("Invalid stage ip"), 1) << log.All();
    EXPECT_EQ(log.Count("Invalid uuid"), 0) << "reading stopped at the address";
}

// The forms are "-option value" and "-option=value", in any order and any case. An option that is
// absent is not an error and logs nothing.
TEST(CommandLineArgumentsTest, AHostTakesEachOptionGivenInEitherFormAndLogsOnlyOnesThatDoNotRead) {
    struct Case {
        Args arguments;
        std::string host;
        std::vector<int> ports;
        const char* logged;  // the one complaint, or none
    };
    // The "nowhere" row shows the difference from ExtractArguments: the address is refused, yet
    // port 7001 after it is still read.
    const Case cases[] = {
        {{"p"}, "", {}, nullptr},
        {{"p", "--lan-host"}, "", {}, nullptr},
        {{"p", "--lan-host", "-server_ip", "127.0.0.1"}, "127.0.0.1", {}, nullptr},
        {{"p", "-SERVER_IP=127.0.0.x"}, "", {}, "Invalid stage ip"},
        {{"p", "-server_ip=127.0.0.1", "-server_port=7001_7002"}, "127.0.0.1", {7001, 7002}, nullptr},
        {{"p", "-server_port", "7001_7002_7003", "-server_ip", "::1"}, "::1", {7001, 7002, 7003}, nullptr},
        {{"p", "-server_ip", "nowhere", "-server_port", "7001"}, "", {7001}, "Invalid stage ip"},
        {{"p", "-server_port", "x", "-server_ip", "127.0.0.1"}, "127.0.0.1", {}, "Invalid stage port"},
        {{"p", "-server_ip_x=127.0.0.1"}, "", {}, nullptr},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.arguments) line += word + " ";
        SCOPED_TRACE(line);
        // A capture made anew for each row keeps the counts apart; two rows complain about the
        // address, and a shared one would reach 2.
        test::LogCapture log;
        const CommandLineArguments read = CommandLineArgumentsExtractor::ExtractHostArguments(c.arguments);
        EXPECT_EQ(read.StageServerHost, c.host);
        EXPECT_EQ(read.StageServerPorts, c.ports);
        // Both complaints are counted in every row, so an unexpected one fails too. The null check
        // has to come first, since a std::string cannot be made from a null pointer.
        for (const char* complaint : {"Invalid stage port", "Invalid stage ip"})
            EXPECT_EQ(log.Count(complaint), c.logged && std::string(c.logged) == complaint ? 1 : 0)
                << log.All();
    }
    EXPECT_TRUE(CommandLineArgumentsExtractor::IsOption("-Server_IP=127.0.0.1"));
    EXPECT_TRUE(CommandLineArgumentsExtractor::IsOption("-server_port"));
    // The name must match as a whole, up to the end of the word or the "=": a longer word that
    // merely begins with an option is not one.
    EXPECT_FALSE(CommandLineArgumentsExtractor::IsOption("-server_ipx"));
    EXPECT_FALSE(CommandLineArgumentsExtractor::IsOption("--service-port"));
}

// A result of 0 does not by itself tell a failure from a given 0; the log line does. Unlike the
// host's options, a missing one is logged here.
TEST(CommandLineArgumentsTest, AWholeNumberIsReadAndAnythingElseIsZeroAndLogged) {
    struct Case {
        Args arguments;
        int value;
        bool logged;
    };
    // Blanks around the number are accepted, but "4x" is refused whole instead of being read as 4,
    // and 99999999999 is beyond the 2147483647 that a 32-bit int can hold.
    const Case cases[] = {
        {{"p", "-count", "42"}, 42, false},
        {{"p", "-COUNT", " -7 "}, -7, false},
        {{"p", "-count", "4x"}, 0, true},
        {{"p", "-count", "99999999999"}, 0, true},
        {{"p", "-count"}, 0, true},  // in last place: no value
        {{"p"}, 0, true},
    };
    for (const Case& c : cases) {
        // The last two rows have fewer than three words, so the label must not index into them.
        SCOPED_TRACE(c.arguments.size() > 2 ? c.arguments[2] : std::string("(none)"));
        test::LogCapture log;
        EXPECT_EQ(CommandLineArgumentsExtractor::ExtractIntCommandLineArgument(c.arguments, "-count"),
                  c.value);
        EXPECT_EQ(log.Has("Invalid -count"), c.logged) << log.All();
    }
}

}  // namespace
}  // namespace vm
