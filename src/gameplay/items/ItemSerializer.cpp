/*
 * Packs a stack into its binary record and unpacks it again by way of ItemCfg, a host-order copy
 * of the fixed part. When writing, Serialize_U fills an ItemCfg, PackItemCfg turns it into
 * big-endian bytes, and the optional name and enchantment sections follow. When reading,
 * UnpackItemCfg reverses this, the sections are parsed into a Record, and Item::Init turns that
 * into a stack. The byte offsets in the pack and unpack functions must match each other, and the
 * layout must match ItemRecord.cpp.
 */
#include "gameplay/items/ItemSerializer.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

namespace vm {

namespace {

enum Category : std::uint8_t { kPlain = 0, kWeapon = 1, kTool = 2, kArmor = 3, kFood = 4 };
constexpr std::uint8_t kHasExtension = 0x80;
constexpr std::uint32_t kNameFlag = 1u << 0;
constexpr std::uint32_t kEnchantFlag = 1u << 1;
constexpr std::size_t kEnchantEntrySize = 5;

// Fills the category, sub-category, material, the four float fields and the points of `cfg`.
void DescribeItemCfg(const ItemProperties& properties, ItemCfg& cfg) {
    // Floats travel as their bit patterns, so packing them as integers loses nothing.
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    // The first kind that is set wins, in the order weapon, tool, armour, food. Fields a kind
    // doesn't use are not touched, so `cfg` has to arrive with its zero defaults.
    if (properties.Weapon().WeaponType != WeaponType::None) {
        const auto& weapon = properties.Weapon();
        cfg.durability_f = bits(weapon.Durability());
        cfg.max_durability_f = bits(weapon.MaxDurability);
        cfg.damage_f = bits(weapon.Damage);
        cfg.max_damage_f = bits(weapon.MaxDamage);
        cfg.category = kWeapon;
        cfg.sub_category = static_cast<std::uint8_t>(weapon.WeaponType);
        cfg.material = static_cast<std::uint8_t>(weapon.ItemMaterial);
    } else if (properties.Tool().ToolType != ToolType::None) {
        const auto& tool = properties.Tool();
        cfg.durability_f = bits(tool.Durability());
        cfg.max_durability_f = bits(tool.MaxDurability);
        cfg.damage_f = bits(tool.Damage);
        cfg.max_damage_f = bits(tool.MaxDamage);
        cfg.category = kTool;
        cfg.sub_category = static_cast<std::uint8_t>(tool.ToolType);
        cfg.material = static_cast<std::uint8_t>(tool.ItemMaterial);
    } else if (properties.Armor().ArmorType != ArmorType::None) {
        const auto& armor = properties.Armor();
        cfg.durability_f = bits(armor.Durability());
        cfg.max_durability_f = bits(armor.MaxDurability);
        // Armour leaves both damage fields at 0 and uses the points for defence; food uses the
        // same field for its food points.
        cfg.c_points = armor.DefensePoints;
        cfg.category = kArmor;
        cfg.sub_category = static_cast<std::uint8_t>(armor.ArmorType);
        cfg.material = static_cast<std::uint8_t>(armor.ItemMaterial);
    } else if (properties.Food().FoodPoints != 0) {
        cfg.c_points = properties.Food().FoodPoints;
        cfg.category = kFood;
    } else {
        cfg.damage_f = 1;  // plain stacks store the integer 1 here, which old records rely on
    }
}

// The fixed part in its stored order, big-endian.
std::array<std::uint8_t, ItemCfg::kSize> PackItemCfg(const ItemCfg& cfg) {
    std::array<std::uint8_t, ItemCfg::kSize> bytes{};
    // Word i lands at byte 4 * i, so the six words fill bytes 0 to 23. The casts to unsigned and
    // back keep the bits, negative points included.
    const std::uint32_t words[] = {cfg.durability_f,
                                   cfg.max_durability_f,
                                   cfg.damage_f,
                                   cfg.max_damage_f,
                                   static_cast<std::uint32_t>(cfg.c_points),
                                   static_cast<std::uint32_t>(cfg.x_points)};
    for (std::size_t i = 0; i < 6; ++i)
        ItemSerializer::SerializeInt(bytes.data() + 4 * i, static_cast<std::int32_t>(words[i]));
    ItemSerializer::SerializeShort(bytes.data() + 24, cfg.id);
    ItemSerializer::SerializeShort(bytes.data() + 26, cfg.burning_time);
    // Eight single bytes from offset 28 complete the 36. Their order here must match the reads of
    // b[28] to b[35] below.
    const std::uint8_t tail[] = {cfg.category,  cfg.sub_category, cfg.material, cfg.count,
                                 cfg.max_count, cfg.slot,         cfg.decor_id, cfg.is_block};
    std::copy(std::begin(tail), std::end(tail), bytes.begin() + 28);
    return bytes;
}

// Needs at least 36 bytes, because the offsets are read without checking the span's size.
ItemCfg UnpackItemCfg(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* b = bytes.data();
    ItemCfg cfg;
    cfg.durability_f = static_cast<std::uint32_t>(ItemSerializer::DeserializeInt(b));
    cfg.max_durability_f = static_cast<std::uint32_t>(ItemSerializer::DeserializeInt(b + 4));
    cfg.damage_f = static_cast<std::uint32_t>(ItemSerializer::DeserializeInt(b + 8));
    cfg.max_damage_f = static_cast<std::uint32_t>(ItemSerializer::DeserializeInt(b + 12));
    cfg.c_points = ItemSerializer::DeserializeInt(b + 16);
    cfg.x_points = ItemSerializer::DeserializeInt(b + 20);
    // The short load gives 0 to 65535, so the cast restores the sign: bytes FF FF load as 65535
    // and become -1.
    cfg.id = static_cast<std::int16_t>(ItemSerializer::DeserializeShort(b + 24));
    cfg.burning_time = static_cast<std::int16_t>(ItemSerializer::DeserializeShort(b + 26));
    cfg.category = b[28];
    cfg.sub_category = b[29];
    cfg.material = b[30];
    cfg.count = b[31];
    cfg.max_count = b[32];
    cfg.slot = b[33];
    cfg.decor_id = b[34];
    cfg.is_block = b[35];
    return cfg;
}

// Gives 0 to 3. A record of 47 bytes gets 1 and one of 48 gets 0, because the outer remainder
// removes a full step of 4.
std::size_t Padding(std::size_t length) {
    return (4 - length % 4) % 4;
}

}  // namespace

// Shifts work on the value and not on its memory, so the result is the same on any host:
// 0x12345678 is stored as 12 34 56 78. The unsigned copy keeps negative values well defined.
void ItemSerializer::SerializeInt(std::uint8_t* byte_ptr, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    byte_ptr[0] = static_cast<std::uint8_t>(bits >> 24);
    byte_ptr[1] = static_cast<std::uint8_t>(bits >> 16);
    byte_ptr[2] = static_cast<std::uint8_t>(bits >> 8);
    byte_ptr[3] = static_cast<std::uint8_t>(bits);
}

// Id 1001 is 0x03E9 and is stored as 03 E9; the upper 16 bits of the argument are dropped.
void ItemSerializer::SerializeShort(std::uint8_t* byte_ptr, std::int32_t short_val) {
    const auto bits = static_cast<std::uint32_t>(short_val);
    byte_ptr[0] = static_cast<std::uint8_t>(bits >> 8);
    byte_ptr[1] = static_cast<std::uint8_t>(bits);
}

// Each byte is widened to unsigned before its shift, because shifting a promoted int left by 24
// could run into the sign bit.
std::int32_t ItemSerializer::DeserializeInt(const std::uint8_t* byte_ptr) {
    return static_cast<std::int32_t>((std::uint32_t{byte_ptr[0]} << 24) | (std::uint32_t{byte_ptr[1]} << 16) |
                                     (std::uint32_t{byte_ptr[2]} << 8) | std::uint32_t{byte_ptr[3]});
}

// No sign is restored here; callers that want a signed short cast the result, as UnpackItemCfg
// does.
std::int32_t ItemSerializer::DeserializeShort(const std::uint8_t* byte_ptr) {
    return static_cast<std::int32_t>((std::uint32_t{byte_ptr[0]} << 8) | std::uint32_t{byte_ptr[1]});
}

// Fills the fixed part, decides whether an extension is needed, then writes both and pads. A plain
// stack named with 3 bytes takes 36 + 4 + 4 + 3 = 47 bytes and one byte of padding.
std::size_t ItemSerializer::Serialize_U(ByteWriter& out, const Item& item) {
    const std::size_t start = out.Size();
    const auto& properties = item.ItemProperties();
    const auto& enchantments = properties.Enchantment().Enchantments;
    const bool hasName = item.ItemName() && !item.ItemName()->empty();
    ItemCfg i_cfg;
    i_cfg.id = static_cast<std::int16_t>(item.ItemId());
    i_cfg.count = static_cast<std::uint8_t>(item.StackCount());
    i_cfg.max_count = static_cast<std::uint8_t>(item.MaxStackCount());
    i_cfg.slot = static_cast<std::uint8_t>(item.BackpackId());
    i_cfg.burning_time = static_cast<std::int16_t>(item.BurningTime());
    i_cfg.decor_id = item.DecorId();
    i_cfg.is_block = item.IsBlock() ? 1 : 0;
    DescribeItemCfg(properties, i_cfg);
    i_cfg.x_points = item.ExperienceCount();
    // A renamed plain stack carries an extension too, or its paid name would be lost.
    const bool extended = i_cfg.category != kPlain || !enchantments.empty() || hasName;
    // Set after `extended` is worked out from the bare category, and before packing, since the
    // reader learns of the extension from this bit.
    if (extended) i_cfg.category |= kHasExtension;
    out.Bytes(PackItemCfg(i_cfg));

    if (extended) {
        const std::string& name = hasName ? *item.ItemName() : std::string();
        // Anything over its limit is omitted whole with its flag left clear, so the record stays
        // readable and loses just that part.
        const bool keepName = hasName && name.size() <= kMaxNameBytes;
        const bool keepEnchantments = !enchantments.empty() && enchantments.size() <= kMaxEnchantments;
        out.U32((keepName ? kNameFlag : 0) | (keepEnchantments ? kEnchantFlag : 0));
        if (keepName) {
            out.U32(static_cast<std::uint32_t>(name.size()));
            out.Text(name);
        }
        if (keepEnchantments) {
            // Penalty and count take 8 bytes and each enchantment 5, so three enchantments give
            // 23. The reader rejects a section whose length differs from this sum.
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

std::size_t ItemSerializer::Deserialize_U(ByteReader& in, Record& record) {
    const std::size_t start = in.Offset();
    // The whole fixed part is taken in one read, so the offset stands at the flags word or at the
    // next record afterwards.
    ItemCfg i_cfg = UnpackItemCfg(in.Bytes(ItemCfg::kSize, "item record"));

    std::optional<std::string> name;
    EnchantProperties enchant;
    if (i_cfg.category & kHasExtension) {
        const std::uint32_t flags = in.U32();
        // Walks the flags from the lowest bit, the order in which the sections were written. A
        // section with an unknown flag is passed over by its length.
        for (int bit = 0; bit < 32; ++bit) {
            if (!(flags & (1u << bit))) continue;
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
                // Checked before the loop, so entries are not read from a section whose stated
                // size contradicts its count.
                if (length != 8 + kEnchantEntrySize * n) in.Fail("enchantment section length");
                for (std::size_t i = 0; i < n; ++i) {
                    const std::int32_t level = in.I32();
                    enchant.Enchantments.push_back({level, static_cast<EnchantmentType>(in.U8())});
                }
                // Confirms that the reads consumed exactly the stated length; otherwise the next
                // section would start in the wrong place.
                if (in.Offset() != sectionEnd) in.Fail("enchantment section length");
            } else {
                in.Skip(length, "item record section");
            }
        }
    }
    in.Skip(Padding(in.Offset() - start), "item record padding");

    // Assigned after all reads, so a throw leaves the caller's record as it was. The category
    // still carries the extension bit.
    record = {i_cfg, std::move(name), std::move(enchant)};
    return in.Offset() - start;
}

// The parse finishes before the item is created, and name and enchantments are then moved out of
// the local record.
ItemPtr ItemSerializer::Deserialize_U(ByteReader& in) {
    Record record;
    Deserialize_U(in, record);
    auto item = std::make_shared<Item>();
    item->Init(record.i_cfg, std::move(record.name), std::move(record.enchantments));
    return item;
}

// Converts every field of the header from stored big-endian to host order, in place. It must run
// once per header: on a little-endian host a second call would swap the bytes back.
void Item::Deserialize_TC(TileCfg& header) {
    // The packed fields are copied out and back by value: a reference to one may be misaligned.
    const auto big = [](auto raw) {
        std::uint8_t p[sizeof(raw)];
        std::memcpy(p, &raw, sizeof(raw));
        std::uint32_t value = 0;
        // Folds the bytes in memory order with the first as the highest, so 03 E9 gives 3 * 256 +
        // 233 = 1001 whatever the host's own order.
        for (const std::uint8_t b : p) value = (value << 8) | b;
        return static_cast<decltype(raw)>(value);
    };
    header.id = big(static_cast<std::uint16_t>(header.id));
    header.pos_x = big(static_cast<std::int32_t>(header.pos_x));
    header.pos_y = big(static_cast<std::int32_t>(header.pos_y));
    header.pos_z = big(static_cast<std::int32_t>(header.pos_z));
    header.x_count = big(static_cast<std::uint32_t>(header.x_count));
}

}  // namespace vm
