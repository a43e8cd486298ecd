#pragma once

#include "gameplay/building/Blueprint.h"

#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace vm {

/// One blueprint that ships with the game, as the blueprint list shows it: the blueprint itself (shop
/// id, display name, price and cells) and its picture among the built assets.
struct BlueprintAsset {
    Blueprint blueprint;
    /// The picture, relative to the assets folder: a 512 x 512 JPEG like a captured blueprint's.
    std::string iconPath;
    /// A loaded asset is whole as it stands: nothing to repair.
    void Fix() {}
};

/// Reads the built-in blueprints listed in "blueprints/blueprints.json", in ascending order of shop id.
/// An entry whose file is missing or unreadable, or that is not whole, is logged and skipped; the
/// others still list. Main thread (it reads files; the list is small).
std::vector<BlueprintAsset> LoadBlueprintAssets(const engine::Resources& resources);

}  // namespace vm
