#pragma once

#include "entities/hostile/Creeper.h"
#include "entities/hostile/LivingCreatureAggressive.h"
#include "entities/hostile/Spider.h"
#include "entities/peaceful/LivingCreatureWithAttraction.h"
#include "entities/peaceful/Sheep.h"
#include "physics/geometry/Box.h"

#include <glm/vec3.hpp>

#include <span>
#include <utility>
#include <vector>

namespace vm {

/// How a look moves its model: the kind's own way, or one of three schemes of its own.
enum class ReskinAnimation { Kind, Bird, WalkOnly, Spider };

/// The measures of one look of a kind: its box, head point and cells.
struct ReskinLook {
    glm::vec3 BoxSize;
    glm::vec3 HeadPosition;
    std::vector<Vector3i> OccupiedBlocks;
    ReskinAnimation Animation = ReskinAnimation::Kind;
};

/// A kind under another name and with other measures; health, speeds, behaviour, attack, drops, sounds and
/// view stay the kind's. The world makes only the kinds themselves, so these looks appear only where
/// code makes one.
template <class Kind>
class EditionReskin : public Kind {
  public:
    template <class... KindArgs>
    explicit EditionReskin(const ReskinLook& look, KindArgs&&... args)
        : Kind(std::forward<KindArgs>(args)...),
          _boundBox(Box::Around(glm::vec3(0), look.BoxSize)),
          _animation(look.Animation) {}

    glm::vec3 BoxSize() const override { return _boundBox.Size(); }
    void PlayAnimation(AnimantionType type) override {
        if (_animation == ReskinAnimation::Kind) return Kind::PlayAnimation(type);
        PlaySchemeAnimation(this->View(), _animation, type);
    }

  private:
    Box _boundBox;  // centred on the origin, with the look's size
    ReskinAnimation _animation;
};

/// The three schemes of their own, on the view's animator; the body's animation state is left alone.
void PlaySchemeAnimation(EntityGo* view, ReskinAnimation scheme, AnimantionType type);

namespace reskins {
extern const ReskinLook Cannibal, Lizy, Hog, Turtlillo, Dodo, Gorgly, Bizon, Bovineak, Ram, Evee, Weblurker,
    Arahnion, Woodo, Alseeng, Campu, Tiger, Purdo, Bug, Hyronome, BearWhite, Soricada, BearBrown, Soricido;
}  // namespace reskins

}  // namespace vm

// Each look's class keeps its head point and cells as its own, hiding its kind's. The looks stand
// outside the game's namespace.
#define VM_RESKIN(Name, Kind)                                                                              \
    class Name final : public vm::EditionReskin<vm::Kind> {                                                \
      public:                                                                                              \
        static inline const glm::vec3& HEAD_POSITION = vm::reskins::Name.HeadPosition;                     \
        static inline const std::vector<vm::Vector3i>& OCCUPIED_BLOCKS = vm::reskins::Name.OccupiedBlocks; \
        Name() : vm::EditionReskin<vm::Kind>(vm::reskins::Name) {}                                         \
        glm::vec3 HeadPosition() const override { return HEAD_POSITION; }                                  \
        std::span<const vm::Vector3i> OccupiedBlocks() const override { return OCCUPIED_BLOCKS; }          \
    };

VM_RESKIN(Cannibal, Zombie)
VM_RESKIN(Lizy, Zombie)
VM_RESKIN(Hog, Pig)
VM_RESKIN(Turtlillo, Pig)
VM_RESKIN(Dodo, Chicken)
VM_RESKIN(Gorgly, Chicken)
VM_RESKIN(Bizon, Cow)
VM_RESKIN(Bovineak, Cow)
VM_RESKIN(Ram, Sheep)
VM_RESKIN(Evee, Sheep)
VM_RESKIN(Weblurker, Spider)
VM_RESKIN(Arahnion, Spider)
VM_RESKIN(Woodo, Skeleton)
VM_RESKIN(Alseeng, Skeleton)
VM_RESKIN(Campu, Creeper)
VM_RESKIN(Tiger, Lion)
VM_RESKIN(Purdo, Lion)
VM_RESKIN(Bug, Scorpion)
VM_RESKIN(Hyronome, Scorpion)
VM_RESKIN(BearWhite, PolarBear)
VM_RESKIN(Soricada, PolarBear)
VM_RESKIN(BearBrown, GrizzlyBear)
VM_RESKIN(Soricido, GrizzlyBear)

#undef VM_RESKIN
