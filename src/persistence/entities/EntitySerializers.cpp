/*
 * Converts entity records to and from two stored shapes: a packed block of fixed fields, through
 * Save and Load, and a compound of named tags, through Serialize and Deserialize. The compound is
 * built in layers: the common entity tags, then for mobs the mob and breeding tags, then the
 * kind's own. The base class hands its results to the kinds in the members EntityTags and
 * EntityData, so a kind runs the base step first and then adds to it. A kind's extra values sit in
 * the record as a list of words, whose order its methods must agree on.
 */
#include "persistence/entities/EntitySerializers.h"

#include "engine/base/Log.h"
#include "engine/render/text/Utf8.h"
#include "gameplay/items/ItemSerializer.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>

namespace vm {

namespace {

using nbt::Compound;
using nbt::Tag;

// --- Compound reading -------------------------------------------------------------------------

template <class T>
const T& Need(const Compound& c, const char* name) {
    // The returned reference points into the compound and is good only as long as that tag lives.
    // The type must match exactly: std::get_if does no conversion, so an int tag is refused where
    // a float is asked for.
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

std::int32_t ByteValue(const Compound& c, const char* name) {
    // Tags hold signed bytes, so the cast to unsigned gives back 0 to 255: a value of 200 is
    // stored as -56 and read as 200 again.
    return static_cast<std::uint8_t>(Need<std::int8_t>(c, name));
}

double Number(const Tag& tag) {
    // Any numeric tag type is accepted, so a position given as ints reads as well as one given as
    // doubles; a string or a list throws.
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
    // Truncation goes toward zero, so -1.5 becomes -1 and not -2.
    const double value = std::trunc(Number(tag));
    // The range is tested on the double, because converting one that does not fit an int is
    // undefined. The test negates an "is inside" check so that NaN, for which both comparisons are
    // false, is refused too.
    if (!(value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max()))
        throw DataError("entity \"Pos\" lies outside any world");
    return static_cast<std::int32_t>(value);
}

// --- Compound writing -------------------------------------------------------------------------

Tag Byte(std::int32_t value) {
    // Keeps the low 8 bits with no range check; CheckedByte is the variant that throws.
    return Tag{static_cast<std::int8_t>(value)};
}

/// A fuse is one byte in every form; a larger one cannot be kept as one.
Tag CheckedByte(std::int32_t value, const char* name) {
    if (value < 0 || value > 255)
        throw DataError(fmt::format("entity value \"{}\" = {} does not fit a byte", name, value));
    // Going through the unsigned byte keeps the bit pattern, so 255 is stored as -1 and ByteValue
    // returns it as 255.
    return Tag{static_cast<std::int8_t>(static_cast<std::uint8_t>(value))};
}

Tag Int(std::int32_t value) {
    return Tag{value};
}

/// Word `index` of a record's extra values, 0 where it has none.
std::int32_t Word(const EntityData& record, std::size_t index) {
    // The list pointer may be null and the list shorter than a kind expects, so both are tested
    // before indexing.
    const auto& words = record.AdditionalData();
    return words && words->size() > index ? (*words)[index] : 0;
}

void SetWords(EntityData& record, std::vector<std::int32_t> words) {
    // The list is replaced as a whole, so words beyond those given are gone afterwards.
    record.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(std::move(words)));
}

/// The base compound of a kind followed by its own tags, kept in `tags` as well.
Tag Extend(EntityTagSequence& tags, EntityTagSequence extras) {
    // The tags are moved out of `extras`, which is this function's own copy. The compound is then
    // built from the full list, which is why callers can ignore the one the base step returned.
    for (auto& extra : extras) tags.push_back(std::move(extra));
    return MakeEntityCompound(tags);
}

// --- Packed blocks ----------------------------------------------------------------------------

void PutIntLE(std::uint8_t* at, std::int32_t value) {
    // The shifts work on the unsigned value, so negative numbers are well defined: 0x01020304
    // gives the bytes 04 03 02 01, and -1 gives four FF bytes.
    const auto v = static_cast<std::uint32_t>(value);
    at[0] = std::uint8_t(v), at[1] = std::uint8_t(v >> 8), at[2] = std::uint8_t(v >> 16),
    at[3] = std::uint8_t(v >> 24);
}
std::int32_t GetIntLE(const std::uint8_t* at) {
    // Each shifted byte is widened to 32 unsigned bits first; as a plain int, a top byte of 0x80
    // or more would be shifted into the sign bit.
    return static_cast<std::int32_t>((std::uint32_t(at[3]) << 24) | (std::uint32_t(at[2]) << 16) |
                                     (std::uint32_t(at[1]) << 8) | at[0]);
}

/// One byte a character, the low 8 bits of its code; a longer text keeps what fits, none leaves
/// the field zero.
void PutText(std::uint8_t* at, std::size_t width, const std::shared_ptr<std::string>& text) {
    // Clearing the whole field first matters because ReadText finds the end of a text by its
    // trailing zeros.
    std::memset(at, 0, width);
    if (!text) return;
    // `offset` counts UTF-8 bytes while `c` counts characters, so a two-byte character still takes
    // one byte of the field: U+00E9 is stored as E9, and U+0141 keeps only 41.
    std::size_t offset = 0;
    for (std::size_t c = 0; c < width && offset < text->size(); ++c)
        at[c] = static_cast<std::uint8_t>(engine::NextCodePoint(*text, offset) & 0xFF);
}

/// Whether a text is held whole by a field of one byte a character, `width` wide.
bool FitsField(const std::string& text, std::size_t width) {
    // The loop runs while text remains, so six characters fit a width of 6, and a seventh finds
    // `c` equal to the width and fails. A character above U+00FF fails as well, since PutText
    // would drop its upper bits.
    std::size_t offset = 0;
    for (std::size_t c = 0; offset < text.size(); ++c) {
        if (c == width || engine::NextCodePoint(text, offset) > 0xFF) return false;
    }
    return true;
}

/// The kind's value in place of an extra value an entity does not have.
std::int32_t WordOr(const EntityData& entity, std::size_t index, std::int32_t fallback) {
    // Packed blocks use this and the tag form uses Word, so an absent value is written
    // differently: a chicken without words gets 6000 in its block and 0 in its tag.
    const auto& words = entity.AdditionalData();
    return words && words->size() > index ? (*words)[index] : fallback;
}

/// The bytes of a block from a field's offset on, for the text fields that span several fields.
template <class Cfg>
std::uint8_t* BytesOf(Cfg& cfg, std::size_t offset) {
    // The offset counts bytes from the start of the struct. Neither it nor the width is checked
    // against the struct's size, so callers take the offset from offsetof and must pass a width
    // that stays inside.
    return reinterpret_cast<std::uint8_t*>(&cfg) + offset;
}
template <class Cfg>
std::span<const std::uint8_t> BytesOf(const Cfg& cfg, std::size_t offset, std::size_t width) {
    return {reinterpret_cast<const std::uint8_t*>(&cfg) + offset, width};
}

template <class Cfg>
std::size_t WriteBlock(ByteWriter& out, const Cfg& cfg) {
    // A trivially copyable struct may be written as its raw bytes, and an alignment of 1 leaves no
    // padding between the members, so the stored size is the sum of the fields. An int member with
    // its usual alignment would fail this assertion.
    static_assert(std::is_trivially_copyable_v<Cfg> && alignof(Cfg) == 1);
    out.Bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&cfg), sizeof(Cfg)));
    return sizeof(Cfg);
}

template <class Cfg>
Cfg ReadBlock(ByteReader& in) {
    static_assert(std::is_trivially_copyable_v<Cfg> && alignof(Cfg) == 1);
    Cfg cfg;
    // The copy does not depend on the reader's buffer. Reading also moves the reader on, so a
    // block is read once and all its fields are taken from the copy.
    std::memcpy(&cfg, in.Bytes(sizeof(Cfg), "entity block").data(), sizeof(Cfg));
    return cfg;
}

/// The block of a kind that carries nothing: one byte, not set and never read.
template <class Cfg>
std::size_t SaveEmpty(ByteWriter& out, std::uint8_t& version) {
    // An empty struct has size 1 in C++, which is where the single byte comes from. A Cfg that
    // grows past one byte fails here, so its kind then needs a Save that fills it.
    static_assert(sizeof(Cfg) == 1);
    version = 0;
    return WriteBlock(out, Cfg{});
}

}  // namespace

// --- The layers ---------------------------------------------------------------------------------

EntityTagSequence EntitySerializer::GetTags(const EntityData& record) const {
    EntityTagSequence tags;
    tags.emplace_back(ID, Tag{std::string(ToString(record.Id()))});
    auto pos = std::make_shared<nbt::List>();
    pos->elementType = nbt::TagType::Double;
    // Positions are whole numbers written as doubles. A double holds a 32-bit integer exactly, so
    // Coordinate gets the same value back.
    for (const std::int32_t v : {record.Pos().x, record.Pos().y, record.Pos().z})
        pos->items.push_back(Tag{static_cast<double>(v)});
    tags.emplace_back(POS, Tag{pos});
    tags.emplace_back(ROTATION, Tag{record.Rotation()});
    return tags;
}

// Values go straight into the record as they are read, so a throw leaves the earlier ones set. The
// id and the position are required. Entries after the third in the position are ignored, and a
// missing rotation leaves the record's own value in place.
void EntitySerializer::Deserialize(const Compound& compound, EntityData& record) const {
    const std::string& name = Need<std::string>(compound, ID);
    EntityId kind{};
    if (!ParseName(name, kind)) throw DataError(fmt::format("entity \"Id\" {} names no kind", name));
    record.SetId(kind);
    const auto& pos = Need<std::shared_ptr<nbt::List>>(compound, POS);
    if (!pos || pos->items.size() < 3) throw DataError("entity \"Pos\" holds fewer than three values");
    record.SetPos({Coordinate(pos->items[0]), Coordinate(pos->items[1]), Coordinate(pos->items[2])});
    if (const float* rotation = Maybe<float>(compound, ROTATION)) record.SetRotation(*rotation);
}

EntityTagSequence MobEntitySerializer::GetTags(const EntityData& record) const {
    EntityTagSequence tags;
    tags.emplace_back(HEAL_F, Tag{record.HealF()});
    return tags;
}

// Unlike the rotation, this tag is required: a compound without it throws.
void MobEntitySerializer::Deserialize(const Compound& compound, EntityData& record) const {
    record.SetHealF(Need<float>(compound, HEAL_F));
}

// The three tags are written as 0 whatever the record holds, and this layer's Deserialize reads
// none of them.
EntityTagSequence BreedMobEntitySerializer::GetTags(const EntityData&) const {
    EntityTagSequence tags;
    for (const char* name : {IN_LOVE, AGE, FORCED_AGE}) tags.emplace_back(name, Int(0));
    return tags;
}

void BreedMobEntitySerializer::Deserialize(const Compound&, EntityData&) const {}

// The static is built once, on the first call, even when several threads arrive together. The two
// functions below work the same way.
const EntitySerializer& SharedEntitySerializer() {
    static const EntitySerializer _entitySerializer;
    return _entitySerializer;
}
const MobEntitySerializer& SharedMobEntitySerializer() {
    static const MobEntitySerializer _mobEntitySerializer;
    return _mobEntitySerializer;
}
const BreedMobEntitySerializer& SharedBreedMobEntitySerializer() {
    static const BreedMobEntitySerializer _breedMobEntitySerializer;
    return _breedMobEntitySerializer;
}

namespace {

/// An empty text buffer with room for the six characters of an owner field.
std::string TextBuffer() {
    // The reserve is only a starting size; a blueprint's text of 12 characters makes the string
    // grow.
    std::string buffer;
    buffer.reserve(6);
    return buffer;
}

}  // namespace

// The values are copied, so the caller's list can be extended and turned into a compound again. A
// copied position tag still shares its list with the original through the shared pointer.
nbt::Tag MakeEntityCompound(const EntityTagSequence& tags) {
    Tag tag = Tag::MakeCompound();
    Compound& out = *tag.AsCompound();
    for (const auto& [name, value] : tags) out.Set(name, value);
    return tag;
}

// --- The base codec -----------------------------------------------------------------------------

thread_local std::string EntitySerializerBase::_builder = TextBuffer();

// Fills the header fields from the record. The version of 1 stands until SaveEntity_U puts the
// kind's own in its place, and only the low 8 bits of the id are kept.
std::size_t EntitySerializerBase::SaveCommonData(EntityCfg& header, const vm::EntityData& entity) {
    header.version = 1;
    header.id = static_cast<std::uint8_t>(static_cast<std::int32_t>(entity.Id()) & 0xFF);
    header.pos_x = entity.Pos().x;
    header.pos_y = entity.Pos().y;
    header.pos_z = entity.Pos().z;
    // The float's bits are carried over unchanged in an integer, so 1.0 becomes 0x3F800000 and
    // nothing is rounded.
    header.rotation_f = std::bit_cast<std::uint32_t>(entity.Rotation());
    // This call gets the header once all the assignments above are done, so a new field has to be
    // set before it.
    vm::EntityData::Serialize_MC(header);
    return sizeof(header);
}

nbt::Tag EntitySerializerBase::Serialize(const vm::EntityData& record) {
    // Assigning here drops the tags of an earlier call; the next two layers append. Kinds call
    // this method for that effect and then pass EntityTags to Extend.
    EntityTags = SharedEntitySerializer().GetTags(record);
    for (auto& tag : SharedMobEntitySerializer().GetTags(record)) EntityTags.push_back(std::move(tag));
    for (auto& tag : SharedBreedMobEntitySerializer().GetTags(record)) EntityTags.push_back(std::move(tag));
    return MakeEntityCompound(EntityTags);
}

// The member is filled in place and a copy of it is returned. A kind may go on with the member, as
// the chicken does, or with the copy, as the rabbit and the sheep do. An error in a layer passes
// through to the caller.
vm::EntityData EntitySerializerBase::Deserialize(const Compound& compound) {
    SharedEntitySerializer().Deserialize(compound, EntityData);
    SharedMobEntitySerializer().Deserialize(compound, EntityData);
    SharedBreedMobEntitySerializer().Deserialize(compound, EntityData);
    return EntityData;
}

// Decodes a field that PutText wrote. Only zeros at the end are dropped; one between characters
// stays. Codes from 128 up become two UTF-8 bytes, so the result can be longer than the field. The
// buffer is overwritten by the next call, while the returned string is a copy the caller owns.
std::string EntitySerializerBase::ReadText(std::span<const std::uint8_t> field, std::string& builder) {
    // A character a byte, codes 0 to 255; the zeros that fill the field are not text.
    while (!field.empty() && field.back() == 0) field = field.first(field.size() - 1);
    builder.clear();
    for (const std::uint8_t b : field) engine::AppendUtf8(builder, b);
    return builder;
}

// --- The kinds ----------------------------------------------------------------------------------

std::size_t ZombieSerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<ZombieCfg>(block, version);
}
// The block's one byte is left in the reader, and with nothing to decode the version does not
// matter.
bool ZombieSerializer::Load(vm::EntityData&, ByteReader&, std::uint8_t) {
    return true;
}
// These four tags are constants; none of them is taken from the record.
nbt::Tag ZombieSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("IsVilager", Byte(0));
    extras.emplace_back("IsBaby", Byte(0));
    extras.emplace_back("ConversionTime", Int(0));
    extras.emplace_back("CanBreakDoors", Byte(0));
    return Extend(EntityTags, std::move(extras));
}

// Version 1 is the one layout that Load below reads, so the two numbers must change together.
std::size_t PigSerializer::Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version) {
    version = 1;
    PigCfg cfg{};
    ItemSerializer::SerializeInt(cfg.flags, WordOr(entity, 0, 0));
    ItemSerializer::SerializeShort(cfg.ageLove, entity.AgeLove());
    return WriteBlock(block, cfg);
}
bool PigSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t version) {
    // A block of another version is left unread and still counts as success; the record then gets
    // no words and no love age from it.
    if (version != 1) return true;
    const auto cfg = ReadBlock<PigCfg>(block);
    SetWords(record, {ItemSerializer::DeserializeInt(cfg.flags)});
    // Narrowing to a signed 16-bit value restores the sign, so stored bits of 0xFFFF give -1.
    record.SetAgeLove(static_cast<std::int16_t>(ItemSerializer::DeserializeShort(cfg.ageLove)));
    return true;
}
nbt::Tag PigSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("Saddle", Byte(0));
    return Extend(EntityTags, std::move(extras));
}

std::size_t ChickenSerializer::Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version) {
    version = 0;
    ChickenCfg cfg{};
    // Word 0 is the laying time. A chicken without it is stored with 6000, and after loading it
    // has that word explicitly.
    ItemSerializer::SerializeInt(cfg.egg_lay_time, WordOr(entity, 0, 6000));
    return WriteBlock(block, cfg);
}
bool ChickenSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t) {
    SetWords(record, {ItemSerializer::DeserializeInt(ReadBlock<ChickenCfg>(block).egg_lay_time)});
    return true;
}
nbt::Tag ChickenSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("IsJokey", Byte(0));
    extras.emplace_back("EggLayTime", Int(Word(record, 0)));
    return Extend(EntityTags, std::move(extras));
}
// The laying time is optional here: a compound without it is accepted, while one that holds it
// with another type throws. The word goes into the member the base call has just filled, so that
// call must stay first.
vm::EntityData ChickenSerializer::Deserialize(const Compound& compound) {
    EntitySerializerBase::Deserialize(compound);
    if (const auto* egg = Maybe<std::int32_t>(compound, "EggLayTime")) SetWords(EntityData, {*egg});
    return EntityData;
}

std::size_t CowSerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<CowCfg>(block, version);
}
bool CowSerializer::Load(vm::EntityData&, ByteReader&, std::uint8_t) {
    return true;
}

std::size_t RabbitSerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<RabbitCfg>(block, version);
}
bool RabbitSerializer::Load(vm::EntityData&, ByteReader&, std::uint8_t) {
    return true;
}
// Word 0 is the type and word 1 the carrot tick. The packed block of this kind is empty, so the
// two travel only in the tag form.
nbt::Tag RabbitSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("RabbitType", Int(Word(record, 0)));
    extras.emplace_back("CarrotTick", Int(Word(record, 1)));
    return Extend(EntityTags, std::move(extras));
}
vm::EntityData RabbitSerializer::Deserialize(const Compound& compound) {
    vm::EntityData copy = EntitySerializerBase::Deserialize(compound);
    // Both tags are required, unlike the chicken's, and are listed in the order Serialize indexes
    // them.
    SetWords(copy, {Need<std::int32_t>(compound, "RabbitType"), Need<std::int32_t>(compound, "CarrotTick")});
    return copy;
}

std::size_t SheepSerializer::Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version) {
    version = 1;
    SheepCfg cfg{};
    // The words are sheared, colour and wool time at index 0, 1 and 2, and Load must list them in
    // that order. A sheep without a wool time is stored with 6000.
    ItemSerializer::SerializeInt(cfg.t2wool, WordOr(entity, 2, 6000));
    cfg.sheared = static_cast<std::uint8_t>(WordOr(entity, 0, 0));
    cfg.color = static_cast<std::uint8_t>(WordOr(entity, 1, 0));
    return WriteBlock(block, cfg);
}
// The version is not looked at: any block of this kind is read with this one layout.
bool SheepSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t) {
    const auto cfg = ReadBlock<SheepCfg>(block);
    SetWords(record, {cfg.sheared, cfg.color, ItemSerializer::DeserializeInt(cfg.t2wool)});
    return true;
}
nbt::Tag SheepSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("Sheared", Byte(Word(record, 0)));
    extras.emplace_back("Color", Byte(Word(record, 1)));
    extras.emplace_back("TimeToWool", Int(Word(record, 2)));
    return Extend(EntityTags, std::move(extras));
}
vm::EntityData SheepSerializer::Deserialize(const Compound& compound) {
    vm::EntityData copy = EntitySerializerBase::Deserialize(compound);
    const std::int32_t sheared = ByteValue(compound, "Sheared");
    const std::int32_t colour = ByteValue(compound, "Color");
    const auto* wool = Maybe<std::int32_t>(compound, "TimeToWool");
    // A missing wool time becomes -1, so the list still has three words. Because that word is
    // present, a later Save stores -1 and not its fallback of 6000.
    SetWords(copy, {sheared, colour, wool ? *wool : -1});
    return copy;
}

std::size_t SpiderSerializer::Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version) {
    version = 0;
    SpiderCfg cfg{};
    ItemSerializer::SerializeInt(cfg.flags, WordOr(entity, 0, 0));
    PutText(BytesOf(cfg, offsetof(SpiderCfg, bOwnerId0)), 6, entity.StrData());
    std::size_t length = WriteBlock(block, cfg);
    // A spider's owner is a player id, which may be a key far longer than its field. An owner the
    // field cannot hold whole follows the block as UTF-8 behind a 16-bit length; the field keeps its
    // first characters.
    if (const auto& owner = entity.StrData(); owner && !FitsField(*owner, 6)) {
        // The sum is the size of the finished record: header, block so far, 2 bytes of length and
        // the text in UTF-8 bytes. LoadEntity_U would refuse a record past the limit as a whole,
        // so the spider is kept with its shortened owner instead.
        if (EntityRecordCodec::kHeaderBytes + block.Size() + 2 + owner->size() >
            EntityRecordCodec::kMaxRecordBytes) {
            engine::LogError("EntityRecordCodec: a spider's owner of {} bytes is too long to keep",
                             owner->size());
        } else {
            block.TextU16(*owner);
            length += 2 + owner->size();
        }
    }
    return length;
}
bool SpiderSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t version) {
    // Under any other version nothing is read, and the record keeps the values its header gave it.
    if (version != 0 && version != 64) return false;
    const auto cfg = ReadBlock<SpiderCfg>(block);
    SetWords(record, {ItemSerializer::DeserializeInt(cfg.flags)});
    // The field is decoded first; bytes left after the block then replace that text with the full
    // owner. When the block ends with the struct, the field's text stands.
    std::string owner = ReadText(BytesOf(cfg, offsetof(SpiderCfg, bOwnerId0), 6), _builder);
    // The whole owner, where the field could not hold it.
    if (!block.AtEnd()) owner = block.TextU16("spider owner");
    record.SetStrData(std::make_shared<std::string>(std::move(owner)));
    return true;
}

std::size_t SkeletonSerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<SkeletonCfg>(block, version);
}
bool SkeletonSerializer::Load(vm::EntityData&, ByteReader&, std::uint8_t) {
    return true;
}
nbt::Tag SkeletonSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("IsWither", Byte(0));
    return Extend(EntityTags, std::move(extras));
}

std::size_t CreeperSerializer::Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version) {
    version = 0;
    CreeperCfg cfg{};
    // A creeper without words is stored with a fuse of 30 and not ignited, so a loaded one has
    // both words.
    cfg.fuse = static_cast<std::uint8_t>(WordOr(entity, 0, 30));
    cfg.ignited = static_cast<std::uint8_t>(WordOr(entity, 1, 0));
    return WriteBlock(block, cfg);
}
bool CreeperSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t) {
    const auto cfg = ReadBlock<CreeperCfg>(block);
    SetWords(record, {cfg.fuse, cfg.ignited});
    return true;
}
// CheckedByte makes this throw a DataError for a fuse such as 300, so a wrapped value is not
// written.
nbt::Tag CreeperSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("Fuse", CheckedByte(Word(record, 0), "Fuse"));
    extras.emplace_back("Ignited", CheckedByte(Word(record, 1), "Ignited"));
    return Extend(EntityTags, std::move(extras));
}
vm::EntityData CreeperSerializer::Deserialize(const Compound& compound) {
    // The common layers step by step: a creeper keeps what could be read, but one that cannot even
    // be placed is no creeper.
    bool placed = false;
    // Only DataError is caught. Bad data in this kind therefore ends in a log line and a returned
    // record, where the other kinds let the error through.
    try {
        SharedEntitySerializer().Deserialize(compound, EntityData);
        placed = true;
        SharedMobEntitySerializer().Deserialize(compound, EntityData);
        SharedBreedMobEntitySerializer().Deserialize(compound, EntityData);
        // Both bytes are read before SetWords runs, so a missing "Ignited" leaves the words as
        // they were even when "Fuse" was found.
        SetWords(EntityData, {ByteValue(compound, "Fuse"), ByteValue(compound, "Ignited")});
    } catch (const DataError& error) {
        engine::LogError("[ERROR]: Creeper deserialization failed\n{}", error.what());
        // A failure in the first layer returns the empty record. One in a later step falls through
        // and returns what was set up to then.
        if (!placed) return vm::EntityData::Empty;
    }
    return EntityData;
}

std::size_t PrimedTNTSerializer::Save(ByteWriter& block, const vm::EntityData& entity,
                                      std::uint8_t& version) {
    version = 0;
    PrimedTNTCfg cfg{};
    // The fallback fuse is 80 here, against 30 for a creeper.
    cfg.fuse = static_cast<std::uint8_t>(WordOr(entity, 0, 80));
    return WriteBlock(block, cfg);
}
bool PrimedTNTSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t) {
    SetWords(record, {ReadBlock<PrimedTNTCfg>(block).fuse});
    return true;
}
nbt::Tag PrimedTNTSerializer::Serialize(const vm::EntityData& record) {
    // Primed TNT takes only the common entity layer. Its Deserialize has to do the same, since the
    // mob layer throws when its tag is absent.
    EntityTags = SharedEntitySerializer().GetTags(record);
    EntityTagSequence extras;
    extras.emplace_back("Fuse", CheckedByte(Word(record, 0), "Fuse"));
    return Extend(EntityTags, std::move(extras));
}
vm::EntityData PrimedTNTSerializer::Deserialize(const Compound& compound) {
    SharedEntitySerializer().Deserialize(compound, EntityData);
    SetWords(EntityData, {ByteValue(compound, "Fuse")});
    return EntityData;
}

std::size_t LionSerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<LionCfg>(block, version);
}
bool LionSerializer::Load(vm::EntityData&, ByteReader&, std::uint8_t) {
    return true;
}

std::size_t ScorpionSerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<ScorpionCfg>(block, version);
}
bool ScorpionSerializer::Load(vm::EntityData&, ByteReader&, std::uint8_t) {
    return true;
}

std::size_t BearSerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<BearCfg>(block, version);
}

thread_local std::string PeacefulFishSerializer::_builder = TextBuffer();

std::size_t PeacefulFishSerializer::Save(ByteWriter& block, const vm::EntityData& entity,
                                         std::uint8_t& version) {
    version = 0;
    FishCfg cfg{};
    // Only the flags are filled; the rest of the block stays zero from the initialiser.
    ItemSerializer::SerializeInt(cfg.flags, WordOr(entity, 0, 0));
    return WriteBlock(block, cfg);
}
bool PeacefulFishSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t) {
    SetWords(record, {ItemSerializer::DeserializeInt(ReadBlock<FishCfg>(block).flags)});
    return true;
}
nbt::Tag PeacefulFishSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("Saddle", Byte(0));
    return Extend(EntityTags, std::move(extras));
}

// This buffer hides the base class's _builder inside this class, so Load below decodes into its
// own one. Each thread has a separate copy.
thread_local std::string AggressiveFishSerializer::_builder = TextBuffer();

std::size_t AggressiveFishSerializer::Save(ByteWriter& block, const vm::EntityData& entity,
                                           std::uint8_t& version) {
    version = 0;
    FishCfg cfg{};
    ItemSerializer::SerializeInt(cfg.flags, WordOr(entity, 0, 0));
    return WriteBlock(block, cfg);
}
bool AggressiveFishSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t) {
    // Flags and owner both come from this one copy, as a second ReadBlock would move on past the
    // block.
    const auto cfg = ReadBlock<FishCfg>(block);
    SetWords(record, {ItemSerializer::DeserializeInt(cfg.flags)});
    record.SetStrData(
        std::make_shared<std::string>(ReadText(BytesOf(cfg, offsetof(FishCfg, bOwnerId0), 6), _builder)));
    return true;
}
nbt::Tag AggressiveFishSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("Saddle", Byte(0));
    return Extend(EntityTags, std::move(extras));
}

std::size_t BlueprintSerializer::Save(ByteWriter& block, const vm::EntityData& entity,
                                      std::uint8_t& version) {
    version = 0;
    BlueprintCfg cfg{};
    // These numbers are stored low byte first, so Load must undo them with GetIntLE and not with
    // the ItemSerializer calls other kinds use. Without words the size is 0 and the index -1.
    PutIntLE(cfg.size, WordOr(entity, 0, 0));
    PutIntLE(cfg.index, WordOr(entity, 1, -1));
    PutText(BytesOf(cfg, offsetof(BlueprintCfg, Uid0)), 12, entity.StrData());
    return WriteBlock(block, cfg);
}
bool BlueprintSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t) {
    const auto cfg = ReadBlock<BlueprintCfg>(block);
    SetWords(record, {GetIntLE(cfg.size), GetIntLE(cfg.index)});
    record.SetStrData(
        std::make_shared<std::string>(ReadText(BytesOf(cfg, offsetof(BlueprintCfg, Uid0), 12), _builder)));
    return true;
}
nbt::Tag BlueprintSerializer::Serialize(const vm::EntityData& record) {
    // Like primed TNT, a blueprint has only the common layer. Its word list goes out as one int
    // array of any length, while the packed block keeps just words 0 and 1. A record without a
    // list writes an empty array, because Deserialize requires the tag.
    EntityTags = SharedEntitySerializer().GetTags(record);
    const auto& words = record.AdditionalData();
    EntityTagSequence extras;
    extras.emplace_back("Blueprint", Tag{words ? *words : std::vector<std::int32_t>{}});
    return Extend(EntityTags, std::move(extras));
}
vm::EntityData BlueprintSerializer::Deserialize(const Compound& compound) {
    SharedEntitySerializer().Deserialize(compound, EntityData);
    // Need returns a reference into the compound; SetWords takes its argument by value, so the
    // record gets its own copy of the list.
    SetWords(EntityData, Need<std::vector<std::int32_t>>(compound, "Blueprint"));
    return EntityData;
}

std::size_t MummySerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<MummyCfg>(block, version);
}
bool MummySerializer::Load(vm::EntityData&, ByteReader&, std::uint8_t) {
    return true;
}

std::size_t BlackSkeletonSerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<BlackSkeletonCfg>(block, version);
}

std::size_t MantisSerializer::Save(ByteWriter& block, const vm::EntityData&, std::uint8_t& version) {
    return SaveEmpty<MantisCfg>(block, version);
}
bool MantisSerializer::Load(vm::EntityData&, ByteReader&, std::uint8_t) {
    return true;
}

// The version argument is left as the caller set it. Word 0 holds the flags and word 1 the tamper
// value, each 0 when absent.
std::size_t HorseSerializer::Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t&) {
    HorseCfg cfg{};
    ItemSerializer::SerializeInt(cfg.flags, WordOr(entity, 0, 0));
    ItemSerializer::SerializeInt(cfg.tamper, WordOr(entity, 1, 0));
    PutText(BytesOf(cfg, offsetof(HorseCfg, bOwnerId0)), 6, entity.StrData());
    return WriteBlock(block, cfg);
}
bool HorseSerializer::Load(vm::EntityData& record, ByteReader& block, std::uint8_t) {
    const auto cfg = ReadBlock<HorseCfg>(block);
    SetWords(record, {ItemSerializer::DeserializeInt(cfg.flags), ItemSerializer::DeserializeInt(cfg.tamper)});
    // The owner is set even when its field is all zeros, to an empty string and not to a null
    // pointer.
    record.SetStrData(
        std::make_shared<std::string>(ReadText(BytesOf(cfg, offsetof(HorseCfg, bOwnerId0), 6), _builder)));
    return true;
}
nbt::Tag HorseSerializer::Serialize(const vm::EntityData& record) {
    EntitySerializerBase::Serialize(record);
    EntityTagSequence extras;
    extras.emplace_back("Saddle", Byte(0));
    return Extend(EntityTags, std::move(extras));
}

}  // namespace vm
