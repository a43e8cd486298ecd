#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The player's stored settings: whole numbers, fractions and texts by key, in one JSON file. Every
/// change is written at once; a write that fails is logged and tried again at the next change and by
/// Flush, which the application calls as it quits. A file that cannot be read is set aside under a
/// new name and the store starts empty, so nothing overwrites it. Main thread only.
class SettingsStore {
  public:
    /// Writes the text to the path whole (temporary file and rename); the reason on failure, else empty.
    using Writer = std::function<std::string(const std::filesystem::path&, std::string_view)>;

    SettingsStore(std::filesystem::path file, Writer writer);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool HasKey(std::string_view key) const;
    /// A key stored with another type reads as the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes pending changes; true when the file holds every change.
    bool Flush();
    const std::filesystem::path& File() const { return _file; }

  private:
    void Load();
    void Changed();

    std::filesystem::path _file;
    Writer _writer;
    nlohmann::json _values = nlohmann::json::object();
    bool _dirty = false;
};

}  // namespace engine
