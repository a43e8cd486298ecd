/*
 * Converts dropped items to and from two stored forms, a compact byte record and a tag compound.
 * Both leave the stack itself to ItemSerializer and add position, rotations, age and ground flag.
 * The byte record has no field names, so writing and reading must keep the same order, and it
 * fills an item the caller supplies. The compound is read by name and yields a new item. Data that
 * breaks the format raises DataError, while an unknown item id in a byte record only makes the
 * reader return 0.
 */
#include "gameplay/drops/ItemEntitySerializer.h"

#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "gameplay/items/ItemSerializer.h"

#include <fmt/format.h>

namespace vm {

namespace {

// Widening float to double is exact, so ReadVector narrows each value back to the float that was
// saved.
nbt::Tag DoubleList(glm::vec3 v) {
    auto list = std::make_shared<nbt::List>();
    list->elementType = nbt::TagType::Double;
    for (int i = 0; i < 3; ++i) list->items.push_back(nbt::Tag{static_cast<double>(v[i])});
    return nbt::Tag{list};
}

/// Three numbers narrowed to float; (0, 0, 0) when the compound has no list of that name.
glm::vec3 ReadVector(const nbt::Compound& compound, const std::string& name) {
    const nbt::Tag* tag = compound.Find(name);
    const auto* list = tag ? std::get_if<std::shared_ptr<nbt::List>>(&tag->value) : nullptr;
    // A tag of another type is treated like a missing one, whereas a list that is present but too
    // short is an error. Values past the third are ignored.
    if (list == nullptr || !*list) return glm::vec3(0.0f);
    if ((*list)->items.size() < 3)
        throw DataError(fmt::format("dropped item \"{}\" has fewer than 3 values", name));
    glm::vec3 v(0.0f);
    for (int i = 0; i < 3; ++i) {
        const auto& value = (*list)->items[static_cast<std::size_t>(i)].value;
        if (const auto* d = std::get_if<double>(&value)) {
            v[i] = static_cast<float>(*d);
        } else if (const auto* f = std::get_if<float>(&value)) {
            v[i] = *f;
        } else {
            throw DataError(fmt::format("dropped item \"{}\" holds a value that is not a number", name));
        }
    }
    return v;
}

}  // namespace

// Takes no lock itself; a chunk's saver has to hold StateLock around it, or it could mix old and
// new values. The values are listed by position and must follow the order of the struct's fields.
DropableItemCfg DropableItemCfg::Of(const DropableItem& item) {
    const glm::vec3 p = item.ItemPosition(), r = item.ItemRotation(), m = item.ItemMeshRotation();
    return {p.x,
            p.y,
            p.z,
            r.x,
            r.y,
            r.z,
            m.x,
            m.y,
            m.z,
            item.Age(),
            static_cast<std::uint8_t>(item.OnGround() ? 1 : 0)};
}

// Nine floats, a 16-bit age and one flag byte make 39 bytes after the stack. A change of order or
// width here needs the same change in Read.
void DropableItemCfg::Write(ByteWriter& out) const {
    for (float v : {pos_x, pos_y, pos_z, rot_x, rot_y, rot_z, mrot_x, mrot_y, mrot_z}) out.F32(v);
    out.I16(age);
    out.U8(on_ground);
}

DropableItemCfg DropableItemCfg::Read(ByteReader& in) {
    DropableItemCfg cfg;
    for (float* v : {&cfg.pos_x, &cfg.pos_y, &cfg.pos_z, &cfg.rot_x, &cfg.rot_y, &cfg.rot_z, &cfg.mrot_x,
                     &cfg.mrot_y, &cfg.mrot_z})
        *v = in.F32();
    cfg.age = in.I16();
    // The byte is kept as read; turning it into a flag is left to the item's Init.
    cfg.on_ground = in.U8();
    return cfg;
}

std::size_t ItemEntitySerializer::Serialize_U(ByteWriter& buf_ptr, const DropableItem& item) {
    // The record is built apart, so one that is too large throws before anything reaches the
    // caller's buffer. A record of exactly the limit is still accepted.
    ByteWriter record;
    ItemSerializer::Serialize_U(record, item);
    DropableItemCfg::Of(item).Write(record);
    if (record.Data().size() > kMaxRecordBytes)
        throw DataError(
            fmt::format("dropped item record of {} bytes exceeds {}", record.Data().size(), kMaxRecordBytes));
    buf_ptr.Bytes(record.Data());
    return record.Data().size();
}

// The span must hold exactly one record: bytes left over after the fixed fields are an error, as
// they show that the two sides disagree on the layout.
int ItemEntitySerializer::Deserialize_U(std::span<const std::uint8_t> buf_ptr, DropableItem& d_item) {
    if (buf_ptr.size() > kMaxRecordBytes)
        throw DataError(
            fmt::format("dropped item record of {} bytes exceeds {}", buf_ptr.size(), kMaxRecordBytes));
    ByteReader in(buf_ptr);
    ItemSerializer::Record i_cfg;
    ItemSerializer::Deserialize_U(in, i_cfg);
    const DropableItemCfg d_cfg = DropableItemCfg::Read(in);
    if (!in.AtEnd())
        throw DataError(fmt::format("dropped item record has {} bytes too many", in.Remaining()));
    // Tested after the whole record is parsed, so malformed data throws even when the id is
    // unknown. On 0 the item has not been touched.
    if (!IsKnownItemId(static_cast<ItemId>(i_cfg.i_cfg.id))) return 0;
    d_item.Init(i_cfg.i_cfg, std::move(i_cfg.name), std::move(i_cfg.enchantments), d_cfg);
    return 1;
}

// The parts are kept in members that each call overwrites, so one serializer must not be used by
// two threads at once.
nbt::Tag ItemEntitySerializer::Serialize(const DropableItem& item) {
    SetId(nbt::Tag{std::string(ToString(item.ItemId()))});
    // Stored as a 16-bit tag, the only type Deserialize accepts for the age.
    _age = nbt::Tag{item.Age()};
    _item = ItemSerializer::Serialize(item);
    SetPos(DoubleList(item.ItemPosition()));
    SetRotation(DoubleList(item.ItemRotation()));
    SetMeshRotation(DoubleList(item.ItemMeshRotation()));
    auto tag = nbt::Tag::MakeCompound();
    nbt::Compound& out = *tag.AsCompound();
    out.Set(ID, *Id());
    out.Set("Age", *_age);
    out.Set(POS, *Pos());
    out.Set(ROTATION, *Rotation());
    out.Set(MESH_ROTATION, *MeshRotation());
    out.Set(ON_GROUND, nbt::Tag{static_cast<std::int8_t>(item.OnGround() ? 1 : 0)});
    out.Set("Item", *_item);
    return tag;
}

DropableItemPtr ItemEntitySerializer::Deserialize(const nbt::Tag& itemData) {
    const nbt::Compound* in = itemData.AsCompound();
    if (in == nullptr) throw DataError("dropped item is not a compound");
    const nbt::Tag* id = in->Find("Id");
    const auto* idName = id ? std::get_if<std::string>(&id->value) : nullptr;
    ItemId kind{};
    // The name only has to be a known one; the id the new item carries comes from the stack read
    // out of "Item".
    if (idName == nullptr || !ParseName(*idName, kind))
        throw DataError("dropped item without a known \"Id\"");
    const nbt::Tag* age = in->Find("Age");
    const auto* ageValue = age ? std::get_if<std::int16_t>(&age->value) : nullptr;
    if (ageValue == nullptr) throw DataError("dropped item without \"Age\"");
    const nbt::Tag* item = in->Find("Item");
    if (item == nullptr || item->AsCompound() == nullptr) throw DataError("dropped item without \"Item\"");
    const ItemPtr stack = ItemSerializer::Deserialize(*item);
    if (!stack) throw DataError("dropped item whose \"Item\" has no properties");
    const glm::vec3 pos = ReadVector(*in, "Pos");
    const glm::vec3 rotation = ReadVector(*in, "Rotation");
    const glm::vec3 meshRotation = ReadVector(*in, "MeshRotation");
    // A missing flag, or one of another type, means on the ground. Only the value 1 counts as true
    // here, unlike the byte record, where any non-zero byte does.
    bool onGround = true;
    if (const nbt::Tag* ground = in->Find("OnGround")) {
        if (const auto* b = std::get_if<std::int8_t>(&ground->value)) onGround = *b == 1;
    }
    // The constructor copies the stack, so the temporary one may go. The new item is in no chunk
    // list until it is dropped.
    return std::make_shared<DropableItem>(pos, rotation, meshRotation, onGround, *stack, *ageValue);
}

}  // namespace vm
