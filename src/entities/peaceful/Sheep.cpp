/*
 * Keeps a sheep's wool in step in three places: the fields, the three additional data values, and
 * the view. Loading, shearing, dyeing and the regrowth tick all go through the same setters, which
 * write a field with its data slot and raise the change. The setters index the data directly, so
 * it must hold three values before one of them runs. The view is updated apart from that, on the
 * main thread once the sheep has a world.
 */
#include "entities/peaceful/Sheep.h"

#include "core/RandomManager.h"
#include "core/settings/GameSettings.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "environment/DayNightTimeManager.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/items/ItemTypes.h"
#include "players/IPlayer.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightController.h"

#include <string>

namespace vm {

namespace {

// Turns channels of 0 to 255 into 0 to 1 with full alpha: 221 becomes about 0.867.
constexpr glm::vec4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

}  // namespace

const std::array<glm::vec4, 16> ColorExtra::ColorMap = {{
    Rgb(221, 221, 221),  // White
    Rgb(219, 125, 62),   // Orange
    Rgb(179, 80, 188),   // Magenta
    Rgb(107, 138, 201),  // Lightblue
    Rgb(177, 166, 39),   // Yellow
    Rgb(65, 174, 56),    // Lime
    Rgb(208, 132, 153),  // Pink
    Rgb(64, 64, 64),     // Gray
    Rgb(154, 161, 161),  // Lightgray
    Rgb(46, 110, 137),   // Cyan
    Rgb(126, 61, 181),   // Purple
    Rgb(46, 56, 141),    // Blue
    Rgb(79, 50, 31),     // Brown
    Rgb(53, 70, 27),     // Green
    Rgb(150, 52, 48),    // Red
    Rgb(25, 22, 22),     // Black
}};

// Each roll is made only when the one before has failed, so the odds shrink down the chain: 6% for
// gray, light gray or black, 4% of the other 94% (3.76%) for brown, 2% of what is left (about
// 1.8%) for pink, and white for the rest. The upper bound of `Next` must be exclusive, as index 3
// would lie outside `kGreys`.
std::vector<std::int32_t> Sheep::GetDefaultData(RandomManager& random) {
    ColorId colour = ColorId::White;
    if (random.Next(0, 100) < 6) {
        static constexpr ColorId kGreys[] = {ColorId::Gray, ColorId::Lightgray, ColorId::Black};
        colour = kGreys[random.Next(0, 3)];
    } else if (random.Next(0, 100) < 4) {
        colour = ColorId::Brown;
    } else if (random.Next(0, 100) <= 1) {
        colour = ColorId::Pink;
    }
    return {0, static_cast<std::int32_t>(colour), _timeToWoolValue};
}

void Sheep::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    // The wool is known before the body is: the view bound while it is made shows it at once.
    // A record with fewer than three values takes the defaults for the missing ones.
    std::vector<std::int32_t> data = GetDefaultData(_manager->Random());
    if (const auto& stored = record.AdditionalData()) {
        for (std::size_t i = 0; i < data.size() && i < stored->size(); ++i) data[i] = (*stored)[i];
        // A countdown of -1 stands for the full time. A stored {1, 14} becomes {1, 14, 6000}.
        if (stored->size() < 3 || (*stored)[2] == -1) data[2] = _timeToWoolValue;
    }
    SetAdditionalData(std::move(data));
    ChangeAdditionalData();
    LivingCreatureWithAttraction::Init(chunk, record, loaded);
}

void Sheep::InitEntityGo() {
    LivingCreatureWithAttraction::InitEntityGo();
    ShowWool();
}

void Sheep::ChangeAdditionalData() {
    // Through the setters, so each value is written back as it is read and told to the listeners.
    const std::vector<std::int32_t> data = AdditionalData();
    // A short array is filled up: a woolly white sheep, whose wool would grow back in full time.
    if (data.size() < 3) AdditionalData().resize(3, 0);
    // Reading from the copy matters, because each setter writes into the live array. Only the low
    // byte of flag and colour counts, so a flag of 256 still reads as woolly.
    SetWool(data.empty() || (data[0] & 0xFF) == 0);
    SetWoolColor(static_cast<ColorId>(data.size() >= 2 ? static_cast<std::uint32_t>(data[1]) & 0xFF : 0u));
    SetTimeToWool(data.size() >= 3 && data[2] != -1 ? data[2] : _timeToWoolValue);
}

void Sheep::RefuseColour(std::uint32_t color) const {
    const std::string shown = _view ? _view->Object().Name() : std::string("Sheep");
    engine::LogError("Setting incorrect wool color! Value - {}, {}", color, shown);
}

void Sheep::ShowWool() {
    if (_view == nullptr) return;
    _view->SetWoolShown(_wool);
}

void Sheep::SetLight(std::uint8_t value, EntityGo* entityGo) {
    if (LockMeshRenderers) return;
    LivingCreatureWithAttraction::SetLight(value, entityGo);
    if (entityGo != nullptr)
        entityGo->SetWoolColour(glm::vec3(ColorExtra::ColorMap[static_cast<std::size_t>(_woolColor)]));
}

void Sheep::SetMeshRendererVisibility(bool value, EntityGo* view, bool first) {
    if ((MeshRendererVisible() != value || first) && view != nullptr) view->SetWoolEnabled(value);
    LivingCreatureWithAttraction::SetMeshRendererVisibility(value, view, false);
}

void Sheep::ShowBlink(bool on) {
    if (on) {
        // While `LockMeshRenderers` is set no blink starts, yet ending one still goes through.
        if (LockMeshRenderers) return;
        BlinkBody(glm::vec4(1, 0, 0, 1));
        if (_view) _view->SetBlink(true);
    } else {
        if (_view) _view->SetBlink(false);
        RestoreBody();
    }
}

void Sheep::SetWool(bool wool) {
    _wool = wool;
    AdditionalData()[0] = wool ? 0 : 1;
    RaiseAdditionalDataChanged();
    if (_world == nullptr) {
        ShowWool();
        return;
    }
    // The task holds a weak reference instead of `this`: if the sheep is destroyed first, the lock
    // fails and nothing is touched. It reads `_wool` when it runs, so after two quick changes both
    // tasks show the last value.
    _world->Threads().AddTask(
        [held = std::weak_ptr<Sheep*>(_self)] {
            if (const std::shared_ptr<Sheep*> sheep = held.lock()) (*sheep)->ShowWool();
        },
        Priority::MainThread);
}

void Sheep::SetWoolColor(ColorId color) {
    // Compared unsigned: a negative value is out of range too.
    const auto value = static_cast<std::uint32_t>(color);
    if (value >= 16) {
        RefuseColour(value);
        return;
    }
    _woolColor = color;
    AdditionalData()[1] = static_cast<std::int32_t>(color);
    RaiseAdditionalDataChanged();
}

void Sheep::SetTimeToWool(int ticks) {
    _timeToWool = ticks;
    AdditionalData()[2] = ticks;
    RaiseAdditionalDataChanged();
}

void Sheep::OnTick(std::int64_t tick) {
    LivingCreatureWithAttraction::OnTick(tick);
    if (IsCached() || IsDead() || GetChunk() == nullptr) return;
    // The countdown runs only while the sheep is shorn. From 6000 it reaches 0 on the 6000th tick,
    // when the wool returns and the countdown is refilled for the next shearing.
    if (!_wool) SetTimeToWool(_timeToWool - 1);
    if (_timeToWool < 1) {
        SetWool(true);
        SetTimeToWool(_timeToWoolValue);
    }
}

bool Sheep::TryToUse(const HeldItem* item, IPlayer& player) {
    // A shorn sheep refuses dye as well as shears until its wool is back.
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
        // Dye variants run opposite to the wool colours: variant 0 gives 15, black, and variant 15
        // gives 0, white. A sheep that already has the colour, or a variant above 15, uses up no
        // dye.
        const int colour = 15 - item->DecorId;
        if (colour == static_cast<int>(_woolColor) || colour < 0) return false;
        if (!player.IsCreative()) body.TakeFromHand(1);
        SetWoolColor(static_cast<ColorId>(colour));
        // The new colour shows at once, in the flat light of the sheep's world.
        const DimensionType dimension = GetChunk() ? GetChunk()->WorldPos().Dimension : DimensionType::Upper;
        const DayNightTimeManager* clock = _manager->DayNight();
        const float sky = clock && clock->SkyLightLevel() > 0 ? clock->SkyLightLevel() : 15.0f;
        SetLight(LightController::ComputeLightSimple(Direction::None, dimension).Actual(sky), _view);
        return true;
    }
    return false;
}

void Sheep::DoDeathDrop(bool isBurning) {
    // Being shorn skips the whole `DropLoot` call, not just the wool in it.
    if (!_wool) return;
    if (_manager->Services().DropLoot)
        _manager->Services().DropLoot(Id(), NearestPosition(), static_cast<std::uint8_t>(_woolColor),
                                      isBurning);
}

}  // namespace vm
