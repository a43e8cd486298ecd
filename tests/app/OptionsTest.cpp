/*
 * Feeds command lines to ParseOptions and checks what comes back: a set of options, or none
 * together with an exit code and a message on stderr. The storage test goes a step further and
 * hands the result to ApplySwitches, then reads the outcome through static queries of
 * vm::DebugPerf and vm::Constants. Those switches belong to the process rather than to a test, so
 * the order of the calls matters there.
 */
#include "app/Options.h"
#include "core/config/Constants.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(OptionsTest, ReadsSizeAndDataFolderAndRefusesBadOptions) {
    {
        const char* argv[] = {"vellmark", "--size", "800x600", "--data-dir", "/tmp/x"};
        const ParsedOptions parsed = ParseOptions(5, argv);
        ASSERT_TRUE(parsed.options);
        EXPECT_EQ(parsed.options->size, glm::ivec2(800, 600));
        EXPECT_EQ(parsed.options->dataDir, "/tmp/x");
    }
    {
        const char* argv[] = {"vellmark"};
        const ParsedOptions parsed = ParseOptions(1, argv);
        ASSERT_TRUE(parsed.options);
        EXPECT_EQ(parsed.options->size, glm::ivec2(1280, 800));
        EXPECT_TRUE(parsed.options->dataDir.empty());
    }
    // Each word breaks one rule: a size with one half missing, one of the right form but refused
    // for its numbers (10x10), one with a third part, an unknown option, and an option whose value
    // is empty.
    for (const char* bad :
         {"--size=800", "--size=x600", "--size=10x10", "--size=800x600x1", "--frobnicate", "--data-dir="}) {
        SCOPED_TRACE(bad);
        const char* argv[] = {"vellmark", bad};
        ::testing::internal::CaptureStderr();
        const ParsedOptions parsed = ParseOptions(2, argv);
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.exitCode, 2);
        // One newline means the reason is a single line, with no usage text after it.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

TEST(OptionsTest, ChooseTheChunkStorageForTheRun) {
    {
        // Mixes the two spellings on purpose: a value may be the next word or follow an equals
        // sign. The count passed below is 6 because the program name and the separate values each
        // count as a word.
        const char* argv[] = {"vellmark", "--native-store",    "off", "--gzip-chunks",
                              "off",      "--chunk-regions=on"};
        const ParsedOptions parsed = ParseOptions(6, argv);
        ASSERT_TRUE(parsed.options);
        EXPECT_FALSE(parsed.options->nativeStore);
        // Compared with false instead of tested for truth, since a switch left unset is a state of
        // its own and must not pass for an explicit off.
        EXPECT_EQ(parsed.options->gzipChunks, false);
        EXPECT_EQ(parsed.options->chunkRegions, true);
        // The switches keep their values from block to block. Over the three blocks gzip goes off,
        // on, off and regions go on, off, on, so a call that left either one untouched would fail
        // the next block.
        ApplySwitches(*parsed.options);
        EXPECT_FALSE(vm::DebugPerf::IsCpp());
        EXPECT_FALSE(vm::Constants::GZipEnabled());
        EXPECT_TRUE(vm::Constants::RegionsEnabled());
    }
    {
        // Left unset, gzip and regions follow the native store: off gives gzipped chunk files.
        const char* argv[] = {"vellmark", "--native-store=off"};
        ApplySwitches(*ParseOptions(2, argv).options);
        EXPECT_TRUE(vm::Constants::GZipEnabled());
        EXPECT_FALSE(vm::Constants::RegionsEnabled());
    }
    {
        const char* argv[] = {"vellmark"};
        ApplySwitches(*ParseOptions(1, argv).options);
        EXPECT_TRUE(vm::DebugPerf::IsCpp());
        EXPECT_FALSE(vm::Constants::GZipEnabled());
        EXPECT_TRUE(vm::Constants::RegionsEnabled());
    }
    // A switch takes a fixed set of words; any other value refuses the whole command line instead
    // of falling back to the default.
    const char* argv[] = {"vellmark", "--native-store=maybe"};
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseOptions(2, argv).options);
    ::testing::internal::GetCapturedStderr();
}

TEST(OptionsTest, ChoosesTheProcessModeAndLeavesServerOptionsToTheNetworkRoot) {
    // One command line and what it must give. In a refused row only `valid` is used, as the loop
    // moves on before it reads the mode, address and port, so those hold fillers.
    struct Case {
        std::vector<const char*> argv;
        bool valid;
        Mode mode;
        std::string address;
        int servicePort;
    };
    // The accepted rows show that server options match in any letter case and in both spellings,
    // and that their port list is not checked here: two ports pass as well as three. They leave
    // `servicePort` at 9201; only --service-port changes it. The refused rows cover a missing or
    // empty value, a port of 0, and modes that exclude each other.
    const Case cases[] = {
        {{"vellmark"}, true, Mode::SinglePlayer, "", 9201},
        {{"vellmark", "--lan-host"}, true, Mode::LanHost, "", 9201},
        {{"vellmark", "--lan-host", "-SERVER_PORT", "7001_7002_7003", "-server_ip", "127.0.0.1",
          "--service-port", "7000"},
         true,
         Mode::LanHost,
         "",
         7000},
        {{"vellmark", "--lan-host", "-server_ip=127.0.0.1", "-Server_Port=7001_7002_7003"},
         true,
         Mode::LanHost,
         "",
         9201},
        {{"vellmark", "--lan-host", "-server_ip"}, false, Mode::SinglePlayer, "", 0},
        {{"vellmark", "--lan", "127.0.0.7", "-server_port", "7001_7002"},
         true,
         Mode::LanClient,
         "127.0.0.7",
         9201},
        {{"vellmark", "--lan"}, false, Mode::SinglePlayer, "", 0},
        {{"vellmark", "--lan", ""}, false, Mode::SinglePlayer, "", 0},
        {{"vellmark", "--lan-host", "--lan", "127.0.0.7"}, false, Mode::SinglePlayer, "", 0},
        {{"vellmark", "--lan-host", "--play"}, false, Mode::SinglePlayer, "", 0},
        {{"vellmark", "--lan", "127.0.0.7", "--bot"}, false, Mode::SinglePlayer, "", 0},
        {{"vellmark", "--lan-host", "--service-port", "0"}, false, Mode::SinglePlayer, "", 0},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* word : c.argv) line += std::string(word) + " ";
        SCOPED_TRACE(line);
        ::testing::internal::CaptureStderr();
        const ParsedOptions parsed = ParseOptions(static_cast<int>(c.argv.size()), c.argv.data());
        ::testing::internal::GetCapturedStderr();
        // Must be an ASSERT: the lines below dereference the options, which a wrongly refused row
        // does not have. A failure here also ends the test, so later rows are not run.
        ASSERT_EQ(parsed.options.has_value(), c.valid);
        if (!c.valid) {
            EXPECT_NE(parsed.exitCode, 0);
            continue;
        }
        EXPECT_EQ(parsed.options->mode, c.mode);
        EXPECT_EQ(parsed.options->lanAddress, c.address);
        EXPECT_EQ(parsed.options->servicePort, c.servicePort);
        // The whole line is kept for the network root, server options included.
        EXPECT_EQ(parsed.options->arguments.size(), c.argv.size());
    }
}

}  // namespace
}  // namespace app
