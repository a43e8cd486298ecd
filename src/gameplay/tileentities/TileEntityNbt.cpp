#include "gameplay/tileentities/TileEntityNbt.h"

#include "core/ItemId.h"
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "engine/base/Log.h"
#include "gameplay/items/ItemNbt.h"
#include "gameplay/items/ItemRecord.h"
#include "gameplay/tileentities/TileEntityManager.h"

#include <fmt/format.h>

#include <array>
#include <string>

namespace vm::TileEntityNbt {

namespace {

using nbt::Compound;
using nbt::Tag;

constexpr std::size_t kHeaderBytes = 18;
// A chest half holds 27 stacks; anything claiming far more is damaged.
constexpr std::uint32_t kMaxItems = 64;
constexpr std::uint32_t kFurnaceSlots = 4;

template <class T>
const T& Need(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) throw DataError(fmt::format("tile entity without \"{}\"", name));
    const T* value = std::get_if<T>(&tag->value);
    if (value == nullptr) throw DataError(fmt::format("tile entity tag \"{}\" has the wrong type", name));
    return *value;
}

/// The compounds of an optional list; an error when the tag is there but holds something else.
const std::vector<Tag>* MaybeItems(const Compound& c) {
    const Tag* tag = c.Find("Items");
    if (tag == nullptr) return nullptr;
    const auto* list = std::get_if<std::shared_ptr<nbt::List>>(&tag->value);
    if (list == nullptr || !*list) throw DataError("tile entity \"Items\" is no list");
    if (!(*list)->items.empty() && (*list)->elementType != nbt::TagType::Compound)
        throw DataError("tile entity \"Items\" does not hold compounds");
    if ((*list)->items.size() > kMaxItems) throw DataError("tile entity \"Items\" holds too many stacks");
    return &(*list)->items;
}

Tag String(const char* value) {
    return Tag{std::string(value)};
}

Tag ItemList(const std::vector<ItemPtr>& items) {
    auto list = std::make_shared<nbt::List>();
    list->elementType = nbt::TagType::Compound;
    for (const ItemPtr& item : items) list->items.push_back(ItemNbt::Write(*item));
    return Tag{list};
}

ItemPtr ReadItem(const Tag& compound) {
    ItemPtr item = ItemNbt::Read(compound);
    if (!item) throw DataError("tile entity item without properties");
    return item;
}

/// A stack that cannot be read is left out with a line; the tile entity keeps the others.
ItemPtr ReadItemOrSkip(const Tag& compound, const std::string& where) {
    try {
        return ReadItem(compound);
    } catch (const DataError& error) {
        engine::LogError("!!! [TileEntityNbt] - a stack of the {} is unreadable and left out: {}", where,
                         error.what());
        return nullptr;
    }
}

std::string Where(const std::string& kind, const Compound& c) {
    return fmt::format("{} at {},{},{}", kind, Need<std::int32_t>(c, "X"), Need<std::int32_t>(c, "Y"),
                       Need<std::int32_t>(c, "Z"));
}

/// "Id", "X", "Y", "Z" and the kind's marker.
Compound& Base(Tag& tag, ItemId id, std::int32_t x, std::int32_t y, std::int32_t z, const char* marker) {
    Compound& out = *tag.AsCompound();
    out.Set("Id", Tag{std::string(ToString(id))});
    out.Set("X", Tag{x});
    out.Set("Y", Tag{y});
    out.Set("Z", Tag{z});
    out.Set(marker, String(marker));
    return out;
}

std::vector<std::uint8_t> Record(ItemId id, const Compound& c, std::uint32_t count,
                                 const std::vector<std::uint8_t>& payload, bool littleEndianCount = false) {
    const std::int32_t x = Need<std::int32_t>(c, "X");
    const std::int32_t y = Need<std::int32_t>(c, "Y");
    const std::int32_t z = Need<std::int32_t>(c, "Z");
    return TileEntityManager::Record(id, Vector3i(x, y, z), count, payload, littleEndianCount);
}

}  // namespace

std::optional<nbt::Tag> FromRecord(std::span<const std::uint8_t> record) {
    ByteReader in(record);
    const auto id = static_cast<ItemId>(in.U16());
    const std::int32_t x = in.I32(), y = in.I32(), z = in.I32();
    const std::uint32_t count = in.U32();
    Tag tag = Tag::MakeCompound();
    switch (id) {
        case ItemId::Bed:
            Base(tag, id, x, y, z, "Bed");
            return tag;
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            Base(tag, id, x, y, z, "Door");
            return tag;
        case ItemId::Crafting_Table:
            return std::nullopt;
        case ItemId::Chest: {
            if (count > kMaxItems) throw DataError("chest record with too many items");
            std::vector<ItemPtr> items;
            for (std::uint32_t i = 0; i < count; ++i) items.push_back(ItemRecord::Read(in));
            Base(tag, id, x, y, z, "Chest").Set("Items", ItemList(items));
            return tag;
        }
        case ItemId::Furnace:
        case ItemId::Burning_Furnace: {
            const std::int32_t burning = in.I32();
            const std::int32_t cooking = in.I32();
            const std::int64_t total = in.I64();
            std::vector<ItemPtr> items;
            for (std::uint32_t slot = 0; slot < kFurnaceSlots; ++slot) {
                if ((count & (1u << slot)) == 0) continue;
                ItemPtr item = ItemRecord::Read(in);
                item->SetBackpackId(static_cast<int>(slot));
                items.push_back(std::move(item));
            }
            Compound& out = Base(tag, ItemId::Furnace, x, y, z, "Furnace");
            out.Set("Lock", String("Lock"));
            out.Set("Items", ItemList(items));
            out.Set("BurnTime", Tag{static_cast<std::int16_t>(burning)});
            out.Set("CookTime", Tag{static_cast<std::int16_t>(cooking)});
            out.Set("CookTimeTotal", Tag{total});
            return tag;
        }
        case ItemId::Monster_Spawner: {
            const std::int32_t ticks = in.I32();
            const std::int32_t kind = in.I32();
            Compound& out = Base(tag, id, x, y, z, "MobSpawner");
            out.Set("TicksCount", Tag{ticks});
            out.Set("Entities", Tag{kind});
            return tag;
        }
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign: {
            in.Skip(4);
            std::string text = in.Text(count, "sign text");
            Compound& out = Base(tag, id, x, y, z, "Sign");
            out.Set("SignText", Tag{std::move(text)});
            out.Set("SignDirection", Tag{std::int32_t{0}});
            out.Set("SignId", Tag{static_cast<std::int32_t>(id)});
            return tag;
        }
        case ItemId::Item_Frame: {
            in.Skip(4);
            const std::uint8_t rotation = in.U8();
            Compound& out = Base(tag, id, x, y, z, "ItemFrame");
            out.Set("Lock", String("Lock"));
            // The framed item and its turn, which a frame of the NBT form would otherwise lose.
            if (count != 0) {
                out.Set("ItemRotation", Tag{static_cast<std::int8_t>(rotation)});
                out.Set("Item", ItemNbt::Write(*ItemRecord::Read(in)));
            }
            return tag;
        }
        default:
            throw DataError(fmt::format("tile-entity record of block {}", static_cast<int>(id)));
    }
}

std::optional<std::vector<std::uint8_t>> ToRecord(const nbt::Compound& c) {
    const std::string& name = Need<std::string>(c, "Id");
    ItemId id{};
    if (!ParseName(name, id)) throw DataError(fmt::format("tile entity \"Id\" {} names no block", name));
    (void)Need<std::int32_t>(c, "X"), (void)Need<std::int32_t>(c, "Y"), (void)Need<std::int32_t>(c, "Z");
    switch (id) {
        case ItemId::Bed:
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return Record(id, c, 0, {});
        case ItemId::Chest: {
            ByteWriter payload;
            std::uint32_t count = 0;
            if (const auto* items = MaybeItems(c)) {
                for (const Tag& item : *items) {
                    if (ItemPtr stack = ReadItemOrSkip(item, Where(name, c))) {
                        ItemRecord::Write(payload, *stack);
                        ++count;
                    }
                }
            }
            return Record(id, c, count, payload.Data());
        }
        case ItemId::Furnace:
        case ItemId::Burning_Furnace: {
            // Each stack goes to the slot it names; a later one of a slot wins, other slots stay empty.
            std::array<ItemPtr, kFurnaceSlots> slots{};
            if (const auto* items = MaybeItems(c)) {
                for (const Tag& item : *items) {
                    ItemPtr stack = ReadItemOrSkip(item, Where(name, c));
                    if (!stack) continue;
                    const int slot = stack->BackpackId();
                    if (slot >= 0 && slot < static_cast<int>(kFurnaceSlots))
                        slots[static_cast<std::size_t>(slot)] = std::move(stack);
                }
            }
            ByteWriter payload;
            payload.I32(Need<std::int16_t>(c, "BurnTime"));
            payload.I32(Need<std::int16_t>(c, "CookTime"));
            payload.I64(Need<std::int64_t>(c, "CookTimeTotal"));
            std::uint32_t mask = 0;
            for (std::uint32_t slot = 0; slot < kFurnaceSlots; ++slot) {
                if (!slots[slot]) continue;
                mask |= 1u << slot;
                ItemRecord::Write(payload, *slots[slot]);
            }
            return Record(ItemId::Furnace, c, mask, payload.Data());
        }
        case ItemId::Monster_Spawner: {
            ByteWriter payload;
            payload.I32(Need<std::int32_t>(c, "TicksCount"));
            payload.I32(Need<std::int32_t>(c, "Entities"));
            return Record(id, c, 0, payload.Data());
        }
        case ItemId::Standing_Sign:
        case ItemId::Wall_Sign: {
            const std::string& text = Need<std::string>(c, "SignText");
            const auto signId = static_cast<ItemId>(Need<std::int32_t>(c, "SignId"));
            ByteWriter payload;
            payload.U32(0);
            payload.Text(text);
            const ItemId kind = signId == ItemId::Standing_Sign || signId == ItemId::Wall_Sign ? signId : id;
            return Record(kind, c, static_cast<std::uint32_t>(text.size()), payload.Data());
        }
        case ItemId::Item_Frame: {
            ByteWriter payload;
            payload.U32(0);
            ItemPtr item;
            std::uint8_t rotation = 0;
            if (const Tag* framed = c.Find("Item")) {
                item = ReadItemOrSkip(*framed, Where(name, c));
                if (item) rotation = static_cast<std::uint8_t>(Need<std::int8_t>(c, "ItemRotation"));
            }
            payload.U8(rotation);
            if (item) ItemRecord::Write(payload, *item);
            return Record(id, c, item ? 1 : 0, payload.Data(), true);
        }
        default:
            return std::nullopt;
    }
}

}  // namespace vm::TileEntityNbt
