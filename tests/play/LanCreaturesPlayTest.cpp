#include "play/LanGames.h"

#include "entities/core/LivingCreature.h"
#include "entities/spawning/EntityKinds.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkEntityManager.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

/// One creature in a "creatures:" line of the other game: whether the line has it, and its animation
/// and blink there.
struct LineState {
    bool shown = false;
    int animation = 0;
    bool blinking = false;
};

LineState StateIn(const std::string& line, std::int32_t id) {
    LineState state;
    const std::string key = " " + std::to_string(id) + ":";
    const std::size_t at = (line + " ").find(key);
    if (at == std::string::npos) return state;
    int kind = 0, animation = 0, blink = 0;
    std::sscanf(line.c_str() + at + key.size(), "%d:%d:%d", &kind, &animation, &blink);
    state.shown = true;
    state.animation = animation;
    state.blinking = blink != 0;
    return state;
}

/// Where the other game's latest whole "creatures:" line starts: what it shows now, and from there on.
std::size_t LatestLineAt(const std::string& output) {
    std::size_t at = output.size();
    for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        if (output.compare(start, 10, "creatures:") == 0) at = start;
    return at;
}

/// What the other game said of one body from `from` on (an offset in its output), line by line: the
/// stretch it kept showing it, and what came after. The host hands a released creature's object, id and
/// all, to the next creature it makes; a body shown again under the id after its own went, alive, is
/// that next creature, and ends the record.
struct Reported {
    bool shownFirst = false;  // the first line from `from` on has it
    bool deadFirst = false;   // and it lies dead there already
    bool blinked = false;     // while it stayed
    bool dead = false;        // it fell while it stayed
    bool goneAfter = false;   // no longer shown after it was
    bool back = false;        // the dead body shown again after it went
};

Reported ReportedOf(const std::string& output, std::int32_t id, std::size_t from = 0) {
    Reported reported;
    std::istringstream lines(output.substr(std::min(from, output.size())));
    bool first = true;
    bool staying = false;
    for (std::string line; std::getline(lines, line) && !lines.eof();) {
        if (line.rfind("creatures:", 0) != 0) continue;
        const LineState state = StateIn(line, id);
        const bool dead = state.animation == static_cast<int>(vm::AnimantionType::Dead);
        if (std::exchange(first, false)) {
            reported.shownFirst = staying = state.shown;
            reported.deadFirst = state.shown && dead;
        }
        if (staying && state.shown && reported.dead && !dead) {
            reported.goneAfter = true;  // its object carries the next one already
            break;
        }
        if (staying && state.shown) {
            reported.blinked = reported.blinked || state.blinking;
            reported.dead = reported.dead || dead;
            continue;
        }
        if (staying) {
            staying = false;
            reported.goneAfter = true;
            continue;
        }
        if (!state.shown) continue;
        if (!dead) break;  // the next creature under the id
        reported.back = true;
    }
    return reported;
}

/// The other game's lines of one creature from `from` on, a change a line: "kind:animation:blink", or
/// "-" where a line has none of it; for a failure's message.
std::string RecordOf(const std::string& output, std::int32_t id, std::size_t from) {
    std::istringstream lines(output.substr(std::min(from, output.size())));
    const std::string key = " " + std::to_string(id) + ":";
    std::string record, last;
    for (std::string line; std::getline(lines, line) && !lines.eof();) {
        if (line.rfind("creatures:", 0) != 0) continue;
        const std::size_t at = (line + " ").find(key);
        std::string state = "-";
        if (at != std::string::npos) {
            const std::size_t end = line.find(' ', at + 1);
            state = line.substr(at + key.size(),
                                end == std::string::npos ? std::string::npos : end - at - key.size());
        }
        if (state != last) record += " " + state;
        last = state;
    }
    return record;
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

        // An animal the other player's game shows too, the nearest to that player, this player goes up to,
        // and keeps beside as it flees.
        // This player's blows on the puppet go to the host, blow by blow, until the host's creature dies.
        // After each blow this game stalls for longer than a body lies dead on the host, as a slowed
        // game's frame does: the host's word of the death and the creature's release come in one frame,
        // and the puppet still falls and lies dead on this screen before it goes. What is checked is that
        // order of this game's own states, never what a frame showed by a time: a body shown when the
        // host's word of its fall came falls before it goes. Meanwhile the host runs on: an animal that
        // walks off the edge of the host's columns is let go alive there, and one felled where this game
        // shows no body (it fled out of this game's columns between two slowed frames) has no fall to
        // show; then another is taken. So is one the other game no longer showed when the blow that felled
        // it was dealt (it had left that game's columns): that screen has no fall of it to show.
        enum class Outcome { Open, Fell, LeftAlive, FelledUnseen, LetGoUnshown, UnseenThere };
        std::int32_t id = 0;
        std::set<std::int32_t> tried;
        int blows = 0;
        bool shot = false;
        bool stall = false;
        bool hadBody = false;  // this game showed a body of it in the frame before
        Outcome outcome = Outcome::Open;
        // Where the other game's record stood at each blow: what it showed then, and after.
        std::vector<std::size_t> thereAtBlows;
        // What the other game showed of the one that fell, from the first blow it showed alive.
        Reported there;
        std::size_t thereFrom = 0;
        // Whether this game has shown no body under the id in a frame since the fall, looked at after every
        // frame: a released object may carry the next creature a few frames later.
        auto goneHere = std::make_shared<bool>(false);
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
            return outcome == Outcome::LeftAlive || outcome == Outcome::FelledUnseen ||
                   outcome == Outcome::UnseenThere;
        };
        // Up to six creatures: a slowed game may miss a body's fall when the host hands its object to
        // the next creature within one of its frames, and then there is no fall to judge.
        for (int targets = 0; targets < 6 && (targets == 0 || another()); ++targets) {
            outcome = Outcome::Open;
            hadBody = false;
            vm::EntityNetworkBehaviour* target = nullptr;
            ASSERT_TRUE(WaitInRealTime(
                driver,
                [&] {
                    // An animal, which flees a blow and never fights back, and of those the nearest to the
                    // other player: one that keeps within that game's columns as it flees.
                    const std::string there = other.Game().Output();
                    const std::size_t now = LatestLineAt(there);
                    const vm::PlayerDummy* otherBody = OtherPlayer();
                    float best = 1e9f;
                    for (vm::EntityNetworkBehaviour* shown : ShownCreatures()) {
                        if (dynamic_cast<vm::LivingCreature*>(shown->Entity()) == nullptr ||
                            !vm::EntityKinds::IsAnimal(shown->EntityId()) ||
                            tried.contains(shown->NetworkId()))
                            continue;
                        const float d = otherBody == nullptr ? 0.0f
                                                             : glm::distance(shown->Entity()->TrPosition(),
                                                                             otherBody->Position());
                        if (d < best && ReportedOf(there, shown->NetworkId(), now).shownFirst)
                            best = d, target = shown;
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
            thereAtBlows.clear();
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
                        goneHere = std::make_shared<bool>(false);
                        driver.AfterEachFrame([gone = goneHere, id] {
                            bool shownNow = false;
                            for (vm::EntityNetworkBehaviour* c : ShownCreatures())
                                shownNow = shownNow || c->NetworkId() == id;
                            *gone = *gone || !shownNow;
                        });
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
                        // Before the blow leaves: the host's word of it reaches the other game later.
                        thereAtBlows.push_back(LatestLineAt(other.Game().Output()));
                        // The other player, who only watches, is not sent away for standing still.
                        other.Jump();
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
            if (outcome != Outcome::Fell) continue;
            // The other game's record from the blows on. A host's word of a blow leaves after the blow, and
            // its word of the fall after that of the blow that felled: a body that game showed alive at a
            // blow, and kept showing until it fell, had the word of that blow, or of a later one, while it
            // stood, and blinked. One that game stopped showing before its fall (out of its columns) has
            // neither to show; then another is taken.
            ASSERT_TRUE(WaitInRealTime(
                driver,
                [&] {
                    if (thereAtBlows.empty()) return true;  // it fell before any blow
                    const Reported last = ReportedOf(other.Game().Output(), id, thereAtBlows.back());
                    return !last.shownFirst || last.goneAfter;
                },
                std::chrono::seconds(60)))
                << "the other game still shows the creature a minute after its blows:"
                << RecordOf(other.Game().Output(), id, thereAtBlows.front());
            const std::string thereOutput = other.Game().Output();
            there = {};
            for (const std::size_t at : thereAtBlows) {
                const Reported seen = ReportedOf(thereOutput, id, at);
                if (seen.shownFirst && !seen.deadFirst && seen.dead) {
                    there = seen;
                    thereFrom = at;
                    break;
                }
            }
            if (!there.dead) {
                outcome = Outcome::UnseenThere;
                driver.AfterEachFrame({});
                std::cerr << "creature " << id << " fell where the other game showed no body:"
                          << RecordOf(thereOutput, id, thereAtBlows.empty() ? 0 : thereAtBlows.front())
                          << std::endl;
            }
        }
        ASSERT_NE(outcome, Outcome::Open) << host->Output();
        ASSERT_NE(outcome, Outcome::LetGoUnshown)
            << "the host let the creature go before this game showed it fall\n"
            << history;
        ASSERT_EQ(outcome, Outcome::Fell) << "six creatures in a row went without a fall to see\n" << history;
        EXPECT_TRUE(shot) << "the puppet blinked on the host's word";

        // Both games show it fall dead, then let it go: a frame of the other game that stalls past the
        // second a body lies dead shows it gone at once; it must not come back.
        EXPECT_TRUE(there.blinked) << "the other player's puppet blinked at the hit too:"
                                   << RecordOf(other.Game().Output(), id, thereFrom);
        StepInRealTime(driver, 30);
        EXPECT_FALSE(ReportedOf(other.Game().Output(), id, thereFrom).back)
            << "and does not come back:" << RecordOf(other.Game().Output(), id, thereFrom);
        const bool letGo = WaitWithinFrames(
            driver, [gone = goneHere] { return *gone; }, 300);
        driver.AfterEachFrame({});
        ASSERT_TRUE(letGo) << "this game let the creature go after its fall\n" << history;
        driver.Screenshot("lan-creatures-gone");
    }
    host.reset();
}

}  // namespace
}  // namespace play
