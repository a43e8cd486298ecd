/*
 * Reads and writes trees of NBT tags as big-endian bytes. Read checks the root type and name, then
 * ReadPayload descends recursively, and Write mirrors it through WritePayload. Both sides rely on
 * the numbers of TagType being the positions of the alternatives in Tag's variant. Lists and
 * compounds are held by shared pointers, so a copied Tag refers to the same children as its
 * source.
 */
#include "persistence/nbt/Nbt.h"

#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "engine/base/Log.h"

namespace vm::nbt {

// Linear search that returns the first match. The pointer leads into the entries vector, so adding
// or erasing a tag can invalidate it.
const Tag* Compound::Find(const std::string& name) const {
    for (const auto& [key, tag] : entries)
        if (key == name) return &tag;
    return nullptr;
}

// A tag of a known name is replaced where it stands, which keeps the file order; a new name goes
// to the end. The reference holds until the entries next grow or shrink.
Tag& Compound::Set(std::string name, Tag tag) {
    for (auto& [key, existing] : entries)
        if (key == name) return existing = std::move(tag);
    entries.emplace_back(std::move(name), std::move(tag));
    return entries.back().second;
}

// Stops after the first match; a compound read with the same name twice keeps the second.
bool Compound::Erase(const std::string& name) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->first == name) {
            entries.erase(it);
            return true;
        }
    }
    return false;
}

// The variant index is the type number: monostate is 0 (End), the int vector 11 and the long
// vector 12. A new alternative must take the same place in both lists.
TagType Tag::Type() const {
    return static_cast<TagType>(value.index());
}

// Null when the tag holds another type. The compound is mutable even through a const Tag, and a
// change shows in every copy of that tag.
Compound* Tag::AsCompound() const {
    const auto* c = std::get_if<std::shared_ptr<Compound>>(&value);
    return c ? c->get() : nullptr;
}

namespace {

// Reads one value whose type byte has already been consumed. The root is at depth 0 and each list
// or compound adds one, so with a limit of 64 a tag at depth 64 still passes and one at 65 fails;
// this bounds the recursion.
Tag ReadPayload(ByteReader& r, TagType type, const ReadLimits& limits, size_t depth) {
    if (depth > limits.maxDepth) r.Fail("NBT nested too deeply");
    switch (type) {
        case TagType::Byte:
            return Tag{r.I8()};
        case TagType::Short:
            return Tag{r.I16()};
        case TagType::Int:
            return Tag{r.I32()};
        case TagType::Long:
            return Tag{r.I64()};
        case TagType::Float:
            return Tag{r.F32()};
        case TagType::Double:
            return Tag{r.F64()};
        case TagType::ByteArray: {
            const size_t n = r.ReadCount(limits.maxArray, 1, "NBT byte array");
            auto bytes = r.Bytes(n, "NBT byte array");
            return Tag{std::vector<int8_t>(bytes.begin(), bytes.end())};
        }
        case TagType::String:
            return Tag{r.TextU16("NBT string")};
        case TagType::List: {
            auto list = std::make_shared<List>();
            const uint8_t element = r.U8();
            if (element > static_cast<uint8_t>(TagType::LongArray)) r.Fail("NBT list of unknown type");
            list->elementType = static_cast<TagType>(element);
            const size_t n = r.ReadCount(limits.maxArray, 1, "NBT list");
            // End has no payload to read, so it is accepted only as the element type of an empty
            // list.
            if (n > 0 && list->elementType == TagType::End) r.Fail("NBT list of end tags");
            list->items.reserve(n);
            for (size_t i = 0; i < n; ++i)
                list->items.push_back(ReadPayload(r, list->elementType, limits, depth + 1));
            return Tag{list};
        }
        case TagType::Compound: {
            auto compound = std::make_shared<Compound>();
            for (;;) {
                const uint8_t t = r.U8();
                // The closing zero byte has no name after it, so it must be tested before a name
                // is read.
                if (t == 0) break;
                if (t > static_cast<uint8_t>(TagType::LongArray)) r.Fail("NBT tag of unknown type");
                // The name is read in a statement of its own because the evaluation order of call
                // arguments is not fixed, and the name comes before the payload in the bytes.
                std::string name = r.TextU16("NBT name");
                // Entries are appended without a search, so repeated names stay as read.
                compound->entries.emplace_back(std::move(name),
                                               ReadPayload(r, static_cast<TagType>(t), limits, depth + 1));
            }
            return Tag{compound};
        }
        case TagType::IntArray: {
            const size_t n = r.ReadCount(limits.maxArray, 4, "NBT int array");
            std::vector<int32_t> values(n);
            for (auto& v : values) v = r.I32();
            return Tag{std::move(values)};
        }
        case TagType::LongArray: {
            const size_t n = r.ReadCount(limits.maxArray, 8, "NBT long array");
            std::vector<int64_t> values(n);
            for (auto& v : values) v = r.I64();
            return Tag{std::move(values)};
        }
        default:
            r.Fail("NBT tag of unknown type");
    }
}

// Writes the value alone; the type byte and name are the caller's part. Exactly one branch is
// compiled for each held type, and an empty tag writes nothing.
void WritePayload(ByteWriter& w, const Tag& tag) {
    std::visit(
        [&w](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int8_t>) w.I8(v);
            if constexpr (std::is_same_v<T, int16_t>) w.I16(v);
            if constexpr (std::is_same_v<T, int32_t>) w.I32(v);
            if constexpr (std::is_same_v<T, int64_t>) w.I64(v);
            if constexpr (std::is_same_v<T, float>) w.F32(v);
            if constexpr (std::is_same_v<T, double>) w.F64(v);
            if constexpr (std::is_same_v<T, std::vector<int8_t>>) {
                w.I32(static_cast<int32_t>(v.size()));
                for (int8_t b : v) w.I8(b);
            }
            if constexpr (std::is_same_v<T, std::string>) w.TextU16(v);
            if constexpr (std::is_same_v<T, std::shared_ptr<List>>) {
                // The element type is written once for the whole list, so each item must hold that
                // type, or a reader would decode its bytes as something else.
                w.U8(static_cast<uint8_t>(v->elementType));
                w.I32(static_cast<int32_t>(v->items.size()));
                for (const Tag& item : v->items) WritePayload(w, item);
            }
            if constexpr (std::is_same_v<T, std::shared_ptr<Compound>>) {
                for (const auto& [name, child] : v->entries) {
                    // A child must hold a value: type 0 here would read as the end of the
                    // compound.
                    w.U8(static_cast<uint8_t>(child.Type()));
                    w.TextU16(name);
                    WritePayload(w, child);
                }
                w.U8(0);
            }
            if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
                w.I32(static_cast<int32_t>(v.size()));
                for (int32_t x : v) w.I32(x);
            }
            if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
                w.I32(static_cast<int32_t>(v.size()));
                for (int64_t x : v) w.I64(x);
            }
        },
        tag.value);
}

}  // namespace

File Read(std::span<const uint8_t> bytes, ReadLimits limits, std::string_view source) {
    ByteReader r(bytes, Endian::Big);
    if (r.U8() != static_cast<uint8_t>(TagType::Compound)) r.Fail("NBT file without a root compound");
    File file;
    file.rootName = r.TextU16("NBT root name");
    file.root = ReadPayload(r, TagType::Compound, limits, 0);
    if (r.Remaining() > 0) {
        engine::LogWarning("NBT file {}: {} {} after the root compound \"{}\" ignored",
                           source.empty() ? std::string_view("(in memory)") : source, r.Remaining(),
                           r.Remaining() == 1 ? "byte" : "bytes", file.rootName);
    }
    return file;
}

// The type byte is fixed, so the root must hold a compound; its closing zero byte ends the output.
std::vector<uint8_t> Write(const File& file) {
    ByteWriter w;
    w.U8(static_cast<uint8_t>(TagType::Compound));
    w.TextU16(file.rootName);
    WritePayload(w, file.root);
    return w.Take();
}

}  // namespace vm::nbt
