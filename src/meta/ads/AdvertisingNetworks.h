#pragma once

#include "meta/ads/AdmobWrapper.h"
#include "meta/ads/AppodealWrapper.h"

namespace vm {

/// The placeholder network behind a wrapper, for the view that draws what it has on screen; null
/// for none.
inline const AdPlaceholderNetwork* NetworkOf(const IAdvertising* advertising) {
    if (const auto* a = dynamic_cast<const AdmobWrapper*>(advertising)) return &a->Network();
    if (const auto* b = dynamic_cast<const AppodealWrapper*>(advertising)) return b->Network();
    return nullptr;
}

}  // namespace vm
