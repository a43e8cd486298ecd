/*
 * Gives a sign its one line of text and the drawn view of that text, and places, registers and
 * removes signs in the world. A sign is registered without text; the first text to arrive, from
 * the player's window, the network or a save, is fixed under the state lock, and the view is then
 * made by a task queued for the main thread. Views are borrowed from a pool and go back to it when
 * the sign leaves its registry or dies. The registry also lists the signs that hold a view, so
 * that they can be emptied together when the world is left.
 */
#include "gameplay/tileentities/Sign.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/log/Diagnostics.h"
#include "core/pool/PoolManager.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "environment/DayNightTimeManager.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/tileentities/SignGO.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "net/multiplayer/TileEntityMessages.h"
#include "players/IPlayer.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace vm {

namespace {

void PutSignView(std::unique_ptr<SignGO> go) {
    IServiceLocator* services = ServiceLocator::Instance();
    IPoolManager* pools = services ? services->PoolManager() : nullptr;
    // Without the pool (the world is being left) the view is simply freed.
    if (pools != nullptr) pools->Put(std::move(go));
}

// Cuts ASCII blanks from both ends and leaves inner ones: in "  hi \n" the first kept index is 2
// and the last 3, so two characters remain. Text made only of blanks becomes empty, which still
// counts as a sign's text.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

Sign::Sign(const Vector3i& worldPos, ItemId id) : LockableTileEntity(worldPos), _id(id) {}

// A sign that still holds a view must leave the registry's list first, since that list keeps bare
// pointers. Without a view the destructor returns before it touches _manager.
Sign::~Sign() {
    if (!_signGo) return;
    if (_manager != nullptr) _manager->ForgetView(this);
    PutSignView(std::move(_signGo));
}

// Returns a copy made under the lock, because Init may write the text on another thread.
std::string Sign::Text() const {
    std::lock_guard lock(StateLock());
    return _text;
}

void Sign::Init(const std::string& text, ItemId id) {
    {
        // The check and the writes share one lock, so of two texts arriving together exactly one
        // wins and the other is dropped whole. The lock ends with this block, before the world is
        // asked for the cell.
        std::lock_guard lock(StateLock());
        if (_inited) return;
        _inited = true;
        _text = Trim(text);
        _id = id;
    }
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    // A sign still being built from a blueprint shows nothing yet: building it puts the text up.
    if (world == nullptr || world->GetBlock(_worldPos).IsBlueprint()) return;
    // The queued task holds only a weak reference: it neither keeps a removed sign alive nor runs
    // on a dead one. The reference is already expired when no shared_ptr owns the sign, and then
    // no view is asked for.
    std::weak_ptr<Sign> weak = weak_from_this();
    if (weak.expired()) return;
    world->QueueOnMainThread([weak] {
        if (auto sign = weak.lock()) sign->SetSignGo();
    });
}

void Sign::SetSignGo() {
    // The task may run after the sign was removed, or when a view is already up; either way a
    // second view must not be taken from the pool.
    if (_unregistered || _signGo) return;
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    IPoolManager* pools = services ? services->PoolManager() : nullptr;
    if (world == nullptr || pools == nullptr) return;
    const Direction d = world->GetBlock(_worldPos).FaceDirection();
    _signGo = pools->GetSignGO();
    if (!_signGo) return;  // no sign texts where nothing is drawn
    // Cells are centred on their coordinates; the text lies on the board's face, a little off it.
    const Vector3i out = SignManager::GetNormalizedDirection(d);
    const glm::vec3 at = glm::vec3(_worldPos.x, _worldPos.y, _worldPos.z) + GetPositionOffset(d) +
                         glm::vec3(out.x, out.y, out.z) * kTextLift;
    // glm multiplies on the right, so the calls below act on the text in reverse: it is scaled,
    // then turned about its own origin, then moved to the board. Another order would scale or
    // swing the offset too.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    // The text is drawn flat on the board: the board's turn and the text's turn on it make one.
    m = glm::rotate(m, glm::radians(GetSignRotation(d).y + GetSignTextRotation(d).y), glm::vec3(0, 1, 0));
    m = glm::scale(m, glm::vec3(kTextScale));
    _signGo->Init(m, Text());
    if (_manager != nullptr) _manager->KeepView(this);
    // SignGO::Init starts each view at full light, so the present sky light is applied here;
    // otherwise a sign put up at night would stay bright until the next change of light.
    const DayNightTimeManager* clock = services->DayNightTime();
    if (clock != nullptr) UpdateSignLight(clock->SkyLightLevel());
}

void Sign::Clear() {
    if (!_signGo) {
        engine::LogError("_signGo is null at {}", Diagnostics::CurrentStack());
        return;
    }
    if (_manager != nullptr) _manager->ForgetView(this);
    PutSignView(std::move(_signGo));
    _signGo.reset();
}

void SignManager::KeepView(Sign* sign) {
    std::lock_guard lock(_viewedLock);
    _viewed.push_back(sign);
}

void SignManager::ForgetView(Sign* sign) {
    std::lock_guard lock(_viewedLock);
    std::erase(_viewed, sign);
}

// Takes the whole list under the lock and hands the views back outside it. The views are moved out
// directly and not through Clear, which would call ForgetView for a list that is already empty.
void SignManager::ClearViews() {
    std::vector<Sign*> viewed;
    {
        std::lock_guard lock(_viewedLock);
        viewed.swap(_viewed);
    }
    for (Sign* sign : viewed) {
        if (sign->_signGo) PutSignView(std::move(sign->_signGo));
    }
}

void Sign::OnUnregistered() {
    _unregistered = true;
    if (_signGo) Clear();
}

// The offsets of the two kinds have opposite signs for the same facing. A wall sign's board is at
// the edge of the cell, behind its face (South: +0.399 on z), while a standing sign's board is in
// the middle with its face just ahead (South: -0.051 on z). A sign whose kind is not known yet
// gets no offset.
glm::vec3 Sign::GetPositionOffset(Direction dir) const {
    if (_id == ItemId::Wall_Sign) {
        constexpr float xz = WALL_SIGN_XZ_OFFSET;
        constexpr float y = WALL_SIGN_Y_OFFSET;
        switch (dir) {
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
    if (_id == ItemId::Standing_Sign) {
        constexpr float xz = STANDING_SIGN_XZ_OFFSET;
        constexpr float y = STANDING_SIGN_Y_OFFSET;
        switch (dir) {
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

glm::vec3 Sign::GetSignRotation(Direction dir) {
    return {0, dir == Direction::East || dir == Direction::West ? 90.0f : 0.0f, 0};
}

glm::vec3 Sign::GetSignTextRotation(Direction dir) {
    return {0, dir == Direction::East || dir == Direction::North ? 180.0f : 0.0f, 0};
}

void SignManager::Init(engine::Event<Vector3i, const std::string&>& signTextIsReady) {
    _signTextIsReady = signTextIsReady.Subscribe(
        [this](Vector3i worldPos, const std::string& text) { OnSignTextIsReady(worldPos, text); });
}

void SignManager::Init(engine::Event<Vector3i, const std::string&>& signTextIsReady,
                       engine::Event<float>& skyLightLevelChanged) {
    Init(signTextIsReady);
    _skyLight = skyLightLevelChanged.Subscribe([this](float level) { OnSkyLightLevelChanged(level); });
}

void SignManager::OnSkyLightLevelChanged(float level) {
    for (const auto& entity : Entities()) {
        auto sign = std::dynamic_pointer_cast<Sign>(entity);
        if (sign && sign->Inited()) sign->UpdateSignLight(level);
    }
}

void Sign::UpdateSignLight(float lightLevel) {
    if (_signGo == nullptr) {
        engine::LogError("_signGo is null");
        return;
    }
    // Maps levels 0 to 15 onto 0 to 255, 17 steps a level: level 7 gives 7 / 15 * 255 = 119.
    // Levels outside the range are clamped, so the cast to a byte cannot wrap.
    const float share = std::clamp(lightLevel / 15.0f, 0.0f, 1.0f);
    _signGo->SetLight(static_cast<std::uint8_t>(std::lround(share * 255.0f)));
}

Vector3i SignManager::BuildWallSign(const Vector3i& wp, Direction buildDirection, Direction& dir) {
    dir = BlockHelper::GetOppositeDirection(buildDirection);
    return wp;
}

Vector3i SignManager::GetNormalizedDirection(Direction dir) {
    return dir == Direction::Up || dir == Direction::Down ? Vector3i::Zero : DirectionOffset(dir);
}

// Registers a sign of unknown kind. Air stands for that until Init brings the kind along with the
// text.
bool SignManager::RegisterEntity(const Vector3i& worldPos) {
    return RegisterEntity(worldPos, ItemId::Air);
}

bool SignManager::RegisterEntity(const Vector3i& worldPos, ItemId id) {
    auto sign = std::make_shared<Sign>(worldPos, id);
    // Set before the sign enters the registry, so that a view made at any time after that is
    // listed in _viewed.
    sign->_manager = this;
    return RegisterEntity(std::move(sign), worldPos);
}

std::shared_ptr<ITileEntity> SignManager::UnregisterEntity(const Vector3i& worldPos) {
    auto removed = BaseTileEntityManager::UnregisterEntity(worldPos);
    // A sign broken while its writer still has the text window open closes that window.
    if (removed) TileEntityMessages::TellHolderGone(*removed, ItemId::Sign_item);
    if (auto sign = std::dynamic_pointer_cast<Sign>(removed)) {
        sign->Clear();
        sign->OnUnregistered();  // a view still queued for it is not made
    }
    return removed;
}

// This is a list of exceptions: a kind that is not named passes, so a new block that must refuse
// signs has to be added here. BuildSign asks it both about the support and about the cell the sign
// replaces.
bool SignManager::CanSetSignTo(ItemId blockId) {
    static constexpr std::array kRefused{ItemId::Bed,
                                         ItemId::Dandelion,
                                         ItemId::Flower,
                                         ItemId::Snow,
                                         ItemId::Wooden_Trapdoor,
                                         ItemId::Oak_fence_gate,
                                         ItemId::Lily_Pad,
                                         ItemId::Iron_Trapdoor,
                                         ItemId::Carpet,
                                         ItemId::Sunflower,
                                         ItemId::Spruce_fence_gate,
                                         ItemId::Birch_fence_gate,
                                         ItemId::Jungle_fence_gate,
                                         ItemId::Dark_Oak_fence_gate,
                                         ItemId::Acacia_fence_gate};
    return std::find(kRefused.begin(), kRefused.end(), blockId) == kRefused.end();
}

// For a placement into (5, 64, 5) the answer is that cell, or (5, 65, 5) when a sign already
// stands there. The upper cell must be within the build height, hold no sign and no solid block,
// and pass CanSetSignTo.
std::optional<Vector3i> SignManager::BuildStandingSign(bool currentIsSign, const Vector3i& wp,
                                                       Direction buildDirection) const {
    if (buildDirection != Direction::Down || _world == nullptr) return std::nullopt;
    if (!currentIsSign) return wp;
    const Vector3i above = wp + Vector3i(0, 1, 0);
    const BlockData up = _world->GetBlock(above);
    if (above.y > BuildManagerBase::kHighestBuildY || IsSign(up.GetItemId()) || up.GetBlock().IsCollider() ||
        !CanSetSignTo(up.GetItemId()))
        return std::nullopt;
    return above;
}

bool SignManager::BuildSign(const BlockData& currentBlock, const Vector3i& wp, Direction faceDirection,
                            Direction buildDirection, std::optional<EvolvedBlocks>& updated,
                            const IPlayer& player) {
    if (_world == nullptr || currentBlock.GetBlock().IsCollider()) return false;
    // Up counts as standing here so that BuildStandingSign gets to refuse it. Only a standing sign
    // may be aimed at a cell that already holds a sign, because it can move one cell up.
    const bool standing = buildDirection == Direction::Up || buildDirection == Direction::Down;
    if (!standing && IsSign(currentBlock.GetItemId())) return false;
    const Vector3i step = DirectionOffset(buildDirection);
    if (step == Vector3i::Zero) return false;
    const Vector3i support = wp + step;
    if (!CanSetSignTo(_world->GetBlock(support).GetItemId()) || !CanSetSignTo(currentBlock.GetItemId()))
        return false;
    const std::optional<Vector3i> target =
        standing ? BuildStandingSign(IsSign(currentBlock.GetItemId()), wp, buildDirection)
                 : std::optional<Vector3i>(wp);
    if (!target) return false;
    const Vector3i at = *target;
    Chunk* chunk = _world->GetChunk(at.x, at.z);
    // The last refusal: nothing has been written before this point, so a false result leaves the
    // world as it was.
    if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited()) return false;
    // A wall sign looks away from its support whatever the player faces: built toward North, it
    // faces South.
    const Direction face = standing ? faceDirection : BlockHelper::GetOppositeDirection(buildDirection);
    const BlockData sign(standing ? ItemId::Standing_Sign : ItemId::Wall_Sign, 0, face, 1, standing ? 15 : 1,
                         buildDirection, static_cast<std::uint8_t>(BlockHelper::AddDirectionToByte(0, face)));
    // The mask also holds for negative coordinates: x = 37 gives 5, and x = -3 gives 13. The
    // height is passed on unchanged.
    const Vector3i inChunk{at.x & 15, at.y, at.z & 15};
    // Read before the cell is overwritten, since the update record needs both the old and the new
    // block.
    const BlockData old = chunk->GetBlock(inChunk.x, inChunk.y, inChunk.z);
    chunk->SetBlock(inChunk.x, inChunk.y, inChunk.z, sign, true);
    World::AddUpdatedBlock(updated, *chunk, at, old, sign);
    // Comes after the cell is written and before the messages below, which look the new sign up by
    // its position.
    RegisterEntity(at, sign.GetItemId());
    const INetworkRole& network = NetworkRole();
    if (network.IsMultiplayer() && network.IsServer()) {
        TileEntityMessages::SignBuilt(player, std::dynamic_pointer_cast<Sign>(GetEntity(at)),
                                      chunk->WorldPos(), inChunk);
    } else {
        _world->RiseOnSignBuilt(*chunk, inChunk);
    }
    return true;
}

// A sign that already has its text is reported as absent. Both text handlers rely on this, so a
// late or repeated text finds nothing to change.
std::shared_ptr<Sign> SignManager::GetSign(const Vector3i& worldPos) const {
    auto sign = std::dynamic_pointer_cast<Sign>(GetEntity(worldPos));
    return sign && !sign->Inited() ? sign : nullptr;
}

// The text is sent as the player typed it; Init trims it on each device that receives it.
void SignManager::OnSignTextIsReady(const Vector3i& worldPos, const std::string& text) {
    if (auto sign = GetSign(worldPos)) sign->Init(text);
    auto& network = NetworkServiceLocator::I();
    if (network.IsMultiplayer()) {
        if (NetworkTransport* transport = network.Transport()) transport->SendSignText(worldPos, text);
    }
    if (_world == nullptr) return;
    if (Chunk* chunk = _world->GetChunk(worldPos.x, worldPos.z)) chunk->MarkAsChanged(true);
}

// Sends nothing onward, so a text that came from the network is not echoed back by this method.
void SignManager::UpdateSignText(const Vector3i& worldPos, const std::string& text) {
    if (auto sign = GetSign(worldPos)) {
        sign->Init(text);
        sign->UnLock();
    }
    if (_world == nullptr) return;
    if (Chunk* chunk = _world->GetChunk(worldPos.x, worldPos.z)) chunk->MarkAsChanged(true);
}

}  // namespace vm
