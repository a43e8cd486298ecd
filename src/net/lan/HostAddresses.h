#pragma once

#include <string>
#include <vector>

namespace vm {

/// The IPv4 addresses of this machine's interfaces that are up, those other machines can reach first
/// and loopback last: what a player types to join this host.
std::vector<std::string> HostAddresses();

}  // namespace vm
