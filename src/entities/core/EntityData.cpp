#include "entities/core/EntityData.h"

#include "core/RandomManager.h"
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "engine/base/Log.h"
#include "engine/render/text/Utf8.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace vm {

const EntityData EntityData::Empty{};

bool EntityData::Equals(const EntityData& other) const {
    return _id == other._id && _pos == other._pos && _motion == other._motion &&
           std::fabs(_fallDistance - other._fallDistance) <= 0.0001f && _onGround == other._onGround &&
           _invulnerable == other._invulnerable && _additionalData == other._additionalData;
}

void EntityData::Clear() {
    _ageLove = 0;
    _id = EntityId::NotSet;
    _pos = Vector3i::Zero;
    _motion = Vector3i::Zero;
    _rotation = 0;
    _fallDistance = 0;
    _healF = 0;
    _onGround = true;
    _invulnerable = false;
    _additionalData.reset();
    _strData.reset();
    _isNotEmpty = true;
}

EntityData EntityData::Random(EntityId id, const Vector3i& pos, RandomManager& random) {
    EntityData record;
    record.SetId(id);
    record.SetPos(pos);
    record.SetRotation(static_cast<float>(random.Next(0, 359)));
    return record;
}

namespace {

std::uint32_t LoadBig(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
void StoreBig(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8),
    p[3] = std::uint8_t(v);
}

}  // namespace

void EntityData::Deserialize_MC(EntityCfg& header) {
    for (std::size_t at = 2; at < header.size(); at += 4) {
        const std::uint32_t v = LoadBig(&header[at]);
        std::memcpy(&header[at], &v, 4);
    }
}

void EntityData::Serialize_MC(EntityCfg& header) {
    for (std::size_t at = 2; at < header.size(); at += 4) {
        std::uint32_t v;
        std::memcpy(&v, &header[at], 4);
        StoreBig(&header[at], v);
    }
}

void EntityData::Init_(EntityId id, EntityCfg& header) {
    Deserialize_MC(header);
    std::int32_t x, y, z;
    std::uint32_t yaw;
    std::memcpy(&x, &header[2], 4);
    std::memcpy(&y, &header[6], 4);
    std::memcpy(&z, &header[10], 4);
    std::memcpy(&yaw, &header[14], 4);
    SetId(id);
    SetPos({x, y, z});
    SetRotation(std::bit_cast<float>(yaw));
}

namespace EntityRecordCodec {
namespace {

/// How a kind's block is laid out after the header: which of the extra values it carries, each as a
/// byte or a big-endian word, and whether it carries the breeding counter or a text of fixed width.
enum class Field : std::uint8_t { Word, Byte, AgeLove, Text6, WordLE, Text12 };
struct KindBlock {
    EntityId id;
    std::uint8_t version;
    std::array<Field, 3> fields;
    std::uint8_t fieldCount;
    /// Values in place of extra values that an entity does not have.
    std::array<std::int32_t, 3> defaults;
};

// A kind with no fields still takes one byte, which carries nothing.
constexpr KindBlock kBlocks[] = {
    {EntityId::Zombie, 0, {}, 0, {}},
    {EntityId::Pig, 1, {Field::Word, Field::AgeLove}, 2, {0}},
    {EntityId::Chicken, 0, {Field::Word}, 1, {6000}},
    {EntityId::Cow, 0, {}, 0, {}},
    {EntityId::Rabbit, 0, {}, 0, {}},
    {EntityId::Sheep, 1, {}, 0, {0, 0, 6000}},  // written by its own layout below
    {EntityId::Spider, 0, {Field::Word, Field::Text6}, 2, {0}},
    {EntityId::Skeleton, 0, {}, 0, {}},
    {EntityId::Creeper, 0, {Field::Byte, Field::Byte}, 2, {30, 0}},
    {EntityId::PrimedTNT, 0, {Field::Byte}, 1, {80}},
    {EntityId::Lion, 0, {}, 0, {}},
    {EntityId::Scorpion, 0, {}, 0, {}},
    {EntityId::PolarBear, 0, {}, 0, {}},
    {EntityId::GrizzlyBear, 0, {}, 0, {}},
    {EntityId::PeacefulFish, 0, {Field::Word}, 1, {0}},
    {EntityId::AggressiveFish, 0, {Field::Word, Field::Text6}, 2, {0}},
    // A blueprint site: its size and the cell it has chosen, each x << 16 | y << 8 | z, little-endian
    // (-1 while it has chosen none), then its id.
    {EntityId::Blueprint, 0, {Field::WordLE, Field::WordLE, Field::Text12}, 3, {0, -1}},
    {EntityId::Mummy, 0, {}, 0, {}},
    {EntityId::BlackSkeleton, 0, {}, 0, {}},
    {EntityId::Mantis, 0, {}, 0, {}},
};

/// Whether a text is held whole by a field of one byte a character, `width` wide.
bool FitsField(const std::string& text, std::size_t width) {
    std::size_t offset = 0;
    for (std::size_t c = 0; offset < text.size(); ++c) {
        if (c == width || engine::NextCodePoint(text, offset) > 0xFF) return false;
    }
    return true;
}

const KindBlock* FindBlock(EntityId id) {
    for (const auto& block : kBlocks) {
        if (block.id == id) return &block;
    }
    return nullptr;
}

std::int32_t Word(const EntityData& record, std::size_t index, const KindBlock& block) {
    const auto& data = record.AdditionalData();
    if (data && data->size() > index) return (*data)[index];
    return block.defaults[index];
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Save(const EntityData& record) {
    const KindBlock* block = FindBlock(record.Id());
    if (block == nullptr) {
        engine::LogError("entityId={}", static_cast<int>(record.Id()));
        return std::nullopt;
    }
    EntityCfg header{};
    header[0] = block->version;
    header[1] = static_cast<std::uint8_t>(static_cast<std::int32_t>(record.Id()) & 0xFF);
    const std::int32_t cell[] = {record.Pos().x, record.Pos().y, record.Pos().z};
    std::memcpy(&header[2], cell, 12);
    const float yaw = record.Rotation();
    std::memcpy(&header[14], &yaw, 4);
    EntityData::Serialize_MC(header);
    ByteWriter out(Endian::Big);
    out.Bytes(header);
    if (record.Id() == EntityId::Sheep) {
        out.I32(Word(record, 2, *block));
        out.U8(static_cast<std::uint8_t>(Word(record, 0, *block)));
        out.U8(static_cast<std::uint8_t>(Word(record, 1, *block)));
        return out.Take();
    }
    if (block->fieldCount == 0) out.U8(0);
    for (std::size_t i = 0; i < block->fieldCount; ++i) {
        switch (block->fields[i]) {
            case Field::Word:
                out.I32(Word(record, i, *block));
                break;
            case Field::Byte:
                out.U8(static_cast<std::uint8_t>(Word(record, i, *block)));
                break;
            case Field::AgeLove:
                out.I16(record.AgeLove());
                break;
            case Field::WordLE: {
                ByteWriter little(Endian::Little);
                little.I32(Word(record, i, *block));
                out.Bytes(little.Data());
                break;
            }
            case Field::Text6:
            case Field::Text12: {
                // One byte a character, the low 8 bits of its code; a longer text keeps what fits.
                // The aggressive fish has no owner: its field stays zero.
                std::array<std::uint8_t, 12> text{};
                const std::size_t width = block->fields[i] == Field::Text6 ? 6 : 12;
                const auto& s = record.StrData();
                if (s && record.Id() != EntityId::AggressiveFish) {
                    std::size_t offset = 0;
                    for (std::size_t c = 0; c < width && offset < s->size(); ++c)
                        text[c] = static_cast<std::uint8_t>(engine::NextCodePoint(*s, offset) & 0xFF);
                }
                out.Bytes(std::span<const std::uint8_t>(text.data(), width));
                break;
            }
        }
    }
    // A spider's owner is a player id, which may be a key far longer than its field. An owner the
    // field cannot hold whole follows the block as UTF-8 behind a 16-bit length; the field keeps its
    // first characters.
    if (const auto& owner = record.StrData();
        record.Id() == EntityId::Spider && owner && !FitsField(*owner, 6)) {
        if (out.Data().size() + 2 + owner->size() > kMaxRecordBytes) {
            engine::LogError("EntityRecordCodec: a spider's owner of {} bytes is too long to keep",
                             owner->size());
        } else {
            out.TextU16(*owner);
        }
    }
    return out.Take();
}

std::optional<EntityData> LoadEntity_U(std::span<const std::uint8_t> blob) {
    if (blob.size() < kHeaderBytes || blob.size() > kMaxRecordBytes) {
        engine::LogError("EntityRecordCodec: an entity record of {} bytes is refused", blob.size());
        return std::nullopt;
    }
    EntityCfg header{};
    std::memcpy(header.data(), blob.data(), kHeaderBytes);
    const std::uint8_t version = header[0];
    const auto id = static_cast<EntityId>(header[1]);
    const KindBlock* block = FindBlock(id);
    if (block == nullptr) {
        engine::LogError("EntityRecordCodec: an entity record of kind {} is refused", int(header[1]));
        return std::nullopt;
    }
    EntityData record;
    record.Clear();
    record.Init_(id, header);
    try {
        ByteReader in(blob.subspan(kHeaderBytes), Endian::Big);
        if (id == EntityId::Sheep) {
            const std::int32_t timeToWool = in.I32();
            const std::int32_t sheared = in.U8();
            const std::int32_t colour = in.U8();
            record.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(
                std::vector<std::int32_t>{sheared, colour, timeToWool}));
            return record;
        }
        if (block->fieldCount == 0) return record;
        // The pig's block is read only as version 1 writes it; the spider's under the version it is
        // written with (0) and the one of older saves (64).
        if (id == EntityId::Pig && version != 1) return record;
        if (id == EntityId::Spider && version != 0 && version != 64) return record;
        auto words = std::make_shared<std::vector<std::int32_t>>();
        for (std::size_t i = 0; i < block->fieldCount; ++i) {
            switch (block->fields[i]) {
                case Field::Word:
                    words->push_back(in.I32());
                    break;
                case Field::Byte:
                    words->push_back(in.U8());
                    break;
                case Field::AgeLove:
                    if (version == 1) record.SetAgeLove(in.I16());
                    break;
                case Field::WordLE: {
                    ByteReader little(in.Bytes(4, "word"), Endian::Little);
                    words->push_back(little.I32());
                    break;
                }
                case Field::Text6:
                case Field::Text12: {
                    // A character a byte, codes 0 to 255; the zeros that fill the field are not text.
                    auto bytes = in.Bytes(block->fields[i] == Field::Text6 ? 6 : 12, "text");
                    while (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
                    std::string text;
                    for (const std::uint8_t b : bytes) engine::AppendUtf8(text, b);
                    record.SetStrData(std::make_shared<std::string>(std::move(text)));
                    break;
                }
            }
        }
        // The whole owner, where the field could not hold it.
        if (id == EntityId::Spider && !in.AtEnd())
            record.SetStrData(std::make_shared<std::string>(in.TextU16("spider owner")));
        record.SetAdditionalData(std::move(words));
    } catch (const DataError& e) {
        engine::LogError("EntityRecordCodec: a {} record is refused: {}", ToString(id), e.what());
        return std::nullopt;
    }
    return record;
}

}  // namespace EntityRecordCodec

}  // namespace vm
