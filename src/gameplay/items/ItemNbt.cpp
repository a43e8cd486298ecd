/*
 * Turns an item stack into an NBT compound and back. Serialize takes what varies (count, slot,
 * name, durability, enchantments) from the stack and the constants from the catalogue definition,
 * and PropertiesOf adds a nested compound whose "ItemType" names the kind. Deserialize does not
 * ask the item catalogue: it trusts the constants in the record and uses "ItemType" to choose
 * which part to build. Its reads go through Need, Get and Named, which throw DataError on a
 * missing, mistyped or unknown value, so tag names, tag types and enumeration names must match on
 * both sides.
 */
#include "gameplay/items/ItemSerializer.h"

#include "core/io/ByteReader.h"
#include "gameplay/items/ItemSet.h"

#include <string>

namespace vm {

namespace {

// Keeps the low eight bits. Counts, slots and decor ids from 0 to 255 survive because Deserialize
// reads them back as unsigned; "DefensePoints" is read signed and so keeps -128 to 127.
nbt::Tag Byte(int value) {
    return nbt::Tag{static_cast<std::int8_t>(value)};
}
// Holds -32768 to 32767; a larger value wraps, so 40000 would be read back as -25536.
nbt::Tag Short(int value) {
    return nbt::Tag{static_cast<std::int16_t>(value)};
}
nbt::Tag Int(int value) {
    return nbt::Tag{static_cast<std::int32_t>(value)};
}
nbt::Tag String(std::string_view value) {
    return nbt::Tag{std::string(value)};
}
// Stored durabilities and damages are whole numbers, truncated toward zero.
nbt::Tag Truncated(float value) {
    return Short(static_cast<int>(value));
}

nbt::Tag EnchantmentList(const std::vector<EnchantElement>& enchantments) {
    auto list = std::make_shared<nbt::List>();
    // Set up front, so that a list without enchantments still states its element type.
    list->elementType = nbt::TagType::Compound;
    for (const auto& enchantment : enchantments) {
        auto element = nbt::Tag::MakeCompound();
        element.AsCompound()->Set("EnchantType", String(ToString(enchantment.EnchantmentType)));
        element.AsCompound()->Set("EnchantLevel", Int(enchantment.Level));
        list->items.push_back(std::move(element));
    }
    return nbt::Tag{list};
}

// The definition decides the kind and supplies the fixed numbers; the stack supplies durability
// and enchantments. A worn sword at 249 whose definition has a maximum of 251 is written as
// "Durability" 249 and "MaxDurability" 251. The kinds are tried in the order weapon, tool, armour,
// food, and the first match is the only one written.
nbt::Tag PropertiesOf(const Item& constants, const Item& stack) {
    auto tag = nbt::Tag::MakeCompound();
    auto& out = *tag.AsCompound();
    const auto& p = constants.ItemProperties();
    const auto& enchantments = stack.ItemProperties().Enchantment().Enchantments;
    // Comes from the stack's first durable part, or is 1 if it has none; only the weapon, tool and
    // armour branches store it.
    const float durability = stack.ItemProperties().Durability();
    if (p.Weapon().WeaponType != WeaponType::None) {
        out.Set("ItemType", String("Weapon"));
        out.Set("Damage", Truncated(p.Weapon().Damage));
        out.Set("MaxDamage", Truncated(p.Weapon().MaxDamage));
        out.Set("WeaponType", String(ToString(p.Weapon().WeaponType)));
        out.Set("ItemMaterial", String(ToString(p.Weapon().ItemMaterial)));
        out.Set("Durability", Truncated(durability));
        out.Set("MaxDurability", Truncated(p.Weapon().MaxDurability));
        out.Set("Enchantment", EnchantmentList(enchantments));
    } else if (p.Tool().ToolType != ToolType::None) {
        out.Set("ItemType", String("Tool"));
        out.Set("Damage", Truncated(p.Tool().Damage));
        out.Set("MaxDamage", Truncated(p.Tool().MaxDamage));
        out.Set("ToolType", String(ToString(p.Tool().ToolType)));
        out.Set("ItemMaterial", String(ToString(p.Tool().ItemMaterial)));
        out.Set("Durability", Truncated(durability));
        out.Set("MaxDurability", Truncated(p.Tool().MaxDurability));
        out.Set("Enchantment", EnchantmentList(enchantments));
    } else if (p.Armor().ArmorType != ArmorType::None) {
        out.Set("ItemType", String("Armor"));
        out.Set("Durability", Truncated(durability));
        out.Set("MaxDurability", Truncated(p.Armor().MaxDurability));
        out.Set("ItemMaterial", String(ToString(p.Armor().ItemMaterial)));
        out.Set("DefensePoints", Byte(p.Armor().DefensePoints));
        out.Set("ArmorType", String(ToString(p.Armor().ArmorType)));
        out.Set("Enchantment", EnchantmentList(enchantments));
    } else if (p.Food().FoodPoints != 0) {
        // Food gets no "Enchantment" tag, which is one reason why Deserialize looks for that tag
        // before reading it.
        out.Set("ItemType", String("Food"));
        out.Set("FoodPoints", Int(p.Food().FoodPoints));
    } else if (stack.ItemId() != ItemId::Enchanted_Book) {
        // A plain item gets an empty list whatever the stack carries; of the stacks without a
        // weapon, tool, armour or food kind, only the enchanted book stores its enchantments.
        out.Set("Damage", Short(1));
        out.Set("ItemType", String("None"));
        out.Set("Enchantment", EnchantmentList({}));
    } else {
        out.Set("ItemType", String("EnchantBook"));
        out.Set("Enchantment", EnchantmentList(enchantments));
    }
    return tag;
}

// The reference points into the compound and holds only as long as that entry does.
const nbt::Tag& Need(const nbt::Compound& compound, const std::string& name) {
    const auto* tag = compound.Find(name);
    if (!tag) throw DataError("item compound without \"" + name + "\"");
    return *tag;
}

template <class T>
T Get(const nbt::Compound& compound, const std::string& name) {
    // The stored type must be exactly T, with no widening: a "Count" held as a 32-bit integer is
    // refused even if its value would fit a byte.
    const auto* value = std::get_if<T>(&Need(compound, name).value);
    if (!value) throw DataError("item tag \"" + name + "\" of another type");
    return *value;
}

template <class E>
E Named(const nbt::Compound& compound, const std::string& name) {
    // Only a place for ParseName to write to; a name it does not accept throws, so this default is
    // not handed out as a result.
    E value{};
    if (!ParseName(Get<std::string>(compound, name), value))
        throw DataError("item tag \"" + name + "\" names nothing");
    return value;
}

}  // namespace

nbt::Tag ItemSerializer::Serialize(const Item& stack) {
    const auto& definition = ItemSet::GetItem(stack.ItemId(), stack.DecorId());
    // A kind with no definition is written from the stack itself rather than failing the record around it.
    const Item& constants = definition ? *definition : stack;
    auto tag = nbt::Tag::MakeCompound();
    auto& out = *tag.AsCompound();
    out.Set("Count", Byte(stack.StackCount()));
    out.Set("MaxCount", Byte(constants.MaxStackCount()));
    out.Set("Slot", Byte(stack.BackpackId()));
    out.Set("Id", String(ToString(stack.ItemId())));
    out.Set("DecorId", Byte(stack.DecorId()));
    // Deserialize passes this on, but the Item constructor replaces it with the block's own value
    // when the stack is a block.
    out.Set("BurningTick", Short(constants.BurningTime()));
    out.Set("IsBlock", Byte(stack.IsBlock() ? 1 : 0));
    out.Set("WorkPenalty", Int(stack.ItemProperties().Enchantment().WorkPenalty));
    out.Set("ItemName", String(stack.ItemName().value_or("")));
    out.Set("Properties", PropertiesOf(constants, stack));
    // Only experience orbs store their experience; other stacks come back with 0.
    if (stack.ItemId() == ItemId::XpOrb) out.Set("Experience", Int(stack.ExperienceCount()));
    return tag;
}

ItemPtr ItemSerializer::Deserialize(const nbt::Tag& file) {
    const auto* compound = file.AsCompound();
    if (!compound) throw DataError("item record is no compound");
    const auto& in = *compound;
    // The detour through uint8_t undoes the signed storage: a count of 200 is stored as -56 and
    // becomes 200 again, where a direct conversion to int would give -56.
    const int count = static_cast<std::uint8_t>(Get<std::int8_t>(in, "Count"));
    const int maxCount = static_cast<std::uint8_t>(Get<std::int8_t>(in, "MaxCount"));
    const int slot = static_cast<std::uint8_t>(Get<std::int8_t>(in, "Slot"));
    const auto id = Named<ItemId>(in, "Id");
    const int burningTick = Get<std::int16_t>(in, "BurningTick");
    const bool isBlock = Get<std::int8_t>(in, "IsBlock") != 0;
    const auto decorId = static_cast<std::uint8_t>(Get<std::int8_t>(in, "DecorId"));

    EnchantProperties enchant;
    // Work penalty, name and experience may be absent and then take their defaults, unlike the
    // tags read above, whose absence throws.
    if (in.Find("WorkPenalty")) enchant.WorkPenalty = Get<std::int32_t>(in, "WorkPenalty");
    std::string name = in.Find("ItemName") ? Get<std::string>(in, "ItemName") : std::string();

    const auto* propertiesTag = in.Find("Properties");
    const auto* properties = propertiesTag ? propertiesTag->AsCompound() : nullptr;
    // A "Properties" tag that is no compound also ends here with null instead of an exception, so
    // callers have to test the result. The basic tags were read first, so a record that lacks
    // "Count", for example, throws before it gets this far.
    if (!properties || !properties->Find("ItemType")) return nullptr;
    const auto& p = *properties;
    if (p.Find("Enchantment")) {
        // Copies the shared pointer, not the list, so the entries belong to the record and are
        // only read.
        const auto list = Get<std::shared_ptr<nbt::List>>(p, "Enchantment");
        for (const auto& element : list->items) {
            const auto* entry = element.AsCompound();
            if (!entry) throw DataError("item enchantment is no compound");
            // The braces fill the element in member order, level first. One bad entry throws and
            // gives up the whole item.
            enchant.Enchantments.push_back(
                {Get<std::int32_t>(*entry, "EnchantLevel"), Named<EnchantmentType>(*entry, "EnchantType")});
        }
    }

    ToolProperties tool;
    WeaponProperties weapon;
    ArmorProperties armor;
    FoodProperties food;
    // "None", "EnchantBook" and unknown names match no branch and leave the four parts in their
    // default state; enchantments read above are kept all the same.
    const auto itemType = Get<std::string>(p, "ItemType");
    if (itemType == "Tool") {
        tool = ToolProperties(Named<ToolType>(p, "ToolType"), Named<ItemMaterial>(p, "ItemMaterial"),
                              Get<std::int16_t>(p, "MaxDamage"), Get<std::int16_t>(p, "Damage"),
                              Get<std::int16_t>(p, "Durability"), Get<std::int16_t>(p, "MaxDurability"));
    } else if (itemType == "Weapon") {
        weapon = WeaponProperties(Get<std::int16_t>(p, "Durability"), Get<std::int16_t>(p, "MaxDurability"),
                                  Get<std::int16_t>(p, "Damage"), Get<std::int16_t>(p, "MaxDamage"),
                                  Named<WeaponType>(p, "WeaponType"), Named<ItemMaterial>(p, "ItemMaterial"));
    } else if (itemType == "Armor") {
        armor = ArmorProperties(Get<std::int16_t>(p, "Durability"), Get<std::int16_t>(p, "MaxDurability"),
                                Get<std::int8_t>(p, "DefensePoints"), Named<ArmorType>(p, "ArmorType"),
                                Named<ItemMaterial>(p, "ItemMaterial"));
    } else if (itemType == "Food") {
        food.FoodPoints = Get<std::int32_t>(p, "FoodPoints");
    }
    const int experience = in.Find("Experience") ? Get<std::int32_t>(in, "Experience") : 0;
    auto item = std::make_shared<Item>(
        count, id, decorId, isBlock,
        std::make_unique<ItemProperties>(tool, armor, weapon, food, std::move(enchant)), burningTick,
        maxCount, experience);
    // Slot and name are set after construction; the name is left unset when the record has none or
    // one without characters, so ItemName() then holds no value.
    item->SetBackpackId(slot);
    if (!name.empty()) item->SetItemName(std::move(name));
    return item;
}

}  // namespace vm
