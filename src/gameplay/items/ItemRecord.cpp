/*
 * Converts an item stack to a packed binary record and back. Write has Describe reduce weapon,
 * tool, armour or food data to one common set of fields, stores these as the fixed part, and adds
 * flagged sections for a name and enchantments. Read takes the same fields in the same order, so a
 * change on one side must be mirrored on the other. Progress is held in the stream position alone.
 * ItemSerializer.cpp writes the same layout from its own copies of the constants, so the two must
 * stay in step.
 */
#include "gameplay/items/ItemRecord.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"

#include <bit>

namespace vm {

namespace {

enum Category : std::uint8_t { kPlain = 0, kWeapon = 1, kTool = 2, kArmor = 3, kFood = 4 };
// Shares a byte with the category, so an extended weapon is stored as 0x81; kind numbers must stay
// below 0x10 to survive the mask in Read.
constexpr std::uint8_t kHasExtension = 0x80;
constexpr std::uint32_t kNameFlag = 1u << 0;
constexpr std::uint32_t kEnchantFlag = 1u << 1;
constexpr std::size_t kEnchantEntrySize = 5;

// Describe fills these by position, so reordering members can shift values between fields of the
// same type.
struct Fixed {
    float Durability = 0;
    float MaxDurability = 0;
    // Raw bits, because the field is a float for weapons and tools but the integer 1 for plain
    // stacks.
    std::uint32_t DamageBits = 0;
    float MaxDamage = 0;
    std::int32_t Points = 0;
    std::uint8_t Category = kPlain;
    std::uint8_t SubCategory = 0;
    std::uint8_t Material = 0;
};

// Takes the first kind that is set, in the order weapon, tool, armour, food. Food worth 0 points
// therefore ends up as a plain stack.
Fixed Describe(const ItemProperties& properties) {
    Fixed fixed;
    if (properties.Weapon().WeaponType != WeaponType::None) {
        const auto& weapon = properties.Weapon();
        fixed = {weapon.Durability(),
                 weapon.MaxDurability,
                 std::bit_cast<std::uint32_t>(weapon.Damage),
                 weapon.MaxDamage,
                 0,
                 kWeapon,
                 static_cast<std::uint8_t>(weapon.WeaponType),
                 static_cast<std::uint8_t>(weapon.ItemMaterial)};
    } else if (properties.Tool().ToolType != ToolType::None) {
        const auto& tool = properties.Tool();
        fixed = {tool.Durability(),
                 tool.MaxDurability,
                 std::bit_cast<std::uint32_t>(tool.Damage),
                 tool.MaxDamage,
                 0,
                 kTool,
                 static_cast<std::uint8_t>(tool.ToolType),
                 static_cast<std::uint8_t>(tool.ItemMaterial)};
    } else if (properties.Armor().ArmorType != ArmorType::None) {
        const auto& armor = properties.Armor();
        fixed = {armor.Durability(),
                 armor.MaxDurability,
                 0,
                 0,
                 armor.DefensePoints,
                 kArmor,
                 static_cast<std::uint8_t>(armor.ArmorType),
                 static_cast<std::uint8_t>(armor.ItemMaterial)};
    } else if (properties.Food().FoodPoints != 0) {
        fixed.Points = properties.Food().FoodPoints;
        fixed.Category = kFood;
    } else {
        fixed.DamageBits = 1;  // plain stacks store the integer 1 here, which old records rely on
    }
    return fixed;
}

// Zero bytes needed to reach a multiple of 4. The outer remainder turns 4 into 0 for aligned
// lengths: 36 gives 0, 45 gives 3.
std::size_t Padding(std::size_t length) {
    return (4 - length % 4) % 4;
}

}  // namespace

std::size_t ItemRecord::Write(ByteWriter& out, const Item& item) {
    // Padding and the result count from here, since the record may begin at any offset of a larger
    // stream.
    const std::size_t start = out.Size();
    const auto& properties = item.ItemProperties();
    const auto& enchantments = properties.Enchantment().Enchantments;
    const bool hasName = item.ItemName() && !item.ItemName()->empty();
    const Fixed fixed = Describe(properties);
    // A renamed plain stack carries an extension too, or its paid name would be lost.
    const bool extended = fixed.Category != kPlain || !enchantments.empty() || hasName;

    // Six 4-byte fields, two 2-byte fields and eight single bytes make up the 36 fixed bytes.
    out.F32(fixed.Durability);
    out.F32(fixed.MaxDurability);
    out.U32(fixed.DamageBits);
    out.F32(fixed.MaxDamage);
    out.I32(fixed.Points);
    out.I32(item.ExperienceCount());
    out.I16(static_cast<std::int16_t>(item.ItemId()));
    out.U16(static_cast<std::uint16_t>(item.BurningTime()));
    out.U8(static_cast<std::uint8_t>(fixed.Category | (extended ? kHasExtension : 0)));
    out.U8(fixed.SubCategory);
    out.U8(fixed.Material);
    out.U8(static_cast<std::uint8_t>(item.StackCount()));
    out.U8(static_cast<std::uint8_t>(item.MaxStackCount()));
    out.U8(static_cast<std::uint8_t>(item.BackpackId()));
    out.U8(item.DecorId());
    out.U8(item.IsBlock() ? 1 : 0);

    if (extended) {
        const std::string& name = hasName ? *item.ItemName() : std::string();
        // A name or enchantment list over its limit is left out whole and its flag stays clear.
        // The flags word is written even when both are dropped, because the category byte has
        // already announced an extension.
        const bool keepName = hasName && name.size() <= kMaxNameBytes;
        const bool keepEnchantments = !enchantments.empty() && enchantments.size() <= kMaxEnchantments;
        out.U32((keepName ? kNameFlag : 0) | (keepEnchantments ? kEnchantFlag : 0));
        if (keepName) {
            out.U32(static_cast<std::uint32_t>(name.size()));
            out.Text(name);
        }
        if (keepEnchantments) {
            // Counts the penalty and the entry count, 4 bytes each, plus the entries. Two
            // enchantments give 8 + 5 * 2 = 18, so the record is 36 + 4 + 4 + 18 = 62 bytes,
            // padded to 64.
            out.U32(static_cast<std::uint32_t>(8 + kEnchantEntrySize * enchantments.size()));
            out.I32(properties.Enchantment().WorkPenalty);
            out.I32(static_cast<std::int32_t>(enchantments.size()));
            for (const auto& enchantment : enchantments) {
                out.I32(enchantment.Level);
                out.U8(static_cast<std::uint8_t>(enchantment.EnchantmentType));
            }
        }
    }
    for (std::size_t pad = Padding(out.Size() - start); pad > 0; --pad) out.U8(0);
    return out.Size() - start;
}

ItemPtr ItemRecord::Read(ByteReader& in) {
    const std::size_t start = in.Offset();
    const float durability = in.F32();
    const float maxDurability = in.F32();
    const std::uint32_t damageBits = in.U32();
    const float maxDamage = in.F32();
    const std::int32_t points = in.I32();
    const std::int32_t experience = in.I32();
    const auto id = static_cast<ItemId>(in.I16());
    const std::int16_t burningTime = in.I16();
    const std::uint8_t category = in.U8();
    const std::uint8_t subCategory = in.U8();
    const std::uint8_t material = in.U8();
    const std::uint8_t count = in.U8();
    const std::uint8_t maxCount = in.U8();
    const std::uint8_t slot = in.U8();
    const std::uint8_t decorId = in.U8();
    const bool isBlock = in.U8() != 0;

    std::optional<std::string> name;
    EnchantProperties enchant;
    if (category & kHasExtension) {
        const std::uint32_t flags = in.U32();
        // Sections are stored in ascending bit order, which is why Write puts the name first. A
        // set bit with no meaning here still has a length, so its section can be skipped.
        for (int bit = 0; bit < 32; ++bit) {
            if (!(flags & (1u << bit))) continue;
            // One bound serves whichever section comes: 1024 + 12 + 5 * 64 = 1356 bytes.
            const std::size_t length =
                in.Count(in.U32(), kMaxNameBytes + 12 + kEnchantEntrySize * kMaxEnchantments, 1,
                         "item record section");
            if ((1u << bit) == kNameFlag) {
                std::string text = in.Text(length, "item name");
                if (!text.empty()) name = std::move(text);
            } else if ((1u << bit) == kEnchantFlag) {
                const std::size_t sectionEnd = in.Offset() + length;
                enchant.WorkPenalty = in.I32();
                const std::size_t n = in.ReadCount(kMaxEnchantments, kEnchantEntrySize, "enchantment count");
                // Length and count state the same size twice and must agree before entries are
                // read: 18 bytes means 2 entries.
                if (length != 8 + kEnchantEntrySize * n) in.Fail("enchantment section length");
                for (std::size_t i = 0; i < n; ++i) {
                    const std::int32_t level = in.I32();
                    enchant.Enchantments.push_back({level, static_cast<EnchantmentType>(in.U8())});
                }
                if (in.Offset() != sectionEnd) in.Fail("enchantment section length");
            } else {
                in.Skip(length, "item record section");
            }
        }
    }
    in.Skip(Padding(in.Offset() - start), "item record padding");

    ToolProperties tool;
    WeaponProperties weapon;
    ArmorProperties armor;
    FoodProperties food;
    const float damage = std::bit_cast<float>(damageBits);
    // The low four bits hold the kind, so 0x81 selects the weapon case. Plain and unknown kinds
    // leave the four property sets at their defaults.
    switch (category & 0x0F) {
        case kWeapon:
            weapon =
                WeaponProperties(durability, maxDurability, damage, maxDamage,
                                 static_cast<WeaponType>(subCategory), static_cast<ItemMaterial>(material));
            break;
        case kTool:
            // Unlike the weapon constructor, this one takes the maximum damage before the damage.
            // Both are floats, so a swap would still compile.
            tool = ToolProperties(static_cast<ToolType>(subCategory), static_cast<ItemMaterial>(material),
                                  maxDamage, damage, durability, maxDurability);
            break;
        case kArmor:
            armor = ArmorProperties(durability, maxDurability, points, static_cast<ArmorType>(subCategory),
                                    static_cast<ItemMaterial>(material));
            break;
        case kFood:
            food.FoodPoints = points;
            break;
        default:
            break;
    }
    // Built after the last read, so a record that fails to parse leaves no half-made item. The two
    // 15s are height and width, which the record does not store.
    auto properties = std::make_unique<ItemProperties>(tool, armor, weapon, food, std::move(enchant));
    auto item = std::make_shared<Item>(count, id, decorId, isBlock, std::move(properties), burningTime,
                                       maxCount, experience, 15, 15, std::move(name));
    item->SetBackpackId(slot);
    return item;
}

}  // namespace vm
