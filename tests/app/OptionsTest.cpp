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
    for (const char* bad :
         {"--size=800", "--size=x600", "--size=10x10", "--size=800x600x1", "--frobnicate"}) {
        SCOPED_TRACE(bad);
        const char* argv[] = {"vellmark", bad};
        testing::internal::CaptureStderr();
        const ParsedOptions parsed = ParseOptions(2, argv);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(parsed.options);
        EXPECT_NE(parsed.exitCode, 0);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

TEST(OptionsTest, ChooseTheChunkStorageForTheRun) {
    {
        const char* argv[] = {"vellmark", "--native-store",    "off", "--gzip-chunks",
                              "off",      "--chunk-regions=on"};
        const ParsedOptions parsed = ParseOptions(6, argv);
        ASSERT_TRUE(parsed.options);
        EXPECT_FALSE(parsed.options->nativeStore);
        EXPECT_EQ(parsed.options->gzipChunks, false);
        EXPECT_EQ(parsed.options->chunkRegions, true);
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
    const char* argv[] = {"vellmark", "--native-store=maybe"};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseOptions(2, argv).options);
    testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace app
