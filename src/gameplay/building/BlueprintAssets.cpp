/*
 * Turns a JSON list into blueprints that are ready to use. Each entry has its fields checked, then
 * its data file is read, and `OnLoaded` passes the bytes to the blueprint before the asset may
 * join the result. A bad entry costs only itself, while a missing or malformed list gives an empty
 * vector.
 */
#include "gameplay/building/BlueprintAssets.h"

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vm {

namespace {

std::string InFolder(const std::string& file) {
    return std::string(Blueprint::CacheDir) + "/" + file;
}

// A file name inside the folder, nothing that climbs out of it or into another.
bool IsPlainName(const std::string& file) {
    return !file.empty() && file.find('/') == std::string::npos && file.find('\\') == std::string::npos &&
           file != "." && file != "..";
}

}  // namespace

bool BlueprintAsset::OnLoaded(std::string* why) {
    // A file that exists but holds zero bytes ends here, before `SetData` is asked to read it.
    if (_data.empty()) {
        if (why) *why = "no data";
        return false;
    }
    return _blueprint.SetData(_data, why);
}

std::vector<BlueprintAsset> LoadBlueprintAssets(const engine::Resources& resources) {
    std::vector<BlueprintAsset> found;
    const auto text = resources.ReadText(InFolder("blueprints.json"));
    if (!text) return found;
    // With exceptions off, malformed text gives a discarded value, which fails the `is_object`
    // test below.
    const nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
    // `contains` must come before the indexing: `[]` on a const object needs the key to exist.
    if (!list.is_object() || !list.contains("blueprints") || !list["blueprints"].is_array()) {
        engine::LogWarning("[Blueprint] - the list of built-in blueprints is unreadable");
        return found;
    }
    for (const nlohmann::json& entry : list["blueprints"]) {
        // A missing key, a non-string value and an entry that is no object all read as empty, so
        // one emptiness test below covers them.
        const auto text = [&](const char* key) {
            return entry.is_object() && entry.contains(key) && entry[key].is_string()
                       ? entry[key].get<std::string>()
                       : std::string();
        };
        const std::string id = text("id"), name = text("name"), data = text("data"), icon = text("icon");
        // The range is tested in 64 bits, so the later cast to 32 cannot overflow: 250 passes; -1,
        // 2.5 and 1000001 do not.
        const bool priced = entry.is_object() && entry.contains("price") &&
                            entry["price"].is_number_integer() && entry["price"].get<std::int64_t>() >= 0 &&
                            entry["price"].get<std::int64_t>() <= 1'000'000;
        if (id.empty() || name.empty() || !IsPlainName(data) || !IsPlainName(icon) || !priced) {
            engine::LogWarning("[Blueprint] - a built-in blueprint entry is not whole: {}", entry.dump());
            continue;
        }
        const auto bytes = resources.ReadBytes(InFolder(data));
        if (!bytes) continue;  // the resources have logged the missing file
        Blueprint blueprint;
        blueprint.SetUid(id);
        blueprint.SetName(name);
        blueprint.SetPrice(static_cast<std::int32_t>(entry["price"].get<std::int64_t>()));
        BlueprintAsset asset(std::move(blueprint), std::move(*bytes), InFolder(icon));
        std::string why;
        if (!asset.OnLoaded(&why)) {
            engine::LogWarning("[Blueprint] - built-in {} skipped: {}", data, why);
            continue;
        }
        found.push_back(std::move(asset));
    }
    // Entries with equal ids are both kept, in list order.
    std::stable_sort(found.begin(), found.end(), [](const BlueprintAsset& a, const BlueprintAsset& b) {
        return a.Blueprint().Uid() < b.Blueprint().Uid();
    });
    return found;
}

}  // namespace vm
