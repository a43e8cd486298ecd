/*
 * Loads, saves and edits the x-ray list. The list itself is guarded by the mutex, while a flag for
 * each block kind mirrors it for lock-free reading; every change to the list must update both
 * under the lock. Stored text is checked completely before Replace swaps it in.
 */
#include "meshing/XRaySettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Resources.h"

namespace vm {

XRaySettings& XRaySettings::Instance() {
    // The static's initialiser runs once even when several threads arrive together; the others
    // wait until the load has ended.
    static XRaySettings* const settings = [] {
        auto* made = new XRaySettings();  // lives to the end of the run: meshing threads may still read it
        made->Load(engine::ExecutableDirectory() / "assets");
        return made;
    }();
    return *settings;
}

bool XRaySettings::Load(const std::filesystem::path& assetsRoot) {
    const engine::Resources resources(assetsRoot);
    const std::string name(kResourceName);
    // A missing file turns x-ray off silently; one that is present but unreadable or malformed is
    // logged first.
    if (resources.Exists(name)) {
        if (const auto text = resources.ReadText(name); text && FromText(*text)) {
            _stored.store(true, std::memory_order_relaxed);
            return true;
        }
        engine::LogError("XRaySettings: {} is not x-ray settings; x-ray stays off", name);
    }
    Replace({}, false);
    _stored.store(false, std::memory_order_relaxed);
    return false;
}

std::string XRaySettings::ToText() const {
    nlohmann::json ids = nlohmann::json::array();
    for (ItemId id : ItemsToShow()) ids.push_back(static_cast<int>(id));
    // The ordered form writes the keys as inserted, where the plain json type would sort them.
    nlohmann::ordered_json out;
    out["ItemsToShow"] = ids;
    out["Enabled"] = Enabled();
    return out.dump(2) + "\n";
}

bool XRaySettings::FromText(std::string_view text) {
    // With exceptions off, bad JSON gives a discarded value, which fails the is_object test below.
    const nlohmann::json in = nlohmann::json::parse(text, nullptr, false);
    if (!in.is_object() || !in.contains("ItemsToShow") || !in["ItemsToShow"].is_array()) return false;
    const auto enabled = in.find("Enabled");
    if (enabled != in.end() && !enabled->is_boolean()) return false;
    std::vector<ItemId> items;
    for (const nlohmann::json& id : in["ItemsToShow"]) {
        if (!id.is_number_integer()) return false;
        const auto n = id.get<std::int64_t>();
        // One id out of range, such as 40000, rejects the whole text.
        if (n < INT16_MIN || n > INT16_MAX) return false;
        const auto kind = static_cast<ItemId>(n);
        // Duplicates keep their first place: 5, 3, 5 becomes 5, 3.
        if (std::find(items.begin(), items.end(), kind) == items.end()) items.push_back(kind);
    }
    Replace(std::move(items), enabled != in.end() && enabled->get<bool>());
    return true;
}

std::vector<ItemId> XRaySettings::ItemsToShow() const {
    const std::lock_guard lock(_mutex);
    return _items;
}

void XRaySettings::AddItem(ItemId id) {
    const std::lock_guard lock(_mutex);
    if (std::find(_items.begin(), _items.end(), id) != _items.end()) return;
    _items.push_back(id);
    const int n = static_cast<int>(id);
    // A kind outside the table stays listed and is saved, but has no flag and so hides nothing.
    if (n >= 0 && n <= kMaxBlockId) _hidden[n].store(true, std::memory_order_relaxed);
}

void XRaySettings::RemoveItem(ItemId id) {
    const std::lock_guard lock(_mutex);
    const auto at = std::find(_items.begin(), _items.end(), id);
    if (at == _items.end()) return;
    _items.erase(at);
    const int n = static_cast<int>(id);
    // Clearing the flag is right only because the list never holds a kind twice.
    if (n >= 0 && n <= kMaxBlockId) _hidden[n].store(false, std::memory_order_relaxed);
}

void XRaySettings::Replace(std::vector<ItemId> items, bool enabled) {
    const std::lock_guard lock(_mutex);
    _items = std::move(items);
    // All flags are cleared first, so that kinds missing from the new list stop being hidden.
    for (auto& hidden : _hidden) hidden.store(false, std::memory_order_relaxed);
    for (ItemId id : _items) {
        const int n = static_cast<int>(id);
        if (n >= 0 && n <= kMaxBlockId) _hidden[n].store(true, std::memory_order_relaxed);
    }
    _enabled.store(enabled, std::memory_order_relaxed);
}

}  // namespace vm
