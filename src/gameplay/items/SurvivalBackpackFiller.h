#pragma once

namespace vm {

class IPlayer;

/// The counterpart of the creative tabs for a survival world: it adds nothing, so a survival player
/// starts with the backpack its saved record gives it. Made while the player initialises and not kept.
class SurvivalBackpackFiller {
  public:
    explicit SurvivalBackpackFiller(const IPlayer& /*player*/) {}
};

}  // namespace vm
