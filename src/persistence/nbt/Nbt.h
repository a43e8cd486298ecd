#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vm::nbt {

enum class TagType : uint8_t {
    End = 0,
    Byte = 1,
    Short = 2,
    Int = 3,
    Long = 4,
    Float = 5,
    Double = 6,
    ByteArray = 7,
    String = 8,
    List = 9,
    Compound = 10,
    IntArray = 11,
    LongArray = 12
};

struct Tag;

/// A compound keeps its tags in the order they were added, as files list them.
struct Compound {
    std::vector<std::pair<std::string, Tag>> entries;
    const Tag* Find(const std::string& name) const;
    Tag& Set(std::string name, Tag tag);
    /// Removes the tag of that name; false when there was none.
    bool Erase(const std::string& name);
};

struct List {
    TagType elementType = TagType::End;
    std::vector<Tag> items;
};

/// One named binary tag value. A plain value; copied and moved freely.
struct Tag {
    std::variant<std::monostate, int8_t, int16_t, int32_t, int64_t, float, double, std::vector<int8_t>,
                 std::string, std::shared_ptr<List>, std::shared_ptr<Compound>, std::vector<int32_t>,
                 std::vector<int64_t>>
        value;

    TagType Type() const;
    static Tag MakeCompound() { return Tag{std::make_shared<Compound>()}; }
    /// A list of compounds (kept a list of compounds when empty, as readers expect).
    static Tag MakeCompoundList(std::vector<Tag> items = {}) {
        auto list = std::make_shared<List>();
        list->elementType = TagType::Compound;
        list->items = std::move(items);
        return Tag{std::move(list)};
    }
    Compound* AsCompound() const;
    const int32_t* AsInt() const { return std::get_if<int32_t>(&value); }
    const std::vector<int8_t>* AsByteArray() const { return std::get_if<std::vector<int8_t>>(&value); }
    const std::vector<int32_t>* AsIntArray() const { return std::get_if<std::vector<int32_t>>(&value); }
};

/// A whole file: the name of the root compound and the compound.
struct File {
    std::string rootName;
    Tag root = Tag::MakeCompound();
};

/// Limits that a file from outside must keep.
struct ReadLimits {
    size_t maxDepth = 64;
    size_t maxArray = 16 * 1024 * 1024;
};

/// Big-endian NBT, uncompressed. Throws DataError on any malformed, truncated or oversized input.
/// Bytes after the root compound are ignored with a warning naming `source` (the file they came from).
File Read(std::span<const uint8_t> bytes, ReadLimits limits = {}, std::string_view source = {});
inline File Read(std::span<const uint8_t> bytes, std::string_view source) {
    return Read(bytes, ReadLimits{}, source);
}
std::vector<uint8_t> Write(const File& file);

}  // namespace vm::nbt
