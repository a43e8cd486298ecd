/*
 * Keeps the settings in memory as one JSON object and writes the whole object through the given
 * writer after each change. The constructor loads the file; setters and deletes go through
 * Changed, which marks the store dirty and calls Flush. The flag is cleared only when the writer
 * reports no error, so a later Flush, the destructor's included, tries again.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/base/Log.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// A settings file is a few hundred bytes; anything this large is not ours.
constexpr std::uintmax_t kMaxSettingsBytes = 1024 * 1024;

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, Writer writer)
    : _file(std::move(file)), _writer(std::move(writer)) {
    Load();
}

SettingsStore::~SettingsStore() {
    Flush();
}

void SettingsStore::Load() {
    std::error_code error;
    if (!std::filesystem::exists(_file, error)) return;
    const std::uintmax_t size = std::filesystem::file_size(_file, error);
    // A failed size query leaves an error code, which counts as unreadable just like a file that
    // is too large.
    bool readable = !error && size <= kMaxSettingsBytes;
    if (readable) {
        std::ifstream in(_file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, broken text gives a discarded value, which is not an object and so
        // fails the check below. An empty file ends the same way.
        nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
        readable = in && parsed.is_object();
        if (readable) _values = std::move(parsed);
    }
    if (readable) return;
    // Keep the damaged file for whoever wants to look at it, under a name that is free.
    std::filesystem::path aside;
    // With .damaged-1 and .damaged-2 present the next name is .damaged-3, so earlier copies are
    // kept.
    for (int n = 1;; ++n) {
        aside = _file;
        aside += ".damaged-" + std::to_string(n);
        if (!std::filesystem::exists(aside, error)) break;
    }
    std::filesystem::rename(_file, aside, error);
    LogError("settings {} could not be read; kept as {}, starting from defaults", _file.string(),
             aside.string());
}

bool SettingsStore::HasKey(std::string_view key) const {
    return _values.contains(key);
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    // The stored kind has to match: 2.0 in the file is a fraction and gives the fallback here.
    auto it = _values.find(key);
    return it != _values.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    auto it = _values.find(key);
    return it != _values.end() && it->is_number_float() ? it->get<float>() : fallback;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = _values.find(key);
    return it != _values.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    _values[std::string(key)] = value;
    Changed();
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    // Stored as a double with a fraction, so that it reads back as a float and not as a whole number.
    _values[std::string(key)] = static_cast<double>(value);
    Changed();
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    _values[std::string(key)] = std::string(value);
    Changed();
}

void SettingsStore::DeleteKey(std::string_view key) {
    // Removing a missing key changes nothing, so nothing is written.
    if (_values.erase(std::string(key)) != 0) Changed();
}

void SettingsStore::DeleteAll() {
    _values = nlohmann::json::object();
    Changed();
}

void SettingsStore::Changed() {
    _dirty = true;
    Flush();
}

bool SettingsStore::Flush() {
    if (!_dirty) return true;
    const std::string error = _writer(_file, _values.dump(2));
    if (!error.empty()) {
        LogError("settings not saved: {}", error);
        return false;
    }
    _dirty = false;
    return true;
}

}  // namespace engine
