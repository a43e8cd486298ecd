#include "entities/core/EntityNbt.h"

#include "core/io/ByteReader.h"
#include "persistence/entities/EntitySerializers.h"

#include <fmt/format.h>

#include <utility>

namespace vm::EntityNbt {

namespace {

/// Runs `use` on a new codec of the kind; the kinds without a compound of their own give the empty
/// result. A codec serves one call, so calls on any threads never share one.
template <class Use>
auto WithCodec(EntityId id, Use&& use) -> decltype(use(std::declval<ZombieSerializer&>())) {
    using Result = decltype(use(std::declval<ZombieSerializer&>()));
    auto run = [&](auto codec) -> Result { return use(codec); };
    switch (id) {
        case EntityId::Zombie:
            return run(ZombieSerializer{});
        case EntityId::Pig:
            return run(PigSerializer{});
        case EntityId::Chicken:
            return run(ChickenSerializer{});
        case EntityId::Cow:
            return run(CowSerializer{});
        case EntityId::Rabbit:
            return run(RabbitSerializer{});
        case EntityId::Sheep:
            return run(SheepSerializer{});
        case EntityId::Spider:
            return run(SpiderSerializer{});
        case EntityId::Skeleton:
            return run(SkeletonSerializer{});
        case EntityId::Creeper:
            return run(CreeperSerializer{});
        case EntityId::PrimedTNT:
            return run(PrimedTNTSerializer{});
        case EntityId::Lion:
            return run(LionSerializer{});
        case EntityId::Scorpion:
            return run(ScorpionSerializer{});
        case EntityId::PolarBear:
        case EntityId::GrizzlyBear:
            return run(BearSerializer{});
        case EntityId::PeacefulFish:
            return run(PeacefulFishSerializer{});
        case EntityId::AggressiveFish:
            return run(AggressiveFishSerializer{});
        case EntityId::Blueprint:
            return run(BlueprintSerializer{});
        case EntityId::Mummy:
            return run(MummySerializer{});
        case EntityId::BlackSkeleton:
            return run(BlackSkeletonSerializer{});
        case EntityId::Mantis:
            return run(MantisSerializer{});
        default:
            return Result{};
    }
}

}  // namespace

std::optional<EntityId> CheckEntityId(std::string_view name) {
    EntityId kind{};
    if (!ParseName(name, kind)) return std::nullopt;
    return kind;
}

std::optional<nbt::Tag> Serialize(const EntityData& record) {
    if (ToString(record.Id()).empty()) return std::nullopt;
    return WithCodec(record.Id(),
                     [&](auto& codec) -> std::optional<nbt::Tag> { return codec.Serialize(record); });
}

EntityData Deserialize(const nbt::Compound& compound) {
    const nbt::Tag* idTag = compound.Find(EntitySerializer::ID);
    const auto* name = idTag != nullptr ? std::get_if<std::string>(&idTag->value) : nullptr;
    if (idTag == nullptr) throw DataError("entity without \"Id\"");
    if (name == nullptr) throw DataError("entity tag \"Id\" has the wrong type");
    const auto kind = CheckEntityId(*name);
    if (!kind) throw DataError(fmt::format("entity \"Id\" {} names no kind", *name));
    // Neither a horse nor "no kind" has a form of its own: such a compound stands for no entity.
    return WithCodec(*kind, [&](auto& codec) { return codec.Deserialize(compound); });
}

}  // namespace vm::EntityNbt
