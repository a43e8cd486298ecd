#pragma once

namespace engine {

/// Touches and the back key as the game sees them. Main thread only.
class Input {
  public:
    void BeginFrame() {}
};

}  // namespace engine
