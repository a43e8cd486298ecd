#include "gameplay/tileentities/TileEntityViews.h"

#include "core/pool/PoolManager.h"
#include "core/services/SceneComponents.h"
#include "core/services/ServiceLocator.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/drops/ItemGO.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/SignGO.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "world/World.h"
#include "world/light/DrawnLight.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

struct TileEntityViews::SignView {
    std::weak_ptr<Sign> sign;
    std::unique_ptr<SignGO> _signGo;
};

struct TileEntityViews::FrameView {
    std::weak_ptr<ItemFrame> frame;
    engine::ObjectId object;
    std::shared_ptr<Item> item;  // the stack the view was made for
    int turn = -1;
    Direction face = Direction::South;
};

TileEntityViews::TileEntityViews() = default;

TileEntityViews::~TileEntityViews() = default;

glm::vec3 TileEntityViews::SignOffset(ItemId id, Direction face) {
    if (id == ItemId::Wall_Sign) {
        constexpr float xz = WALL_SIGN_XZ_OFFSET;
        constexpr float y = WALL_SIGN_Y_OFFSET;
        switch (face) {
            case Direction::South:
                return {0, y, xz};
            case Direction::East:
                return {-xz, y, 0};
            case Direction::North:
                return {0, y, -xz};
            case Direction::West:
                return {xz, y, 0};
            default:
                return {0, 0, 0};
        }
    }
    if (id == ItemId::Standing_Sign) {
        constexpr float xz = STANDING_SIGN_XZ_OFFSET;
        constexpr float y = STANDING_SIGN_Y_OFFSET;
        switch (face) {
            case Direction::South:
                return {0, y, -xz};
            case Direction::East:
                return {xz, y, 0};
            case Direction::North:
                return {0, y, xz};
            case Direction::West:
                return {-xz, y, 0};
            default:
                return {0, 0, 0};
        }
    }
    return {0, 0, 0};
}

glm::vec3 TileEntityViews::GetSignRotation(Direction face) {
    return {0, face == Direction::East || face == Direction::West ? 90.0f : 0.0f, 0};
}

glm::vec3 TileEntityViews::GetSignTextRotation(Direction face) {
    return {0, face == Direction::East || face == Direction::North ? 180.0f : 0.0f, 0};
}

glm::vec3 TileEntityViews::GetPositionOffset(Direction face) {
    switch (face) {
        case Direction::South:
            return {0, 0, 0.4375f};
        case Direction::East:
            return {-0.4375f, 0, 0};
        case Direction::North:
            return {0, 0, -0.4375f};
        case Direction::West:
            return {0.4375f, 0, 0};
        default:
            return {0, 0, 0};
    }
}

glm::vec3 TileEntityViews::GetRotation(Direction face, int turn) {
    const float r = 45.0f * static_cast<float>(turn);
    switch (face) {
        case Direction::South:
            return {0, 0, 360.0f - r};
        case Direction::East:
            return {0, 90, r};
        case Direction::North:
            return {0, 0, r};
        case Direction::West:
            return {0, 90, 360.0f - r};
        default:
            return {0, 0, 0};
    }
}

void TileEntityViews::OnFrame() {
    if (++_frame >= kFollowFrames) {
        _frame = 0;
        Follow();
    }
    // The world may have gone since the last walk: it is asked for again before its light is read.
    IServiceLocator* services = ServiceLocator::Instance();
    _world = services ? services->World() : nullptr;
    if (_world == nullptr) return;
    TintSigns();
    for (auto& [cell, view] : _signs) view->_signGo->Refresh();
}

void TileEntityViews::OnDestroy() {
    DropSignViews();
    for (auto& [cell, view] : _frames) DropFrameView(*view);
    _frames.clear();
}

void TileEntityViews::DropSignViews() {
    for (auto& [cell, view] : _signs) {
        if (auto sign = view->sign.lock()) sign->SetSignGo(nullptr);
        PutSignGO(std::move(view->_signGo));
    }
    _signs.clear();
}

void TileEntityViews::PutSignGO(std::unique_ptr<SignGO> go) {
    IServiceLocator* services = ServiceLocator::Instance();
    IPoolManager* pools = services ? services->PoolManager() : nullptr;
    if (pools != nullptr) pools->Put(std::move(go));
}

void TileEntityViews::Follow() {
    // The registry may go before this scene object: every walk asks for it again.
    IServiceLocator* services = ServiceLocator::Instance();
    _world = services ? services->World() : nullptr;
    _tiles = services ? services->TileEntityManager() : nullptr;
    if (_world == nullptr || _tiles == nullptr) {
        DropSignViews();
        for (auto& [cell, view] : _frames) DropFrameView(*view);
        _frames.clear();
        return;
    }
    FollowSigns();
    FollowFrames();
}

void TileEntityViews::FollowSigns() {
    std::unordered_map<Vector3i, std::shared_ptr<Sign>> live;
    for (const auto& entity : _tiles->GetSignManager().Entities()) {
        auto sign = std::dynamic_pointer_cast<Sign>(entity);
        if (!sign || !sign->Inited()) continue;
        // A sign still being built from a blueprint shows nothing yet.
        if (_world->GetBlock(sign->WorldPos()).IsBlueprint()) continue;
        live.emplace(sign->WorldPos(), sign);
    }
    for (auto it = _signs.begin(); it != _signs.end();) {
        auto found = live.find(it->first);
        if (found == live.end() || it->second->sign.lock() != found->second) {
            if (auto sign = it->second->sign.lock()) sign->SetSignGo(nullptr);
            PutSignGO(std::move(it->second->_signGo));
            it = _signs.erase(it);
        } else {
            ++it;
        }
    }
    IServiceLocator* services = ServiceLocator::Instance();
    IPoolManager* pools = services ? services->PoolManager() : nullptr;
    if (pools == nullptr) return;
    for (const auto& [cell, sign] : live) {
        if (!_signs.contains(cell)) SetSignGo(cell, sign, *pools);
    }
}

void TileEntityViews::SetSignGo(const Vector3i& cell, const std::shared_ptr<Sign>& sign,
                                IPoolManager& pools) {
    auto view = std::make_unique<SignView>();
    view->sign = sign;
    view->_signGo = pools.GetSignGO();
    if (!view->_signGo) return;  // no sign texts where nothing is drawn
    const Direction face = _world->GetBlock(cell).FaceDirection();
    const glm::vec3 at = glm::vec3(cell.x, cell.y, cell.z) + SignOffset(sign->Id(), face);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    // The text is drawn flat on the board: the board's turn and the text's turn on it make one.
    m = glm::rotate(m, glm::radians(GetSignRotation(face).y + GetSignTextRotation(face).y),
                    glm::vec3(0, 1, 0));
    m = glm::scale(m, glm::vec3(kTextScale));
    view->_signGo->Init(m, sign->Text());
    sign->SetSignGo(view->_signGo.get());
    _signs.emplace(cell, std::move(view));
}

void TileEntityViews::TintSigns() {
    if (_world == nullptr) return;
    for (auto& [cell, view] : _signs) {
        if (!view->_signGo->IsDrawn()) continue;
        // The board's own cell is dark inside; the light around it is what falls on the text.
        std::uint8_t light = DrawnLight(*_world, cell);
        for (const Vector3i& step : {Vector3i(1, 0, 0), Vector3i(-1, 0, 0), Vector3i(0, 0, 1),
                                     Vector3i(0, 0, -1), Vector3i(0, 1, 0)})
            light = std::max(light, DrawnLight(*_world, cell + step));
        view->_signGo->SetLight(light);
    }
}

void TileEntityViews::DropFrameView(FrameView& view) {
    if (!view.object) return;
    if (engine::SceneObject* object = GetStage().Resolve(view.object)) {
        if (auto* go = object->GetComponent<ItemGO>(); go && !go->IsCached) go->Dispose();
    }
    view.object = {};
}

void TileEntityViews::FollowFrames() {
    std::unordered_map<Vector3i, std::shared_ptr<ItemFrame>> live;
    for (const auto& entity : _tiles->GetItemFrameManager().Entities()) {
        auto frame = std::dynamic_pointer_cast<ItemFrame>(entity);
        if (frame && frame->GetItem() && !_world->GetBlock(frame->WorldPos()).IsBlueprint())
            live.emplace(frame->WorldPos(), frame);
    }
    for (auto it = _frames.begin(); it != _frames.end();) {
        auto found = live.find(it->first);
        if (found == live.end() || it->second->frame.lock() != found->second ||
            it->second->item != found->second->GetItem()) {
            DropFrameView(*it->second);
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    IServiceLocator* services = ServiceLocator::Instance();
    IPoolManager* pools = services ? services->PoolManager() : nullptr;
    for (const auto& [cell, frame] : live) {
        auto existing = _frames.find(cell);
        if (existing == _frames.end()) existing = _frames.emplace(cell, SetItemGo(cell, frame, pools)).first;
        UpdateRotation(*existing->second, frame->ItemRotation());
    }
}

std::unique_ptr<TileEntityViews::FrameView> TileEntityViews::SetItemGo(
    const Vector3i& cell, const std::shared_ptr<ItemFrame>& frame, IPoolManager* pools) {
    auto view = std::make_unique<FrameView>();
    view->frame = frame;
    view->item = frame->GetItem();
    view->face = _world->GetBlock(cell).FaceDirection();
    if (ItemGO* go = pools ? pools->GetItemGO() : nullptr) {
        go->Init(glm::vec3(cell.x, cell.y, cell.z) + GetPositionOffset(view->face), *view->item, false, true);
        view->object = go->Object().Id();
    }
    return view;
}

void TileEntityViews::UpdateRotation(FrameView& view, int turn) {
    if (turn == view.turn) return;
    view.turn = turn;
    engine::SceneObject* object = view.object ? GetStage().Resolve(view.object) : nullptr;
    if (auto* go = object ? object->GetComponent<ItemGO>() : nullptr)
        go->Object().GetTransform().SetLocalRotation(glm::quat(glm::radians(GetRotation(view.face, turn))));
}

std::string TileEntityViews::SignTextAt(const Vector3i& cell) const {
    auto found = _signs.find(cell);
    return found == _signs.end() ? std::string() : found->second->_signGo->Text();
}

float TileEntityViews::FrameTurnAt(const Vector3i& cell) const {
    auto found = _frames.find(cell);
    return found == _frames.end() ? -1.0f : 45.0f * static_cast<float>(found->second->turn);
}

}  // namespace vm
