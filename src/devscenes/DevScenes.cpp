/*
 * Keeps one process-wide table of developer scenes: each is added once under its name and can then
 * be looked up, enumerated or printed as a list. One mutex guards the table and is held for a
 * single call at a time. The pointers handed out outlive that lock, because std::map keeps its
 * nodes in place and nothing here removes or replaces an entry.
 */
#include "devscenes/DevScenes.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <charconv>
#include <mutex>

namespace vm::dev {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, DevSceneInfo, std::less<>> scenes;
};

Registry& TheRegistry() {
    static Registry registry;  // made on first use, so scenes may register from static initialisers
    return registry;
}

}  // namespace

std::string DevSceneOptions::Value(const std::string& key, const std::string& fallback) const {
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

int DevSceneOptions::IntValue(const std::string& key, int fallback) const {
    const auto it = values.find(key);
    if (it == values.end()) return fallback;
    int value = 0;
    const char* begin = it->second.data();
    const char* end = begin + it->second.size();
    const auto [last, error] = std::from_chars(begin, end, value);
    // Accepts the number only when parsing used up the whole text: "12" gives 12, while "12px", "
    // 12", "+12", an empty text or a number too large for int gives the fallback.
    return error == std::errc() && last == end ? value : fallback;
}

bool RegisterDevScene(DevSceneInfo info) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (info.name.empty() || info.name == "list" || !info.build) {
        engine::LogError("developer scenes: a scene needs a name (not \"list\") and a builder");
        return false;
    }
    if (registry.scenes.count(info.name)) {
        engine::LogError("developer scenes: \"{}\" is registered twice", info.name);
        return false;
    }
    // The key is a copy, so the stored info keeps its own name, which DevSceneList prints.
    std::string name = info.name;
    registry.scenes.emplace(std::move(name), std::move(info));
    return true;
}

std::vector<const DevSceneInfo*> AllDevScenes() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<const DevSceneInfo*> all;
    for (const auto& [name, info] : registry.scenes) all.push_back(&info);
    return all;
}

const DevSceneInfo* FindDevScene(std::string_view name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.scenes.find(name);
    return it == registry.scenes.end() ? nullptr : &it->second;
}

std::string DevSceneList() {
    std::size_t width = 0;
    // AllDevScenes locks the mutex itself and std::mutex is not recursive, so it must not be held
    // here.
    const auto all = AllDevScenes();
    for (const DevSceneInfo* info : all) width = std::max(width, info->name.size());
    std::string text;
    for (const DevSceneInfo* info : all) {
        text += info->name;
        // With a longest name of 11 characters, one of 8 gets 11 + 2 - 8 = 5 spaces; width is the
        // maximum, so the unsigned subtraction cannot wrap.
        text.append(width + 2 - info->name.size(), ' ');
        text += info->display == DevSceneDisplay::Drawn     ? "[drawn]    "
                : info->display == DevSceneDisplay::InWorld ? "[in world] "
                                                            : "[headless] ";
        text += info->summary;
        text += '\n';
    }
    return text;
}

}  // namespace vm::dev
