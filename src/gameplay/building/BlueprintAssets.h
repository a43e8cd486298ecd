#pragma once

#include "gameplay/building/Blueprint.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace vm {

/// One blueprint that ships with the game, as the blueprint list shows it: the blueprint itself (shop
/// id, display name and price), the bytes of its file and its picture among the built assets.
class BlueprintAsset {
  public:
    BlueprintAsset(class Blueprint blueprint, std::vector<std::uint8_t> data, std::string icon)
        : _blueprint(std::move(blueprint)), _data(std::move(data)), iconPath(std::move(icon)) {}

    const class Blueprint& Blueprint() const { return _blueprint; }
    class Blueprint& Blueprint() {
        return _blueprint;
    }
    void SetBlueprint(class Blueprint blueprint) { _blueprint = std::move(blueprint); }
    /// Once read: the file's bytes become the blueprint's cells. False (with the reason in `why`) when
    /// the bytes are no blueprint, or there are none.
    bool OnLoaded(std::string* why);
    /// A loaded asset is whole as it stands: nothing to repair.
    void Fix() {}

  private:
    class Blueprint _blueprint;
    std::vector<std::uint8_t> _data;

  public:
    /// The picture, relative to the assets folder: a 512 x 512 JPEG like a captured blueprint's.
    std::string iconPath;
};

/// Reads the built-in blueprints listed in "blueprints/blueprints.json", in ascending order of shop id.
/// An entry whose file is missing or unreadable, or that is not whole, is logged and skipped; the
/// others still list. Main thread (it reads files; the list is small).
std::vector<BlueprintAsset> LoadBlueprintAssets(const engine::Resources& resources);

}  // namespace vm
