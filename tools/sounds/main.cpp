// Synthesises every sound of the game from assets/sounds/recipes.txt into WAV files and writes
// the manifest that names them by slot. Usage: vellmark-sounds <assets source folder> <output folder>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "sounds/Synth.h"

namespace {

// The slots the sound service plays, by kind. Every one must have a recipe.
const char* kSingles[] = {
    "buttonClick", "pickup",           "drop",        "doorOpen",     "doorClose", "chestOpen", "chestClose",
    "lvlUped",     "expGoten",         "poorWater",   "scoopWater",   "manPain",   "womanPain", "buildBlock",
    "bowShoot",    "explode",          "fuse",        "itemBroken",   "eat",       "lightning", "raining",
    "extinguish",  "openRewardWindow", "claimReward", "itemPurchased"};
// These slots receive every variant file, while kSingles takes just the first. A name added here
// needs a recipe with the same name.
const char* kLists[] = {"grassStep", "gravelStep", "ladderStep", "sandStep", "snowStep", "stoneStep",
                        "woodStep",  "grassDig",   "gravelDig",  "sandDig",  "snowDig",  "stoneDig",
                        "woodDig",   "leavesDig",  "glassDig",   "iceDig",   "woolDig",  "hit"};
// In the order of the creature call list.
const char* kCalls[] = {"call_zombie", "call_pig",   "call_chicken", "call_cow",
                        "call_rabbit", "call_sheep", "call_spider"};
// The recipe carries a prefix that the manifest key lacks: Zombie is looked up as hurt_Zombie.
const char* kHurt[] = {"Zombie",   "Skeleton", "Mummy", "BlackSkeleton", "Mantis",
                       "Creeper",  "Spider",   "Lion",  "PolarBear",     "GrizzlyBear",
                       "Scorpion", "Pig",      "Cow",   "Chicken",       "Sheep"};

}  // namespace

// Returns 2 for wrong arguments and 1 for any standard exception. Sound files are written before
// the slots are checked, so a missing recipe stops the run with WAVs in place but sounds.json not
// rewritten.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vellmark-sounds <assets source folder> <output folder>\n";
        return 2;
    }
    try {
        std::filesystem::path src = argv[1], out = std::filesystem::path(argv[2]) / "sounds";
        std::filesystem::create_directories(out);
        std::map<std::string, std::vector<std::string>> files;
        for (const sounds::Recipe& r : sounds::LoadRecipes((src / "sounds" / "recipes.txt").string())) {
            // Checked before rendering, since a second recipe with the same name could overwrite
            // the first one's files and would mix both in one list.
            if (files.count(r.name)) throw std::runtime_error("two recipes for " + r.name);
            // One variant of eat gives eat.wav; three give eat_0.wav to eat_2.wav. A count below 1
            // makes no entry, so need reports that slot as missing.
            for (int v = 0; v < r.variants; ++v) {
                std::string name =
                    r.variants == 1 ? r.name + ".wav" : r.name + "_" + std::to_string(v) + ".wav";
                sounds::WriteWav(sounds::Render(r, v), (out / name).string());
                files[r.name].push_back(name);
            }
        }
        // Uses find because operator[] would insert an empty list, on which front() is undefined.
        // The returned reference stays valid as files no longer changes.
        auto need = [&](const std::string& name) -> const std::vector<std::string>& {
            auto it = files.find(name);
            if (it == files.end()) throw std::runtime_error("no recipe for the sound " + name);
            return it->second;
        };
        nlohmann::ordered_json manifest;
        for (const char* s : kSingles) manifest["clips"][s] = need(s).front();
        for (const char* s : kLists) manifest["lists"][s] = need(s);
        // Calls are stored by position, not by key, so reordering kCalls changes which creature an
        // index means.
        for (const char* s : kCalls) manifest["lists"]["entities"].push_back(need(s).front());
        for (const char* s : kHurt) manifest["hurt"][s] = need(std::string("hurt_") + s).front();
        std::ofstream((out / "sounds.json").string()) << manifest.dump(1) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "vellmark-sounds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
