/*
 * Turns service messages into one-line JSON texts and back. Writers build one object from the head
 * and a world or a world list, then dump it. Readers start with Parse, which gives a JSON object
 * or none and bounds the arrays as they are read; the Take helpers and WorldFrom then check the
 * members they look up by name, so unknown members are passed over. No state outlives a call, and
 * a refused text comes back as an empty optional.
 */
#include "online/ServiceMessages.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

namespace vm::service_json {
namespace {

using nlohmann::json;

template <class E>
void PutEnum(json& out, const char* name, const std::optional<E>& value) {
    if (value) out[name] = std::string(ToString(*value));
}

void PutHead(json& out, const BaseData& head) {
    out["Action"] = std::string(ToString(head.Action));
    if (head.Error) out["Error"] = std::string(ToString(*head.Error));
    if (!head.Description.empty()) out["Description"] = head.Description;
}

// WorldId is written even when 0, while an empty name or an unset optional leaves its member out.
// The optionals are tested for being set, not for their value, so a Seed of 0 or an IsNew of false
// does reach the wire.
json WorldObject(const InitWorldData& world) {
    json out = json::object();
    out["WorldId"] = world.WorldId;
    if (!world.WorldName.empty()) out["WorldName"] = world.WorldName;
    if (world.DataVersion) out["DataVersion"] = *world.DataVersion;
    if (world.BiomeMapVersion) out["BiomeMapVersion"] = *world.BiomeMapVersion;
    PutEnum(out, "GameType", world.GameType);
    PutEnum(out, "WorldType", world.WorldType);
    PutEnum(out, "WorldStatus", world.WorldStatus);
    if (world.Seed) out["Seed"] = *world.Seed;
    PutEnum(out, "LevelDifficulty", world.LevelDifficulty);
    if (world.IsNew) out["IsNew"] = *world.IsNew;
    PutEnum(out, "WorldAccessLevel", world.WorldAccessLevel);
    if (world.Owner) out["Owner"] = json{{"Name", world.Owner->Name}, {"PublicKey", world.Owner->PublicKey}};
    return out;
}

/// An enumeration written by name (or, from older writers, by value).
template <class E>
bool TakeEnum(const json& in, const char* name, std::optional<E>& out) {
    const auto it = in.find(name);
    // Absent and null count as success with `out` left alone, so a caller that needs the member
    // has to test `out` as well.
    if (it == in.end() || it->is_null()) return true;
    E value{};
    if (it->is_string()) {
        if (!ParseName(it->get<std::string>(), value)) return false;
    } else if (it->is_number_integer()) {
        // The number must match a listed row: for Actions, 31 gives AccessRejected, but 32 has no
        // row and is refused instead of being cast to a nameless value.
        const auto number = it->get<std::int64_t>();
        bool known = false;
        for (const auto& row : EnumRows(value))
            if (static_cast<std::int64_t>(row.value) == number) {
                value = row.value;
                known = true;
            }
        if (!known) return false;
    } else {
        return false;
    }
    out = value;
    return true;
}

template <class T>
bool TakeInt(const json& in, const char* name, std::optional<T>& out) {
    const auto it = in.find(name);
    if (it == in.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    // Read at 64 bits before the limits of T are checked: 2147483648 for an int32 member is
    // refused here, where a direct narrowing would change the number.
    const auto number = it->get<std::int64_t>();
    if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(number);
    return true;
}

// The object may hold other members too, which lets ReadWorld pass a whole message with its head
// still in it.
std::optional<InitWorldData> WorldFrom(const json& in) {
    if (!in.is_object()) return std::nullopt;
    InitWorldData world;
    std::optional<std::int32_t> id;
    bool ok = TakeInt(in, "WorldId", id) && TakeInt(in, "DataVersion", world.DataVersion) &&
              TakeInt(in, "BiomeMapVersion", world.BiomeMapVersion) && TakeInt(in, "Seed", world.Seed) &&
              TakeEnum(in, "GameType", world.GameType) && TakeEnum(in, "WorldType", world.WorldType) &&
              TakeEnum(in, "WorldStatus", world.WorldStatus) &&
              TakeEnum(in, "LevelDifficulty", world.LevelDifficulty) &&
              TakeEnum(in, "WorldAccessLevel", world.WorldAccessLevel);
    if (!ok) return std::nullopt;
    world.WorldId = id.value_or(0);
    if (const auto it = in.find("WorldName"); it != in.end() && !it->is_null()) {
        if (!it->is_string()) return std::nullopt;
        world.WorldName = it->get<std::string>();
    }
    if (const auto it = in.find("IsNew"); it != in.end() && !it->is_null()) {
        if (!it->is_boolean()) return std::nullopt;
        world.IsNew = it->get<bool>();
    }
    // Owner is read more leniently than the rest: a value that is no object leaves it unset, and a
    // Name or PublicKey that is no string stays empty, without refusing the world.
    if (const auto it = in.find("Owner"); it != in.end() && it->is_object()) {
        JavaPlayer owner;
        if (const auto name = it->find("Name"); name != it->end() && name->is_string()) owner.Name = *name;
        if (const auto key = it->find("PublicKey"); key != it->end() && key->is_string())
            owner.PublicKey = *key;
        world.Owner = owner;
    }
    return world;
}

/// What a peer's text may make the game hold: no list of it keeps more than `kMaxListedWorlds`
/// entries, the rest being read past and dropped as they are read.
/// The text as a JSON object; none otherwise, with the reason in `failure` when one is asked for.
std::optional<json> Parse(std::string_view text, std::string* failure = nullptr) {
    std::vector<long> open;  // each open container: -1 an object, else the entries an array kept
    // Decides whether an entry just completed is kept. Members of objects are not counted. Each
    // array has its own count: with 502 entries it reaches 501 and 502 on the last two, and both
    // are discarded.
    auto counted = [&open] {
        return open.empty() || open.back() < 0 || ++open.back() <= static_cast<long>(kMaxListedWorlds);
    };
    const json::parser_callback_t keep = [&](int, json::parse_event_t event, json&) {
        switch (event) {
            case json::parse_event_t::object_start:
                open.push_back(-1);
                return true;
            case json::parse_event_t::array_start:
                open.push_back(0);
                return true;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                // The finished container is popped first, so that `counted` looks at its parent:
                // an object inside WorldsData adds one to that list. The start events return true
                // without counting, or a nested entry would count twice.
                if (!open.empty()) open.pop_back();
                return counted();
            case json::parse_event_t::value:
                return counted();
            case json::parse_event_t::key:
                break;
        }
        return true;
    };
    json parsed;
    try {
        parsed = json::parse(text, keep);
    } catch (const json::exception& e) {
        if (failure) *failure = e.what();
        return std::nullopt;
    }
    // Text such as [1,2] or 5 parses without an exception, so the kind is checked here; the
    // callers use `find` on the result and rely on an object.
    if (parsed.is_discarded() || !parsed.is_object()) {
        if (failure) *failure = "the text is no JSON object";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::string Write(const BaseData& head) {
    json out = json::object();
    PutHead(out, head);
    return out.dump();
}

std::string Write(Actions action, const InitWorldData& world) {
    json out = WorldObject(world);
    PutHead(out, BaseData{action, {}, {}});
    return out.dump();
}

std::string Write(Actions action, const std::vector<InitWorldData>& worlds) {
    json out = json::object();
    PutHead(out, BaseData{action, {}, {}});
    json list = json::array();
    for (const auto& world : worlds) list.push_back(WorldObject(world));
    out["WorldsData"] = std::move(list);
    return out.dump();
}

std::optional<Actions> ReadAction(std::string_view text, std::string* failure) {
    const auto parsed = Parse(text, failure);
    if (!parsed) return std::nullopt;
    std::optional<Actions> action;
    // A missing Action passes TakeEnum, so the second test is what refuses it.
    if (!TakeEnum(*parsed, "Action", action) || !action) {
        if (failure) *failure = "the message names no known \"Action\"";
        return std::nullopt;
    }
    return action;
}

std::optional<BaseData> ReadHead(std::string_view text, std::string* failure) {
    const auto parsed = Parse(text, failure);
    if (!parsed) return std::nullopt;
    std::optional<Actions> action;
    BaseData head;
    if (!TakeEnum(*parsed, "Action", action) || !action || !TakeEnum(*parsed, "Error", head.Error)) {
        if (failure) *failure = "the message names no known \"Action\" or \"Error\"";
        return std::nullopt;
    }
    head.Action = *action;
    if (const auto it = parsed->find("Description"); it != parsed->end() && it->is_string())
        head.Description = it->get<std::string>();
    return head;
}

std::optional<InitWorldData> ReadWorld(std::string_view text) {
    const auto parsed = Parse(text);
    if (!parsed) return std::nullopt;
    return WorldFrom(*parsed);
}

std::optional<std::vector<InitWorldData>> ReadWorlds(std::string_view text) {
    const auto parsed = Parse(text);
    if (!parsed) return std::nullopt;
    std::vector<InitWorldData> worlds;
    const auto it = parsed->find("WorldsData");
    if (it == parsed->end() || it->is_null()) return worlds;
    if (!it->is_array()) return std::nullopt;
    for (const auto& entry : *it) {
        auto world = WorldFrom(entry);
        // One bad entry refuses the whole list. Entries past the cap were already dropped in
        // Parse, so they are not checked here.
        if (!world) return std::nullopt;
        worlds.push_back(std::move(*world));
    }
    return worlds;
}

}  // namespace vm::service_json
