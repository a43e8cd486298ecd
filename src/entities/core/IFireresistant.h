#pragma once

namespace vm {

/// Marks the bodies that take nothing from fire and lava and never catch fire in it: the kinds of
/// the lower world.
class IFireresistant {
  public:
    virtual ~IFireresistant() = default;
};

}  // namespace vm
