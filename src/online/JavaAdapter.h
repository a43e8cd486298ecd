#pragma once

namespace vm {

/// The state of this device's link to the online service, which coin purchases, online worlds and the
/// player's identity go through. The service client is not part of this game yet, so the link is never
/// open and nobody is signed in; everything that asks shows the player that it is offline. Main thread.
class JavaAdapter {
  public:
    static bool IsConnected() { return false; }
    static bool IsAuthorized() { return false; }
};

}  // namespace vm
