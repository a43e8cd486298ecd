#pragma once

#include "gameplay/tileentities/ITileEntity.h"

namespace vm {

class Backpack;
class Item;
class PlayerBase;
class RandomManager;
class World;

/// A block that one player works at at a time (an anvil, an enchanting table): what lies on it is its
/// own copy, taken from and given back to that player's backpack. Main thread.
class Workbench : public LockableTileEntity {
  protected:
    /// `random` draws its chances; null takes the game's shared generator.
    Workbench(const Vector3i& worldPos, World* world, RandomManager* random);

    /// The player who has it open, when that is a player with a backpack.
    PlayerBase* Holder() const;
    RandomManager& Random() const;
    /// Units of the item's kind and variant in the stack of its backpack slot.
    static int HeldInSlot(const Backpack& backpack, const Item& item);

    World* _world;

  private:
    RandomManager* _random;
};

}  // namespace vm
