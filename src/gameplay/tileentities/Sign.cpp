#include "gameplay/tileentities/Sign.h"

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

std::shared_ptr<Sign> SignManager::GetSign(const Vector3i& worldPos) const {
    auto sign = std::dynamic_pointer_cast<Sign>(GetEntity(worldPos));
    return sign && !sign->Inited() ? sign : nullptr;
}

void SignManager::OnSignTextIsReady(const Vector3i& worldPos, const std::string& text) {
    if (auto sign = GetSign(worldPos)) sign->Init(text);
    if (_world == nullptr) return;
    if (Chunk* chunk = _world->GetChunk(worldPos.x, worldPos.z)) chunk->MarkAsChanged(true);
}

}  // namespace vm
