#include "entities/peaceful/Sheep.h"

#include "core/RandomManager.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/ItemTypes.h"
#include "players/IPlayer.h"

#include <string>

namespace vm {

const std::array<std::array<std::uint8_t, 3>, 16> ColorExtra::ColorMap = {{
    {221, 221, 221},  // White
    {219, 125, 62},   // Orange
    {179, 80, 188},   // Magenta
    {107, 138, 201},  // Lightblue
    {177, 166, 39},   // Yellow
    {65, 174, 56},    // Lime
    {208, 132, 153},  // Pink
    {64, 64, 64},     // Gray
    {154, 161, 161},  // Lightgray
    {46, 110, 137},   // Cyan
    {126, 61, 181},   // Purple
    {46, 56, 141},    // Blue
    {79, 50, 31},     // Brown
    {53, 70, 27},     // Green
    {150, 52, 48},    // Red
    {25, 22, 22},     // Black
}};

namespace {
constexpr int kGray = 7, kLightgray = 8, kBlack = 15, kBrown = 12, kPink = 6, kWhite = 0;
}

std::vector<std::int32_t> Sheep::GetDefaultData(RandomManager& random) {
    int colour = kWhite;
    if (random.Next(0, 100) < 6) {
        static constexpr int kGreys[] = {kGray, kLightgray, kBlack};
        colour = kGreys[random.Next(0, 3)];
    } else if (random.Next(0, 100) < 4) {
        colour = kBrown;
    } else if (random.Next(0, 100) <= 1) {
        colour = kPink;
    }
    return {0, colour, _timeToWoolValue};
}

void Sheep::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    LivingCreatureWithAttraction::Init(chunk, record, loaded);
    // A record with fewer than three values takes the defaults for the missing ones.
    std::vector<std::int32_t> data = GetDefaultData(_manager->Random());
    if (const auto& stored = record.AdditionalData()) {
        for (std::size_t i = 0; i < data.size() && i < stored->size(); ++i) data[i] = (*stored)[i];
        if (stored->size() < 3 || (*stored)[2] == -1) data[2] = _timeToWoolValue;
    }
    SetAdditionalData(std::move(data));
    ChangeAdditionalData();
}

void Sheep::ChangeAdditionalData() {
    const auto& data = AdditionalData();
    _wool = (data[0] & 0xFF) == 0;
    const int colour = data[1] & 0xFF;
    if (colour < 16) {
        _woolColor = colour;
    } else {
        RefuseColour(colour);
    }
    _timeToWool = data[2];
    ShowWool();
}

void Sheep::RefuseColour(int color) const {
    const std::string shown = _view ? _view->Object().Name() : std::string("Sheep");
    engine::LogError("Setting incorrect wool color! Value - {}, {}", color, shown);
}

void Sheep::ShowWool() {
    if (_view == nullptr) return;
    const auto& c = ColorExtra::ColorMap[static_cast<std::size_t>(_woolColor)];
    _view->SetWoolColour(glm::vec3(c[0], c[1], c[2]) / 255.0f);
    _view->SetWoolShown(_wool);
}

void Sheep::SetWool(bool wool) {
    _wool = wool;
    AdditionalData()[0] = wool ? 0 : 1;
    RaiseAdditionalDataChanged();
    ShowWool();
}

void Sheep::SetWoolColor(int color) {
    if (color < 0 || color >= 16) {
        RefuseColour(color);
        return;
    }
    _woolColor = color;
    AdditionalData()[1] = color;
    RaiseAdditionalDataChanged();
    ShowWool();
}

void Sheep::SetTimeToWool(int ticks) {
    _timeToWool = ticks;
    AdditionalData()[2] = ticks;
    RaiseAdditionalDataChanged();
}

void Sheep::OnTick(std::int64_t tick) {
    LivingCreatureWithAttraction::OnTick(tick);
    if (IsCached() || IsDead() || GetChunk() == nullptr) return;
    if (!_wool) SetTimeToWool(_timeToWool - 1);
    if (_timeToWool < 1) {
        SetWool(true);
        SetTimeToWool(_timeToWoolValue);
    }
}

bool Sheep::TryToUse(const HeldItem* item, IPlayer& player) {
    if (item == nullptr || !_wool) return false;
    PlayerBody* user = _manager->BodyOf(player);
    PlayerBody& body = user != nullptr ? *user : _manager->LocalPlayerBody();
    if (item->Id == ItemId::Shears) {
        SetWool(false);
        const int count = _manager->Random().Next(1, 4);
        body.UseItemInHand(ItemAction::Shearing);
        if (_manager->Services().DropStack)
            _manager->Services().DropStack(NearestPosition(), ItemId::Wool,
                                           static_cast<std::uint8_t>(_woolColor), count);
        return true;
    }
    if (item->Id == ItemId::Dye) {
        const int colour = 15 - item->DecorId;
        if (colour == _woolColor || colour < 0) return false;
        if (!player.IsCreative()) body.TakeFromHand(1);
        SetWoolColor(colour);
        return true;
    }
    return false;
}

void Sheep::DoDeathDrop(bool isBurning) {
    if (!_wool) return;
    if (_manager->Services().DropLoot)
        _manager->Services().DropLoot(Id(), NearestPosition(), static_cast<std::uint8_t>(_woolColor),
                                      isBurning);
}

}  // namespace vm
