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
    KeptFolder otherData;
    LanHost lan;
    std::unique_ptr<ChildGame>& host = lan.game;
    ASSERT_TRUE(host);
    const LanPorts& ports = lan.ports;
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

        // One the other player's game shows too, this player goes up to, and keeps beside as it flees.
        // This player's blows on the puppet go to the host, blow by blow, until the host's creature dies.
        // After each blow this game stalls for longer than a body lies dead on the host, as a slowed
        // game's frame does: the host's word of the death and the creature's release come in one frame,
        // and the puppet still falls and lies dead on this screen before it goes. What is checked is that
        // order of this game's own states, never what a frame showed by a time: a body shown when the
        // host's word of its fall came falls before it goes. Meanwhile the host runs on: an animal that
        // walks off the edge of the host's columns is let go alive there, and one felled where this game
        // shows no body (it fled out of this game's columns between two slowed frames) has no fall to
        // show; then another is taken.
        enum class Outcome { Open, Fell, LeftAlive, FelledUnseen, LetGoUnshown };
        std::int32_t id = 0;
        std::set<std::int32_t> tried;
        int blows = 0;
        bool shot = false;
        bool stall = false;
        bool hadBody = false;  // this game showed a body of it in the frame before
        Outcome outcome = Outcome::Open;
        // What this game showed of the target, each change with the frame it came in: the order of the
        // states a failure is read from.
        std::string history;
        std::string lastState;
        int frame = 0;
        const auto note = [&](const vm::EntityNetworkBehaviour* shown) {
            std::ostringstream state;
            if (shown == nullptr) {
                state << "no object";
            } else {
                state << "kind " << static_cast<int>(shown->EntityId()) << ", host's animation "
                      << static_cast<int>(shown->AnimationType()) << ", at " << shown->Position().x << " "
                      << shown->Position().y << " " << shown->Position().z;
                if (shown->Entity() == nullptr)
                    state << ", no body";
                else
                    state << ", body " << (shown->Entity()->IsCached() ? "cached " : "") << "showing "
                          << static_cast<int>(shown->Entity()->AnimationType());
            }
            if (state.str() != lastState)
                history += "frame " + std::to_string(frame) + ": " + state.str() + "\n";
            lastState = state.str();
        };
        const auto another = [&] {
            return outcome == Outcome::LeftAlive || outcome == Outcome::FelledUnseen;
        };
        for (int targets = 0; targets < 3 && (targets == 0 || another()); ++targets) {
            outcome = Outcome::Open;
            hadBody = false;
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
            history.clear();
            lastState.clear();
            WaitInRealTime(
                driver,
                [&] {
                    // One frame after the blow has sent it to the host.
                    if (std::exchange(stall, false)) std::this_thread::sleep_for(std::chrono::seconds(2));
                    vm::EntityNetworkBehaviour* shown = nullptr;
                    for (vm::EntityNetworkBehaviour* c :
                         vm::NetworkServiceLocator::I().NetworkEntityManager().Entities())
                        if (c->NetworkId() == id) shown = c;
                    ++frame;
                    note(shown);
                    const bool body =
                        shown != nullptr && shown->Entity() != nullptr && !shown->Entity()->IsCached();
                    const bool hadOne = std::exchange(hadBody, body);
                    const bool felled =
                        shown != nullptr && shown->AnimationType() == vm::AnimantionType::Dead;
                    if (shown != nullptr && shown->EntityId() == vm::EntityId::NotSet && !body) {
                        // The host's last word on it: still alive as it left the host's columns, or felled;
                        // a body shown the frame before, gone with no fall, is the fault this case is for.
                        outcome = !felled  ? Outcome::LeftAlive
                                  : hadOne ? Outcome::LetGoUnshown
                                           : Outcome::FelledUnseen;
                        return true;
                    }
                    if (felled && !body) {
                        outcome = hadOne ? Outcome::LetGoUnshown : Outcome::FelledUnseen;
                        return true;
                    }
                    // A puppet let go for a moment is shown again under the same id.
                    if (!body) return false;
                    if (felled) {
                        outcome = Outcome::Fell;
                        std::cerr << "creature " << id << " dead after " << blows / 20 << " blows"
                                  << std::endl;
                        EXPECT_EQ(shown->Entity()->AnimationType(), vm::AnimantionType::Dead)
                            << "the puppet lies dead";
                        return true;
                    }
                    auto* creature = dynamic_cast<vm::LivingCreature*>(shown->Entity());
                    // The player keeps up with a creature that flees its blows.
                    if (glm::distance(creature->TrPosition(), own.Position()) > 3.5f)
                        own.Teleport(creature->TrPosition() + glm::vec3(2.5f, 0.9f, 0));
                    const glm::vec3 d = creature->TrPosition() - own.Position();
                    own.SetLook(glm::degrees(std::atan2(d.x, d.z)), -20);
                    if (!shot && creature->IsBlinking()) {
                        shot = true;
                        driver.Screenshot("lan-creatures-hit");
                        other.Shoot(driver, "lan-creatures-other");
                    }
                    // A blow each two thirds of a second, past the creature's pause between hits; the fist
                    // deals 1.
                    if (++blows % 20 == 0) {
                        creature->ProduceImpact(1, glm::normalize(d), nullptr, vm::DamageType::Player, &own,
                                                nullptr);
                        stall = true;
                    }
                    return false;
                },
                // The blows come a frame count apart: a game slowed to a few frames a second by a loaded
                // machine needs minutes for the nine or ten it takes.
                std::chrono::seconds(240));
            if (outcome == Outcome::LeftAlive)
                std::cerr << "creature " << id << " left alive after " << blows / 20 << " blows" << std::endl;
            if (outcome == Outcome::FelledUnseen)
                std::cerr << "creature " << id << " felled where this game showed no body\n" << history;
        }
        ASSERT_NE(outcome, Outcome::Open) << host->Output();
        ASSERT_NE(outcome, Outcome::LetGoUnshown)
            << "the host let the creature go before this game showed it fall\n"
            << history;
        ASSERT_EQ(outcome, Outcome::Fell) << "three creatures in a row went without a fall to see\n"
                                          << history;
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
        ASSERT_TRUE(WaitWithinFrames(
            driver,
            [&] {
                for (vm::EntityNetworkBehaviour* c : ShownCreatures())
                    if (c->NetworkId() == id) return false;
                return true;
            },
            300));
        driver.Screenshot("lan-creatures-gone");
    }
    host.reset();
}

}  // namespace
}  // namespace play
