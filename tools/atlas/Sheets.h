#pragma once
// Writes labelled contact sheets of the block looks to a folder. Single-threaded.

#include <string>
#include <vector>

#include "atlas/Atlas.h"

namespace atlas {

void WriteBlockSheets(const paint::Image& atlas, const std::vector<Look>& looks, const std::string& folder);

}  // namespace atlas
