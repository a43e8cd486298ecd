/*
 * Turns a player's state into a tag compound and back, and finds players in the record list held
 * by GameData. Reading is strict about the spawn, respawn and stat ints, which throw DataError
 * when missing or of another type, and lenient about the rest, where a bad tag leaves the value
 * PlayerData was built with and a bad list entry costs only itself. GetPlayerData and
 * SetPlayerData match by stored id in multiplayer only; otherwise they take the list as one local
 * player's. The identity key exists only in the stored compound, not in PlayerData, so whatever
 * replaces a record has to carry it across.
 */
#include "persistence/world/PlayerSerializer.h"

#include "core/io/ByteReader.h"
#include "engine/base/Log.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/Item.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"

namespace vm {

namespace {

using nbt::Compound;
using nbt::Tag;

/// The tags without which a record cannot be read.
constexpr const char* kRequired[] = {"SpawnX",   "Spawny",      "Spawnz",    "RespawnX",   "Respawny",
                                     "Respawnz", "HealthLevel", "FoodLevel", "ArmorLevel", "OxygenLevel"};

// A tag of another type fails just like a missing one. The throw ends the whole Deserialize call,
// so this is only for values without which the player is not worth loading.
std::int32_t Need(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    const std::int32_t* value = tag ? tag->AsInt() : nullptr;
    if (value == nullptr) throw DataError(std::string("player record without the int \"") + name + "\"");
    return *value;
}

// Treats a tag of another type as absent, so the caller keeps its default instead of losing the
// record.
std::optional<std::int32_t> Int(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr || tag->AsInt() == nullptr) return std::nullopt;
    return *tag->AsInt();
}

std::optional<double> Double(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) return std::nullopt;
    if (const auto* v = std::get_if<double>(&tag->value)) return *v;
    return std::nullopt;
}

// The pointer is borrowed from the shared_ptr inside the tag; it is good only while the compound
// lives and the tag is not replaced.
const nbt::List* List(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) return nullptr;
    const auto* list = std::get_if<std::shared_ptr<nbt::List>>(&tag->value);
    return list ? list->get() : nullptr;
}

constexpr const char* kIdentityKey = "IdentityKey";

// Gives "" for a missing id, for one that is no string and for a stored "", so callers cannot tell
// these apart.
std::string StoredId(const Compound& c) {
    const Tag* tag = c.Find("Id");
    const auto* id = tag ? std::get_if<std::string>(&tag->value) : nullptr;
    return id ? *id : std::string();
}

}  // namespace

Tag PlayerSerializer::Serialize(const PlayerData& d) {
    Tag tag = Tag::MakeCompound();
    Compound& c = *tag.AsCompound();
    c.Set("Id", Tag{d.PlayerId.value_or("")});
    c.Set("SpawnX", Tag{d.SpawnPosition.x});
    c.Set("Spawny", Tag{d.SpawnPosition.y});
    c.Set("Spawnz", Tag{d.SpawnPosition.z});
    c.Set("RespawnX", Tag{d.RespawnPosition.x});
    c.Set("Respawny", Tag{d.RespawnPosition.y});
    c.Set("Respawnz", Tag{d.RespawnPosition.z});
    // Widened because Deserialize accepts these two tags only as doubles; a float tag would be
    // ignored. The z part is not stored and reads back as 0.
    c.Set("RotX", Tag{static_cast<double>(d.PlayerRotation.x)});
    c.Set("RotY", Tag{static_cast<double>(d.PlayerRotation.y)});
    c.Set("HealthLevel", Tag{d.HealthLevel});
    c.Set("FoodLevel", Tag{d.FoodLevel});
    c.Set("ArmorLevel", Tag{d.ArmorLevel});
    c.Set("OxygenLevel", Tag{d.OxygenLevel});
    std::vector<Tag> backpack;
    // Every entry is written, empty ones included, because a stack's place in the list is its
    // place in the backpack.
    for (const ItemData& item : d.InventoryItems) backpack.push_back(SaveManager::SerializeItem(item));
    c.Set("Backpack", Tag::MakeCompoundList(std::move(backpack)));
    c.Set("Hotbar", Tag{std::vector<std::int32_t>(d.HotbarIds.begin(), d.HotbarIds.end())});
    c.Set("OnSelect", Tag{d.SelectedId});
    std::vector<Tag> armor;
    for (const ItemData& piece : d.ArmorItems) {
        // Empty slots can be dropped here: Deserialize places each piece by its armour type, not
        // by its position in the list.
        if (piece.ItemId != ItemId::Void) armor.push_back(SaveManager::SerializeItem(piece));
    }
    c.Set("Armor", Tag::MakeCompoundList(std::move(armor)));
    c.Set("TotalExperience", Tag{d.TotalExperience});
    c.Set("IsFlying", Tag{d.IsFlying});
    std::vector<Tag> offers;
    for (const EnchantmentTableRecords& r : d.EnchantmentTables)
        offers.push_back(SaveManager::SerializeEnchantmentTableRecords(r));
    c.Set("Enchantments", Tag::MakeCompoundList(std::move(offers)));
    c.Set("DimType", Tag{static_cast<std::int32_t>(d.DimensionType)});
    c.Set("PortalX", Tag{d.PortalPosition.x});
    c.Set("PortalY", Tag{d.PortalPosition.y});
    c.Set("PortalZ", Tag{d.PortalPosition.z});
    return tag;
}

// The record is built in a local, so a throw from Need hands the caller nothing half filled.
PlayerData PlayerSerializer::Deserialize(const Tag& compound, bool multiplayer, const std::string& localId) {
    const Compound* cp = compound.AsCompound();
    if (cp == nullptr) throw DataError("player record is no compound");
    const Compound& c = *cp;
    PlayerData d(PlayerData::kHotbarSize, PlayerData::kArmorCount);
    // Without an Id tag the player id stays as constructed. Outside multiplayer an id such as "7"
    // is not taken over either; GetPlayerData sets the id itself afterwards.
    if (c.Find("Id")) {
        const std::string id = StoredId(c);
        if (multiplayer) {
            d.PlayerId = id;
        } else if (id.empty() || id == "0") {
            d.PlayerId = localId;
        }
    }
    d.SpawnPosition = Vector3i(Need(c, "SpawnX"), Need(c, "Spawny"), Need(c, "Spawnz"));
    d.RespawnPosition = Vector3i(Need(c, "RespawnX"), Need(c, "Respawny"), Need(c, "Respawnz"));
    // The three cells count only together: with PortalX and PortalY but no PortalZ, the portal
    // position keeps its initial value.
    if (auto x = Int(c, "PortalX"), y = Int(c, "PortalY"), z = Int(c, "PortalZ"); x && y && z)
        d.PortalPosition = Vector3i(*x, *y, *z);
    if (auto x = Double(c, "RotX"), y = Double(c, "RotY"); x && y)
        d.PlayerRotation = Vector3f{static_cast<float>(*x), static_cast<float>(*y), 0};
    d.HealthLevel = Need(c, "HealthLevel");
    d.FoodLevel = Need(c, "FoodLevel");
    d.ArmorLevel = Need(c, "ArmorLevel");
    d.OxygenLevel = Need(c, "OxygenLevel");
    if (const Tag* t = c.Find("TotalExperience")) {
        if (const auto* v = std::get_if<float>(&t->value)) d.TotalExperience = *v;
    }
    if (const nbt::List* list = List(c, "Backpack")) {
        for (const Tag& element : list->items) {
            // A stack that cannot be read keeps its place as the empty record; the rest of the player
            // is kept.
            ItemPtr item;
            try {
                item = SaveManager::DeserializeItem(element);
            } catch (const DataError& error) {
                engine::LogError("PlayerSerializer: a backpack stack is unreadable and left out: {}",
                                 error.what());
            }
            // Runs after a failure too, with a null item, so later stacks do not shift: if the
            // second of three is unreadable, the third still lands at index 2.
            d.InventoryItems.push_back(DataMapper::Convert(item.get()));
        }
    }
    if (const Tag* t = c.Find("Hotbar"); t && t->AsIntArray()) {
        const auto& stored = *t->AsIntArray();
        // Bounded by both sizes: a stored array of 3 fills the first 3 slots and leaves the others
        // as constructed, and a longer one loses its tail.
        for (std::size_t i = 0; i < d.HotbarIds.size() && i < stored.size(); ++i) d.HotbarIds[i] = stored[i];
    }
    if (const nbt::List* list = List(c, "Armor")) {
        for (const Tag& element : list->items) {
            // A piece that cannot be worn is left out; the rest of the player is kept.
            ItemPtr item;
            try {
                item = SaveManager::DeserializeItem(element);
            } catch (const DataError& error) {
                engine::LogError("PlayerSerializer: an armour piece is unreadable and left out: {}",
                                 error.what());
                continue;
            }
            // The null test has to come first, since the type is read through the item.
            if (!item || item->ItemProperties().Armor().ArmorType == ArmorType::None) {
                engine::LogError("PlayerSerializer: an armour slot holds what is no armour; left out");
                continue;
            }
            d.AddArmor(DataMapper::Convert(*item), item->ItemProperties().Armor().ArmorType);
        }
    }
    if (const nbt::List* list = List(c, "Enchantments")) {
        for (const Tag& element : list->items) {
            // A remembered set that cannot be read only means a fresh roll at the table.
            try {
                d.EnchantmentTables.push_back(SaveManager::DeserializeEnchantmentTableRecords(element));
            } catch (const DataError& error) {
                engine::LogWarning("PlayerSerializer: an enchanting record is skipped: {}", error.what());
            }
        }
    }
    if (auto v = Int(c, "OnSelect")) d.SelectedId = *v;
    if (auto v = Int(c, "IsFlying")) d.IsFlying = *v;
    // Only 1 means the Nether; any other number, such as 0 or 7, becomes Upper, so no value
    // outside the enum gets in.
    if (auto v = Int(c, "DimType")) d.DimensionType = *v == 1 ? DimensionType::Nether : DimensionType::Upper;
    return d;
}

// Tests the same ten ints that Deserialize fetches with Need. Keep kRequired in step with those
// calls: WorldSerializer uses this answer to decide which records to mend from the other header.
bool PlayerSerializer::IsReadable(const Tag& compound) {
    const Compound* c = compound.AsCompound();
    if (c == nullptr) return false;
    for (const char* name : kRequired) {
        const Tag* tag = c->Find(name);
        if (tag == nullptr || tag->AsInt() == nullptr) return false;
    }
    return true;
}

std::optional<PlayerData> PlayerSerializer::GetPlayerData(const GameData& game, const std::string& playerId,
                                                          bool multiplayer) {
    for (const Tag& record : game._playersData) {
        // The try sits inside the loop so that one unreadable record does not end the search. Only
        // DataError is caught; other exceptions reach the caller.
        try {
            PlayerData data = SaveManager::DeserializePlayer(record, multiplayer, playerId);
            if (!multiplayer || data.PlayerId == playerId) {
                // Needed outside multiplayer, where Deserialize leaves the id unset for a stored
                // id other than "" or "0".
                data.PlayerId = playerId;
                return data;
            }
        } catch (const DataError& e) {
            engine::LogError("PlayerSerializer: a stored player is unreadable: {}", e.what());
        }
    }
    return std::nullopt;
}

void PlayerSerializer::SetPlayerData(GameData& game, PlayerData playerData, bool multiplayer,
                                     const std::string& localId) {
    // Must come before the loop, which dereferences the id, and before serializing, so that the
    // record is stored under the final id.
    if (!playerData.PlayerId || playerData.PlayerId->empty()) playerData.PlayerId = localId;
    Tag written = SaveManager::SerializePlayer(playerData);
    for (Tag& record : game._playersData) {
        const Compound* c = record.AsCompound();
        const std::string id = c ? StoredId(*c) : std::string();
        // Outside multiplayer the first record is replaced whatever its id; a new one is added
        // only when the list is empty.
        const bool same = multiplayer ? id == *playerData.PlayerId : true;
        if (same) {
            // The key pointer leads into the old record, so the key has to be copied into the new
            // one before the assignment below destroys it.
            if (const Tag* key = c ? c->Find(kIdentityKey) : nullptr;
                key && std::get_if<std::string>(&key->value))
                written.AsCompound()->Set(kIdentityKey, *key);
            record = std::move(written);
            return;
        }
    }
    game._playersData.push_back(std::move(written));
}

// Changes only the id of the first record, so its other tags stay, an identity key among them. A
// first entry that is no compound is left alone.
void PlayerSerializer::UpdateWorldOwner(GameData& game, const std::string& playerId) {
    if (game._playersData.empty()) return;
    if (Compound* record = game._playersData.front().AsCompound()) record->Set("Id", Tag{playerId});
}

std::optional<std::string> PlayerSerializer::IdentityKey(const GameData& game, const std::string& playerId) {
    for (const Tag& record : game._playersData) {
        const Compound* c = record.AsCompound();
        if (c == nullptr || StoredId(*c) != playerId) continue;
        const Tag* key = c->Find(kIdentityKey);
        const auto* text = key ? std::get_if<std::string>(&key->value) : nullptr;
        if (text && !text->empty()) return *text;
        // The first record with this id decides: an empty key or one that is no string means
        // unbound, and later records are not searched.
        return std::nullopt;
    }
    return std::nullopt;
}

// Picks the first record with the id, the same one IdentityKey reads. It adds no record, so a new
// player has to be stored with SetPlayerData before a key can be bound.
bool PlayerSerializer::BindIdentityKey(GameData& game, const std::string& playerId, const std::string& key) {
    for (Tag& record : game._playersData) {
        Compound* c = record.AsCompound();
        if (c == nullptr || StoredId(*c) != playerId) continue;
        c->Set(kIdentityKey, Tag{key});
        return true;
    }
    return false;
}

void PlayerSerializer::ForgetIdentityKeys(GameData& game) {
    for (Tag& record : game._playersData)
        if (Compound* c = record.AsCompound()) c->Erase(kIdentityKey);
}

}  // namespace vm
