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

}  // namespace vm
