#pragma once

#include <cstdint>
#include <vector>

#include "world/light/LightProcessor5.h"

namespace vm {

/// Recomputes the block and sky light of one chunk and of the border columns around it, in the working
/// copies of the chunk and its neighbours, then publishes every chunk whose light changed and marks its
/// changed chunklets for a light refresh.
///
/// Runs on whichever thread runs light (one run at a time, see LightProcessor5); it takes no lock of its
/// own. A run stops as soon as a newer request for the chunk exists or the chunk is reused.
class LightRecomputation {
  public:
    /// Runs a request numbered `inc` for the processor's chunk, clearing the light that `removed` lists
    /// was taken away. Returns true when it published, false when it was superseded.
    static bool Run(LightProcessor5& processor, int32_t inc, const std::vector<RemovedLight>& removed);
};

}  // namespace vm
