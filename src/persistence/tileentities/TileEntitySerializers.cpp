/*
 * Converts tile entities between a binary record (id, position, count, payload) and an NBT
 * compound. Each Serialize reads the payload in the order in which its Deserialize writes it, so a
 * change to one side needs the same change on the other. The payload reader belongs to the caller
 * and moves forward as Serialize reads. Base puts the common tags into a compound, and Record
 * takes the position back out of them. Missing or wrongly typed required tags raise DataError,
 * while a stack that raises it while being read is logged and left out.
 */
#include "persistence/tileentities/TileEntitySerializers.h"

#include "core/io/ByteWriter.h"
#include "engine/base/Log.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSerializer.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "persistence/SaveManager.h"

#include <fmt/format.h>

#include <array>
#include <string>

namespace vm {

namespace {

using nbt::Compound;
using nbt::Tag;

// A chest half holds 27 stacks; anything claiming far more is damaged.
constexpr std::uint32_t kMaxItems = 64;
// Also the number of low bits used in a furnace record's count field, which serves as a slot mask.
constexpr std::uint32_t kFurnaceSlots = 4;

// The type must match exactly: a short does not pass where an int is asked for. The reference
// points into the compound and lasts only as long as that tag.
template <class T>
const T& NeedTileTag(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) throw DataError(fmt::format("tile entity without \"{}\"", name));
    const T* value = std::get_if<T>(&tag->value);
    if (value == nullptr) throw DataError(fmt::format("tile entity tag \"{}\" has the wrong type", name));
    return *value;
}

/// The compounds of an optional list; an error when the tag is there but holds something else.
const std::vector<Tag>* MaybeItems(const Compound& c, const char* name) {
    // An absent tag gives null, which callers treat as no stacks, unlike a tag of the wrong type.
    const Tag* tag = c.Find(name);
    if (tag == nullptr) return nullptr;
    const auto* list = std::get_if<std::shared_ptr<nbt::List>>(&tag->value);
    if (list == nullptr || !*list) throw DataError("tile entity \"Items\" is no list");
    // An empty list passes with any element type, since there is no item to misread.
    if (!(*list)->items.empty() && (*list)->elementType != nbt::TagType::Compound)
        throw DataError("tile entity \"Items\" does not hold compounds");
    if ((*list)->items.size() > kMaxItems) throw DataError("tile entity \"Items\" holds too many stacks");
    return &(*list)->items;
}

Tag String(const char* value) {
    return Tag{std::string(value)};
}

// The element type is set even without items, so an empty list is still a list of compounds. The
// pointers must not be null.
Tag ItemList(const std::vector<ItemPtr>& items) {
    auto list = std::make_shared<nbt::List>();
    list->elementType = nbt::TagType::Compound;
    for (const ItemPtr& item : items) list->items.push_back(SaveManager::SerializeItem(*item));
    return Tag{list};
}

// Turns a null result into DataError, so that ReadItemOrSkip handles it like any other unreadable
// stack.
ItemPtr ReadItem(const Tag& compound) {
    ItemPtr item = SaveManager::DeserializeItem(compound);
    if (!item) throw DataError("tile entity item without properties");
    return item;
}

// Names the tile entity for log lines. It needs the base tags itself and throws DataError without
// them.
std::string Where(const Compound& c) {
    const Vector3i pos = SharedBlockEntitySerializer().GetPos(c);
    return fmt::format("{} at {},{},{}", NeedTileTag<std::string>(c, BlockEntitySerializer::ID), pos.x, pos.y,
                       pos.z);
}

/// A stack that cannot be read is left out with a line; the tile entity keeps the others.
ItemPtr ReadItemOrSkip(const Tag& item, const Compound& owner) {
    try {
        return ReadItem(item);
    } catch (const DataError& error) {
        engine::LogError("!!! [TileEntityNbt] - a stack of the {} is unreadable and left out: {}",
                         Where(owner), error.what());
        return nullptr;
    }
}

/// The base tags of the record's position under `id`, then the kind's marker.
Compound& Base(Tag& tag, ItemId id, const Vector3i& pos, const char* marker) {
    // The tag must already hold a compound. The returned reference stays valid while the tag
    // lives, because the tag owns the compound through its shared pointer.
    Compound& out = *tag.AsCompound();
    for (auto& [name, value] : SharedBlockEntitySerializer().GetTags(ToString(id), pos.x, pos.y, pos.z))
        out.Set(std::move(name), std::move(value));
    // The marker is both key and value, so a bed carries "Bed" = "Bed".
    out.Set(marker, String(marker));
    return out;
}

// The meaning of count depends on the kind: stacks for a chest, a slot mask for a furnace, text
// bytes for a sign, and 1 or 0 for a frame with or without an item.
std::vector<std::uint8_t> Record(ItemId id, const Compound& c, std::uint32_t count,
                                 const std::vector<std::uint8_t>& payload, bool littleEndianCount = false) {
    return TileEntityManager::Record(id, SharedBlockEntitySerializer().GetPos(c), count, payload,
                                     littleEndianCount);
}

}  // namespace

EntityTagSequence BlockEntitySerializer::GetTags(std::string_view id, std::int32_t x, std::int32_t y,
                                                 std::int32_t z) const {
    EntityTagSequence tags;
    tags.emplace_back(ID, Tag{std::string(id)});
    tags.emplace_back(X, Tag{x});
    tags.emplace_back(Y, Tag{y});
    tags.emplace_back(Z, Tag{z});
    return tags;
}

Vector3i BlockEntitySerializer::GetPos(const Compound& compound) const {
    return {NeedTileTag<std::int32_t>(compound, X), NeedTileTag<std::int32_t>(compound, Y),
            NeedTileTag<std::int32_t>(compound, Z)};
}

ItemId BlockEntitySerializer::GetId(const Compound& compound) const {
    const std::string& name = NeedTileTag<std::string>(compound, ID);
    ItemId id{};
    if (!ParseName(name, id)) throw DataError(fmt::format("tile entity \"Id\" {} names no block", name));
    return id;
}

const BlockEntitySerializer& SharedBlockEntitySerializer() {
    // Built on first use; the language makes this initialization happen once even with several
    // threads.
    static const BlockEntitySerializer _blockEntitySerializer;
    return _blockEntitySerializer;
}

nbt::Tag BedSerializer::Serialize(const TileRecordView& record) const {
    Tag tag = Tag::MakeCompound();
    Base(tag, record.id, record.pos, NAME);
    return tag;
}
std::vector<std::uint8_t> BedSerializer::Deserialize(const Compound& compound) const {
    // The id is fixed and "Id" is not read, but the position tags are still required.
    return Record(ItemId::Bed, compound, 0, {});
}

nbt::Tag DoorSerializer::Serialize(const TileRecordView& record) const {
    Tag tag = Tag::MakeCompound();
    Base(tag, record.id, record.pos, NAME);
    return tag;
}
std::vector<std::uint8_t> DoorSerializer::Deserialize(const Compound& compound) const {
    // Unlike a bed, a door takes its block from "Id", so a missing or unknown name fails here.
    return Record(SharedBlockEntitySerializer().GetId(compound), compound, 0, {});
}

nbt::Tag ChestSerializer::Serialize(const TileRecordView& record) const {
    // Checked before the loop, so that a damaged count cannot drive it.
    if (record.x_count > kMaxItems) throw DataError("chest record with too many items");
    std::vector<ItemPtr> items;
    for (std::uint32_t i = 0; i < record.x_count; ++i)
        items.push_back(ItemSerializer::Deserialize_U(record.payload));
    Tag tag = Tag::MakeCompound();
    Base(tag, record.id, record.pos, NAME).Set(ITEMS, ItemList(items));
    return tag;
}
std::vector<std::uint8_t> ChestSerializer::Deserialize(const Compound& compound) const {
    ByteWriter payload;
    std::uint32_t count = 0;
    if (const auto* items = MaybeItems(compound, ITEMS)) {
        for (const Tag& item : *items) {
            if (ItemPtr stack = ReadItemOrSkip(item, compound)) {
                ItemSerializer::Serialize_U(payload, *stack);
                // Counts only the stacks written: of three with one unreadable, the record says 2
                // and holds 2. A count that included the skipped one would make a reader run past
                // the payload.
                ++count;
            }
        }
    }
    return Record(ItemId::Chest, compound, count, payload.Data());
}

// The payload holds two ints and a long, then one stack for each set bit of x_count from slot 0
// upwards. With x_count 5 (binary 0101) the first stack belongs to slot 0 and the second to slot
// 2.
nbt::Tag FurnaceSerializer::Serialize(const TileRecordView& record) const {
    const std::int32_t burning = record.payload.I32();
    const std::int32_t cooking = record.payload.I32();
    const std::int64_t total = record.payload.I64();
    std::vector<ItemPtr> items;
    for (std::uint32_t slot = 0; slot < kFurnaceSlots; ++slot) {
        if ((record.x_count & (1u << slot)) == 0) continue;
        ItemPtr item = ItemSerializer::Deserialize_U(record.payload);
        // The compound list has no gaps for empty slots, so the slot travels as the backpack id,
        // by which Deserialize places the stack.
        item->SetBackpackId(static_cast<int>(slot));
        items.push_back(std::move(item));
    }
    Tag tag = Tag::MakeCompound();
    // Uses the fixed id instead of record.id, so every furnace record gets the same "Id".
    Compound& out = Base(tag, ItemId::Furnace, record.pos, NAME);
    out.Set(LOCK, String(LOCK));
    out.Set(ITEMS, ItemList(items));
    // Both times are ints in the record but shorts in the compound, so values from -32768 to 32767
    // are kept exactly.
    out.Set(BURN_TIME, Tag{static_cast<std::int16_t>(burning)});
    out.Set(COOK_TIME, Tag{static_cast<std::int16_t>(cooking)});
    out.Set(COOK_TIME_TOTAL, Tag{total});
    return tag;
}
std::vector<std::uint8_t> FurnaceSerializer::Deserialize(const Compound& compound) const {
    // Each stack goes to the slot it names; a later one of a slot wins, other slots stay empty.
    std::array<ItemPtr, kFurnaceSlots> slots{};
    if (const auto* items = MaybeItems(compound, ITEMS)) {
        for (const Tag& item : *items) {
            ItemPtr stack = ReadItemOrSkip(item, compound);
            if (!stack) continue;
            const int slot = stack->BackpackId();
            // A stack that names a slot outside 0 to 3 is dropped without a log line.
            if (slot >= 0 && slot < static_cast<int>(kFurnaceSlots))
                slots[static_cast<std::size_t>(slot)] = std::move(stack);
        }
    }
    ByteWriter payload;
    // The shorts are widened to ints again, because Serialize reads four bytes for each of these
    // two.
    payload.I32(NeedTileTag<std::int16_t>(compound, BURN_TIME));
    payload.I32(NeedTileTag<std::int16_t>(compound, COOK_TIME));
    payload.I64(NeedTileTag<std::int64_t>(compound, COOK_TIME_TOTAL));
    std::uint32_t mask = 0;
    for (std::uint32_t slot = 0; slot < kFurnaceSlots; ++slot) {
        if (!slots[slot]) continue;
        // Stacks carry no slot number in the record's layout, so the bits and the ascending order
        // identify them: slots 1 and 3 give mask 10, with the stack of slot 1 first.
        mask |= 1u << slot;
        ItemSerializer::Serialize_U(payload, *slots[slot]);
    }
    return Record(ItemId::Furnace, compound, mask, payload.Data());
}

nbt::Tag MobSpawnerSerializer::Serialize(const TileRecordView& record) const {
    const std::int32_t ticks = record.payload.I32();
    const std::int32_t kind = record.payload.I32();
    Tag tag = Tag::MakeCompound();
    Compound& out = Base(tag, record.id, record.pos, NAME);
    out.Set(TICKS, Tag{ticks});
    out.Set(ENTITIES, Tag{kind});
    return tag;
}
// Both ints are required, and the count stays 0 because the payload has a fixed size.
std::vector<std::uint8_t> MobSpawnerSerializer::Deserialize(const Compound& compound) const {
    ByteWriter payload;
    payload.I32(NeedTileTag<std::int32_t>(compound, TICKS));
    payload.I32(NeedTileTag<std::int32_t>(compound, ENTITIES));
    return Record(ItemId::Monster_Spawner, compound, 0, payload.Data());
}

nbt::Tag SignSerializer::Serialize(const TileRecordView& record) const {
    // These four bytes are not carried into the compound; Deserialize writes zeros in their place.
    record.payload.Skip(4);
    // x_count is the length of the text in bytes, not characters.
    std::string text = record.payload.Text(record.x_count, "sign text");
    Tag tag = Tag::MakeCompound();
    Compound& out = Base(tag, record.id, record.pos, NAME);
    out.Set(TEXT, Tag{std::move(text)});
    // Written as a constant; Deserialize does not read it.
    out.Set(DIRECTION, Tag{std::int32_t{0}});
    out.Set(SIGN_ID, Tag{static_cast<std::int32_t>(record.id)});
    return tag;
}
std::vector<std::uint8_t> SignSerializer::Deserialize(const Compound& compound) const {
    const ItemId id = SharedBlockEntitySerializer().GetId(compound);
    const std::string& text = NeedTileTag<std::string>(compound, TEXT);
    const auto signId = static_cast<ItemId>(NeedTileTag<std::int32_t>(compound, SIGN_ID));
    ByteWriter payload;
    payload.U32(0);
    payload.Text(text);
    // "SignId" decides when it is one of the two sign blocks; any other number falls back to "Id".
    // "Id" has been parsed by then, so it must name a block in either case.
    const ItemId kind = signId == ItemId::Standing_Sign || signId == ItemId::Wall_Sign ? signId : id;
    return Record(kind, compound, static_cast<std::uint32_t>(text.size()), payload.Data());
}

nbt::Tag ItemFrameSerializer::Serialize(const TileRecordView& record) const {
    record.payload.Skip(4);
    // The rotation byte is present even in an empty frame, so it is read before x_count is looked
    // at.
    const std::uint8_t rotation = record.payload.U8();
    Tag tag = Tag::MakeCompound();
    Compound& out = Base(tag, record.id, record.pos, NAME);
    out.Set(LOCK, String(LOCK));
    if (record.x_count != 0) {
        // The signed tag keeps all 256 values: 200 is stored as -56 and cast back to 200 on
        // reading.
        out.Set(ITEM_ROTATION, Tag{static_cast<std::int8_t>(rotation)});
        out.Set(ITEM, SaveManager::SerializeItem(*ItemSerializer::Deserialize_U(record.payload)));
    }
    return tag;
}
std::vector<std::uint8_t> ItemFrameSerializer::Deserialize(const Compound& compound) const {
    ByteWriter payload;
    payload.U32(0);
    ItemPtr item;
    std::uint8_t rotation = 0;
    if (const Tag* framed = compound.Find(ITEM)) {
        item = ReadItemOrSkip(*framed, compound);
        // The rotation is required only with a readable item; otherwise the frame becomes empty
        // with rotation 0.
        if (item) rotation = static_cast<std::uint8_t>(NeedTileTag<std::int8_t>(compound, ITEM_ROTATION));
    }
    payload.U8(rotation);
    if (item) ItemSerializer::Serialize_U(payload, *item);
    // This is the one kind here that asks for its count in little-endian order.
    return Record(ItemId::Item_Frame, compound, item ? 1 : 0, payload.Data(), true);
}

}  // namespace vm
