#pragma once

#include <cstdint>
#include <vector>

#include "world/light/LightProcessor5.h"

namespace vm {
class Chunk;
}

namespace vm::test {

/// The straightforward column-by-column light computation: runs request `inc` for `chunk`, clearing the
/// light `removed` lists, and publishes. Returns false when a newer request superseded it.
bool ReferenceLight(Chunk& chunk, int32_t inc, const std::vector<RemovedLight>& removed);

}  // namespace vm::test
