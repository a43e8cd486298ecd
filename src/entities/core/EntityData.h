#pragma once

#include "core/math/Vector3i.h"
#include "entities/core/EntityId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vm {

class RandomManager;

/// The 18-byte header of a stored entity, packed with no gaps: the record version, the kind, the cell's
/// x, y and z (signed 32-bit) and the bits of the yaw's float. Stored, the four 32-bit fields are
/// big-endian; read, they are turned to host order in place.
#pragma pack(push, 1)
struct EntityCfg {
    std::uint8_t version;
    std::uint8_t id;
    std::int32_t pos_x;
    std::int32_t pos_y;
    std::int32_t pos_z;
    std::uint32_t rotation_f;
};
#pragma pack(pop)
static_assert(sizeof(EntityCfg) == 18);

/// The value record of one entity: what creating it needs (kind, cell, yaw) and the per-kind values
/// and text that saving and replication carry. Copies share the extra-value array and the text, as the
/// record's equality compares the array by identity. A record is empty until a field is written.
/// A plain value; any thread.
class EntityData {
  public:
    static const EntityData Empty;

    bool IsEmpty() const { return !_isNotEmpty; }

    std::int16_t AgeLove() const { return _ageLove; }
    void SetAgeLove(std::int16_t v) { _ageLove = v, _isNotEmpty = true; }
    EntityId Id() const { return _id; }
    void SetId(EntityId v) { _id = v, _isNotEmpty = true; }
    const Vector3i& Pos() const { return _pos; }
    void SetPos(const Vector3i& v) { _pos = v, _isNotEmpty = true; }
    const Vector3i& Motion() const { return _motion; }
    void SetMotion(const Vector3i& v) { _motion = v, _isNotEmpty = true; }
    float Rotation() const { return _rotation; }
    void SetRotation(float v) { _rotation = v, _isNotEmpty = true; }
    float FallDistance() const { return _fallDistance; }
    void SetFallDistance(float v) { _fallDistance = v, _isNotEmpty = true; }
    float HealF() const { return _healF; }
    void SetHealF(float v) { _healF = v, _isNotEmpty = true; }
    bool OnGround() const { return _onGround; }
    void SetOnGround(bool v) { _onGround = v, _isNotEmpty = true; }
    bool Invulnerable() const { return _invulnerable; }
    void SetInvulnerable(bool v) { _invulnerable = v, _isNotEmpty = true; }
    const std::shared_ptr<std::vector<std::int32_t>>& AdditionalData() const { return _additionalData; }
    void SetAdditionalData(std::shared_ptr<std::vector<std::int32_t>> v) {
        _additionalData = std::move(v), _isNotEmpty = true;
    }
    const std::shared_ptr<std::string>& StrData() const { return _strData; }
    void SetStrData(std::shared_ptr<std::string> v) { _strData = std::move(v), _isNotEmpty = true; }

    /// Kind, cell, motion, fall distance (within 0.0001), ground and invulnerability, and the same
    /// extra-value array object.
    bool Equals(const EntityData& other) const;
    /// Every value back to zero (ground true), no array and no text, and not empty.
    void Clear();

    /// The record of a new entity of a kind at a cell, facing a whole number of degrees from 0 to 358.
    static EntityData Random(EntityId id, const Vector3i& pos, RandomManager& random);

    /// Fills the kind (as given: the header's kind byte is not read), the cell and the yaw from a stored
    /// header, which is turned to host order in place on the way. Whatever else the record held stays,
    /// so a loader clears the record first.
    void Init_(EntityId id, EntityCfg& header);
    /// Turn a header's four 32-bit fields in place from stored to host order, and back.
    static void Deserialize_MC(EntityCfg& header);
    static void Serialize_MC(EntityCfg& header);

  private:
    bool _isNotEmpty = false;
    std::int16_t _ageLove = 0;
    EntityId _id = EntityId::NotSet;
    Vector3i _pos;
    Vector3i _motion;
    float _rotation = 0;
    float _fallDistance = 0;
    float _healF = 0;
    bool _onGround = false;
    bool _invulnerable = false;
    std::shared_ptr<std::vector<std::int32_t>> _additionalData;
    std::shared_ptr<std::string> _strData;
};

/// The packed entity record of a chunk store: the header (`EntityCfg`) followed by the kind's fixed
/// block. Any thread.
namespace EntityRecordCodec {

constexpr std::size_t kHeaderBytes = sizeof(EntityCfg);
/// No record is longer than this; a longer blob is refused.
constexpr std::size_t kMaxRecordBytes = 4096;

/// The stored record of an entity, or none for a kind that is not stored. A kind whose extra values are
/// fewer than its block needs is written with the kind's defaults in their place.
std::optional<std::vector<std::uint8_t>> SaveEntity_U(const EntityData& record);
/// The record a stored blob holds, or none (with the reason logged) when the blob is too short, too
/// long, names an unknown kind or its block is cut short.
std::optional<EntityData> LoadEntity_U(std::span<const std::uint8_t> blob);

}  // namespace EntityRecordCodec

}  // namespace vm
