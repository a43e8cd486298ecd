#pragma once

#include "core/io/FileWrite.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/platform/SettingsStore.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "online/ProtectedStore.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vm::test {

/// What a player's device keeps of itself for the service, in a temporary folder of its own: its
/// stored settings, its protected store and the identity made of the two. A fixture of a client of the
/// tests' service takes it as a base, so that it outlives the client that holds the identity.
struct StoredIdentity {
    explicit StoredIdentity(const std::string& folderName)
        : folder(folderName),
          settings(std::make_unique<engine::SettingsStore>(
              folder.Path() / "settings.json",
              [](const std::filesystem::path& path, std::string_view text) {
                  return WriteFileAtomically(path, text).error;
              })),
          credentials(std::make_unique<ProtectedStore>(folder.Path() / "credentials")),
          identity(std::make_unique<JavaPlayerData>(*settings, *credentials)) {}

    TempFolder folder;
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<ProtectedStore> credentials;
    std::unique_ptr<JavaPlayerData> identity;
};

/// Runs the main thread's queue and the client's frames until `done` holds; false when the limit is up.
template <class Condition>
bool PumpClient(ThreadProcessor& threads, JavaAdapterClient& client, Condition done,
                std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return WaitFor(
        [&] {
            if (done()) return true;
            threads.RunMainThreadQueue(100);
            client.Update(100);
            return false;
        },
        limit, std::chrono::milliseconds(1));
}

}  // namespace vm::test
