#include "play/LanGames.h"

#include "app/Application.h"
#include "app/Options.h"
#include "blocks/Block.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Stage.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "environment/DayNightTimeManager.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/Bed.h"
#include "gameplay/tileentities/Chest.h"
#include "gameplay/tileentities/Furnace.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "net/multiplayer/ChatMessages.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkEntityManager.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "persistence/SaveManager.h"
#include "persistence/world/PlayerSerializer.h"
#include "physics/bodies/MovementController.h"
#include "physics/bounds/AABBHelper.h"
#include "players/PlayerBase.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "players/PlayerServer.h"
#include "players/model/Armor.h"
#include "players/model/Backpack.h"
#include "roles/Role.h"
#include "support/WaitFor.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/ChestWindow.h"
#include "ui/windows/CraftViewer.h"
#include "ui/windows/InventoryWindow.h"
#include "ui/windows/ItemViewer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace play {
namespace {

using vm::ItemId;
using vm::Vector3i;

/// The variables that turn this program into the host, or into one of the players, of the case below.
constexpr const char* kHostVariable = "VELLMARK_TOGETHER_HOST";
constexpr const char* kPlayerVariable = "VELLMARK_TOGETHER_PLAYER";
/// The seed of the world the players make: the same land every run.
constexpr const char* kSeed = "31337";
/// The time of day the case's evenings start at: dark, creatures about, beds may be slept in.
constexpr std::int64_t kNightfall = 13000;

/// Units of each item kind, by kind.
using Units = std::map<int, int>;

std::string ToText(const Units& units) {
    std::string text;
    for (const auto& [kind, count] : units)
        if (count != 0) text += " " + std::to_string(kind) + "x" + std::to_string(count);
    return text.empty() ? " nothing" : text;
}

Units FromText(const std::string& text) {
    Units units;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const auto x = word.find('x');
        if (x == std::string::npos) continue;
        units[std::stoi(word.substr(0, x))] += std::stoi(word.substr(x + 1));
    }
    return units;
}

/// The lines appended to a request file that have not been read yet.
class Requests {
  public:
    explicit Requests(std::filesystem::path file) : _file(std::move(file)) {}
    std::vector<std::string> New() {
        std::ifstream in(_file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::vector<std::string> fresh;
        for (; _read < lines.size(); ++_read) fresh.push_back(lines[_read]);
        return fresh;
    }

  private:
    std::filesystem::path _file;
    std::size_t _read = 0;
};

// ---------------------------------------------------------------------------------------------------
// The host: the program as `vellmark --lan-host` starts it, which also answers a count of every stack it
// keeps when the case asks.

/// What the host keeps, by kind: `held` in the backpacks and armour of the players there, the stored
/// records of the players away and what chests and furnaces hold; `lying` about in the world.
struct Kept {
    Units held;
    Units lying;
};

Kept HostUnits(const std::vector<std::string>& players) {
    Kept kept;
    vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    if (services == nullptr || services->SaveManager() == nullptr) return kept;
    auto add = [&](const vm::Item* stack) {
        if (stack != nullptr && stack->StackCount() > 0)
            kept.held[static_cast<int>(stack->ItemId())] += stack->StackCount();
    };
    for (const std::string& player : players) {
        const vm::NetPlayer* record = vm::NetworkServiceLocator::I().PlayerManager().GetNetPlayer(player);
        auto* copy = record ? dynamic_cast<vm::PlayerNetworkBehaviour*>(record->NetworkPlayer) : nullptr;
        if (vm::PlayerServer* there = copy ? copy->ServerPlayer() : nullptr) {
            for (const vm::ItemPtr& stack : there->Backpack().GetItems()) add(stack.get());
            for (const vm::ItemPtr& worn : there->Armor().ArmorItems()) add(worn.get());
            continue;
        }
        const auto stored =
            vm::PlayerSerializer::GetPlayerData(services->SaveManager()->Game(), player, true);
        for (const vm::ItemData& stack : stored ? stored->InventoryItems : std::vector<vm::ItemData>{})
            if (stack.StackCount > 0) kept.held[static_cast<int>(stack.ItemId)] += stack.StackCount;
        for (const vm::ItemData& worn : stored ? stored->ArmorItems : std::vector<vm::ItemData>{})
            if (worn.ItemId != ItemId::Void && worn.StackCount > 0)
                kept.held[static_cast<int>(worn.ItemId)] += worn.StackCount;
    }
    if (vm::TileEntityManager* tiles = services->TileEntityManager()) {
        for (const auto& entity : tiles->GetChestManager().Entities())
            // A pair of chests lists both halves' stacks from its first half.
            if (auto chest = std::dynamic_pointer_cast<vm::Chest>(entity);
                chest && (!chest->IsDuple() || chest->IsPrimary()))
                for (const vm::ItemPtr& stack : chest->AllChestItems()) add(stack.get());
        for (const auto& entity : tiles->GetFurnaceManager().Entities())
            if (auto furnace = std::dynamic_pointer_cast<vm::Furnace>(entity))
                for (const vm::ItemPtr& slot :
                     {furnace->Ingredient(), furnace->Fuel(), furnace->AdditionalFuel(), furnace->Product()})
                    add(slot.get());
    }
    if (services->DropManager() != nullptr)
        for (const vm::DropableItemPtr& item : services->DropManager()->Items())
            if (item->StackCount() > 0) kept.lying[static_cast<int>(item->ItemId())] += item->StackCount();
    return kept;
}

/// The live creature behind a replicated object that hunts players; null for another or none.
vm::LivingCreature* Hunter(const vm::EntityNetworkBehaviour& shown) {
    auto* body = dynamic_cast<vm::LivingCreature*>(shown.Entity());
    if (body == nullptr || body->IsCached()) return nullptr;
    return vm::EntityKinds::IsHostileMob(body->Id()) || vm::EntityKinds::IsAggressiveAnimal(body->Id())
               ? body
               : nullptr;
}

/// What the host's creatures that hunt players go through, said on its standard error as it happens:
/// "creature ID KIND came X Y Z" when one joins the world, "creature ID struck by PLAYER for DAMAGE" for
/// each blow of a joined player it survives, "creature ID KIND died" when it falls.
class HostCreatures {
  public:
    HostCreatures()
        : _blows(vm::LivingCreature::GlobalHitEvent().Subscribe(
              [this](vm::IPlayer* player, vm::DamageType type, float damage, vm::LivingCreature& body) {
                  if (player == nullptr || type != vm::DamageType::Player) return;
                  for (vm::EntityNetworkBehaviour* shown :
                       vm::NetworkServiceLocator::I().NetworkEntityManager().Entities())
                      if (shown->Entity() == &body)
                          std::cerr << "creature " << shown->NetworkId() << " struck by "
                                    << player->PlayerId() << " for " << damage << std::endl;
              })) {}

    void Tell() {
        std::set<std::int32_t> here;
        for (vm::EntityNetworkBehaviour* shown :
             vm::NetworkServiceLocator::I().NetworkEntityManager().Entities()) {
            vm::LivingCreature* body = Hunter(*shown);
            if (body == nullptr) continue;
            const std::int32_t id = shown->NetworkId();
            here.insert(id);
            auto [state, fresh] = _seen.try_emplace(id, false);
            const std::string kind(vm::ToString(body->Id()));
            if (fresh) {
                const glm::vec3 at = body->TrPosition();
                std::cerr << "creature " << id << " " << kind << " came " << at.x << " " << at.y << " "
                          << at.z << std::endl;
            }
            if (!state->second && body->IsDead()) {
                state->second = true;
                std::cerr << "creature " << id << " " << kind << " died" << std::endl;
            }
        }
        // An object let go is reused for the next creature: it comes again under the same id.
        std::erase_if(_seen, [&](const auto& seen) { return !here.contains(seen.first); });
    }

  private:
    /// By object id: whether it has fallen.
    std::map<std::int32_t, bool> _seen;
    engine::Connection _blows;
};

/// A creature of a kind that hunts players, put on the top of the ground at a column by the host's own
/// spawning; false when the column is not there.
bool Summon(vm::EntityId kind, int x, int z) {
    vm::IServiceLocator* services = vm::ServiceLocator::Instance();
    vm::SpawnManagerBase* spawns = services ? services->SpawnManager() : nullptr;
    vm::World* world = services ? services->World() : nullptr;
    vm::Chunk* chunk = world ? world->GetChunk(x, z) : nullptr;
    if (spawns == nullptr || chunk == nullptr || chunk->IsCached()) return false;
    int y = vm::Chunk::SIZE_Y - 2;
    while (y > 0 && !world->GetBlock({x, y, z}).GetBlock().IsCollider()) --y;
    vm::EntityData record;
    record.SetId(kind);
    record.SetPos(Vector3i(x, y + 1, z));
    record.SetRotation(0);
    spawns->SpawnEntity(*chunk, record, vm::MobType::None, false);
    return true;
}

/// The host of the case below, in a process of its own: the program as its command line starts it,
/// stepped frame by frame on the real clock. For a line "count TAG ID..." of its request file it says
/// "counted TAG: KINDxUNITS ... | KINDxUNITS ..." (held, then lying: see `HostUnits`) on its standard error.
/// SIGTERM stops it as it stops the program.
VELLMARK_ROLE(TogetherHost) {
    const char* spec = std::getenv(kHostVariable);
    ASSERT_NE(spec, nullptr) << "the host of the case of players together, started by it";
    std::istringstream words(spec);
    std::string data, service, gamePorts, requestFile;
    words >> data >> service >> gamePorts >> requestFile;
    const std::vector<std::string> line = {"vellmark",     "--lan-host", "--data-dir",     data,
                                           "-server_port", gamePorts,    "--service-port", service};
    std::vector<const char*> argv;
    for (const std::string& word : line) argv.push_back(word.c_str());
    const app::ParsedOptions parsed = app::ParseOptions(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(parsed.options);
    vm::NetworkServiceLocator::ResetForTest();
    std::string error;
    {
        auto application = app::Application::Launch(*parsed.options, error);
        ASSERT_TRUE(application) << error;
        application->Start();
        engine::Engine& engine = application->GetEngine();
        Requests requests(requestFile);
        HostCreatures creatures;
        while (engine.RunFrame()) {
            creatures.Tell();
            for (const std::string& request : requests.New()) {
                std::istringstream asked(request);
                std::string verb, tag;
                asked >> verb >> tag;
                vm::IServiceLocator* services = vm::ServiceLocator::Instance();
                vm::StageEvents* clock = services ? services->StageEvents() : nullptr;
                if (verb == "night" && clock != nullptr) {
                    // The evening comes at once: the clock goes on to the next nightfall.
                    const std::int64_t day = vm::DayNightTimeManager::DayLength;
                    clock->AddTime(((kNightfall - clock->Time() % day) + day) % day);
                }
                if ((verb == "night" || verb == "clock") && clock != nullptr)
                    Answer("answered " + tag + ": " + std::to_string(clock->Time()));
                if (verb == "give") {
                    // A present of the world's maker: a stack put straight into a player's backpack.
                    std::string id;
                    int kind = 0, units = 0;
                    asked >> id >> kind >> units;
                    const vm::NetPlayer* record =
                        vm::NetworkServiceLocator::I().PlayerManager().GetNetPlayer(id);
                    auto* copy =
                        record ? dynamic_cast<vm::PlayerNetworkBehaviour*>(record->NetworkPlayer) : nullptr;
                    vm::PlayerServer* there = copy ? copy->ServerPlayer() : nullptr;
                    if (there != nullptr)
                        there->Backpack().AddItem(Stack(static_cast<ItemId>(kind), units), -1, true);
                    Answer("answered " + tag + ": " + (there != nullptr ? "given" : "nobody"));
                }
                if (verb == "summon") {
                    // A creature of the night brought out on the ground there, as the host spawns them.
                    int kind = 0, x = 0, z = 0;
                    asked >> kind >> x >> z;
                    const bool made = Summon(static_cast<vm::EntityId>(kind), x, z);
                    Answer("answered " + tag + ": " + (made ? "summoned" : "nowhere"));
                }
                if ((verb == "calm" || verb == "peace") && services != nullptr &&
                    services->SpawnManager() != nullptr) {
                    // What hunts players is let go, as if it had never come: the builders of a slowed game
                    // strike too seldom to fight it off. In peace no creature comes of itself any more
                    // either, by night or day.
                    const std::size_t gone = PlayDriver::KeepThePeace(verb == "peace");
                    Answer("answered " + tag + ": " + std::to_string(gone));
                }
                if (verb != "count") continue;
                std::vector<std::string> ids;
                for (std::string id; asked >> id;) ids.push_back(id);
                const Kept kept = HostUnits(ids);
                Answer("counted " + tag + ":" + ToText(kept.held) + " |" + ToText(kept.lying));
            }
            engine.Pace();
        }
    }
    vm::NetworkServiceLocator::ResetForTest();
}

// ---------------------------------------------------------------------------------------------------
// A player: the program as `vellmark --lan ADDRESS` starts it, on a data folder of its own, played by
// touches at the case's requests.

/// A player's game on the host at those ports as the program starts one from its command line: it keeps
/// its id in its data folder.
app::Options PlayerOptions(int service, const std::string& gamePorts) {
    app::Options options;
    options.mode = app::Mode::LanClient;
    options.lanAddress = "127.0.0.1";
    options.servicePort = service;
    options.arguments = {"vellmark", "-server_port", gamePorts};
    return options;
}

glm::vec3 Centre(const Vector3i& cell) {
    return {static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)};
}
glm::vec3 TopOf(const Vector3i& cell) {
    return Centre(cell) + glm::vec3(0, 0.45f, 0);
}
int IdAt(const Vector3i& cell) {
    vm::World* world = LiveWorld();
    return world ? static_cast<int>(world->GetBlock(cell).GetItemId()) : -1;
}
bool Solid(const Vector3i& cell) {
    return LiveWorld()->GetBlock(cell).GetBlock().IsCollider();
}
bool Open(const Vector3i& cell) {
    return LiveWorld()->GetBlock(cell).GetItemId() == ItemId::Air;
}
/// The top solid cell of a column.
int Top(int x, int z) {
    int y = vm::Chunk::SIZE_Y - 2;
    while (y > 0 && !Solid({x, y, z})) --y;
    return y;
}
bool Earth(const Vector3i& cell) {
    const ItemId id = LiveWorld()->GetBlock(cell).GetItemId();
    return id == ItemId::Grass_Block || id == ItemId::Dirt;
}

/// Whether a walk in a straight line from the feet to a place meets nothing higher than a step up, no
/// drop deeper than three and nothing at head height (a trunk, a wall, a roof).
bool WalkableLine(const Vector3i& feet, const Vector3i& to) {
    const glm::vec2 from(feet.x, feet.z), there(to.x, to.z);
    const int samples = static_cast<int>(glm::distance(from, there) * 3) + 1;
    int ground = feet.y - 1;
    for (int i = 1; i <= samples; ++i) {
        const glm::vec2 at = glm::mix(from, there, static_cast<float>(i) / static_cast<float>(samples));
        const int x = static_cast<int>(std::lround(at.x)), z = static_cast<int>(std::lround(at.y));
        if (!LiveWorld()->GetChunk(x, z)) return false;
        if (Solid({x, ground + 1, z})) ++ground;
        if (Solid({x, ground + 1, z}) || Solid({x, ground + 2, z})) return false;
        for (int drop = 0; drop < 3 && !Solid({x, ground, z}); ++drop) --ground;
        if (!Solid({x, ground, z})) return false;
    }
    return true;
}

/// The middle of a level 7 x 5 patch of ground under open sky, some steps from the feet, where a small
/// house goes: grass or earth in the 3 x 3 of its pit and in the row east of it, and a straight walk there
/// from the feet; none within `radius`.
std::optional<Vector3i> HouseSite(const Vector3i& feet, int radius) {
    for (int ring = 5; ring <= radius; ++ring) {
        for (int dx = -ring; dx <= ring; ++dx) {
            for (int dz = -ring; dz <= ring; ++dz) {
                if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
                const int x = feet.x + dx, z = feet.z + dz;
                const int y = Top(x, z);
                bool level = true;
                // West of it, two level rows to stand on while its wall goes up.
                for (int ox = -4; ox <= 2 && level; ++ox)
                    for (int oz = -2; oz <= 2 && level; ++oz) {
                        const Vector3i cell{x + ox, y, z + oz};
                        const bool pit = ox >= -1 && ox <= 2 && std::abs(oz) <= 1;
                        level = LiveWorld()->GetChunk(cell.x, cell.z) && Top(cell.x, cell.z) == y &&
                                (pit ? Earth(cell) : Solid(cell)) && Open(cell + Vector3i(0, 1, 0)) &&
                                Open(cell + Vector3i(0, 2, 0));
                    }
                if (level && WalkableLine(feet, Vector3i(x, y, z))) return Vector3i(x, y, z);
            }
        }
    }
    return std::nullopt;
}

/// The lowest log of the nearest tree trunk three logs high within `radius`, standing on the ground, and
/// the cell beside it on the side of the feet where a player stands level with it to fell it; none when
/// there is none.
struct Trunk {
    Vector3i log;
    Vector3i beside;
};
std::optional<Trunk> NearestTrunk(const Vector3i& feet, int radius) {
    std::optional<Trunk> best;
    int bestDistance = 1 << 30;
    for (int x = feet.x - radius; x <= feet.x + radius; ++x) {
        for (int z = feet.z - radius; z <= feet.z + radius; ++z) {
            const int distance = std::abs(x - feet.x) + std::abs(z - feet.z);
            if (distance >= bestDistance || !LiveWorld()->GetChunk(x, z)) continue;
            const int y = Top(x, z);
            // The top solid cell of a trunk's column is its crown's; its lowest log stands on the ground.
            int low = y;
            while (low > 1 && LiveWorld()->GetBlock({x, low, z}).GetItemId() != ItemId::Wood) --low;
            if (low <= 1 || y - low > 12) continue;
            while (LiveWorld()->GetBlock({x, low - 1, z}).GetItemId() == ItemId::Wood) --low;
            const Vector3i log{x, low, z};
            if (!Earth(log - Vector3i(0, 1, 0))) continue;
            bool tall = true;  // three logs to fell
            for (int up = 1; up <= 2; ++up)
                tall = tall && LiveWorld()->GetBlock(log + Vector3i(0, up, 0)).GetItemId() == ItemId::Wood;
            if (!tall) continue;
            // Of its sides, the one nearest the feet, and none beyond the trunk: a walk there does not go
            // round it.
            int sideDistance = distance + 1;
            for (const Vector3i side :
                 {Vector3i(1, 0, 0), Vector3i(-1, 0, 0), Vector3i(0, 0, 1), Vector3i(0, 0, -1)}) {
                const Vector3i stand = log + side;
                const int away = std::abs(stand.x - feet.x) + std::abs(stand.z - feet.z);
                if (away < sideDistance && Solid(stand - Vector3i(0, 1, 0)) && Open(stand) &&
                    Open(stand + Vector3i(0, 1, 0))) {
                    best = Trunk{log, stand};
                    bestDistance = distance;
                    sideDistance = away;
                }
            }
        }
    }
    return best;
}

/// The first view of a grid that shows a kind; null for none.
vm::ItemViewer* ViewOf(const vm::BaseBackpackViewer& grid, ItemId kind) {
    for (vm::ItemViewer* view : grid.ItemsViewers)
        if (view->Item() && view->Item()->ItemId() == kind && view->GetElement().ActiveSelf()) return view;
    return nullptr;
}

/// What the own backpack holds, as the host told it.
Units Holdings(const vm::PlayerRemote& own) {
    Units units;
    for (const vm::ItemPtr& stack : own.Backpack().GetItems())
        if (stack->StackCount() > 0) units[static_cast<int>(stack->ItemId())] += stack->StackCount();
    return units;
}

/// Says on the standard error, as this game shows them, what becomes of the creatures that hunt players:
/// "sees ID KIND" when one first shows, "sees ID blink" at its first blink and "sees ID dead" when its
/// body falls. After every frame of a player's game.
void TellSightings() {
    // By object id, what has been said: 1 shown, 2 blinking, 4 dead.
    static std::map<std::int32_t, int> sighted;
    if (OwnPlayer() == nullptr) return;
    std::set<std::int32_t> here;
    for (vm::EntityNetworkBehaviour* shown : ShownCreatures()) {
        vm::LivingCreature* body = Hunter(*shown);
        if (body == nullptr) continue;
        const std::int32_t id = shown->NetworkId();
        here.insert(id);
        int& said = sighted[id];
        const auto say = [&](int bit, bool now, const std::string& what) {
            if (!now || (said & bit) != 0) return;
            said |= bit;
            std::cerr << "sees " << id << " " << what << std::endl;
        };
        say(1, true, std::string(vm::ToString(body->Id())));
        say(2, body->IsBlinking(), "blink");
        say(4, shown->AnimationType() == vm::AnimantionType::Dead, "dead");
    }
    // A puppet let go may come back as another creature under the same id.
    std::erase_if(sighted, [&](const auto& seen) { return !here.contains(seen.first); });
}

/// Whether a creature this game shows lies dead: by the host's word for its object (a puppet's own
/// health follows only the blows it was shown), or by its own health.
bool Fallen(const vm::LivingCreature& body) {
    if (body.IsDead()) return true;
    for (vm::EntityNetworkBehaviour* shown : ShownCreatures())
        if (shown->Entity() == &body) return shown->AnimationType() == vm::AnimantionType::Dead;
    return false;
}

/// Steps in real time until the condition holds, for at most that many frames: a busy machine draws
/// fewer frames a second, and the game and its host go slower with it.
bool WithinFrames(PlayDriver& driver, const std::function<bool()>& condition, int frames) {
    WaitInRealTime(
        driver, [&] { return condition() || frames-- <= 0; }, std::chrono::seconds(600));
    return condition();
}

std::string CellText(const Vector3i& c) {
    return std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z);
}
struct CellOrder {
    bool operator()(const Vector3i& a, const Vector3i& b) const {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    }
};

/// One player's hands and eyes: the game of the process, driven by touches.
class Hands {
  public:
    explicit Hands(PlayDriver& driver) : _driver(driver) {}

    /// Walks by the pad toward a place until the feet are within `near` of it, flat; false when it
    /// never gets there.
    bool Approach(glm::vec2 to, float near) {
        vm::PlayerRemote& own = *OwnPlayer();
        auto away = [&] { return std::hypot(to.x - own.Position().x, to.y - own.Position().z); };
        if (away() <= near) return true;
        const auto pad = _driver.WidgetCenter("ForwardButton");
        if (!pad) return false;
        const int finger = _driver.Press(*pad);
        float last = away();
        int still = 0;
        const bool there = WithinFrames(
            _driver,
            [&] {
                // Steered as it goes: the eye to the place, level; a jump up a step it is stuck at.
                if (Guard()) {
                    last = away();
                    still = 0;
                }
                _driver.Aim(glm::vec3(to.x, own.HeadPosition().y, to.y));
                still = away() > last - 0.01f ? still + 1 : 0;
                last = away();
                if (still == 10 && own.Movement().IsGrounded()) {
                    const int jumper = _driver.Press(*_driver.WidgetCenter("JumpButton"));
                    StepInRealTime(_driver, 3);
                    _driver.Release(jumper);
                    still = 0;
                }
                return away() <= near;
            },
            600);
        _driver.Release(finger);
        WithinFrames(
            _driver, [&] { return own.Movement().IsGrounded() || own.IsInWater(); }, 300);
        StepInRealTime(_driver, 5);
        return there;
    }

    /// Comes within reach of a cell, from outside the cells to keep clear.
    bool Reach(const Vector3i& cell) {
        vm::PlayerRemote& own = *OwnPlayer();
        if (glm::distance(own.HeadPosition(), Centre(cell)) < 4.0f) return true;
        return Approach({static_cast<float>(cell.x), static_cast<float>(cell.z)}, 3.0f);
    }

    /// Turns the eye to a cell until the middle of the screen shows it, within reach; to the face of the
    /// cell under `onTop`, when given, until a block put there would go to `onTop`.
    bool AimAt(const Vector3i& cell, std::optional<Vector3i> onTop = std::nullopt) {
        vm::PlayerRemote& own = *OwnPlayer();
        return WithinFrames(
            _driver,
            [&] {
                // The top of a cell under open air, which the eye sees over its neighbours; otherwise the
                // middle of its side that faces the eye (a ray to its centre from close by may meet the
                // cell above first).
                glm::vec3 target = TopOf(cell);
                if (!onTop && IdAt(cell) == static_cast<int>(ItemId::Bed)) {
                    // A bed is little more than half a block high: the top of a whole cell lies above
                    // it, and a ray there from a step or two away passes over it.
                    target = Centre(cell) - glm::vec3(0, 0.2f, 0);
                } else if (!onTop && !Open(cell + Vector3i(0, 1, 0))) {
                    const glm::vec3 to = own.HeadPosition() - Centre(cell);
                    target = Centre(cell) + (std::abs(to.x) > std::abs(to.z)
                                                 ? glm::vec3(to.x > 0 ? 0.45f : -0.45f, 0, 0)
                                                 : glm::vec3(0, 0, to.z > 0 ? 0.45f : -0.45f));
                }
                _driver.Aim(target);
                const glm::ivec2 size = _driver.Engine().GetInput().ScreenSize();
                const auto hit =
                    own.Builder().GetNearestNonLiquid(own.GetCameraRay(glm::vec2(size) * 0.5f), own);
                return hit && hit->Cell == cell && (!onTop || hit->Adjacent() == *onTop) &&
                       own.Movement().IsGrounded();
            },
            150);
    }

    /// Digs a cell by a finger resting on it until the host has taken it away; the block it was.
    std::optional<int> Dig(const Vector3i& cell) {
        if (!Reach(cell)) return std::nullopt;
        const int was = IdAt(cell);
        std::map<Vector3i, int, CellOrder> around;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                    if (dx != 0 || dy != 0 || dz != 0)
                        around[cell + Vector3i(dx, dy, dz)] = IdAt(cell + Vector3i(dx, dy, dz));
        int fights = 0;
        // What the cell showed, change by change, for a dig that fails.
        std::string shown = std::to_string(was);
        const auto watch = [&] {
            if (const std::string now = std::to_string(IdAt(cell));
                !shown.ends_with(" " + now) && shown != now)
                shown += " " + now;
        };
        for (int attempt = 0; attempt < 4 && IdAt(cell) == was; ++attempt) {
            // A creature that comes hunting is fought off first, wherever it leads; then the digging
            // starts again from within reach.
            if (Guard() && ++fights < 4) --attempt;
            if (!Reach(cell)) continue;
            // Only once the finger rests on that cell: a player still settling after a walk would dig
            // whatever the middle of the screen showed.
            if (!AimAt(cell)) {
                std::cerr << "dig " << CellText(cell) << ": the eye does not rest on it: " << Aimed()
                          << std::endl;
                continue;
            }
            if (!_driver.DigAimed(900))
                std::cerr << "dig " << CellText(cell) << ": not dug here" << std::endl;
            WithinFrames(
                _driver,
                [&] {
                    watch();
                    return IdAt(cell) != was;
                },
                90);
        }
        // The host's word: the cell stays dug.
        if (IdAt(cell) != was)
            WithinFrames(
                _driver,
                [&] {
                    watch();
                    return false;
                },
                10);
        if (IdAt(cell) == was) {
            std::cerr << "dig " << CellText(cell) << ": the cell showed " << shown << std::endl;
            return std::nullopt;
        }
        for (const auto& [near, id] : around)
            if (IdAt(near) != id)
                std::cerr << "also gone: " << CellText(near) << " (" << id << " -> " << IdAt(near) << ")"
                          << std::endl;
        return was;
    }

    /// A point of a body's box that the eye sees past every block that stops bodies, every other
    /// player and every other creature (a tap that meets a friend strikes the friend, one that meets a
    /// grazing animal fells it): its middle, or else one higher or lower, nearer or further; none when no
    /// part of it shows.
    std::optional<glm::vec3> SeenPart(const vm::Box& box, const vm::Entity* target = nullptr) {
        const glm::vec3 eye = OwnPlayer()->HeadPosition();
        const auto friendInTheWay = [&](const glm::vec3& part) {
            const auto meets = [&](const vm::Box& body) {
                const auto hit = vm::AABBHelper::AabbRaycast(body, eye, glm::normalize(part - eye));
                return hit && hit->Distance <= glm::distance(eye, part);
            };
            for (vm::PlayerDummy* other : _driver.Stage().FindAllByType<vm::PlayerDummy>())
                if (!other->IsDead() && meets(other->BodyBox())) return true;
            for (vm::EntityNetworkBehaviour* shown : ShownCreatures()) {
                auto* creature = dynamic_cast<vm::LivingCreature*>(shown->Entity());
                if (creature != nullptr && creature != target && !Fallen(*creature) &&
                    meets(creature->RotatedBoundBox()))
                    return true;
            }
            return false;
        };
        for (const float up : {0.5f, 0.8f, 0.2f, 0.95f})
            for (const glm::vec2 across : {glm::vec2(0.5f), glm::vec2(0.2f), glm::vec2(0.8f),
                                           glm::vec2(0.2f, 0.8f), glm::vec2(0.8f, 0.2f)}) {
                const glm::vec3 part = glm::mix(box.Min, box.Max, glm::vec3(across.x, up, across.y));
                // Up to the box's face: a ray that meets a block before it is stopped there.
                const float to = glm::distance(eye, part) - 0.3f;
                if (to > 0 && !vm::AABBHelper::AABBGetFirstColliderHit(*LiveWorld(), eye, part - eye, to) &&
                    !friendInTheWay(part))
                    return part;
            }
        return std::nullopt;
    }

    /// What the middle of the screen shows, and from where: "CELL from HEAD".
    std::string Aimed() {
        vm::PlayerRemote& own = *OwnPlayer();
        const glm::ivec2 size = _driver.Engine().GetInput().ScreenSize();
        const auto hit = own.Builder().GetNearestNonLiquid(own.GetCameraRay(glm::vec2(size) * 0.5f), own);
        const glm::vec3 head = own.HeadPosition();
        return (hit ? CellText(hit->Cell) : std::string("nothing")) + " from " + std::to_string(head.x) +
               " " + std::to_string(head.y) + " " + std::to_string(head.z) +
               (own.Movement().IsGrounded() ? "" : ", in the air");
    }

    /// Puts a block of a kind on top of the cell under `cell` by a tap; true once the host has it there.
    bool Place(const Vector3i& cell, ItemId kind) {
        if (!Reach(cell)) return false;
        for (int attempt = 0; attempt < 3 && IdAt(cell) != static_cast<int>(kind); ++attempt) {
            if (!_driver.TakeInHand(kind)) return false;
            if (!AimAt(cell - Vector3i(0, 1, 0), cell)) continue;
            _driver.TapMiddle();
            WithinFrames(
                _driver, [&] { return IdAt(cell) == static_cast<int>(kind); }, 90);
        }
        StepInRealTime(_driver, 10);
        return IdAt(cell) == static_cast<int>(kind);
    }

    /// Opens the window of a placed block (a table, a chest) by a tap on it; false when it never opens.
    bool Use(const Vector3i& cell) {
        vm::PlayerHUD& hud = *_driver.Hud();
        for (int attempt = 0; attempt < 3 && !hud.IsAnyWindowOpen(); ++attempt) {
            if (!Reach(cell) || !AimAt(cell)) continue;
            _driver.TapMiddle();
            WithinFrames(
                _driver, [&] { return hud.IsAnyWindowOpen(); }, 90);
        }
        StepInRealTime(_driver, 3);
        return hud.IsAnyWindowOpen();
    }

    /// Crafts a kind by taps on its recipe and the result, in the backpack's small grid or, when given, at
    /// a placed table, until the backpack holds `until` of it; each result is the host's once the backpack
    /// shows it.
    bool Craft(ItemId kind, int until, std::optional<Vector3i> table) {
        Guard();
        vm::PlayerHUD& hud = *_driver.Hud();
        vm::InventoryWindow& inventory = *hud.GetInventoryWindow();
        if (table) {
            if (!Use(*table)) return false;
        } else {
            if (!_driver.TapWidget("InventoryButton")) return false;
            StepInRealTime(_driver, 3);
            if (!_driver.TapWidget("CraftTab")) return false;
            StepInRealTime(_driver, 3);
        }
        bool ok = inventory.IsOpen() && inventory.IsCraftOpen();
        vm::PlayerRemote& own = *OwnPlayer();
        while (ok && Holdings(own)[static_cast<int>(kind)] < until) {
            vm::ItemViewer* recipe = nullptr;
            ok = WithinFrames(
                _driver,
                [&] {
                    for (vm::ItemViewer* view : inventory.GetCraftViewer().RecipeViews())
                        if (view->Item() && view->Item()->ItemId() == kind && view->GetElement().ActiveSelf())
                            recipe = view;
                    return recipe != nullptr;
                },
                150);
            if (!ok) break;
            _driver.Tap(recipe->GetElement().ScreenRect().Centre());
            StepInRealTime(_driver, 3);
            const int before = Holdings(own)[static_cast<int>(kind)];
            ok = _driver.TapWidget("CraftResult") &&
                 WithinFrames(
                     _driver, [&] { return Holdings(own)[static_cast<int>(kind)] > before; }, 150);
        }
        _driver.Back();
        StepInRealTime(_driver, 3);
        return ok && !hud.IsAnyWindowOpen();
    }

    /// Moves units of a kind into a placed chest or out of it, a tap a unit, until the backpack holds
    /// `hold` of it, and closes it; true once the host has the chest holding what it should.
    bool Move(const Vector3i& cell, ItemId kind, int hold) {
        Guard();
        if (!Use(cell)) return false;
        vm::ChestWindow& window = *_driver.Hud()->GetChestWindow();
        bool ok = window.IsOpen();
        vm::PlayerRemote& own = *OwnPlayer();
        for (int held = Holdings(own)[static_cast<int>(kind)]; ok && held != hold;
             held = Holdings(own)[static_cast<int>(kind)]) {
            const bool into = held > hold;
            vm::ItemViewer* view = ViewOf(
                into ? static_cast<vm::BaseBackpackViewer&>(window.BackpackGrid()) : window.ChestGrid(),
                kind);
            ok = view != nullptr;
            if (!ok) break;
            _driver.Tap(view->GetElement().ScreenRect().Centre());
            const int expected = held + (into ? -1 : 1);
            ok = WithinFrames(
                _driver, [&] { return Holdings(own)[static_cast<int>(kind)] == expected; }, 150);
        }
        _driver.Back();
        StepInRealTime(_driver, 3);
        return ok && !_driver.Hud()->IsAnyWindowOpen();
    }

    /// A creature that hunts players within a few steps of this one, or of another player within call;
    /// null for none.
    vm::LivingCreature* Hunted() const {
        vm::PlayerRemote* own = OwnPlayer();
        if (own == nullptr) return nullptr;
        if (vm::LivingCreature* near = NearestHunter(own->Position(), 5.0f)) return near;
        for (const vm::NetPlayer& record : vm::NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
            auto* other = dynamic_cast<vm::PlayerDummy*>(record.Player.get());
            if (other == nullptr || other->IsDead() ||
                glm::distance(other->Position(), own->Position()) > 32.0f)
                continue;
            if (vm::LivingCreature* near = NearestHunter(other->Position(), 4.0f)) return near;
        }
        return nullptr;
    }

    /// Fights off a creature that hunts players when it comes within a few steps of this one, or of a
    /// friend nearby, as a player would: the eye on it, a tap each time the arm may strike again, a step
    /// toward it while it is out of reach; until it lies dead or has gone. True when it fought.
    bool Guard() {
        vm::PlayerRemote* own = OwnPlayer();
        if (_guarding || own == nullptr || own->IsDead() || _driver.Hud()->IsAnyWindowOpen()) return false;
        vm::LivingCreature* foe = Hunted();
        if (foe == nullptr) return false;
        // Until it lies dead or hunts nobody near any more (a friend in need is helped too).
        Fight(foe, [&] { return Hunted() == foe || Fallen(*foe); });
        return true;
    }
    /// How many fights it has had.
    int Fights() const { return _fights; }

    /// Goes after the nearest creature that hunts players within `within` of this one, and fights it
    /// until its body lies dead on this screen; the object id of the one felled, none when there is none
    /// or it got away.
    std::optional<std::int32_t> Hunt(float within) {
        vm::PlayerRemote* own = OwnPlayer();
        if (own == nullptr || own->IsDead() || _driver.Hud()->IsAnyWindowOpen()) return std::nullopt;
        vm::EntityNetworkBehaviour* quarry = nullptr;
        // One the host has just brought out shows here a moment later.
        WithinFrames(
            _driver,
            [&] {
                float nearest = within;
                for (vm::EntityNetworkBehaviour* shown : ShownCreatures()) {
                    vm::LivingCreature* body = Hunter(*shown);
                    if (body == nullptr || Fallen(*body)) continue;
                    const float distance = glm::distance(body->TrPosition(), own->Position());
                    if (distance <= nearest) {
                        nearest = distance;
                        quarry = shown;
                    }
                }
                return quarry != nullptr;
            },
            300);
        if (quarry == nullptr) return std::nullopt;
        const std::int32_t id = quarry->NetworkId();
        auto* foe = dynamic_cast<vm::LivingCreature*>(quarry->Entity());
        // While this screen still shows that body. The host lets a fallen creature go a moment after it
        // falls, and a slow frame may miss that moment: one let go in the fight has fallen too.
        const auto stays = [&] { return quarry->Entity() == foe && !foe->IsCached(); };
        if (!Fight(foe, stays) && (stays() || own->IsDead())) return std::nullopt;
        return id;
    }

  private:
    /// Fights a creature as a player would: the eye on it, a tap each time the arm may strike again, a
    /// step toward it while it is out of reach; until it lies dead, this player dies or `goesOn` fails.
    bool Fight(vm::LivingCreature* foe, const std::function<bool()>& goesOn) {
        vm::PlayerRemote* own = OwnPlayer();
        _guarding = true;
        ++_fights;
        std::cerr << "fights " << vm::ToString(foe->Id()) << std::endl;
        const auto pad = _driver.WidgetCenter("ForwardButton");
        std::optional<int> walking;
        int frame = 0, still = 0;
        float last = 1e9f;
        bool felled = false;
        WithinFrames(
            _driver,
            [&] {
                felled = goesOn() && Fallen(*foe);
                if (felled || !goesOn() || own->IsDead()) return true;
                // The eye on the part of it that shows past the blocks; while none does, closer.
                const std::optional<glm::vec3> part = SeenPart(foe->RotatedBoundBox(), foe);
                const vm::Box box = foe->RotatedBoundBox();
                _driver.Aim(part.value_or((box.Min + box.Max) * 0.5f));
                const float away = glm::distance(own->HeadPosition(), foe->TrPosition());
                const bool far = !part || away > 3.0f;
                if (far && !walking && pad) walking = _driver.Press(*pad);
                if (!far && walking) {
                    _driver.Release(*walking);
                    walking.reset();
                }
                // A jump up a step it is stuck at on the way.
                still = walking && away > last - 0.01f ? still + 1 : 0;
                last = away;
                if (still >= 10 && own->Movement().IsGrounded()) {
                    const int jumper = _driver.Press(*_driver.WidgetCenter("JumpButton"));
                    StepInRealTime(_driver, 3);
                    _driver.Release(jumper);
                    still = 0;
                }
                // A blow only at what shows: never through a friend.
                if (++frame % 6 == 0 && part)
                    _driver.Tap(glm::vec2(_driver.Engine().GetInput().ScreenSize()) * 0.5f);
                return false;
            },
            1800);
        if (walking) _driver.Release(*walking);
        std::cerr << (felled ? "felled it" : "it is gone") << std::endl;
        if (!felled && !own->IsDead()) {
            const vm::Box box = foe->RotatedBoundBox();
            std::cerr << "the fight ends with the eye on " << Aimed() << ", the creature's box " << box.Min.x
                      << " " << box.Min.y << " " << box.Min.z << " to " << box.Max.x << " " << box.Max.y
                      << " " << box.Max.z << std::endl;
            _driver.Screenshot("lan-together-fight-" +
                               std::string(vm::NetworkServiceLocator::I().OwnPlayerId()));
        }
        StepInRealTime(_driver, 5);
        CloseStrayWindow();
        _guarding = false;
        return felled;
    }

    /// A blow that misses the body it is aimed at lands on the block behind it, and opens a chest or a
    /// table there: the window is closed again, as a player would before going on.
    void CloseStrayWindow() {
        vm::PlayerRemote* own = OwnPlayer();
        vm::PlayerHUD& hud = *_driver.Hud();
        if (own == nullptr || own->IsDead() || !hud.IsAnyWindowOpen()) return;
        const char* which = hud.GetChestWindow()->IsOpen()       ? "chest"
                            : hud.GetInventoryWindow()->IsOpen() ? "table or backpack"
                                                                 : "other";
        std::cerr << "closes the " << which << " window a blow opened" << std::endl;
        _driver.Back();
        WithinFrames(
            _driver, [&] { return !hud.IsAnyWindowOpen(); }, 90);
    }

  public:
    /// Lifts the body `height` cells straight up, as the case's setup may, and lets it fall back onto the
    /// ground it stood on; false when something hangs over it on the way.
    bool Fall(int height) {
        vm::PlayerRemote& own = *OwnPlayer();
        const Vector3i feet = own.CurrentPosWorld();
        for (int up = 0; up <= height + 2; ++up)
            if (Solid(feet + Vector3i(0, up, 0))) return false;
        const glm::vec3 at = own.Position();
        own.Teleport({at.x, at.y + static_cast<float>(height), at.z});
        return true;
    }

    /// Back to life by the death panel's button, once the game shows it; where it died, once the player
    /// stands again with its full health.
    std::optional<glm::vec3> Respawn() {
        vm::PlayerRemote& own = *OwnPlayer();
        // Where it lies, when it has died already.
        glm::vec3 died = own.Position();
        if (!WithinFrames(
                _driver,
                [&] {
                    if (!own.IsDead()) died = own.Position();
                    return own.IsDead() && _driver.WidgetCenter("RespawnButton").has_value();
                },
                2400))
            return std::nullopt;
        _driver.Screenshot("lan-together-dead");
        _driver.TapWidget("RespawnButton");
        if (!WithinFrames(
                _driver,
                [&] {
                    // Settled on the ground at the respawn point, whose land may still be coming in.
                    return !own.IsDead() && own.PlayerStats().Health() == vm::PlayerStats::MaxHealth &&
                           !_driver.Hud()->IsAnyWindowOpen() && own.IsSpawned() &&
                           own.Movement().IsGrounded() && StandsInTheWorld(_driver);
                },
                1200))
            return std::nullopt;
        return died;
    }

    /// Back to the menu by the pause window's button.
    bool Leave() {
        if (!_driver.TapWidget("PauseButton")) return false;
        if (!WithinFrames(
                _driver, [&] { return _driver.WidgetCenter("ToMainMenuButton").has_value(); }, 300))
            return false;
        _driver.TapWidget("ToMainMenuButton");
        return WaitInRealTime(
            _driver, [&] { return _driver.Stage().SceneIndex() == 0; }, std::chrono::seconds(60));
    }

  private:
    /// The nearest live creature of a hunting kind within `within` of a place; null for none.
    static vm::LivingCreature* NearestHunter(const glm::vec3& around, float within) {
        vm::IServiceLocator* services = vm::ServiceLocator::Instance();
        vm::SpawnManagerBase* creatures = services ? services->SpawnManager() : nullptr;
        if (creatures == nullptr) return nullptr;
        vm::LivingCreature* nearest = nullptr;
        for (vm::Entity* entity : creatures->GetNearbyEntities(vm::Vector3i(around.x, around.y, around.z))) {
            auto* creature = dynamic_cast<vm::LivingCreature*>(entity);
            if (creature == nullptr || Fallen(*creature) ||
                !(vm::EntityKinds::IsHostileMob(creature->Id()) ||
                  vm::EntityKinds::IsAggressiveAnimal(creature->Id())))
                continue;
            const float distance = glm::distance(creature->TrPosition(), around);
            if (distance <= within) {
                within = distance;
                nearest = creature;
            }
        }
        return nearest;
    }

    PlayDriver& _driver;
    bool _guarding = false;
    int _fights = 0;
};

/// One player of the case below, in a process of its own. It says "player id ID" first, then follows
/// the lines "N VERB ARGS" the case appends to its request file, one after another, and answers each with
/// "done N RESULT" or "failed N WHY":
/// - "create": from the menu, a new survival world of the case's seed on the host, entered;
/// - "join": from the menu, the host's world from its list, entered;
/// - "site": where a small house goes ("X Y Z", the middle of its ground);
/// - "dig X Y Z": the cell dug (the block it was);
/// - "place X Y Z KIND": a block of the kind put there;
/// - "block X Y Z": the block this game shows there;
/// - "trunk": the lowest log of the nearest tree and where to stand to fell it ("X Y Z X Z");
/// - "craft KIND UNITS [X Y Z]": a kind crafted until the backpack holds so many, in the backpack or at
///   the table there;
/// - "chest KIND UNITS X Y Z": units of a kind put into the chest there, or taken out, until the backpack
///   holds so many;
/// - "sleep X Y Z": in the bed there, by a tap on it; "awake": up again, once the night is over (the
///   clock then);
/// - "hunt [KIND]": the nearest creature that hunts players within 24 steps gone after, with a KIND in
///   hand when given, and fought until it lies dead (its object id);
/// - "fall H": lifted H cells straight up, to fall back onto the ground there;
/// - "respawn": back to life by the death panel (where it died: "X Z");
/// - "fetch KIND": to the nearest thing of that kind lying on the ground ("X Z" where it lies);
/// - "leave": back to the menu by the pause window; then the game ends.
/// Between requests it says "holds: KINDxUNITS ..." at every change of its backpack and "health N" at
/// every change of its health. A creature that hunts it, it fights off on the way ("fights KIND"). Of each
/// creature that hunts players it says "sees ID KIND" when its game first shows it, "sees ID blink" when
/// it first blinks at a blow and "sees ID dead" when its body falls.
VELLMARK_ROLE(TogetherPlayer) {
    const char* spec = std::getenv(kPlayerVariable);
    ASSERT_NE(spec, nullptr) << "a player of the case of players together, started by it";
    std::istringstream words(spec);
    int service = 0;
    std::string gamePorts, folder, requestFile;
    words >> service >> gamePorts >> folder >> requestFile;
    vm::NetworkServiceLocator::ResetForTest();
    {
        PlayDriver driver(std::filesystem::path(folder), PlayerOptions(service, gamePorts), {960, 600});
        Answer("player id " + vm::NetworkServiceLocator::I().OwnPlayerId());
        // A body lies dead for a second of the host's: a slowed game shows it for a few frames only.
        driver.AfterEachFrame(TellSightings);
        Hands hands(driver);
        bool guards = true;
        Requests requests(requestFile);
        std::string lastHeld;
        int health = -1;
        bool leaving = false;
        // A game started a few times asks for a rating first; this player declines.
        const auto declineRating = [&] {
            if (!driver.WidgetCenter("NeverButton")) return;
            std::cerr << "asked for a rating" << std::endl;
            driver.TapWidget("NeverButton");
            driver.Step(2);
        };
        // Said before each answer too, so that what a request changed is known when it is answered.
        const auto tell = [&] {
            if (vm::PlayerRemote* own = driver.Stage().SceneIndex() == 1 ? OwnPlayer() : nullptr) {
                if (const std::string line = "holds:" + ToText(Holdings(*own)); line != lastHeld) {
                    lastHeld = line;
                    Answer(line);
                }
                if (own->PlayerStats().Health() != health) {
                    health = own->PlayerStats().Health();
                    std::cerr << "health " << health << std::endl;
                }
            }
        };
        // A player who stands still for five minutes is sent away by the host, and on a slowed machine
        // the others' work may keep this one waiting that long: like a player waiting for friends, it
        // says so in the chat now and then, which counts as being there.
        auto lastSign = std::chrono::steady_clock::now();
        const auto stillHere = [&] {
            if (std::chrono::steady_clock::now() - lastSign < std::chrono::seconds(90)) return;
            lastSign = std::chrono::steady_clock::now();
            auto& network = vm::NetworkServiceLocator::I();
            const vm::NetPlayer* own = network.PlayerManager().GetNetPlayer(network.OwnPlayerId());
            if (auto* self = own ? dynamic_cast<vm::PlayerNetworkBehaviour*>(own->NetworkPlayer) : nullptr)
                vm::ChatMessages::SendCommandChatMessage(*self, "still here");
        };
        WaitInRealTime(
            driver,
            [&] {
                if (driver.Stage().SceneIndex() == 1) stillHere();
                if (driver.WidgetCenter("DisconnectMenuButton")) {
                    std::cerr << "disconnected" << std::endl;
                    driver.TapWidget("DisconnectMenuButton");
                }
                declineRating();
                tell();
                // Waiting for the next request, it is not a creature's easy prey either (unless told to
                // stand back and leave a fight to another).
                if (driver.Stage().SceneIndex() == 1 && guards) hands.Guard();
                for (const std::string& request : requests.New()) {
                    lastSign = std::chrono::steady_clock::now();
                    std::istringstream asked(request);
                    std::string number, verb;
                    asked >> number >> verb;
                    std::string result;
                    bool ok = verb != "craft" && verb != "chest" && verb != "sleep";
                    Vector3i cell;
                    if (verb == "dig" || verb == "place" || verb == "block")
                        asked >> cell.x >> cell.y >> cell.z;
                    if (verb == "dig" || verb == "place") hands.Guard();
                    if (verb == "create" || verb == "join") {
                        // The menu settles first: a prompt it opens with is answered above.
                        WithinFrames(
                            driver, [&] { return driver.WidgetCenter("NeverButton").has_value(); }, 10);
                        declineRating();
                        OpenHostWorlds(driver, true);
                        if (verb == "create") {
                            ok = driver.StepUntil(
                                     [&] { return driver.WidgetCenter("NewWorldButton").has_value(); }) &&
                                 driver.TapWidget("NewWorldButton") && driver.StepUntil([&] {
                                     return driver.WidgetCenter("CreateButton").has_value();
                                 }) &&
                                 driver.TapWidget("SurviveType");
                            driver.Step(2);
                            ok = ok && driver.TapWidget("AdditionalSettings") && driver.StepUntil([&] {
                                return driver.WidgetCenter("SeedField").has_value();
                            }) && driver.TapWidget("SeedField");
                            driver.Type(kSeed);
                            ok = ok && driver.TapWidget("CreateButton");
                        } else {
                            ok = WaitInRealTime(
                                     driver, [&] { return driver.WidgetCenter("WorldName").has_value(); },
                                     std::chrono::seconds(60)) &&
                                 driver.TapWidget("WorldName");
                        }
                        ok = ok &&
                             WaitInRealTime(
                                 driver, [&] { return StandsInTheWorld(driver); }, std::chrono::seconds(240));
                        if (ok) StepInRealTime(driver, 30);
                    } else if (verb == "site") {
                        const auto site = HouseSite(OwnPlayer()->CurrentPosWorld(), 40);
                        ok = site.has_value();
                        if (site)
                            result = std::to_string(site->x) + " " + std::to_string(site->y) + " " +
                                     std::to_string(site->z);
                    } else if (verb == "dig") {
                        const auto was = hands.Dig(cell);
                        ok = was.has_value();
                        if (was) result = std::to_string(*was);
                    } else if (verb == "place") {
                        int kind = 0;
                        asked >> kind;
                        ok = hands.Place(cell, static_cast<ItemId>(kind));
                    } else if (verb == "stand") {
                        guards = false;
                    } else if (verb == "guard") {
                        guards = true;
                    } else if (verb == "goto") {
                        glm::vec2 to;
                        asked >> to.x >> to.y;
                        ok = hands.Approach(to, 0.4f);
                    } else if (verb == "block") {
                        result = std::to_string(IdAt(cell));
                    } else if (verb == "trunk") {
                        const auto log = NearestTrunk(OwnPlayer()->CurrentPosWorld(), 40);
                        ok = log.has_value();
                        if (log)
                            result = std::to_string(log->log.x) + " " + std::to_string(log->log.y) + " " +
                                     std::to_string(log->log.z) + " " + std::to_string(log->beside.x) + " " +
                                     std::to_string(log->beside.z);
                    } else if (verb == "craft") {
                        int kind = 0, until = 0;
                        asked >> kind >> until;
                        std::optional<Vector3i> table;
                        if (Vector3i at; asked >> at.x >> at.y >> at.z) table = at;
                        // A fight closes the windows: the crafting goes on after it.
                        for (int tries = 0; tries < 3 && !ok; ++tries) {
                            const int fights = hands.Fights();
                            ok = hands.Craft(static_cast<ItemId>(kind), until, table);
                            if (hands.Fights() == fights) break;
                        }
                    } else if (verb == "chest") {
                        int kind = 0, hold = 0;
                        asked >> kind >> hold >> cell.x >> cell.y >> cell.z;
                        for (int tries = 0; tries < 3 && !ok; ++tries) {
                            const int fights = hands.Fights();
                            ok = hands.Move(cell, static_cast<ItemId>(kind), hold);
                            if (hands.Fights() == fights) break;
                        }
                    } else if (verb == "sleep") {
                        // A tap on the bed; the host puts the player in it when it may sleep there.
                        asked >> cell.x >> cell.y >> cell.z;
                        // Nobody sleeps with a creature of the night close by: it is fought off first. The
                        // host refuses the bed for one further off than a guard looks (within its safe
                        // distance of the bed); that one is hunted down before the next tap.
                        vm::PlayerRemote& own = *OwnPlayer();
                        std::optional<vm::SleepingFail> refused;
                        auto refusals =
                            vm::ServiceLocator::Instance()->TileEntityManager()->SleepRefused.Subscribe(
                                [&](vm::SleepingFail fail) { refused = fail; });
                        for (int tries = 0; tries < 5 && !ok; ++tries) {
                            hands.Guard();
                            if (refused == vm::SleepingFail::Enemies)
                                hands.Hunt(static_cast<float>(vm::Bed::SafeSleepDistance) + 6.0f);
                            refused.reset();
                            ok = hands.Use(cell) && WithinFrames(
                                                        driver, [&] { return own.InBed(); }, 300);
                        }
                        if (ok) driver.Screenshot("lan-together-in-bed");
                        if (!ok)
                            result = refused ? "refused: " + std::string(vm::ToString(*refused))
                                             : "no bed shown: " + hands.Aimed();
                    } else if (verb == "awake") {
                        // Up again when the night is over; the clock then, once it has followed the host's
                        // past the night (it comes a moment after the word to get up).
                        vm::PlayerRemote& own = *OwnPlayer();
                        vm::StageEvents& clock = *vm::ServiceLocator::Instance()->StageEvents();
                        ok = WithinFrames(
                            driver, [&] { return !own.InBed() && !driver.Hud()->IsAnyWindowOpen(); }, 900);
                        WithinFrames(
                            driver,
                            [&] {
                                return clock.Time() % vm::DayNightTimeManager::DayLength < kNightfall - 1000;
                            },
                            150);
                        result = std::to_string(vm::ServiceLocator::Instance()->StageEvents()->Time());
                    } else if (verb == "hunt") {
                        // "none" when there is nothing left to hunt near, or it got away: a creature
                        // that came near may have been fought off already while the player waited.
                        if (int kind = 0; asked >> kind) driver.TakeInHand(static_cast<ItemId>(kind));
                        const auto felled = hands.Hunt(24.0f);
                        result = felled ? std::to_string(*felled) : "none";
                    } else if (verb == "fall") {
                        int height = 0;
                        asked >> height;
                        ok = hands.Fall(height);
                        if (!ok) result = "something hangs over the feet";
                    } else if (verb == "fetch") {
                        // What a dead player held is scattered over the cells around it, a few of them
                        // beyond reach of where it fell: the one lying nearest is gone to, as this game
                        // shows it.
                        int kind = 0;
                        asked >> kind;
                        std::optional<glm::vec3> lying;
                        // A player that died on its way here has no body to go from.
                        const vm::PlayerRemote* own = OwnPlayer();
                        const glm::vec3 here = own != nullptr ? own->Position() : glm::vec3(0.0f);
                        WithinFrames(
                            driver,
                            [&] {
                                vm::IServiceLocator* services = vm::ServiceLocator::Instance();
                                if (services == nullptr || services->DropManager() == nullptr) return false;
                                for (const vm::DropableItemPtr& item : services->DropManager()->Items())
                                    if (item->ItemId() == static_cast<ItemId>(kind) &&
                                        item->StackCount() > 0 &&
                                        (!lying || glm::distance(item->ItemPosition(), here) <
                                                       glm::distance(*lying, here)))
                                        lying = item->ItemPosition();
                                return lying.has_value();
                            },
                            300);
                        ok = own != nullptr && lying && hands.Approach({lying->x, lying->z}, 1.0f);
                        result = own == nullptr ? "no body to go from"
                                 : lying        ? std::to_string(lying->x) + " " + std::to_string(lying->z)
                                                : "none of that kind lying";
                    } else if (verb == "respawn") {
                        const auto died = hands.Respawn();
                        ok = died.has_value();
                        if (died) result = std::to_string(died->x) + " " + std::to_string(died->z);
                    } else if (verb == "abed" || verb == "up") {
                        // Another player, as this game shows it: lying in its bed, or up.
                        const bool lying = verb == "abed";
                        std::string id;
                        asked >> id;
                        vm::PlayerDummy* other = nullptr;
                        ok = WithinFrames(
                            driver,
                            [&] {
                                const vm::NetPlayer* record =
                                    vm::NetworkServiceLocator::I().PlayerManager().GetNetPlayer(id);
                                other =
                                    record ? dynamic_cast<vm::PlayerDummy*>(record->Player.get()) : nullptr;
                                return other != nullptr && other->InBed() == lying;
                            },
                            900);
                        if (ok && lying && OwnPlayer() != nullptr) {
                            LookAt(*OwnPlayer(), *other);
                            driver.Step(2);
                            driver.Screenshot("lan-together-sees-sleeper-" +
                                              vm::NetworkServiceLocator::I().OwnPlayerId());
                        }
                    } else if (verb == "leave") {
                        ok = hands.Leave();
                        leaving = ok;
                    } else {
                        ok = false;
                        result = "no such request";
                    }
                    if (!ok && OwnPlayer() != nullptr) {
                        const glm::vec3 at = OwnPlayer()->Position();
                        result += " (at " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                                  std::to_string(at.z) + ")";
                    }
                    if (!ok) driver.Screenshot("lan-together-failed-" + number);
                    tell();
                    // One write for the whole answer, so that no line a worker logs meanwhile splits it.
                    std::cerr << (std::string(ok ? "done " : "failed ") + number + " " + result + "\n")
                              << std::flush;
                }
                return leaving;
            },
            std::chrono::seconds(900));
    }
    vm::NetworkServiceLocator::ResetForTest();
}

// ---------------------------------------------------------------------------------------------------
// The case.

std::string Between(const std::string& text, std::size_t from, const std::string& end) {
    return text.substr(from, text.find(end, from) - from);
}

/// The host as the case sees it: a process that runs the world and counts what it keeps.
class Host {
  public:
    Host(const std::filesystem::path& data) : _data(data), _requests(data / "requests") {
        std::filesystem::create_directories(data);
        // A host started again on the same folder reads its requests from the first line.
        std::ofstream(_requests, std::ios::trunc).close();
        const std::string spec = data.string() + " " + std::to_string(ports.service) + " " +
                                 ports.GamePorts() + " " + _requests.string();
        _game =
            std::make_unique<ChildGame>(RoleProgram(), std::vector<std::string>{"--role=TogetherHost"},
                                        data / ("host" + std::to_string(ports.service) + ".err"),
                                        std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"},
                                        std::vector<std::string>{std::string(kHostVariable) + "=" + spec});
    }
    bool Serving() { return _game->WaitForOutput("The java server is running."); }
    ChildGame& Game() { return *_game; }

    /// The last lines of the host's own log, in its data folder.
    std::string LogTail(std::size_t count) const {
        std::ifstream in(_data / "logs" / "vellmark.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::string tail;
        for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
            tail += lines[i] + "\n";
        return tail;
    }

    /// What it keeps now; none when it does not answer.
    std::optional<Kept> Count(const std::vector<std::string>& ids) {
        const std::string tag = std::to_string(++_counts);
        std::string line = "count " + tag;
        for (const std::string& id : ids) line += " " + id;
        std::ofstream(_requests, std::ios::app) << line << std::endl;
        const auto both = _game->WaitForLine("counted " + tag + ":", std::chrono::seconds(30));
        if (!both) return std::nullopt;
        const auto bar = both->find('|');
        return Kept{FromText(both->substr(0, bar)), FromText(both->substr(bar + 1))};
    }

    /// The answer to a request of the case's setup ("night", "clock", "give ID KIND UNITS", "summon KIND X
    /// Z", "calm", "peace"); none when it does not come.
    std::optional<std::string> Ask(const std::string& request) {
        const std::string tag = std::to_string(++_counts);
        std::istringstream words(request);
        std::string verb, rest;
        words >> verb;
        std::getline(words, rest);
        std::ofstream(_requests, std::ios::app) << verb << " " << tag << rest << std::endl;
        return _game->WaitForLine("answered " + tag + ": ", std::chrono::seconds(30));
    }

    const LanPorts ports;

  private:
    std::filesystem::path _data;
    std::filesystem::path _requests;
    std::unique_ptr<ChildGame> _game;
    int _counts = 0;
};

/// A player as the case sees it: a process that plays at its requests.
class Player {
  public:
    Player(const std::string& name, const Host& host, const std::filesystem::path& folder)
        : _name(name), _folder(folder), _requests(folder / "requests") {
        std::filesystem::create_directories(folder);
        Start(host);
    }
    /// Its game started afresh on the same data folder, as a player who closes the game and opens it
    /// again does; the last one has ended.
    void Restart(const Host& host) {
        _game.reset();
        _id.clear();
        Start(host);
    }
    const std::string& Name() const { return _name; }
    ChildGame& Game() { return *_game; }
    std::string Id() {
        if (_id.empty()) _id = _game->WaitForLine("player id ").value_or("");
        return _id;
    }

    /// Sends a request; `Result` waits for its answer.
    int Send(const std::string& request) {
        std::ofstream(_requests, std::ios::app) << ++_sent << " " << request << std::endl;
        return _sent;
    }
    /// The answer to a request sent; none when it failed or never came. Each request is bounded in frames;
    /// the limit in real time only ends the wait for a game that hangs, and a busy machine draws slowly:
    /// past it, a game that still works is waited for (see `ChildGame::WaitWhileWorking`).
    std::optional<std::string> Result(int request, std::chrono::seconds limit = std::chrono::seconds(300)) {
        const std::string done = "\ndone " + std::to_string(request) + " ";
        const std::string failed = "\nfailed " + std::to_string(request) + " ";
        std::optional<std::string> answer;
        bool refused = false;
        _game->WaitWhileWorking(
            [&] {
                const std::string output = _game->Output();
                // An answer counts once its whole line has come.
                if (const auto at = output.find(done);
                    at != std::string::npos && output.find('\n', at + done.size()) != std::string::npos) {
                    answer = Between(output, at + done.size(), "\n");
                    return true;
                }
                if (const auto at = output.find(failed); at != std::string::npos) {
                    ADD_FAILURE() << _name << ": " << Between(output, at + 1, "\n");
                    return refused = true;
                }
                return _game->Wait(std::chrono::seconds(0)).has_value();
            },
            limit, std::chrono::milliseconds(50));
        if (!answer && !refused)
            ADD_FAILURE() << _name << " never answered request " << request << ":\n" << _game->Output();
        return answer;
    }
    std::optional<std::string> Do(const std::string& request,
                                  std::chrono::seconds limit = std::chrono::seconds(300)) {
        return Result(Send(request), limit);
    }
    /// What its game said its backpack holds last.
    Units Holds() {
        // The last whole line that says so: the one being written may have come in part.
        const std::string output = _game->Output();
        const auto end = output.rfind('\n');
        const auto at =
            end == std::string::npos || end == 0 ? std::string::npos : output.rfind("\nholds:", end - 1);
        return at == std::string::npos ? Units{} : FromText(Between(output, at + 7, "\n"));
    }
    /// Waits for its game to say its backpack holds that, as long as a slowed game and host may take;
    /// what it says last.
    Units HoldsSoon(const Units& expected) {
        vm::test::WaitFor([&] { return ToText(Holds()) == ToText(expected); }, std::chrono::seconds(60),
                          std::chrono::milliseconds(100));
        return Holds();
    }

  private:
    void Start(const Host& host) {
        std::ofstream(_requests, std::ios::trunc).close();
        _sent = 0;
        const std::string spec = std::to_string(host.ports.service) + " " + host.ports.GamePorts() + " " +
                                 _folder.string() + " " + _requests.string();
        _game = std::make_unique<ChildGame>(
            RoleProgram(), std::vector<std::string>{"--role=TogetherPlayer"},
            _folder / ("player" + std::to_string(++_runs) + ".err"), std::vector<std::string>{},
            std::vector<std::string>{std::string(kPlayerVariable) + "=" + spec});
    }

    std::string _name;
    std::filesystem::path _folder;
    std::filesystem::path _requests;
    std::unique_ptr<ChildGame> _game;
    std::string _id;
    int _sent = 0;
    int _runs = 0;
};

/// What the game's rules made or used up so far, kind by kind, and a check that the host keeps what it
/// kept at the start changed by exactly that: every unit of the kinds the players made, used or hold, and
/// the rest of the world's stacks as they were, but for what lies about of other kinds (a creature's
/// loot, a sapling from a leaf). What a felled creature leaves may only add to its kinds.
class Ledger {
  public:
    /// `host` is the host running now, which may be stopped and started again between checks.
    Ledger(std::unique_ptr<Host>& host, std::vector<Player*> players)
        : _host(host), _players(std::move(players)) {}
    void Start() {
        const auto now = Count();
        ASSERT_TRUE(now);
        _start = *now;
    }
    void Made(ItemId kind, int units) { _change[static_cast<int>(kind)] += units; }
    /// Waits until the host keeps what the ledger says (the host settles a drop or a pick-up a few ticks
    /// after the player's game has said so, which a slowed host makes seconds); fails after `step` with
    /// both when it never does.
    void Check(const std::string& step) {
        std::string wrong;
        if (vm::test::WaitFor([&] { return (wrong = Wrong()).empty(); }, std::chrono::seconds(60),
                              std::chrono::milliseconds(200)))
            return;
        ADD_FAILURE() << "after " << step << ": " << wrong;
    }

  private:
    std::optional<Kept> Count() {
        std::vector<std::string> ids;
        for (Player* player : _players) ids.push_back(player->Id());
        return _host->Count(ids);
    }
    static int Of(const Units& units, int kind) {
        const auto at = units.find(kind);
        return at == units.end() ? 0 : at->second;
    }
    /// What is wrong with what the host keeps now; empty when nothing.
    std::string Wrong() {
        const auto now = Count();
        if (!now) return "the host does not answer";
        std::set<int> kinds;
        for (const Units& units : {_start.held, _start.lying, now->held, now->lying})
            for (const auto& [kind, count] : units) kinds.insert(kind);
        std::string wrong;
        for (const int kind : kinds) {
            const bool inPlay = _change.contains(kind) || Of(now->held, kind) != Of(_start.held, kind);
            const int was = Of(_start.held, kind) + (inPlay ? Of(_start.lying, kind) : 0);
            const int is = Of(now->held, kind) + (inPlay ? Of(now->lying, kind) : 0);
            const int expected = was + Of(_change, kind);
            if (kLoot.contains(static_cast<ItemId>(kind))) {
                // Loot lying about may be gone by its time; what is held of it stays.
                if (Of(now->held, kind) + Of(now->lying, kind) < Of(_start.held, kind) + Of(_change, kind))
                    wrong += " kind " + std::to_string(kind) + ": loot lost;";
                continue;
            }
            if (is != expected)
                wrong += " kind " + std::to_string(kind) + ": " + std::to_string(is) +
                         " where the rules leave " + std::to_string(expected) + ";";
        }
        if (!wrong.empty()) wrong += " (held" + ToText(now->held) + ", lying" + ToText(now->lying) + ")";
        return wrong;
    }

    /// What creatures leave when they die: those that hunt players, and the grazing animals about the
    /// site, one of which may meet a blow or a fall while the players work (and the players walk over
    /// what it leaves and pick it up).
    inline static const std::set<ItemId> kLoot = {
        ItemId::Leather,     ItemId::Raw_Bear,        ItemId::Raw_Lion,       ItemId::Dye,
        ItemId::String,      ItemId::Spider_Eye,      ItemId::Bone,           ItemId::Arrow,
        ItemId::Bow,         ItemId::Gunpowder,       ItemId::Rotten_Flesh,   ItemId::Iron_Ingot,
        ItemId::Carrot_Item, ItemId::Potato_Item,     ItemId::Beetroot_Seeds, ItemId::XpOrb,
        ItemId::Feather,     ItemId::Raw_Chicken,     ItemId::Raw_Beef,       ItemId::Raw_Porkchop,
        ItemId::Raw_Rabbit,  ItemId::Rabbit_Hide,     ItemId::Wool,           ItemId::Cooked_Chicken,
        ItemId::Steak,       ItemId::Cooked_Porkchop, ItemId::Cooked_Rabbit,  ItemId::Cooked_Bear,
        ItemId::Cooked_Lion};

    std::unique_ptr<Host>& _host;
    std::vector<Player*> _players;
    Kept _start;
    Units _change;
};

/// What a dug block of the land yields in a survival hand.
ItemId Yield(int block) {
    switch (static_cast<ItemId>(block)) {
        case ItemId::Grass_Block:
        case ItemId::Dirt:
            return ItemId::Dirt;
        default:
            return static_cast<ItemId>(block);
    }
}

/// A host and three players' games, each a process of its own on a folder the case keeps; a case that
/// fails shows what the host dealt the players and what each said.
class LanTogetherPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = std::make_unique<Host>(folders.Path() / "host");
        ASSERT_TRUE(host->Serving()) << host->Game().Output();
        _ash = std::make_unique<Player>("ash", *host, folders.Path() / "ash");
        _birch = std::make_unique<Player>("birch", *host, folders.Path() / "birch");
        _cedar = std::make_unique<Player>("cedar", *host, folders.Path() / "cedar");
        everyone = {_ash.get(), _birch.get(), _cedar.get()};
    }
    void TearDown() override {
        if (!HasFailure() || host == nullptr) return;
        // What the host dealt the players.
        std::istringstream hostLines(host->Game().Output());
        for (std::string line; std::getline(hostLines, line);)
            if (line.find(" health to ") != std::string::npos || line.find(" died: ") != std::string::npos)
                std::cerr << "host: " << line << "\n";
        std::cerr << "host's log, last lines:\n" << host->LogTail(60);
        for (Player* player : everyone) {
            // What it said of itself, and the last of the game's log.
            std::cerr << player->Name() << ":\n";
            std::istringstream lines(player->Game().Output());
            std::vector<std::string> log;
            for (std::string line; std::getline(lines, line);)
                if (!line.starts_with("["))
                    std::cerr << line << "\n";
                else
                    log.push_back(line);
            std::cerr << player->Name() << "'s log, last lines:\n";
            for (std::size_t i = log.size() > 40 ? log.size() - 40 : 0; i < log.size(); ++i)
                std::cerr << log[i] << "\n";
        }
    }

    /// One player makes a survival world on the host; the other two find it in the host's list. Nobody
    /// holds anything yet.
    void Gather() {
        Player &ash = *_ash, &birch = *_birch, &cedar = *_cedar;
        ASSERT_TRUE(ash.Do("create", std::chrono::seconds(300))) << host->Game().Output();
        const int birchJoins = birch.Send("join");
        const int cedarJoins = cedar.Send("join");
        ASSERT_TRUE(birch.Result(birchJoins, std::chrono::seconds(300))) << host->Game().Output();
        ASSERT_TRUE(cedar.Result(cedarJoins, std::chrono::seconds(300))) << host->Game().Output();
        for (Player* player : everyone) {
            ASSERT_FALSE(player->Id().empty());
            EXPECT_TRUE(player->Holds().empty()) << player->Name() << " starts with nothing";
        }
    }

    KeptFolder folders;
    std::unique_ptr<Host> host;
    std::unique_ptr<Player> _ash, _birch, _cedar;
    std::vector<Player*> everyone;
};

TEST_F(LanTogetherPlayTest, AHostAndThreePlayersBuildAHouseTogetherAndItsWorldKeepsEveryItemByTheRules) {
    Player &ash = *_ash, &cedar = *_cedar;
    const std::filesystem::path hostData = folders.Path() / "host";
    Gather();
    ASSERT_FALSE(HasFatalFailure());
    Ledger ledger(host, everyone);
    ledger.Start();
    ASSERT_FALSE(HasFatalFailure());
    // The builders work in peace: the case's setup lets go of what hunts players about the spawn (a
    // grizzly bear lives there, which kills a bare-handed player of a slowed game).
    ASSERT_TRUE(host->Ask("calm"));

    // The house: a pit of 3 x 3 dug out of level ground, a player a row, and a step east of it.
    const auto siteText = ash.Do("site");
    ASSERT_TRUE(siteText);
    Vector3i site;
    std::istringstream(*siteText) >> site.x >> site.y >> site.z;
    for (int row = 0; row < 3; ++row) {
        Player& digger = *everyone[row];
        const int heldBefore = digger.Holds()[static_cast<int>(ItemId::Dirt)];
        for (int dx = -1; dx <= 2; ++dx) {
            const Vector3i cell = site + Vector3i(dx, 0, row - 1);
            const auto was = digger.Do("dig " + CellText(cell));
            ASSERT_TRUE(was) << host->Game().Output();
            ledger.Made(Yield(std::stoi(*was)), 1);
            ledger.Check(digger.Name() + " dug " + CellText(cell));
        }
        // Down to the middle of its row, where all it dug lies within a player's reach of 2.2 blocks,
        // until all four have come to it: a slow game may not yet have let the last one be taken when
        // the player walks past it.
        ASSERT_TRUE(
            digger.Do("goto " + std::to_string(site.x + 1.0f) + " " + std::to_string(site.z + row - 1)));
        vm::test::WaitFor([&] { return digger.Holds()[static_cast<int>(ItemId::Dirt)] >= heldBefore + 4; },
                          std::chrono::seconds(30), std::chrono::milliseconds(100));
        // And out west, two steps from where the wall will go up, out of the builders' way.
        ASSERT_TRUE(digger.Do("goto " + std::to_string(site.x - 4) + " " + std::to_string(site.z + row - 1)));
    }
    // Its west wall, two blocks high, of what came out: each player builds with what it holds, from
    // beside the wall.
    std::vector<Vector3i> wall;
    // A doorway at its south end.
    for (int layer = 1; layer <= 2; ++layer)
        for (int along = -2; along <= 1; ++along) wall.push_back(site + Vector3i(-2, layer, along));
    // What was dug has come to the players nearby, as their games show.
    const auto gathered = [&] {
        int held = 0;
        for (Player* player : everyone) held += player->Holds()[static_cast<int>(ItemId::Dirt)];
        return held;
    };
    vm::test::WaitFor([&] { return gathered() >= 12; }, std::chrono::seconds(30),
                      std::chrono::milliseconds(100));
    ASSERT_EQ(gathered(), 12);
    std::size_t built = 0;
    for (Player* const& builder : everyone) {
        const int holds = builder->Holds()[static_cast<int>(ItemId::Dirt)];
        for (int block = 0; block < holds && built < wall.size(); ++block, ++built) {
            const Vector3i cell = wall[built];
            ASSERT_TRUE(builder->Do("goto " + std::to_string(site.x - 3) + " " + std::to_string(cell.z)));
            ASSERT_TRUE(
                builder->Do("place " + CellText(cell) + " " + std::to_string(static_cast<int>(ItemId::Dirt))))
                << host->Game().Output();
            ledger.Made(ItemId::Dirt, -1);
        }
        ledger.Check(builder->Name() + "'s part of the wall built");
        // Back out of the next builder's sight.
        const int row = static_cast<int>(&builder - everyone.data()) - 1;
        ASSERT_TRUE(builder->Do("goto " + std::to_string(site.x - 4) + " " + std::to_string(site.z + row)));
    }
    ASSERT_EQ(built, wall.size());
    // One closes its game by the pause window and opens it again: back in the world from the host's
    // list, it holds what it held. The host kept it in its record meanwhile.
    const auto showsTheHouse = [&](Player& player) {
        for (const Vector3i& cell : wall)
            EXPECT_EQ(player.Do("block " + CellText(cell)), std::to_string(static_cast<int>(ItemId::Dirt)))
                << player.Name() << " at " << CellText(cell);
        for (int dx = -1; dx <= 2; ++dx)
            for (int dz = -1; dz <= 1; ++dz)
                EXPECT_EQ(player.Do("block " + CellText(site + Vector3i(dx, 0, dz))),
                          std::to_string(static_cast<int>(ItemId::Air)))
                    << player.Name();
    };
    for (Player* player : everyone) showsTheHouse(*player);
    std::map<std::string, Units> held;
    for (Player* player : everyone) held[player->Name()] = player->Holds();
    ASSERT_FALSE(held["cedar"].empty()) << "what was dug beyond the wall stays with the last builder";
    const std::string cedarId = cedar.Id();
    ASSERT_TRUE(cedar.Do("leave"));
    ASSERT_EQ(cedar.Game().Wait(), 0);
    ledger.Check("cedar left");
    cedar.Restart(*host);
    ASSERT_TRUE(cedar.Do("join", std::chrono::seconds(300))) << host->Game().Output();
    EXPECT_EQ(cedar.Id(), cedarId) << "the game keeps its player's id in its folder";
    EXPECT_EQ(ToText(cedar.HoldsSoon(held["cedar"])), ToText(held["cedar"]));
    ledger.Check("cedar came back");

    // The host is stopped, which stores its world, and started again on its folder; the players join
    // again from its list and find the house and what they held.
    for (Player* player : everyone) EXPECT_TRUE(player->Do("leave")) << player->Name();
    for (Player* player : everyone) EXPECT_EQ(player->Game().Wait(), 0) << player->Name();
    ledger.Check("everyone left");
    host->Game().Terminate();
    ASSERT_EQ(host->Game().Wait(), 0) << host->Game().Output();
    host = std::make_unique<Host>(hostData);
    ASSERT_TRUE(host->Serving()) << host->Game().Output();
    for (Player* player : everyone) player->Restart(*host);
    std::vector<int> joins;
    for (Player* player : everyone) joins.push_back(player->Send("join"));
    for (std::size_t i = 0; i < everyone.size(); ++i)
        ASSERT_TRUE(everyone[i]->Result(joins[i], std::chrono::seconds(300))) << host->Game().Output();
    // The world read again brings its creatures back with it.
    ASSERT_TRUE(host->Ask("calm"));
    for (Player* player : everyone) {
        EXPECT_EQ(ToText(player->HoldsSoon(held[player->Name()])), ToText(held[player->Name()]))
            << player->Name();
        showsTheHouse(*player);
    }
    ledger.Check("everyone came back");

    for (Player* player : everyone) EXPECT_TRUE(player->Do("leave")) << player->Name();
    for (Player* player : everyone) EXPECT_EQ(player->Game().Wait(), 0) << player->Name();
    host->Game().Terminate();
    EXPECT_EQ(host->Game().Wait(), 0) << host->Game().Output();
}

TEST_F(LanTogetherPlayTest,
       ThreePlayersCraftShareAChestFightANightsCreatureOneComesBackFromTheDeadAndAllSleep) {
    Player &ash = *_ash, &birch = *_birch, &cedar = *_cedar;
    Gather();
    ASSERT_FALSE(HasFatalFailure());
    Ledger ledger(host, everyone);
    ledger.Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto number = [](ItemId kind) { return std::to_string(static_cast<int>(kind)); };
    const auto siteText = ash.Do("site");
    ASSERT_TRUE(siteText);
    Vector3i site;
    std::istringstream(*siteText) >> site.x >> site.y >> site.z;
    const auto at = [&](float x, float z) { return std::to_string(x) + " " + std::to_string(z); };

    // The night's creature is the one fight of the day: the case's setup lets go of what hunts players
    // about the spawn (a grizzly bear lives by the tree nearest it, and the friends who come to help
    // against it stand in the logs ash fells and take them). It gives ash a wooden sword, held from the
    // start, for the night and for whatever comes out meanwhile.
    ASSERT_TRUE(host->Ask("calm"));
    ASSERT_EQ(host->Ask("give " + ash.Id() + " " + number(ItemId::Wooden_Sword) + " 1"), "given");
    ledger.Made(ItemId::Wooden_Sword, 1);
    ASSERT_EQ(
        ash.HoldsSoon({{static_cast<int>(ItemId::Wooden_Sword), 1}})[static_cast<int>(ItemId::Wooden_Sword)],
        1);
    // Ash fells the nearest tree, three logs of it, and makes planks and a table; the table goes on the
    // level ground the three have picked, and a chest made at it beside it.
    const auto trunkText = ash.Do("trunk");
    ASSERT_TRUE(trunkText);
    Vector3i trunk;
    int besideX = 0, besideZ = 0;
    std::istringstream(*trunkText) >> trunk.x >> trunk.y >> trunk.z >> besideX >> besideZ;
    // Level with its foot, beside it, the two lower logs; the third from below, where they stood (a crown
    // that hangs low may hide it from beside).
    ASSERT_TRUE(ash.Do("goto " + at(besideX, besideZ)));
    for (int up = 0; up < 3; ++up) {
        if (up == 2) {
            ASSERT_TRUE(ash.Do("goto " + at(trunk.x, trunk.z)));
        }
        const auto was = ash.Do("dig " + CellText(trunk + Vector3i(0, up, 0)));
        ASSERT_TRUE(was) << host->Game().Output();
        ASSERT_EQ(*was, number(ItemId::Wood)) << "a trunk three logs high at " << CellText(trunk);
        ledger.Made(ItemId::Wood, 1);
    }
    ASSERT_TRUE(ash.Do("goto " + at(trunk.x, trunk.z)));
    ASSERT_EQ(ash.HoldsSoon({{static_cast<int>(ItemId::Wood), 3},
                             {static_cast<int>(ItemId::Wooden_Sword), 1}})[static_cast<int>(ItemId::Wood)],
              3);
    ledger.Check("ash felled a tree");
    ASSERT_TRUE(ash.Do("craft " + number(ItemId::Wooden_Planks) + " 12"));
    ledger.Made(ItemId::Wood, -3);
    ledger.Made(ItemId::Wooden_Planks, 12);
    ASSERT_TRUE(ash.Do("craft " + number(ItemId::Crafting_Table) + " 1"));
    ledger.Made(ItemId::Wooden_Planks, -4);
    ledger.Made(ItemId::Crafting_Table, 1);
    ledger.Check("ash crafted planks and a table");
    const Vector3i table = site + Vector3i(1, 1, -2);
    const Vector3i chest = site + Vector3i(1, 1, 2);
    ASSERT_TRUE(ash.Do("goto " + at(site.x, site.z)));
    ASSERT_TRUE(ash.Do("place " + CellText(table) + " " + number(ItemId::Crafting_Table)));
    ledger.Made(ItemId::Crafting_Table, -1);
    ASSERT_TRUE(ash.Do("craft " + number(ItemId::Chest) + " 1 " + CellText(table)));
    ledger.Made(ItemId::Wooden_Planks, -8);
    ledger.Made(ItemId::Chest, 1);
    ASSERT_TRUE(ash.Do("place " + CellText(chest) + " " + number(ItemId::Chest)));
    ledger.Made(ItemId::Chest, -1);
    ledger.Check("ash built a table and a chest");
    for (Player* player : everyone) {
        EXPECT_EQ(player->Do("block " + CellText(table)), number(ItemId::Crafting_Table)) << player->Name();
        EXPECT_EQ(player->Do("block " + CellText(chest)), number(ItemId::Chest)) << player->Name();
    }

    // The case's setup gives ash three beds. Ash keeps one and leaves two in the chest; birch and cedar
    // each take one out.
    ASSERT_EQ(host->Ask("give " + ash.Id() + " " + number(ItemId::Bed) + " 3"), "given");
    ledger.Made(ItemId::Bed, 3);
    const auto beds = [&](Player& player) { return player.Holds()[static_cast<int>(ItemId::Bed)]; };
    ASSERT_EQ(ash.HoldsSoon({{static_cast<int>(ItemId::Bed), 3},
                             {static_cast<int>(ItemId::Wooden_Sword), 1}})[static_cast<int>(ItemId::Bed)],
              3);
    ASSERT_TRUE(ash.Do("chest " + number(ItemId::Bed) + " 1 " + CellText(chest)));
    ledger.Check("ash stored two beds");
    // Each from a place of its own: a tap that meets another player's body strikes that player.
    for (Player* player : {&birch, &cedar}) {
        ASSERT_TRUE(player->Do("goto " + at(player == &birch ? site.x : site.x + 2, site.z + 1)));
        ASSERT_TRUE(player->Do("chest " + number(ItemId::Bed) + " 1 " + CellText(chest)));
        EXPECT_EQ(beds(*player), 1) << player->Name();
        ledger.Check(player->Name() + " took a bed");
    }
    // Cedar falls to its death (the case's setup lifts it high over the level ground; blows between
    // players do no harm on a world of the local host); the bed it held lies around where it fell. Cedar
    // comes back to life by the death panel and goes to fetch it.
    ASSERT_TRUE(cedar.Do("goto " + at(site.x - 1, site.z + 1)));
    ASSERT_TRUE(cedar.Do("fall 40"));
    const auto fell = cedar.Do("respawn", std::chrono::seconds(300));
    ASSERT_TRUE(fell) << host->Game().Output();
    EXPECT_NE(host->Game().Output().find("Player " + cedar.Id() + " died: Falling"), std::string::npos)
        << host->Game().Output();
    EXPECT_EQ(ToText(cedar.HoldsSoon({})), " nothing") << "a player who dies drops what it held";
    ledger.Check("cedar died");
    // Come back at the spawn, it goes the way the three came to the site first.
    ASSERT_TRUE(cedar.Do("goto " + at(site.x, site.z))) << "died at " << *fell;
    // The way back leads to where it fell: a bed picked up on the way there is its bed come back.
    const Units bedAlone{{static_cast<int>(ItemId::Bed), 1}};
    if (ToText(cedar.HoldsSoon(bedAlone)) != ToText(bedAlone)) {
        const auto lies = cedar.Do("fetch " + number(ItemId::Bed));
        ASSERT_TRUE(lies) << "died at " << *fell;
        // Scattered over the square of cells around where it fell (its last blow may have pushed it on a
        // little), not anywhere else.
        glm::vec2 died, bed;
        std::istringstream(*fell) >> died.x >> died.y;
        std::istringstream(*lies) >> bed.x >> bed.y;
        EXPECT_LT(glm::distance(died, bed), static_cast<float>(vm::PlayerBase::kScatterSide) + 1.0f)
            << "died at " << *fell << ", its bed lies at " << *lies;
    }
    ASSERT_EQ(ToText(cedar.HoldsSoon(bedAlone)), " 26x1");
    ledger.Check("cedar came back for its bed");

    // Each goes to its row first, so that nobody stands where another's bed goes (cedar's bed may have
    // lain there).
    std::vector<Vector3i> bedsAt;
    for (std::size_t i = 0; i < everyone.size(); ++i) {
        const int row = site.z - 2 + 2 * static_cast<int>(i);
        // Looking west from two steps east of it: the bed's head lies west of its foot.
        bedsAt.push_back({site.x - 3, site.y + 1, row});
        ASSERT_TRUE(everyone[i]->Do("goto " + at(site.x - 1, row)));
    }
    for (std::size_t i = 0; i < everyone.size(); ++i) {
        ASSERT_TRUE(everyone[i]->Do("place " + CellText(bedsAt[i]) + " " + number(ItemId::Bed)));
        ledger.Made(ItemId::Bed, -1);
    }
    ledger.Check("the beds were put down");

    // Evening falls (the case's setup moves the host's clock on), and a creature of the night comes out
    // of the dark a few steps east of the players (the host's own spawning puts it there). Ash goes after
    // it with its wooden sword while the others stand back; the host
    // takes the players' blows, and every game shows it struck and falling. It is the night's one
    // creature: the case's setup keeps others from coming, as a slowed game's players strike too seldom
    // to hold off the many a whole night brings (the night's own spawning has a case of its own).
    const std::int64_t day = vm::DayNightTimeManager::DayLength;
    ASSERT_TRUE(host->Ask("peace"));
    // The others stand back from this fight: a blow a creature takes leaves it unhurt by the next for
    // half a second, and their bare fists' blows, one health each, would take the times that ash's sword
    // could strike; on a slowed game the creature outlasted ash so.
    for (Player* friendOf : {&birch, &cedar}) ASSERT_TRUE(friendOf->Do("stand"));
    const auto evening = host->Ask("night");
    ASSERT_TRUE(evening);
    ASSERT_EQ(std::stoll(*evening) % day, kNightfall);
    const std::size_t hostFrom = host->Game().Output().size();
    std::map<std::string, std::size_t> playerFrom;
    for (Player* player : everyone) playerFrom[player->Name()] = player->Game().Output().size();
    // On the level ground east of them, where the host's creature can walk up to them.
    const glm::ivec2 lair(site.x + 2, site.z);
    ASSERT_EQ(host->Ask("summon " + std::to_string(static_cast<int>(vm::EntityId::Zombie)) + " " +
                        std::to_string(lair.x) + " " + std::to_string(lair.y)),
              "summoned");
    // The host's word that it is in the world, under the id every game knows it by.
    std::optional<std::int32_t> zombie;
    vm::test::WaitFor(
        [&] {
            std::istringstream lines(host->Game().Output().substr(hostFrom));
            for (std::string line; std::getline(lines, line) && !zombie;) {
                std::int32_t id = 0;
                float x = 0, y = 0, z = 0;
                if (std::sscanf(line.c_str(), "creature %d Zombie came %f %f %f", &id, &x, &y, &z) == 4 &&
                    std::abs(x - lair.x) < 1.5f && std::abs(z - lair.y) < 1.5f)
                    zombie = id;
            }
            return zombie.has_value();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(100));
    ASSERT_TRUE(zombie) << host->Game().Output().substr(hostFrom);
    const std::string creature = "creature " + std::to_string(*zombie) + " ";
    const std::string sees = "sees " + std::to_string(*zombie) + " ";
    // Ash fights off a creature that comes near while it waits for what to do next, so on a slow machine
    // ash may have felled this one before it is asked to go after it.
    const std::string died = creature + "Zombie died";
    const auto fallen = [&] { return host->Game().Output().find(died, hostFrom) != std::string::npos; };
    std::optional<std::string> hunted;
    for (int hunts = 0; hunts < 3 && hunted != std::to_string(*zombie) && !fallen(); ++hunts)
        hunted = ash.Do("hunt " + number(ItemId::Wooden_Sword), std::chrono::seconds(300));
    ASSERT_TRUE(hunted == std::to_string(*zombie) || fallen())
        << "ash hunted " << hunted.value_or("nothing") << "\n"
        << host->Game().Output().substr(hostFrom);
    ASSERT_TRUE(host->Game().WaitForOutput(died, std::chrono::seconds(30)))
        << host->Game().Output().substr(hostFrom);
    const std::string hostSaid = host->Game().Output().substr(hostFrom);
    // The host took the blows that felled it.
    const auto struckBy = [&](Player* player) {
        return hostSaid.find(creature + "struck by " + player->Id() + " for ") != std::string::npos;
    };
    EXPECT_TRUE(std::any_of(everyone.begin(), everyone.end(), struckBy))
        << "the host took the players' blows\n"
        << hostSaid;
    for (Player* player : everyone) {
        // Each game shows the host's creature, its blink at a blow and its fall.
        const auto shows = [&](const std::string& what) {
            return vm::test::WaitFor(
                [&] {
                    return player->Game().Output().find(sees + what, playerFrom[player->Name()]) !=
                           std::string::npos;
                },
                std::chrono::seconds(30), std::chrono::milliseconds(100));
        };
        for (const char* what : {"Zombie", "blink", "dead"})
            EXPECT_TRUE(shows(what)) << player->Name() << " sees the creature: " << what;
    }
    ledger.Check("the players fought off a creature of the night");
    for (Player* friendOf : {&birch, &cedar}) ASSERT_TRUE(friendOf->Do("guard"));

    // Then all three lie down at once; once all three lie in bed the night passes, for all.
    std::vector<int> lyingDown;
    for (std::size_t i = 0; i < everyone.size(); ++i)
        lyingDown.push_back(everyone[i]->Send("sleep " + CellText(bedsAt[i])));
    // A creature that came near a bed before the night was calmed is fought off first.
    for (std::size_t i = 0; i < everyone.size(); ++i)
        ASSERT_TRUE(everyone[i]->Result(lyingDown[i], std::chrono::seconds(300)));
    for (Player* player : everyone) {
        const auto morning = player->Do("awake", std::chrono::seconds(300));
        ASSERT_TRUE(morning) << player->Name();
        // Each answers in turn, and a slow game may answer well into the day it woke to.
        EXPECT_LT(std::stoll(*morning) % day, kNightfall) << player->Name() << " wakes in the day";
    }
    const auto hostMorning = host->Ask("clock");
    ASSERT_TRUE(hostMorning);
    EXPECT_GE(std::stoll(*hostMorning), std::stoll(*evening) - std::stoll(*evening) % day + day)
        << "the night has passed on the host";
    ledger.Check("everyone slept");

    for (Player* player : everyone) EXPECT_TRUE(player->Do("leave")) << player->Name();
    for (Player* player : everyone) EXPECT_EQ(player->Game().Wait(), 0) << player->Name();
    host->Game().Terminate();
    EXPECT_EQ(host->Game().Wait(), 0) << host->Game().Output();
}

TEST_F(LanTogetherPlayTest,
       APlayerWhoJoinsAtNightSeesTheOneAsleepInItsBedAndEveryoneSeesItWokenWhenTheBedIsDug) {
    Player &ash = *_ash, &birch = *_birch, &cedar = *_cedar;
    // Ash makes the world and cedar joins it; birch comes later.
    ASSERT_TRUE(ash.Do("create", std::chrono::seconds(300))) << host->Game().Output();
    ASSERT_TRUE(cedar.Do("join", std::chrono::seconds(300))) << host->Game().Output();
    // The night to come is a calm one: the case's setup lets go of what hunts players and keeps new
    // creatures from coming, as a slowed game's friends strike too seldom to keep a zombie from a sleeper.
    ASSERT_TRUE(host->Ask("peace"));
    const auto siteText = ash.Do("site");
    ASSERT_TRUE(siteText);
    Vector3i site;
    std::istringstream(*siteText) >> site.x >> site.y >> site.z;
    const std::string bedKind = std::to_string(static_cast<int>(ItemId::Bed));
    ASSERT_EQ(host->Ask("give " + ash.Id() + " " + bedKind + " 1"), "given");
    ASSERT_EQ(ash.HoldsSoon({{static_cast<int>(ItemId::Bed), 1}})[static_cast<int>(ItemId::Bed)], 1);
    // Looking west from two steps east of it: the bed's head lies west of its foot.
    const Vector3i bed{site.x - 3, site.y + 1, site.z};
    ASSERT_TRUE(ash.Do("goto " + std::to_string(site.x - 1) + " " + std::to_string(site.z)));
    ASSERT_TRUE(ash.Do("place " + CellText(bed) + " " + bedKind));

    // At night ash lies down; cedar stays up, so the night goes on and ash lies on.
    ASSERT_TRUE(host->Ask("night"));
    ASSERT_TRUE(ash.Do("sleep " + CellText(bed), std::chrono::seconds(300))) << host->Game().Output();
    // Birch's game meets ash before its own world stands, and shows ash in bed once it does.
    ASSERT_TRUE(birch.Do("join", std::chrono::seconds(300))) << host->Game().Output();
    // What the columns birch brought in kept comes out of them: it is let go too.
    ASSERT_TRUE(host->Ask("calm"));
    EXPECT_TRUE(birch.Do("abed " + ash.Id(), std::chrono::seconds(120))) << birch.Game().Output();
    EXPECT_TRUE(cedar.Do("abed " + ash.Id(), std::chrono::seconds(120))) << cedar.Game().Output();

    // Cedar digs the bed from under ash, by its head from the north: ash gets up on every screen.
    ASSERT_TRUE(cedar.Do("goto " + std::to_string(site.x - 4) + " " + std::to_string(site.z - 2)));
    EXPECT_EQ(cedar.Do("dig " + CellText(bed + Vector3i(-1, 0, 0))), bedKind) << host->Game().Output();
    EXPECT_TRUE(ash.Do("awake", std::chrono::seconds(300))) << ash.Game().Output();
    EXPECT_TRUE(birch.Do("up " + ash.Id(), std::chrono::seconds(120))) << birch.Game().Output();

    for (Player* player : everyone) EXPECT_TRUE(player->Do("leave")) << player->Name();
    for (Player* player : everyone) EXPECT_EQ(player->Game().Wait(), 0) << player->Name();
    host->Game().Terminate();
    EXPECT_EQ(host->Game().Wait(), 0) << host->Game().Output();
}
}  // namespace
}  // namespace play
