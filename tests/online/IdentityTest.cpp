/*
 * Checks how a player's keys, name and friends are kept between starts of the game. The fixture
 * plays the part of a restart: `Reopen` builds the settings and the protected store anew over the
 * same folder, and `Load` then builds the identity on them, so whatever a test reads after both
 * has come from disk. Most tests write through one identity, reopen, and compare. The last one
 * runs the same steps on the stored and the in-memory identity through their common interface.
 */
#include "core/io/FileRead.h"
#include "core/io/FileWrite.h"
#include "engine/platform/SettingsStore.h"
#include "online/BotJavaPlayerData.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

namespace vm {
namespace {

class Identity : public ::testing::Test {
  protected:
    Identity() { Reopen(); }

    // The identity goes first because it was built on the other two. It is not made again here, so
    // a test can put values into the settings or alter a file before `Load` reads them.
    void Reopen() {
        identity.reset();
        credentials.reset();
        settings = std::make_unique<engine::SettingsStore>(
            folder / "settings.json", [this](const std::filesystem::path& path, std::string_view text) {
                // Counts the writes of the settings file, which lets a test see that an unchanged
                // value causes none.
                ++saves;
                return WriteFileAtomically(path, text).error;
            });
        credentials = std::make_unique<ProtectedStore>(folder / "credentials");
    }
    JavaPlayerData& Load() {
        identity = std::make_unique<JavaPlayerData>(*settings, *credentials);
        return *identity;
    }
    // A file that cannot be read gives an empty text, and so does one that is empty. Reading is
    // limited to 1 MiB.
    std::string FileText(const std::filesystem::path& path) {
        auto bytes = ReadFileBytes(path, 1 << 20);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "";
    }

    test::TempFolder temp{"vellmark-identity"};
    std::filesystem::path folder = temp.Path();
    int saves = 0;
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<ProtectedStore> credentials;
    std::unique_ptr<JavaPlayerData> identity;
};

TEST_F(Identity, AFirstStartKnowsNoKeysAndNoName) {
    auto& player = Load();
    EXPECT_EQ(player.PlayerPublicKey(), "");
    EXPECT_EQ(player.PlayerPrivateKey(), "");
    EXPECT_EQ(player.NickName(), "");
    EXPECT_FALSE(player.PlayerRegistered());
}

TEST_F(Identity, ThePrivateKeyIsSealedInAFileOnlyItsOwnerReads) {
    auto& player = Load();
    player.SetPlayerPublicKey("pub-123");
    player.SetPlayerPrivateKey("very-secret-private-key");
    EXPECT_TRUE(player.PlayerRegistered());
    const auto sealed = folder / "credentials" / "PrivateKey.sealed";
    ASSERT_TRUE(std::filesystem::exists(sealed));
    struct stat info {};
    ::stat(sealed.c_str(), &info);
    // The mask drops the file type and leaves the permission bits: reading and writing for the
    // owner, nothing for anyone else. The folder adds the owner's right to enter it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::stat((folder / "credentials").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Looks for a piece of the key, so the key standing in plain text within other content would
    // be found too.
    EXPECT_EQ(FileText(sealed).find("very-secret"), std::string::npos);
    EXPECT_EQ(FileText(folder / "settings.json").find("very-secret"), std::string::npos);

    Reopen();
    auto& again = Load();
    EXPECT_EQ(again.PlayerPrivateKey(), "very-secret-private-key");
    EXPECT_EQ(again.PlayerPublicKey(), "pub-123");
}

TEST_F(Identity, AnAlteredSealIsRefused) {
    auto& player = Load();
    player.SetPlayerPrivateKey("key");
    const auto sealed = folder / "credentials" / "PrivateKey.sealed";
    auto bytes = *ReadFileBytes(sealed, 4096);
    // Flips a single bit of the last byte. The store must answer with no key at all, not with a
    // slightly different one.
    bytes.back() ^= 0x01;
    ASSERT_TRUE(WriteFileAtomically(sealed, bytes, 0600));
    Reopen();
    EXPECT_EQ(Load().PlayerPrivateKey(), "");
}

TEST_F(Identity, APlainPrivateKeyFromAnEarlierVersionMovesIntoTheProtectedStore) {
    // Written and flushed before `Load`, so the identity meets the plain key as it would on a
    // start with an old settings file.
    settings->SetString("PrivateKey", "old-plain-key");
    settings->Flush();
    auto& player = Load();
    EXPECT_EQ(player.PlayerPrivateKey(), "old-plain-key");
    EXPECT_FALSE(settings->HasKey("PrivateKey"));
    EXPECT_EQ(FileText(folder / "settings.json").find("old-plain-key"), std::string::npos);
}

TEST_F(Identity, WritesOnlyChangedKeysAndMarksChosenNames) {
    auto& player = Load();
    player.SetPlayerPublicKey("pub");
    // Compared with the count after the first write, so the test does not depend on how many saves
    // that write took.
    const int afterFirst = saves;
    player.SetPlayerPublicKey("pub");
    EXPECT_EQ(saves, afterFirst);
    std::vector<std::string> names;
    auto changed = player.OnNickNameChange.Subscribe([&](const std::string& n) { names.push_back(n); });
    // Letter case decides: `guest_4821` leaves the name unchosen, while `Guest_4821` counts as
    // entered by the player and sets `NICK` to 1. Both are announced to the subscriber.
    player.SetNickName("guest_4821");
    EXPECT_FALSE(player.NickNameEntered());
    player.SetNickName("Guest_4821");
    EXPECT_EQ(settings->GetInt("NICK"), 1);
    EXPECT_TRUE(player.NickNameEntered());
    EXPECT_EQ(names.size(), 2u);
    player.SetPlayerPrivateKey("priv");
    // Clearing removes the keys and keeps the name. Reopening afterwards shows that the removal
    // reached the disk and not just the object in memory.
    player.ClearJavaPlayerDataPrefs();
    EXPECT_FALSE(player.PlayerRegistered());
    EXPECT_EQ(player.NickName(), "Guest_4821");
    Reopen();
    EXPECT_EQ(Load().PlayerPrivateKey(), "");
}

TEST_F(Identity, TheStoredAndTheInMemoryIdentityKeepTheSameRules) {
    BotJavaPlayerData bot;
    // Both are reached through the interface, so the loop can hold only what the two have in
    // common; the friend list is the one place where the expectation differs.
    for (IJavaPlayerData* player :
         {static_cast<IJavaPlayerData*>(&Load()), static_cast<IJavaPlayerData*>(&bot)}) {
        SCOPED_TRACE(player == &bot ? "in memory" : "stored");
        EXPECT_EQ(player->PlayerPublicKey(), "");
        EXPECT_EQ(player->NickName(), "");
        EXPECT_FALSE(player->PlayerRegistered());
        player->SetPlayerPublicKey("pub");
        EXPECT_FALSE(player->PlayerRegistered()) << "one key is not enough";
        player->SetPlayerPrivateKey("priv");
        EXPECT_TRUE(player->PlayerRegistered());
        std::vector<std::string> names;
        auto changed = player->OnNickNameChange.Subscribe([&](const std::string& n) { names.push_back(n); });
        player->SetNickName("Ann");
        player->SetNickName("Ann");
        EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Ann"})) << "every write is told";
        FriendData friendOne;
        friendOne.PlayerData.Name = "Bo";
        player->SetFriends({friendOne});
        // The one in memory keeps no friend list.
        const std::size_t friends = player == &bot ? 0u : 1u;
        ASSERT_EQ(player->Friends().size(), friends);
        player->ClearJavaPlayerDataPrefs();
        EXPECT_FALSE(player->PlayerRegistered());
        EXPECT_EQ(player->PlayerPrivateKey(), "");
        EXPECT_EQ(player->NickName(), "Ann");
        EXPECT_EQ(player->Friends().size(), friends);
    }
    // The one in memory leaves nothing behind.
    settings->DeleteKey("NickName");
    bot.SetNickName("Cy");
    EXPECT_FALSE(settings->HasKey("NickName"));
}

}  // namespace
}  // namespace vm
