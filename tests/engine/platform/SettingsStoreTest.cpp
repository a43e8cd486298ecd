/*
 * Saves settings through a store and reads them back with a second one, so the values have to pass
 * through the file. The store gets its write function from outside, which lets a test stand in for
 * a full disk and then let the write succeed.
 */
#include "engine/platform/SettingsStore.h"

#include "core/io/FileWrite.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace engine {
namespace {

std::string WriteWhole(const std::filesystem::path& path, std::string_view text) {
    return vm::WriteFileAtomically(path, text).error;
}

/// A folder of its own for this process: several test runs may share the temporary directory.
TEST(SettingsStoreTest, ValuesAreSavedAtOnceAndReadBackByType) {
    const vm::test::TempFolder temp("vellmark-settings-roundtrip");
    const auto file = temp.Path() / "settings.json";
    {
        SettingsStore store(file, WriteWhole);
        store.SetInt("CamType", 2);
        store.SetFloat("Sensitivity", 0.5f);
        // A whole number stored as a float must still read back as a float, even if its text in
        // the file looks like an integer.
        store.SetFloat("Volume", 1.0f);
        store.SetString("NICK", "Ясна 雪");
        store.SetInt("Gone", 1);
        store.DeleteKey("Gone");
        SettingsStore early(file, WriteWhole);  // already on disk, before any flush
        EXPECT_EQ(early.GetInt("CamType"), 2);
    }
    SettingsStore store(file, WriteWhole);
    EXPECT_EQ(store.GetInt("CamType"), 2);
    EXPECT_FLOAT_EQ(store.GetFloat("Sensitivity"), 0.5f);
    EXPECT_FLOAT_EQ(store.GetFloat("Volume"), 1.0f);
    EXPECT_EQ(store.GetString("NICK"), "Ясна 雪");
    EXPECT_FALSE(store.HasKey("Gone"));
    // Another type, or no key, reads as the fallback.
    EXPECT_EQ(store.GetInt("Sensitivity", 7), 7);
    EXPECT_EQ(store.GetString("CamType", "x"), "x");
    EXPECT_EQ(store.GetInt("Missing", -1), -1);
}

TEST(SettingsStoreTest, ADamagedFileIsSetAsideAndAFailedWriteIsTriedAgain) {
    const vm::test::TempFolder temp("vellmark-settings-damaged");
    const std::filesystem::path& folder = temp.Path();
    const auto file = folder / "settings.json";
    // The text breaks off after a complete Volume entry, yet that entry is not rescued: the store
    // starts empty.
    std::ofstream(file) << "{\"Volume\": 0.3, \"Fps\":";
    bool diskFull = true;
    {
        SettingsStore store(file,
                            [&](const std::filesystem::path& path, std::string_view text) -> std::string {
                                // The flag is captured by reference, so clearing it below changes
                                // how the store's later writes turn out.
                                return diskFull ? "no space left" : WriteWhole(path, text);
                            });
        EXPECT_FALSE(store.HasKey("Volume"));
        // The damaged text is kept even though the writer is failing at this point, so setting it
        // aside does not depend on that function.
        std::ifstream aside(folder / "settings.json.damaged-1");
        std::string kept((std::istreambuf_iterator<char>(aside)), {});
        EXPECT_EQ(kept, "{\"Volume\": 0.3, \"Fps\":");

        store.SetInt("Fps", 1);
        EXPECT_FALSE(store.Flush());
        EXPECT_FALSE(std::filesystem::exists(file));
        diskFull = false;
        // The value stayed in memory after the failed write, so a second flush can save it without
        // another SetInt.
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(SettingsStore(file, WriteWhole).GetInt("Fps"), 1);
}

}  // namespace
}  // namespace engine
