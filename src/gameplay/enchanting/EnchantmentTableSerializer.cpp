/*
 * Converts an enchanting table and the offers made at it to NBT tags and back. The writers nest:
 * the records write their offers, and an offer writes its enchantments; the readers go down the
 * same way, so a field added on one side needs its match on the other. Required fields pass
 * through helpers that throw DataError when a field is absent or of another type, while an absent
 * list simply reads as empty. A table's own tag serves to find it again: its position leads to the
 * object the tile entity manager gives.
 */
#include "gameplay/enchanting/EnchantmentTableSerializer.h"

#include "core/io/ByteReader.h"
#include "gameplay/enchanting/EnchantmentTable.h"
#include "gameplay/tileentities/TileEntityManager.h"

namespace vm {

namespace {

using nbt::Compound;
using nbt::Tag;

// The reference points into the tag's compound, so the tag must outlive its use. `what` only fills
// the error text.
const Compound& NeedCompound(const Tag& tag, const char* what) {
    const Compound* c = tag.AsCompound();
    if (c == nullptr) throw DataError(std::string(what) + " is no compound");
    return *c;
}

std::int32_t NeedInt(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    // A missing tag and one of another type both end as null here, so they raise the same error.
    const std::int32_t* value = tag ? tag->AsInt() : nullptr;
    if (value == nullptr) throw DataError(std::string("enchanting record without the int \"") + name + "\"");
    return *value;
}

template <class E>
E NeedName(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    const auto* text = tag ? std::get_if<std::string>(&tag->value) : nullptr;
    // ParseName fills this in; the default never reaches the caller, because an absent, non-text
    // or unknown name throws first.
    E value{};
    if (text == nullptr || !ParseName(*text, value))
        throw DataError(std::string("enchanting record with no known \"") + name + "\"");
    return value;
}

// Null covers both an absent tag and one that is no list, and the callers take either as an empty
// list. The list stays owned by the tag.
const nbt::List* FindList(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) return nullptr;
    const auto* list = std::get_if<std::shared_ptr<nbt::List>>(&tag->value);
    return list ? list->get() : nullptr;
}

Tag Text(std::string_view text) {
    return Tag{std::string(text)};
}

}  // namespace

std::size_t EnchantmentTableSerializer::Serialize_U(ByteWriter& /*buf_ptr*/,
                                                    const EnchantmentTable& /*table*/) {
    return 0;
}

void EnchantmentTableSerializer::Deserialize_U(const TileCfg& /*t_cfg*/, const Vector3i& /*pos*/) {}

Tag EnchantmentTableSerializer::Serialize(const EnchantmentTable& table) const {
    Tag tag = Tag::MakeCompound();
    Compound& c = *tag.AsCompound();
    const Vector3i pos = table.WorldPos();
    // The shared tags are made from the table's id and position; Deserialize depends on them to
    // find the table again.
    for (auto& [name, value] :
         SharedBlockEntitySerializer().GetTags(ToString(ItemId::Enchantment_Table), pos.x, pos.y, pos.z))
        c.Set(std::move(name), std::move(value));
    c.Set(NAME, Text(NAME));
    c.Set(LOCK, Text(LOCK));
    return tag;
}

std::shared_ptr<EnchantmentTable> EnchantmentTableSerializer::Deserialize(const Tag& compound,
                                                                          TileEntityManager& tiles) const {
    const Compound& c = NeedCompound(compound, "enchanting table record");
    // Only the position is read: the name and lock texts that Serialize adds play no part here.
    return tiles.GetEnchantmentTable(SharedBlockEntitySerializer().GetPos(c));
}

Tag EnchantmentTableSerializer::Serialize(const EnchantElement& element) const {
    Tag tag = Tag::MakeCompound();
    Compound& c = *tag.AsCompound();
    c.Set(ENCHANTMENT_TYPE, Text(ToString(element.EnchantmentType)));
    c.Set(ENCHANTMENT_LEVEL, Tag{element.Level});
    return tag;
}

Tag EnchantmentTableSerializer::Serialize(const EnchantRecord& offer) const {
    Tag tag = Tag::MakeCompound();
    Compound& c = *tag.AsCompound();
    c.Set(REQUIRED_LEVEL, Tag{offer.EnchantmentRequiredLevel});
    std::vector<Tag> elements;
    for (const EnchantElement& e : offer.Enchantments) elements.push_back(Serialize(e));
    c.Set(ENCHANT_RECORDS, Tag::MakeCompoundList(std::move(elements)));
    return tag;
}

Tag EnchantmentTableSerializer::Serialize(const EnchantmentTableRecords& records) const {
    Tag tag = Tag::MakeCompound();
    Compound& c = *tag.AsCompound();
    c.Set(SEED, Tag{records.Seed});
    c.Set(BOOKSHELF_COUNT, Tag{records.BookshelfCount});
    c.Set(ITEM_ID, Text(ToString(records.ItemId)));
    c.Set(TOOL_TYPE, Text(ToString(records.ToolType)));
    c.Set(WEAPON_TYPE, Text(ToString(records.WeaponType)));
    c.Set(ARMOR_TYPE, Text(ToString(records.ArmorType)));
    c.Set(ITEM_MATERIAL, Text(ToString(records.ItemMaterial)));
    std::vector<Tag> offers;
    for (const auto& offer : records.Enchants) {
        // Empty slots get no entry, so the list needs no marker for a missing offer.
        if (offer) offers.push_back(Serialize(*offer));
    }
    c.Set(ENCHANTS, Tag::MakeCompoundList(std::move(offers)));
    return tag;
}

EnchantElement EnchantmentTableSerializer::DeserializeEnchantElement(const Tag& compound) const {
    const Compound& c = NeedCompound(compound, "enchantment");
    EnchantElement e;
    e.EnchantmentType = NeedName<EnchantmentType>(c, ENCHANTMENT_TYPE);
    e.Level = NeedInt(c, ENCHANTMENT_LEVEL);
    return e;
}

EnchantRecord EnchantmentTableSerializer::DeserializeEnchantRecord(const Tag& compound) const {
    const Compound& c = NeedCompound(compound, "enchanting offer");
    EnchantRecord offer;
    offer.EnchantmentRequiredLevel = NeedInt(c, REQUIRED_LEVEL);
    // An entry that cannot be read as an enchantment throws out of the whole read, so no half-read
    // offer is returned.
    if (const nbt::List* list = FindList(c, ENCHANT_RECORDS)) {
        for (const Tag& element : list->items)
            offer.Enchantments.push_back(DeserializeEnchantElement(element));
    }
    return offer;
}

EnchantmentTableRecords EnchantmentTableSerializer::DeserializeEnchantmentTableRecords(
    const Tag& compound) const {
    const Compound& c = NeedCompound(compound, "enchanting offers");
    EnchantmentTableRecords r;
    r.Seed = NeedInt(c, SEED);
    r.BookshelfCount = NeedInt(c, BOOKSHELF_COUNT);
    // A stored name that ParseName does not know rejects the whole record, not just this field;
    // the same holds for the four names below.
    r.ItemId = NeedName<ItemId>(c, ITEM_ID);
    r.ToolType = NeedName<ToolType>(c, TOOL_TYPE);
    r.WeaponType = NeedName<WeaponType>(c, WEAPON_TYPE);
    r.ArmorType = NeedName<ArmorType>(c, ARMOR_TYPE);
    r.ItemMaterial = NeedName<ItemMaterial>(c, ITEM_MATERIAL);
    if (const nbt::List* list = FindList(c, ENCHANTS)) {
        // Checked before the loop because the loop indexes the slots directly. A list of two fills
        // slots 0 and 1 and leaves the last as constructed.
        if (list->items.size() > r.Enchants.size())
            throw DataError("enchanting record with more than three offers");
        for (std::size_t i = 0; i < list->items.size(); ++i)
            r.Enchants[i] = DeserializeEnchantRecord(list->items[i]);
    }
    return r;
}

}  // namespace vm
