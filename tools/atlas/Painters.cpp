/*
 * Four groups of painters fill one map on the first call; later calls return that map.
 */
#include "atlas/Painters.h"

namespace atlas {

const PainterMap& TilePainters() {
    static const PainterMap map = [] {
        PainterMap m;
        AddNaturalPainters(m);
        AddCraftedPainters(m);
        AddPlantPainters(m);
        AddFurniturePainters(m);
        return m;
    }();
    return map;
}

}  // namespace atlas
