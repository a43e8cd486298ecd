#pragma once

#include "engine/scene/Component.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vm::devtools {

/// Copies one world folder from a web share on the developer's network into the save root: it reads
/// the share's listing page of the folder and fetches every listed file into a folder of the same
/// name, which then opens as a world. Requests run off the main thread; the rest is routines on it.
///
/// Names from the listing become file names only when each is one plain path component, and the
/// folder typed must be a valid world name, so nothing is written outside the world's folder. Only
/// http and https addresses are fetched. A file of the device folder that exists already is kept
/// unless the tool was told to overwrite.
class WorldDownloader final : public engine::Component {
  public:
    struct LinkItem {
        std::optional<std::string> Href;
        std::string Text;
        /// Href, a line feed, a tab, then Text.
        std::string ToString() const { return Href.value_or("") + "\n\t" + Text; }
    };

    static constexpr const char* kDefaultPrefix = "http://192.168.1.";
    static constexpr const char* kDefaultHost = "10";
    static constexpr const char* kSharePath = "/WebShare/";
    static constexpr const char* kDone = "World downloaded";
    /// A listing holds at most this many files.
    static constexpr int kMaxFiles = 4096;

    WorldDownloader(std::filesystem::path saveRoot, std::string addressPrefix = kDefaultPrefix,
                    bool overwrite = false)
        : _saveRoot(std::move(saveRoot)), _prefix(std::move(addressPrefix)), _overwrite(overwrite) {}

    // The interface: the folder field, the host field, the button and the status label.
    std::string FolderText;
    std::string IpText;
    /// The download button: a new load of the folder typed.
    void StartDownload();
    const std::string& CompleteText() const { return _completeText; }

    int NeedToDownload() const { return _needToDownload; }
    void SetNeedToDownload(int value);
    /// Loads (and their downloads) still running.
    int Running() const { return _running; }

    /// The share's address for the host typed (the default host when it is empty).
    std::string BaseAddress() const;
    /// The page's anchors (written <A ...>...</A>), in page order.
    static std::vector<LinkItem> Find(const std::string& page);
    /// One path component that names a file in the folder itself.
    static bool IsPlainName(const std::string& name);

  private:
    engine::Routine Load();
    engine::Routine Download(std::string base, std::string folder, std::filesystem::path devicePath,
                             std::string fileName);

    std::filesystem::path _saveRoot;
    std::filesystem::path _devicePath;  // the folder of the world being copied
    std::string _prefix;
    bool _overwrite;
    int _needToDownload = 0;
    int _failed = 0;
    int _running = 0;
    std::string _completeText;
};

}  // namespace vm::devtools
