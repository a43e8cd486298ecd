#pragma once

namespace vm {

/// A creature that can belong to a player: what it kills counts as its owner's kill. Main thread only.
class ITameable {
  public:
    virtual ~ITameable() = default;
    virtual bool HasOwner() const = 0;
};

}  // namespace vm
