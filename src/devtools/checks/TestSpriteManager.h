#pragma once

#include "engine/scene/Component.h"

namespace vm {
class SpriteManager;
struct Sprite;
}  // namespace vm

namespace vm::devtools {

/// Shows one item icon, the sapling's, to check the icon lookup. Main thread.
class TestSpriteManager final : public engine::Component {
  public:
    explicit TestSpriteManager(const SpriteManager& sprites) : _sprites(&sprites) {}
    TestSpriteManager(const TestSpriteManager&) = default;

    /// The icon shown; none when the lookup found none.
    const vm::Sprite* Sprite = nullptr;

  protected:
    void OnStart() override;

  private:
    const SpriteManager* _sprites;
};

}  // namespace vm::devtools
