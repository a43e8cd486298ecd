#include "gameplay/tileentities/Sign.h"

#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "net/multiplayer/TileEntityMessages.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

namespace {

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string Sign::Text() const {
    std::lock_guard lock(StateLock());
    return _text;
}

void Sign::Init(const std::string& text, ItemId id) {
    std::lock_guard lock(StateLock());
    if (_inited) return;
    _inited = true;
    _text = Trim(text);
    _id = id;
}

bool SignManager::RegisterEntity(const Vector3i& worldPos) {
    return RegisterEntity(std::make_shared<Sign>(worldPos), worldPos);
}

bool SignManager::RegisterEntity(const Vector3i& worldPos, ItemId id) {
    return RegisterEntity(std::make_shared<Sign>(worldPos, id), worldPos);
}

std::shared_ptr<ITileEntity> SignManager::UnregisterEntity(const Vector3i& worldPos) {
    auto removed = BaseTileEntityManager::UnregisterEntity(worldPos);
    // A sign broken while its writer still has the text window open closes that window.
    if (removed) TileEntityMessages::TellHolderGone(*removed, ItemId::Sign_item);
    return removed;
}

std::shared_ptr<Sign> SignManager::GetSign(const Vector3i& worldPos) const {
    auto sign = std::dynamic_pointer_cast<Sign>(GetEntity(worldPos));
    return sign && !sign->Inited() ? sign : nullptr;
}

void SignManager::OnSignTextIsReady(const Vector3i& worldPos, const std::string& text) {
    if (auto sign = GetSign(worldPos)) sign->Init(text);
    auto& network = NetworkServiceLocator::I();
    if (network.IsMultiplayer()) {
        if (NetworkTransport* transport = network.Transport()) transport->SendSignText(worldPos, text);
    }
    if (_world == nullptr) return;
    if (Chunk* chunk = _world->GetChunk(worldPos.x, worldPos.z)) chunk->MarkAsChanged(true);
}

void SignManager::UpdateSignText(const Vector3i& worldPos, const std::string& text) {
    auto sign = std::dynamic_pointer_cast<Sign>(GetEntity(worldPos));
    if (!sign) return;
    sign->Init(text);
    sign->UnLock();
    if (_world == nullptr) return;
    if (Chunk* chunk = _world->GetChunk(worldPos.x, worldPos.z)) chunk->MarkAsChanged(true);
}

}  // namespace vm
