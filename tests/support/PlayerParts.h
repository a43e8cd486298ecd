#pragma once

#include "core/records/PlayerData.h"
#include "players/IPlayer.h"
#include "players/model/Armor.h"
#include "players/model/Backpack.h"
#include "players/model/Hotbar.h"
#include "players/model/PlayerStats.h"

namespace vm::test {

/// A test player's own statistics, backpack, hotbar, armour and record: fresh ones, for the test
/// players that only stand, hold or speak and never look at them.
class PlayerParts : public IPlayer {
  public:
    vm::PlayerStats& PlayerStats() override { return _stats; }
    const vm::PlayerStats& PlayerStats() const override { return _stats; }
    vm::Backpack& Backpack() override { return _backpack; }
    const vm::Backpack& Backpack() const override { return _backpack; }
    vm::Armor& Armor() override { return _armor; }
    const vm::Armor& Armor() const override { return _armor; }
    vm::Hotbar& Hotbar() override { return _hotbar; }
    const vm::Hotbar& Hotbar() const override { return _hotbar; }
    vm::PlayerData& PlayerData() override { return _record; }
    const vm::PlayerData& PlayerData() const override { return _record; }

  private:
    vm::PlayerStats _stats;
    vm::Backpack _backpack;
    vm::Hotbar _hotbar{_backpack};
    vm::Armor _armor;
    vm::PlayerData _record;
};

/// A test player that stands at the origin with no body, may build and plays in survival: for the tests
/// that need a whole player but look at none of that.
class IdlePlayer : public PlayerParts {
  public:
    glm::vec3 Position() const override { return {}; }
    Vector3i CurrentPosWorld() const override { return {}; }
    glm::vec3 HeadPosition() const override { return {}; }
    Box BodyBox() const override { return {}; }
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return false; }
};

}  // namespace vm::test
