#include "gameplay/tileentities/ItemFrame.h"

#include <mutex>
#include <utility>

namespace vm {

ItemPtr ItemFrame::GetItem() const {
    std::lock_guard lock(StateLock());
    return _item;
}

void ItemFrame::SetItem(const ItemPtr& item) {
    std::lock_guard lock(StateLock());
    if (!item) {
        _item.reset();
        _itemRotation = 0;
        return;
    }
    _item = item->Clone();
    _item->SetStackCount(1);
}

void ItemFrame::Init(int rotation, ItemPtr item) {
    std::lock_guard lock(StateLock());
    _itemRotation = rotation & 7;
    _item = std::move(item);
}

void ItemFrame::IncreaseRotation() {
    std::lock_guard lock(StateLock());
    _itemRotation = _itemRotation >= 7 ? 0 : _itemRotation + 1;
}

bool ItemFrameManager::RegisterEntity(const Vector3i& worldPos) {
    return RegisterEntity(std::make_shared<ItemFrame>(worldPos), worldPos);
}

}  // namespace vm
