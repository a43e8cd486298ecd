/*
 * Takes the catalogue's four item lists once, at construction, drops their null entries and keeps
 * the results by tab. Lookups then hand out pointers into this object, valid only while it lives.
 */
#include "gameplay/items/CreativeBackpackFiller.h"

#include "gameplay/items/ItemSet.h"

namespace vm {

namespace {

std::vector<ConstItemPtr> WithoutGaps(const std::vector<ConstItemPtr>& tab) {
    std::vector<ConstItemPtr> shown;
    for (const auto& item : tab) {
        if (item) shown.push_back(item);
    }
    return shown;
}

}  // namespace

CreativeBackpackFiller::CreativeBackpackFiller(const IPlayer& /*player*/) {
    FillItems();
}

void CreativeBackpackFiller::FillItems() {
    // Must stay in the order of the tab values and as long as _items, because the loop below
    // indexes both.
    const std::vector<ConstItemPtr>* tabs[] = {&ItemSet::GetBuildingItems(), &ItemSet::GetNormalItems(),
                                               &ItemSet::GetToolItems(), &ItemSet::GetDecorativeItems()};
    for (std::size_t i = 0; i < _items.size(); ++i) _items[i] = WithoutGaps(*tabs[i]);
}

const std::vector<ConstItemPtr>* CreativeBackpackFiller::GetCreativeBackpackItems(
    BlockInventoryType type) const {
    // BuildingBlock gives 0; a type below it or past the fourth tab fails the range check and
    // gives null.
    const int index = static_cast<int>(type) - static_cast<int>(BlockInventoryType::BuildingBlock);
    if (index < 0 || index >= static_cast<int>(_items.size())) return nullptr;
    return &_items[static_cast<std::size_t>(index)];
}

}  // namespace vm
