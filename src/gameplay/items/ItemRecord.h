#pragma once

#include "gameplay/items/Item.h"

namespace vm {

class ByteReader;
class ByteWriter;

/// The packed binary form of a stack inside chunk, tile-entity, dropped-item and blueprint records:
/// a 36-byte big-endian fixed part, then for tools, weapons, armour, food and any named or enchanted
/// stack an extension of a flags word and length-prefixed name and enchantment sections, padded with
/// zeros to a multiple of 4 bytes. Records follow one another with no length before them. Keeps no
/// state; any thread.
class ItemRecord {
  public:
    static constexpr std::size_t kFixedSize = 36;
    /// Longest name and most enchantments a record may claim; more is a damaged record.
    static constexpr std::size_t kMaxNameBytes = 1024;
    static constexpr std::size_t kMaxEnchantments = 64;

    /// Appends the record of `item`; returns the bytes written, padding included.
    static std::size_t Write(ByteWriter& out, const Item& item);
    /// Reads one record from where `in` stands and leaves it after the padding. Throws DataError,
    /// having built nothing, for a record that is cut short or whose lengths disagree.
    static ItemPtr Read(ByteReader& in);
};

}  // namespace vm
