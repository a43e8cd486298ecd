#pragma once

#include "net/multiplayer/NetRoot.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"

#include <memory>

namespace vm::test {

/// This process as a device joined to a host (multiplayer, not the server) while the object lives; the
/// network locator is fresh before and after.
struct JoinedDevice {
    JoinedDevice() {
        NetworkServiceLocator::ResetForTest();
        NetworkServiceLocator::I().SetNetRoot(NetRootSettings::PlayerGame());
        NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    }
    ~JoinedDevice() { NetworkServiceLocator::ResetForTest(); }
    JoinedDevice(const JoinedDevice&) = delete;
    JoinedDevice& operator=(const JoinedDevice&) = delete;
};

}  // namespace vm::test
