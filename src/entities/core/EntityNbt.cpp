#include "entities/core/EntityNbt.h"

#include "core/io/ByteReader.h"
#include "engine/base/Log.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vm::EntityNbt {

namespace {

using nbt::Compound;
using nbt::Tag;

template <class T>
const T& Need(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) throw DataError(fmt::format("entity without \"{}\"", name));
    const T* value = std::get_if<T>(&tag->value);
    if (value == nullptr) throw DataError(fmt::format("entity tag \"{}\" has the wrong type", name));
    return *value;
}

/// Null when the tag is not there; an error when it is there with another type.
template <class T>
const T* Maybe(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) return nullptr;
    const T* value = std::get_if<T>(&tag->value);
    if (value == nullptr) throw DataError(fmt::format("entity tag \"{}\" has the wrong type", name));
    return value;
}

std::int32_t Word(const EntityData& record, std::size_t index) {
    const auto& words = record.AdditionalData();
    return words && words->size() > index ? (*words)[index] : 0;
}

/// A fuse is one byte in every form; a larger one cannot be kept as one.
std::int8_t CheckedByte(std::int32_t value, const char* name) {
    if (value < 0 || value > 255)
        throw DataError(fmt::format("entity value \"{}\" = {} does not fit a byte", name, value));
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(value));
}

Tag Byte(std::int32_t value) {
    return Tag{static_cast<std::int8_t>(value)};
}

std::int32_t ByteValue(const Compound& c, const char* name) {
    return static_cast<std::uint8_t>(Need<std::int8_t>(c, name));
}

void SetWords(EntityData& record, std::vector<std::int32_t> words) {
    record.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(std::move(words)));
}

double Number(const Tag& tag) {
    return std::visit(
        [](const auto& v) -> double {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_arithmetic_v<V>) {
                return static_cast<double>(v);
            } else {
                throw DataError("entity \"Pos\" holds a value that is no number");
            }
        },
        tag.value);
}

std::int32_t Coordinate(const Tag& tag) {
    const double value = std::trunc(Number(tag));
    if (!(value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max()))
        throw DataError("entity \"Pos\" lies outside any world");
    return static_cast<std::int32_t>(value);
}

bool IsCreature(EntityId id) {
    return id != EntityId::PrimedTNT && id != EntityId::Blueprint;
}

/// The entity tags, shared by every kind.
void WriteEntityTags(const EntityData& record, Compound& out) {
    out.Set("Id", Tag{std::string(ToString(record.Id()))});
    auto pos = std::make_shared<nbt::List>();
    pos->elementType = nbt::TagType::Double;
    for (const std::int32_t v : {record.Pos().x, record.Pos().y, record.Pos().z})
        pos->items.push_back(Tag{static_cast<double>(v)});
    out.Set("Pos", Tag{pos});
    out.Set("Rotation", Tag{record.Rotation()});
}

void ReadEntityTags(const Compound& in, EntityData& record) {
    const auto kind = CheckEntityId(Need<std::string>(in, "Id"));
    if (!kind) throw DataError(fmt::format("entity \"Id\" {} names no kind", Need<std::string>(in, "Id")));
    record.SetId(*kind);
    const auto& pos = Need<std::shared_ptr<nbt::List>>(in, "Pos");
    if (!pos || pos->items.size() < 3) throw DataError("entity \"Pos\" holds fewer than three values");
    record.SetPos({Coordinate(pos->items[0]), Coordinate(pos->items[1]), Coordinate(pos->items[2])});
    if (const float* rotation = Maybe<float>(in, "Rotation")) record.SetRotation(*rotation);
}

void WriteKindTags(const EntityData& record, Compound& out) {
    switch (record.Id()) {
        case EntityId::Zombie:
            out.Set("IsVilager", Byte(0));
            out.Set("IsBaby", Byte(0));
            out.Set("ConversionTime", Tag{std::int32_t{0}});
            out.Set("CanBreakDoors", Byte(0));
            break;
        case EntityId::Pig:
        case EntityId::PeacefulFish:
        case EntityId::AggressiveFish:
        case EntityId::Horse:
            out.Set("Saddle", Byte(0));
            break;
        case EntityId::Chicken:
            out.Set("IsJokey", Byte(0));
            out.Set("EggLayTime", Tag{Word(record, 0)});
            break;
        case EntityId::Rabbit:
            out.Set("RabbitType", Tag{Word(record, 0)});
            out.Set("CarrotTick", Tag{Word(record, 1)});
            break;
        case EntityId::Sheep:
            out.Set("Sheared", Byte(Word(record, 0)));
            out.Set("Color", Byte(Word(record, 1)));
            out.Set("TimeToWool", Tag{Word(record, 2)});
            break;
        case EntityId::Skeleton:
            out.Set("IsWither", Byte(0));
            break;
        case EntityId::Creeper:
            out.Set("Fuse", Tag{CheckedByte(Word(record, 0), "Fuse")});
            out.Set("Ignited", Tag{CheckedByte(Word(record, 1), "Ignited")});
            break;
        case EntityId::PrimedTNT:
            out.Set("Fuse", Tag{CheckedByte(Word(record, 0), "Fuse")});
            break;
        case EntityId::Blueprint: {
            const auto& words = record.AdditionalData();
            out.Set("Blueprint", Tag{words ? *words : std::vector<std::int32_t>{}});
            break;
        }
        default:
            break;
    }
}

void ReadKindTags(const Compound& in, EntityData& record) {
    switch (record.Id()) {
        case EntityId::Chicken:
            if (const auto* egg = Maybe<std::int32_t>(in, "EggLayTime")) SetWords(record, {*egg});
            break;
        case EntityId::Rabbit:
            SetWords(record, {Need<std::int32_t>(in, "RabbitType"), Need<std::int32_t>(in, "CarrotTick")});
            break;
        case EntityId::Sheep: {
            const std::int32_t sheared = ByteValue(in, "Sheared");
            const std::int32_t colour = ByteValue(in, "Color");
            const auto* wool = Maybe<std::int32_t>(in, "TimeToWool");
            SetWords(record, {sheared, colour, wool ? *wool : -1});
            break;
        }
        case EntityId::Creeper:
            SetWords(record, {ByteValue(in, "Fuse"), ByteValue(in, "Ignited")});
            break;
        case EntityId::PrimedTNT:
            SetWords(record, {ByteValue(in, "Fuse")});
            break;
        case EntityId::Blueprint:
            SetWords(record, Need<std::vector<std::int32_t>>(in, "Blueprint"));
            break;
        default:
            break;
    }
}

void ReadAll(const Compound& in, EntityData& record) {
    ReadEntityTags(in, record);
    if (IsCreature(record.Id())) record.SetHealF(Need<float>(in, "HealF"));
    ReadKindTags(in, record);
}

}  // namespace

std::optional<EntityId> CheckEntityId(std::string_view name) {
    EntityId kind{};
    if (!ParseName(name, kind)) return std::nullopt;
    return kind;
}

std::optional<nbt::Tag> Serialize(const EntityData& record) {
    if (record.Id() == EntityId::NotSet || record.Id() == EntityId::Horse || ToString(record.Id()).empty())
        return std::nullopt;
    Tag tag = Tag::MakeCompound();
    Compound& out = *tag.AsCompound();
    WriteEntityTags(record, out);
    if (IsCreature(record.Id())) {
        out.Set("HealF", Tag{record.HealF()});
        for (const char* name : {"InLove", "Age", "ForcedAge"}) out.Set(name, Tag{std::int32_t{0}});
    }
    WriteKindTags(record, out);
    return tag;
}

EntityData Deserialize(const nbt::Compound& compound) {
    const std::string& name = Need<std::string>(compound, "Id");
    const auto kind = CheckEntityId(name);
    if (!kind) throw DataError(fmt::format("entity \"Id\" {} names no kind", name));
    // Neither a horse nor "no kind" has a form of its own: such a compound stands for no entity.
    if (*kind == EntityId::NotSet || *kind == EntityId::Horse) return EntityData::Empty;
    EntityData record;
    if (*kind != EntityId::Creeper) {
        ReadAll(compound, record);
        return record;
    }
    // A creeper keeps what could be read; one that cannot even be placed is no creeper.
    bool placed = false;
    try {
        ReadEntityTags(compound, record);
        placed = true;
        record.SetHealF(Need<float>(compound, "HealF"));
        ReadKindTags(compound, record);
    } catch (const DataError& error) {
        engine::LogError("[ERROR]: Creeper deserialization failed\n{}", error.what());
        if (!placed) return EntityData::Empty;
    }
    return record;
}

}  // namespace vm::EntityNbt
