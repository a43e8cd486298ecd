#pragma once

#include "gameplay/drops/DropableItem.h"
#include "persistence/entities/EntitySerializers.h"
#include "persistence/nbt/Nbt.h"

#include <cstddef>
#include <cstdint>

namespace vm {

class ByteReader;
class ByteWriter;

/// The packed block that follows the item record: where the item lies, how it and its model are
/// turned (Euler angles in degrees), its age in ticks and whether it rests on the ground. 39 bytes,
/// big-endian, without gaps.
struct DropableItemCfg {
    float pos_x = 0, pos_y = 0, pos_z = 0;
    float rot_x = 0, rot_y = 0, rot_z = 0;
    float mrot_x = 0, mrot_y = 0, mrot_z = 0;
    std::int16_t age = 0;
    std::uint8_t on_ground = 0;

    static DropableItemCfg Of(const DropableItem& item);
    void Write(ByteWriter& out) const;
    static DropableItemCfg Read(ByteReader& in);
};

/// The record of one dropped item inside chunk data, in the two forms chunks are kept in: packed
/// (the item record, then at the next multiple of four the 39-byte block of position, rotation, mesh
/// rotation, age and ground flag, big-endian) and the NBT compound of a chunk's "Entities" list.
/// Keeps no state; any thread, each call on its own bytes.
class ItemEntitySerializer : public EntitySerializer {
  public:
    /// The block after the item record.
    static constexpr std::size_t kBlockSize = 39;
    /// The most a packed record may take: the chunk store keeps each in a blob of this size at most.
    static constexpr std::size_t kMaxRecordBytes = 4096;

    /// Appends the packed record; returns its length. Throws DataError, having written nothing, for a
    /// stack whose record would not fit kMaxRecordBytes (a very long name, very many enchantments).
    static std::size_t Serialize_U(ByteWriter& buf_ptr, const DropableItem& item);
    /// Reads one packed record into `d_item`: 1 when read, 0 for a record of an item kind this game does
    /// not know, which leaves `d_item` untouched. Throws DataError, leaving it untouched too, for a
    /// record that is cut short, too long or whose lengths disagree.
    static int Deserialize_U(std::span<const std::uint8_t> buf_ptr, DropableItem& d_item);

    /// The compound of a dropped item. Its "Id", "Pos", "Rotation" and "MeshRotation" tags are kept in the
    /// entity layer's holders, its age and stack tags in fields of its own, until the next call: one
    /// caller at a time.
    nbt::Tag Serialize(const DropableItem& item);
    /// Throws DataError for a compound without "Id", "Age" or "Item", an "Id" that names no item
    /// kind, a short position or rotation list, or an item compound the item reader refuses.
    static DropableItemPtr Deserialize(const nbt::Tag& itemData);

  private:
    EntityTagHolder _age;
    EntityTagHolder _item;
};

}  // namespace vm
