// Every test process, and every game a test starts from it, keeps its world adverts on this machine:
// the loopback address and no hop beyond it.

#include <cstdlib>

namespace {

const bool kLoopbackDiscovery = [] {
    setenv("VELLMARK_LAN_DISCOVERY", "loopback", 1);
    return true;
}();

}  // namespace
