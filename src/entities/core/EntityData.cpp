/*
 * Gives entity records their value operations and moves the four 32-bit fields of a stored header
 * between big-endian and host order. A loader passes a header to Init_, which turns it in place
 * and then copies cell and yaw through the setters, so the record stops counting as empty.
 * Serialize_MC is the reverse step, for a header filled in host order.
 */
#include "entities/core/EntityData.h"

#include "core/RandomManager.h"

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

// A 32-bit field as it lies in memory, read as stored (big-endian) and given in host order.
std::uint32_t LoadBig(std::uint32_t raw) {
    // Going through single bytes gives the same result on a host of either byte order: stored 00
    // 00 01 02 becomes 258.
    std::uint8_t p[4];
    std::memcpy(p, &raw, 4);
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
// A host-order value as the stored form lays it in memory.
std::uint32_t StoreBig(std::uint32_t v) {
    const std::uint8_t p[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                               std::uint8_t(v)};
    std::uint32_t raw;
    std::memcpy(&raw, p, 4);
    return raw;
}

}  // namespace

void EntityData::Deserialize_MC(EntityCfg& header) {
    // The casts keep the bit pattern, so a coordinate below zero survives: stored FF FF FF FF
    // comes out as -1.
    header.pos_x = static_cast<std::int32_t>(LoadBig(static_cast<std::uint32_t>(header.pos_x)));
    header.pos_y = static_cast<std::int32_t>(LoadBig(static_cast<std::uint32_t>(header.pos_y)));
    header.pos_z = static_cast<std::int32_t>(LoadBig(static_cast<std::uint32_t>(header.pos_z)));
    header.rotation_f = LoadBig(header.rotation_f);
}

void EntityData::Serialize_MC(EntityCfg& header) {
    header.pos_x = std::bit_cast<std::int32_t>(StoreBig(static_cast<std::uint32_t>(header.pos_x)));
    header.pos_y = std::bit_cast<std::int32_t>(StoreBig(static_cast<std::uint32_t>(header.pos_y)));
    header.pos_z = std::bit_cast<std::int32_t>(StoreBig(static_cast<std::uint32_t>(header.pos_z)));
    header.rotation_f = StoreBig(header.rotation_f);
}

void EntityData::Init_(EntityId id, EntityCfg& header) {
    // This must come before the fields are read, and only once per header: on a little-endian host
    // a second turn would swap the bytes back.
    Deserialize_MC(header);
    SetId(id);
    SetPos({header.pos_x, header.pos_y, header.pos_z});
    // The record is packed: its fields are read by value, as a reference to one may be misaligned.
    const std::uint32_t rotation = header.rotation_f;
    // Reinterprets the bits instead of converting the number: 0x42B40000 gives 90 degrees.
    SetRotation(std::bit_cast<float>(rotation));
}

}  // namespace vm
