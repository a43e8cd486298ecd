#pragma once

#include "gameplay/building/BuildManagerBase.h"

namespace vm {

/// The build rules of a device that plays on a host: the shared rules, applied at once as the
/// prediction of what the host will do, except that a placed item stays in the backpack. The host
/// takes it from its own stack and tells the device. Main thread.
class BuildManagerRemote final : public BuildManagerBase {
  public:
    using BuildManagerBase::BuildManagerBase;

    void RemoveItem(IPlayer&, const Item&) override {}
};

}  // namespace vm
