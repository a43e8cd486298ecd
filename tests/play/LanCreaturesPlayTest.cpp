#include "play/LanGames.h"

#include "entities/core/LivingCreature.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkEntityManager.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "players/PlayerRemote.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace play {
namespace {

/// The nearest creature this game shows that is alive on the host, or null.
vm::EntityNetworkBehaviour* NearestLiving(const glm::vec3& from) {
    vm::EntityNetworkBehaviour* nearest = nullptr;
    float best = 1e9f;
    for (vm::EntityNetworkBehaviour* shown : ShownCreatures()) {
        if (dynamic_cast<vm::LivingCreature*>(shown->Entity()) == nullptr) continue;
        if (shown->AnimationType() == vm::AnimantionType::Dead) continue;
        const float d = glm::distance(shown->Entity()->TrPosition(), from);
        if (d < best) best = d, nearest = shown;
    }
    return nearest;
}

/// What the other game said of one creature, line by line: its animation and blink each time.
struct Reported {
    bool shown = false;
    bool blinked = false;
    bool dead = false;
    bool goneAfter = false;  // no longer shown after it was
};

Reported ReportedOf(const std::string& output, std::int32_t id) {
    Reported reported;
    std::istringstream lines(output);
    const std::string key = " " + std::to_string(id) + ":";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("creatures:", 0) != 0) continue;
        const std::size_t at = (line + " ").find(key);
        if (at == std::string::npos) {
            if (reported.shown) reported.goneAfter = true;
            continue;
        }
        int kind = 0, animation = 0, blink = 0;
        std::sscanf(line.c_str() + at + key.size(), "%d:%d:%d", &kind, &animation, &blink);
        reported.shown = true;
        reported.goneAfter = false;
        if (blink != 0) reported.blinked = true;
        if (animation == static_cast<int>(vm::AnimantionType::Dead)) reported.dead = true;
    }
    return reported;
}

TEST(LanCreaturesPlayTest, ACreatureTheHostRunsIsSeenByBothPlayersBlinksWhenHitAndDiesOnBothScreens) {
    KeptFolder hostData;
    KeptFolder otherData;
    const LanPorts ports;
    std::unique_ptr<ChildGame> host = StartLanHost(ports, hostData.Path());
    ASSERT_TRUE(host);

    PlayOnHost(ports);
    {
        PlayDriver driver;
        OpenHostWorlds(driver, true);
        // A survival world of a forest seed by day, where animals come soon after the players.
        CreateHostWorld(driver, false, true, "20240611");
        ASSERT_FALSE(HasFatalFailure()) << host->Output();
        vm::PlayerRemote& own = *OwnPlayer();

        // The host makes the creatures; this game only shows them.
        ASSERT_TRUE(WaitInRealTime(
            driver, [&] { return NearestLiving(own.Position()) != nullptr; }, std::chrono::seconds(90)))
            << host->Output();
        LanPlayer other(ports, otherData.Path(), "", true);
        ASSERT_TRUE(other.Said(driver, "stands", std::chrono::seconds(300))) << other.Game().Output();

        // One the other player's game shows too, this player goes up to.
        // This player's blows on the puppet go to the host, blow by blow, until the host's creature dies.
        // After each blow this game stalls for longer than a body lies dead on the host, as a slowed
        // game's frame does: the host's word of the death and the creature's release come in one frame,
        // and the puppet still falls and lies dead on this screen before it goes. An animal that walks off
        // the edge of the host's columns first is let go alive there; then another is taken.
        std::int32_t id = 0;
        std::set<std::int32_t> tried;
        int blows = 0;
        bool shot = false;
        bool stall = false;
        bool released = false;
        bool leftAlive = false;
        bool died = false;
        for (int targets = 0; targets < 3 && (targets == 0 || leftAlive); ++targets) {
            leftAlive = false;
            vm::EntityNetworkBehaviour* target = nullptr;
            ASSERT_TRUE(WaitInRealTime(
                driver,
                [&] {
                    for (vm::EntityNetworkBehaviour* shown : ShownCreatures()) {
                        if (dynamic_cast<vm::LivingCreature*>(shown->Entity()) == nullptr ||
                            tried.contains(shown->NetworkId()))
                            continue;
                        if (ReportedOf(other.Game().Output(), shown->NetworkId()).shown) target = shown;
                    }
                    return target != nullptr;
                },
                std::chrono::seconds(60)))
                << other.Game().Output();
            id = target->NetworkId();
            tried.insert(id);
            std::cerr << "target creature " << id << std::endl;
            const glm::vec3 at = target->Entity()->TrPosition();
            own.Teleport(at + glm::vec3(2.5f, 0.9f, 0));
            StepInRealTime(driver, 30);
            blows = 0;
            stall = false;
            released = false;
            died = WaitInRealTime(
                driver,
                [&] {
                    // One frame after the blow has sent it to the host.
                    if (std::exchange(stall, false)) std::this_thread::sleep_for(std::chrono::seconds(2));
                    vm::EntityNetworkBehaviour* shown = nullptr;
                    for (vm::EntityNetworkBehaviour* c :
                         vm::NetworkServiceLocator::I().NetworkEntityManager().Entities())
                        if (c->NetworkId() == id) shown = c;
                    if (shown != nullptr && shown->EntityId() == vm::EntityId::NotSet &&
                        shown->Entity() == nullptr) {
                        released = true;  // let go without a fall shown here
                        // The host's last word on it: fallen, or still alive as it left the host's columns.
                        leftAlive = shown->AnimationType() != vm::AnimantionType::Dead;
                        return true;
                    }
                    // A puppet let go for a moment is shown again under the same id.
                    if (shown == nullptr || shown->Entity() == nullptr || shown->Entity()->IsCached())
                        return false;
                    if (shown->AnimationType() == vm::AnimantionType::Dead) {
                        std::cerr << "creature " << id << " dead after " << blows / 20 << " blows"
                                  << std::endl;
                        EXPECT_EQ(shown->Entity()->AnimationType(), vm::AnimantionType::Dead)
                            << "the puppet lies dead";
                        return true;
                    }
                    auto* body = dynamic_cast<vm::LivingCreature*>(shown->Entity());
                    const glm::vec3 d = body->TrPosition() - own.Position();
                    own.SetLook(glm::degrees(std::atan2(d.x, d.z)), -20);
                    if (!shot && body->IsBlinking()) {
                        shot = true;
                        driver.Screenshot("lan-creatures-hit");
                        other.Shoot(driver, "lan-creatures-other");
                    }
                    // A blow each two thirds of a second, past the creature's pause between hits; the fist
                    // deals 1.
                    if (++blows % 20 == 0) {
                        body->ProduceImpact(1, glm::normalize(d), nullptr, vm::DamageType::Player, &own,
                                            nullptr);
                        stall = true;
                    }
                    return false;
                },
                // The blows come a frame count apart: a game slowed to a few frames a second by a loaded
                // machine needs minutes for the nine or ten it takes.
                std::chrono::seconds(240));
            if (leftAlive)
                std::cerr << "creature " << id << " left alive after " << blows / 20 << " blows" << std::endl;
        }
        ASSERT_TRUE(died) << host->Output();
        ASSERT_FALSE(released) << "the host let the creature go before this game showed it fall";
        EXPECT_TRUE(shot) << "the puppet blinked on the host's word";

        // Both games show it fall dead, then let it go.
        ASSERT_TRUE(WaitInRealTime(
            driver,
            [&] {
                // A frame of the other game that stalls past the second a body lies dead shows it
                // gone at once; it must not come back.
                return ReportedOf(other.Game().Output(), id).goneAfter;
            },
            std::chrono::seconds(30)))
            << other.Game().Output();
        StepInRealTime(driver, 30);
        EXPECT_TRUE(ReportedOf(other.Game().Output(), id).goneAfter) << "and does not come back";
        const Reported there = ReportedOf(other.Game().Output(), id);
        EXPECT_TRUE(there.blinked) << "the other player's puppet blinked at the hit too\n"
                                   << other.Game().Output();
        ASSERT_TRUE(WaitInRealTime(
            driver,
            [&] {
                for (vm::EntityNetworkBehaviour* c : ShownCreatures())
                    if (c->NetworkId() == id) return false;
                return true;
            },
            std::chrono::seconds(10)));
        driver.Screenshot("lan-creatures-gone");
    }
    host.reset();
}

}  // namespace
}  // namespace play
