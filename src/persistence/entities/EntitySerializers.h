#pragma once

#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "entities/core/EntityData.h"
#include "persistence/nbt/Nbt.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vm {

/// The tags of one layer of an entity compound, named and in the order the compound lists them. Each
/// call that produces one makes new tag objects.
using EntityTagSequence = std::vector<std::pair<std::string, nbt::Tag>>;

/// A tag a serializer keeps under one of its standard keys, or none.
using EntityTagHolder = std::optional<nbt::Tag>;

/// The standard keys of the entity layer, for serializers that fill some of them.
class IEntitySerializer {
  public:
    virtual ~IEntitySerializer() = default;
    virtual const EntityTagHolder& Id() const = 0;
    virtual const EntityTagHolder& Pos() const = 0;
    virtual const EntityTagHolder& Motion() const = 0;
    virtual const EntityTagHolder& Rotation() const = 0;
    virtual const EntityTagHolder& FallDistance() const = 0;
    virtual const EntityTagHolder& Fire() const = 0;
    virtual const EntityTagHolder& Air() const = 0;
    virtual const EntityTagHolder& OnGround() const = 0;
    virtual const EntityTagHolder& Dimension() const = 0;
    virtual const EntityTagHolder& Invulnerable() const = 0;
    virtual const EntityTagHolder& PortalCooldown() const = 0;
    virtual const EntityTagHolder& CustomeName() const = 0;
    virtual const EntityTagHolder& CustomeNameVisible() const = 0;
    virtual const EntityTagHolder& Silent() const = 0;
    virtual const EntityTagHolder& Glowing() const = 0;
    virtual const EntityTagHolder& Tags() const = 0;
};

#define VM_ENTITY_TAG_HOLDER(Name, Override)       \
  public:                                          \
    const EntityTagHolder& Name() const Override { \
        return _holder##Name;                      \
    }                                              \
    void Set##Name(EntityTagHolder tag) {          \
        _holder##Name = std::move(tag);            \
    }                                              \
                                                   \
  private:                                         \
    EntityTagHolder _holder##Name;

/// The entity layer of every entity compound: "Id" (the kind's name), "Pos" (three doubles) and
/// "Rotation" (a float). Its operations use no state of the object; any thread.
class EntitySerializer : public IEntitySerializer {
  public:
    static constexpr const char* ID = "Id";
    static constexpr const char* POS = "Pos";
    static constexpr const char* POS_X = "X";
    static constexpr const char* POS_Y = "Y";
    static constexpr const char* POS_Z = "Z";
    static constexpr const char* MOTION = "Motion";
    static constexpr const char* ROTATION = "Rotation";
    static constexpr const char* MESH_ROTATION = "MeshRotation";
    static constexpr const char* FALL_DISTANCE = "FallDistance";
    static constexpr const char* FIRE = "Fire";
    static constexpr const char* AIR = "Air";
    static constexpr const char* ON_GROUND = "OnGround";
    static constexpr const char* DIMENSION = "Dimension";
    static constexpr const char* INVULNERABLE = "Invulnerable";
    static constexpr const char* PORTAL_COOLDOWN = "PortalCooldown";
    static constexpr const char* CUSTOME_NAME = "CustomeName";
    static constexpr const char* CUSTOME_NAME_VISIBLE = "CustomeNameVisible";
    static constexpr const char* SILENT = "Silent";
    static constexpr const char* GLOWING = "Glowing";
    static constexpr const char* TAGS = "Tags";

    EntityTagSequence GetTags(const EntityData& record) const;
    /// Throws DataError for a missing "Id" or "Pos", an "Id" that is no kind name (case counts), or a
    /// "Pos" of fewer than three numbers or out of range. A missing "Rotation" is no fault.
    void Deserialize(const nbt::Compound& compound, EntityData& record) const;

    VM_ENTITY_TAG_HOLDER(Id, override)
    VM_ENTITY_TAG_HOLDER(Pos, override)
    VM_ENTITY_TAG_HOLDER(Motion, override)
    VM_ENTITY_TAG_HOLDER(Rotation, override)
    VM_ENTITY_TAG_HOLDER(MeshRotation, )
    VM_ENTITY_TAG_HOLDER(FallDistance, override)
    VM_ENTITY_TAG_HOLDER(Fire, override)
    VM_ENTITY_TAG_HOLDER(Air, override)
    VM_ENTITY_TAG_HOLDER(OnGround, override)
    VM_ENTITY_TAG_HOLDER(Dimension, override)
    VM_ENTITY_TAG_HOLDER(Invulnerable, override)
    VM_ENTITY_TAG_HOLDER(PortalCooldown, override)
    VM_ENTITY_TAG_HOLDER(CustomeName, override)
    VM_ENTITY_TAG_HOLDER(CustomeNameVisible, override)
    VM_ENTITY_TAG_HOLDER(Silent, override)
    VM_ENTITY_TAG_HOLDER(Glowing, override)
    VM_ENTITY_TAG_HOLDER(Tags, override)
};

class IMobSerializer {
  public:
    virtual ~IMobSerializer() = default;
    virtual const EntityTagHolder& HealF() const = 0;
};

/// The creature layer: "HealF". Any thread.
class MobEntitySerializer : public IMobSerializer {
  public:
    static constexpr const char* HEAL_F = "HealF";

    EntityTagSequence GetTags(const EntityData& record) const;
    /// Throws DataError when "HealF" is missing or no float.
    void Deserialize(const nbt::Compound& compound, EntityData& record) const;

    VM_ENTITY_TAG_HOLDER(HealF, override)
};

class IBreedMobEntitySerializer {
  public:
    virtual ~IBreedMobEntitySerializer() = default;
    virtual const EntityTagHolder& InLove() const = 0;
    virtual const EntityTagHolder& Age() const = 0;
    virtual const EntityTagHolder& ForcedAge() const = 0;
};

/// The breeding layer: "InLove", "Age" and "ForcedAge", written 0 whatever the creature holds and
/// never read back. Any thread.
class BreedMobEntitySerializer : public IBreedMobEntitySerializer {
  public:
    static constexpr const char* IN_LOVE = "InLove";
    static constexpr const char* AGE = "Age";
    static constexpr const char* FORCED_AGE = "ForcedAge";

    EntityTagSequence GetTags(const EntityData& record) const;
    void Deserialize(const nbt::Compound& compound, EntityData& record) const;

    VM_ENTITY_TAG_HOLDER(InLove, override)
    VM_ENTITY_TAG_HOLDER(Age, override)
    VM_ENTITY_TAG_HOLDER(ForcedAge, override)
};

#undef VM_ENTITY_TAG_HOLDER

/// The three layer objects every kind's codec shares; they keep nothing their operations use.
const EntitySerializer& SharedEntitySerializer();
const MobEntitySerializer& SharedMobEntitySerializer();
const BreedMobEntitySerializer& SharedBreedMobEntitySerializer();

/// The codec of one entity kind: its packed block after the header (static `Save` and `Load`) and its
/// compound (`Serialize`, `Deserialize`). A codec keeps the tags of its last compound and its working
/// record between calls, so one object serves one caller at a time; the chunk codecs make one for
/// each record.
class EntitySerializerBase {
  public:
    virtual ~EntitySerializerBase() = default;

    /// Writes the header of an entity's packed record: version 1 (the kind's writer sets its own), the
    /// low 8 bits of the kind, the cell and the bits of the yaw, the 32-bit fields big-endian.
    /// Returns its length, 18.
    static std::size_t SaveCommonData(EntityCfg& header, const vm::EntityData& entity);

    /// The three layers, kept in `EntityTags` too, as an unnamed compound.
    virtual nbt::Tag Serialize(const vm::EntityData& record);
    /// The record the three layers read from a compound; see the layers for the faults thrown.
    virtual vm::EntityData Deserialize(const nbt::Compound& compound);

    /// The tags of the last compound written.
    EntityTagSequence EntityTags;

  protected:
    /// Decodes a text field of one byte a character (codes 0 to 255) without its trailing zeros.
    static std::string ReadText(std::span<const std::uint8_t> field, std::string& builder);
    /// The text buffer the spider, horse and blueprint readers decode with, one per thread.
    static thread_local std::string _builder;

  public:
    /// The working record the reader fills and hands out a copy of.
    vm::EntityData EntityData;
};

/// Builds the compound of a tag sequence.
nbt::Tag MakeEntityCompound(const EntityTagSequence& tags);

// The kinds. Each block is laid out byte by byte with no gaps; the kinds without fields keep one byte
// that carries nothing. Multi-byte fields are big-endian but in the blueprint's block.

class ZombieSerializer : public EntitySerializerBase {
  public:
    struct ZombieCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;
};

class PigSerializer : public EntitySerializerBase {
  public:
    struct PigCfg {
        std::uint8_t flags[4];
        std::uint8_t ageLove[2];
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    /// Reads the block only as version 1 writes it.
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;
};

class ChickenSerializer : public EntitySerializerBase {
  public:
    struct ChickenCfg {
        std::uint8_t egg_lay_time[4];
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;
    vm::EntityData Deserialize(const nbt::Compound& compound) override;
};

class CowSerializer : public EntitySerializerBase {
  public:
    struct CowCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
};

class RabbitSerializer : public EntitySerializerBase {
  public:
    struct RabbitCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;
    vm::EntityData Deserialize(const nbt::Compound& compound) override;
};

class SheepSerializer : public EntitySerializerBase {
  public:
    struct SheepCfg {
        std::uint8_t t2wool[4];
        std::uint8_t sheared;
        std::uint8_t color;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;
    vm::EntityData Deserialize(const nbt::Compound& compound) override;
};

class SpiderSerializer : public EntitySerializerBase {
  public:
    struct SpiderCfg {
        std::uint8_t flags[4];
        std::uint8_t bOwnerId0, bOwnerId1, bOwnerId2, bOwnerId3, bOwnerId4, bOwnerId5;
    };
    /// An owner the field cannot hold whole follows the block as UTF-8 behind a 16-bit length.
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    /// Reads the block under the version it is written with (0) and the one of older saves (64).
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
};

class SkeletonSerializer : public EntitySerializerBase {
  public:
    struct SkeletonCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;
};

class CreeperSerializer : public EntitySerializerBase {
  public:
    struct CreeperCfg {
        std::uint8_t fuse;
        std::uint8_t ignited;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    /// Throws DataError for a fuse or ignition value outside 0 to 255.
    nbt::Tag Serialize(const vm::EntityData& record) override;
    /// A compound that cannot be read is logged and gives what was read up to the fault; one that
    /// cannot even be placed gives the empty record.
    vm::EntityData Deserialize(const nbt::Compound& compound) override;
};

/// Primed TNT is no creature: its compound has the entity layer and "Fuse" only.
class PrimedTNTSerializer {
  public:
    struct PrimedTNTCfg {
        std::uint8_t fuse;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    /// Throws DataError for a fuse outside 0 to 255.
    nbt::Tag Serialize(const vm::EntityData& record);
    vm::EntityData Deserialize(const nbt::Compound& compound);

    EntityTagSequence EntityTags;
    vm::EntityData EntityData;
};

class LionSerializer : public EntitySerializerBase {
  public:
    struct LionCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
};

class ScorpionSerializer : public EntitySerializerBase {
  public:
    struct ScorpionCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
};

/// Both bears; each keeps its own kind in the header and in "Id".
class BearSerializer : public EntitySerializerBase {
  public:
    struct BearCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
};

class PeacefulFishSerializer : public EntitySerializerBase {
  public:
    struct FishCfg {
        std::uint8_t flags[4];
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;

  private:
    /// Its own text buffer, as the other fish has; its block carries no text, so it stays empty.
    static thread_local std::string _builder;
};

class AggressiveFishSerializer : public EntitySerializerBase {
  public:
    struct FishCfg {
        std::uint8_t flags[4];
        std::uint8_t bOwnerId0, bOwnerId1, bOwnerId2, bOwnerId3, bOwnerId4, bOwnerId5;
    };
    /// The owner field stays zero: a fish has no owner.
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;

  private:
    static thread_local std::string _builder;
};

/// A blueprint site: its size and the cell it has chosen (-1 while none), each x << 16 | y << 8 | z,
/// little-endian, then its id. Its compound has the entity layer and "Blueprint" only.
class BlueprintSerializer : public EntitySerializerBase {
  public:
    struct BlueprintCfg {
        std::uint8_t size[4];
        std::uint8_t index[4];
        std::uint8_t Uid0[4], Uid1[4], Uid2[4];
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;
    vm::EntityData Deserialize(const nbt::Compound& compound) override;
};

class MummySerializer : public EntitySerializerBase {
  public:
    struct MummyCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
};

class BlackSkeletonSerializer : public EntitySerializerBase {
  public:
    struct BlackSkeletonCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
};

class MantisSerializer : public EntitySerializerBase {
  public:
    struct MantisCfg {
        std::uint8_t unused;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
};

/// A horse is kept in neither chunk form; its codec leaves the header's version as it is.
class HorseSerializer : public EntitySerializerBase {
  public:
    struct HorseCfg {
        std::uint8_t flags[4];
        std::uint8_t tamper[4];
        std::uint8_t bOwnerId0, bOwnerId1, bOwnerId2, bOwnerId3, bOwnerId4, bOwnerId5;
    };
    static std::size_t Save(ByteWriter& block, const vm::EntityData& entity, std::uint8_t& version);
    static bool Load(vm::EntityData& record, ByteReader& block, std::uint8_t version);
    nbt::Tag Serialize(const vm::EntityData& record) override;
};

}  // namespace vm
