/*
 * Looks the icon up once at start and keeps the returned pointer.
 */
#include "devtools/checks/TestSpriteManager.h"

#include "core/sprites/SpriteManager.h"

namespace vm::devtools {

void TestSpriteManager::OnStart() {
    Sprite = _sprites->GetItemIcon(ItemId::Sapling, 0);
}

}  // namespace vm::devtools
