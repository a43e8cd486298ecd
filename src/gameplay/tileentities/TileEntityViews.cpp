/*
 * Keeps a weak list of the signs that have a view, rebuilds it every fifth frame, and relights and
 * refreshes those views on every frame that has a world. The counts and cell look-ups do not use
 * that list: they ask the registry afresh, so they hold between rebuilds too. World and registry
 * come through the service locator at each use and may be null, which the queries answer with
 * zero, empty text or -1.
 */
#include "gameplay/tileentities/TileEntityViews.h"

#include "core/services/ServiceLocator.h"
#include "gameplay/tileentities/ItemFrame.h"
#include "gameplay/tileentities/Sign.h"
#include "gameplay/tileentities/SignGO.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "world/World.h"

namespace vm {

namespace {

TileEntityManager* ViewedTiles() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->TileEntityManager() : nullptr;
}

}  // namespace

TileEntityViews::TileEntityViews() = default;

TileEntityViews::~TileEntityViews() = default;

void TileEntityViews::OnFrame() {
    // The counter runs 1, 2, 3, 4, and the fifth call resets it and looks up, so a newly shown
    // sign can go up to five frames before it is lit from here.
    if (++_frame >= kFollowFrames) {
        _frame = 0;
        Follow();
    }
    // The world may have gone since the last look-up: it is asked for again before its light is read.
    IServiceLocator* services = ServiceLocator::Instance();
    const World* world = services ? services->World() : nullptr;
    if (world == nullptr) return;
    for (const auto& weak : _shown) {
        // The lock keeps the sign alive for this pass. A sign gone since the last look-up gives
        // null, and a living one may have lost its view, so both are tested.
        auto sign = weak.lock();
        SignGO* go = sign ? sign->SignGo() : nullptr;
        if (go == nullptr) continue;
        go->UpdateLight(*world, sign->WorldPos());
        go->Refresh();
    }
}

void TileEntityViews::Follow() {
    // Cleared before the registry is checked, so a world without one leaves an empty list and not
    // the old signs.
    _shown.clear();
    // The registry may go before this scene object: every look-up asks for it again.
    TileEntityManager* tiles = ViewedTiles();
    if (tiles == nullptr) return;
    for (const auto& entity : tiles->GetSignManager().Entities()) {
        auto sign = std::dynamic_pointer_cast<Sign>(entity);
        if (sign && sign->SignGo() != nullptr) _shown.push_back(sign);
    }
}

std::size_t TileEntityViews::SignViewCount() const {
    TileEntityManager* tiles = ViewedTiles();
    if (tiles == nullptr) return 0;
    std::size_t n = 0;
    for (const auto& entity : tiles->GetSignManager().Entities()) {
        auto sign = std::dynamic_pointer_cast<Sign>(entity);
        if (sign && sign->SignGo() != nullptr) ++n;
    }
    return n;
}

std::size_t TileEntityViews::FrameViewCount() const {
    TileEntityManager* tiles = ViewedTiles();
    if (tiles == nullptr) return 0;
    std::size_t n = 0;
    for (const auto& entity : tiles->GetItemFrameManager().Entities()) {
        auto frame = std::dynamic_pointer_cast<ItemFrame>(entity);
        if (frame && frame->ItemGo() != nullptr) ++n;
    }
    return n;
}

std::string TileEntityViews::SignTextAt(const Vector3i& cell) const {
    TileEntityManager* tiles = ViewedTiles();
    // A missing registry, an empty cell and an entity of another type all end as a null sign.
    auto sign = tiles ? std::dynamic_pointer_cast<Sign>(tiles->GetSignManager().GetEntity(cell)) : nullptr;
    return sign && sign->SignGo() ? sign->SignGo()->Text() : std::string();
}

float TileEntityViews::FrameTurnAt(const Vector3i& cell) const {
    TileEntityManager* tiles = ViewedTiles();
    auto frame = tiles ? tiles->GetItemFrame(cell) : nullptr;
    return frame ? frame->ShownTurn() : -1.0f;
}

}  // namespace vm
