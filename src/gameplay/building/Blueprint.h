#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Connection;
class SettingsStore;
}  // namespace engine

namespace vm {

class Backpack;
class BlueprintCache;
class BuildManagerBase;
class CoinsController;
class DropManagerBase;
class IPlayer;
class PortalManager;
class TileEntityManager;
class World;
struct NetBuildResult;

/// A quarter turn count about the vertical axis, as a build or a capture is laid out.
enum class BlueprintRotation : std::uint8_t { Degree0 = 0, Degree90 = 1, Degree180 = 2, Degree270 = 3 };

/// A captured box of cells that can be saved as a ".bp" file, sent to another player and built again
/// elsewhere, turned a quarter at a time. Cells are kept in the file's order: y outermost, then x, then z.
/// The tile-entity block holds one record (a 32-bit little-endian length, then the packed record) for
/// each spawner, sign and item frame of the box, in cell order. Main thread.
class Blueprint {
  public:
    /// The largest ".bp" file read or received: far beyond any box a player can select.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    /// The folder of the built-in blueprints inside the assets: the ".bytes" files the blueprint cache
    /// looks up by id, their pictures, and the list that names and prices them.
    static constexpr const char* CacheDir = "blueprints";

    Blueprint() = default;

    /// The blueprint of a ".bp" file's bytes, or none (with the reason) when they are not one: the sizes
    /// must be positive and every stated length must fit the bytes present.
    static std::optional<Blueprint> FromBytes(std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);
    /// Loads the box and the tile-entity block from ".bp" bytes, keeping id, name, price and path;
    /// false (with the reason), changing nothing, when they are not a blueprint.
    bool SetData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    /// A user blueprint read from a file: id "User", named after the file.
    static std::optional<Blueprint> FromFile(const std::filesystem::path& path, std::string* error = nullptr);
    /// The ".bp" bytes: sizes, cells, and the tile-entity block when there is one.
    std::vector<std::uint8_t> Save() const;

    const std::string& Uid() const { return _uid; }
    void SetUid(std::string uid) { _uid = std::move(uid); }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    std::int32_t Price() const { return _price; }
    void SetPrice(std::int32_t price) { _price = price; }
    bool IsUser() const { return _path.has_value(); }
    /// How the players of a shared world name it: a user blueprint by its maker's user id and its name,
    /// a built-in one by its shop id, which names its file.
    std::string NetworkId(const std::string& userId) const { return IsUser() ? userId + "_" + _name : _uid; }
    const std::optional<std::filesystem::path>& Path() const { return _path; }
    Vector3i Size() const { return _size; }
    const std::vector<BlockData>& Items() const { return _items; }
    const std::optional<std::vector<std::uint8_t>>& AdditionalData() const { return _additionalData; }
    /// Replaces the box (tests and built-in sources).
    void SetCells(Vector3i size, std::vector<BlockData> items);
    /// Replaces the tile-entity block (built-in sources): the records of its spawners, signs and frames.
    void SetAdditionalData(std::optional<std::vector<std::uint8_t>> data) {
        _additionalData = std::move(data);
    }

    /// Sets both cells of a two-cell block (a bed's head and foot, a door's bottom and top) from the
    /// block and either of its cells.
    using CorrectPositionDelegate = void (*)(const BlockData& cell, Vector3i& first, Vector3i& second);
    /// The correction of a two-cell kind; none for a kind of one cell.
    static CorrectPositionDelegate TwoCellCorrection(ItemId id);
    /// A two-cell block taken at local position `q` whose other cell falls outside a box of `size`
    /// becomes air: half a door or bed is never taken.
    static void ZeroIfOutOfBounds(const Vector3i& size, const Vector3i& q, BlockData& cell,
                                  CorrectPositionDelegate correct);

    /// Where blueprint cell `local` lands for a build (or is read for a capture) at `p` turned by `r`.
    static Vector3i Place(const Vector3i& p, const Vector3i& local, BlueprintRotation r);
    /// The lowest corner and the size of the world box a build at `p` turned by `r` covers.
    struct WorldBox {
        Vector3i corner, size;
    };
    WorldBox Box(const Vector3i& p, BlueprintRotation r) const;
    /// Turns a cell's horizontal face and overlay, and the side bits of fences, panes and signs, by
    /// `quarters` quarter turns.
    static void RotateBlock(BlockData& cell, int quarters);

    /// Fills the blueprint from the world box that a build at `p` turned by `r` would cover; the
    /// spawners', signs' and item frames' records come from `tiles`. Id and name are kept.
    void Take(World& world, const TileEntityManager* tiles, const Vector3i& p, const Vector3i& size,
              BlueprintRotation r);
    /// Whether the world lets every column of the box of a build at `p` turned by `r` be changed: none
    /// of it lies on the protected ground round a shared world's spawn.
    bool MayLay(const World& world, const Vector3i& p, BlueprintRotation r) const;
    /// Writes every cell at once at `p` turned by `r`, leaving the feet and head cells of the given
    /// players and every cell the world protects alone, and registers and restores the tile entities.
    /// What stood in a cell goes as digging takes it: its tile entity is unregistered, and with `drops`
    /// its loot and what it held are dropped. A portal whose ring or inside the box covers goes out
    /// (through `portals`, when given). Returns the number of cells written.
    int BuildInstant(World& world, TileEntityManager* tiles, const Vector3i& p, BlueprintRotation r,
                     std::span<const Vector3i> playerCells = {}, PortalManager* portals = nullptr,
                     DropManagerBase* drops = nullptr) const;
    /// Lays the blueprint out as a build site of ghost cells, only the bottom layer shown, for the player
    /// to fill in one block at a time; what stood there and portals go as for an instant build. Returns
    /// the world box of the site.
    WorldBox BuildManual(World& world, TileEntityManager* tiles, const Vector3i& p, BlueprintRotation r,
                         std::span<const Vector3i> playerCells = {}, PortalManager* portals = nullptr,
                         DropManagerBase* drops = nullptr) const;
    /// Builds the blueprint into `world` at `p` turned by `r` with the services of the game being played:
    /// the ground under the box filled first, then at once, or as a site of ghost blocks with its guide,
    /// leaving the given players' feet cells alone. Without `serverSync`, a device that plays on a host
    /// builds nothing itself: the build is asked of the host through `HostBuildRequested` (the local
    /// networked player sends the blueprint and the request), and the host builds it for everyone.
    /// `serverSync` is a build the host asked for, or the host's own: it is built here.
    void Build(World& world, const Vector3i& p, bool instant, BlueprintRotation r,
               std::span<const Vector3i> playerCells, bool serverSync = false) const;
    /// A device that plays on a host asks it to build a blueprint at a place and turn, at once or as a
    /// site; the device's local player sends it.
    static inline engine::Event<const Blueprint&, const Vector3i&, bool, BlueprintRotation>
        HostBuildRequested;
    /// Builds the blueprint `id` as the one above, as the host asked or on the host, when the cache has
    /// it or a built-in one is so named; false, building nothing, otherwise.
    static bool Build(BlueprintCache& cache, const std::string& id, World& world, const Vector3i& p,
                      bool instant, BlueprintRotation r, std::span<const Vector3i> playerCells);

    /// Why placing one ghost block was refused.
    enum class GhostRefusal { None, Hidden, PlayerThere, NoChunk, NotEnoughResources };
    /// Turns the shown ghost at `w` into its real block. In survival (`backpack` given) one matching item
    /// is paid from the backpack first. The ghosts beside a placed block are shown.
    static GhostRefusal BuildBlock(World& world, TileEntityManager* tiles, Backpack* backpack,
                                   const Vector3i& w, std::span<const Vector3i> playerCells = {});
    /// `player` builds the shown ghost `cell` at `w` by `rules`: in survival paid with one matching item
    /// of the player's backpack, free in creative. A ghost in the player's own feet or head cell is
    /// refused with "CanNotMurePlayer", one that cannot be paid for with "BlueprintNotEnoughResources"
    /// and the item, each told to that player alone; a hidden ghost, or one whose column is gone, is
    /// refused untold. A built ghost clears the player's hotbar selection and counts on the builders'
    /// board. The answer names the cell and what it holds now.
    static NetBuildResult BuildBlock(BuildManagerBase& rules, const IPlayer& player, const Vector3i& w,
                                     const BlockData& cell);
    /// Announces a placed cell and shows the ghosts on its six sides.
    static void ShowAdjucentBlocks(World& world, const Vector3i& w);
    /// Takes one item of the kind and variant from the backpack; false, taking nothing, without one.
    static bool TryTakeOneItem(Backpack& backpack, ItemId id, std::uint8_t variant);
    /// Makes both cells of a two-cell ghost (a bed, a door) real at once and shows the ghosts around them.
    static void BuildTileEntity(World& world, const Vector3i& w, const BlockData& cell,
                                CorrectPositionDelegate correct);

    /// The cells that are not air: water, plants and everything else count.
    int GetSolidBlocksCount() const;
    /// The coins an instant build of `placed` costs: the base price in a creative world, the base price
    /// and one coin a solid cell in survival.
    static int CalculateInstantPlacePrice(const Blueprint& placed, bool creative);
    static constexpr int _instantPlacePrice = 50;
    /// A priced shop blueprint not bought yet on this device.
    bool NeedToBuy(const engine::SettingsStore& settings) const;
    /// Remembers that the shop blueprint was bought.
    void MarkPurchased(engine::SettingsStore& settings) const;
    /// The coin service's answer to a shop purchase, naming the blueprint it bought. When it names this
    /// one, the purchase is counted and remembered (in `settings`, when given); an answer for another
    /// blueprint is logged and changes nothing. True when the answer was for this blueprint.
    bool UpdateStateOnBlueprintBought(const std::string& id, engine::SettingsStore* settings) const;
    /// Buys the shop blueprint for its price. When the coins cover it the coin service is asked, and
    /// its answer goes to `UpdateStateOnBlueprintBought` through `waiting`, which lets go of any
    /// purchase waited on before and of itself at the answer; `bought` runs after an answer for this
    /// blueprint. Otherwise the coin store opens. The handler keeps its own copy of the blueprint.
    void Purchase(CoinsController& coins, engine::SettingsStore* settings, engine::Connection& waiting,
                  std::function<void()> bought) const;

    /// Where the marks of bought and built blueprints are kept while a world is played; none otherwise.
    static void SetSettingsStore(engine::SettingsStore* settings);
    /// Forgets `settings` when they are the ones kept, as their player goes; others stay.
    static void ForgetSettingsStore(const engine::SettingsStore* settings);
    /// Remembers, once, that a blueprint has been built ("Blueprint._OneBuilded").
    static void BlueprintBuilded();

    /// The folder of the user's blueprints: "_Blueprints" under the save root.
    static std::filesystem::path BlueprintsDir();
    /// Whether `folder` holds a blueprint file of that name (name + ".bp").
    static bool Exists(const std::filesystem::path& folder, const std::string& name);
    /// Deletes the user file the blueprint was read from (its picture stays); false when there is none
    /// or it could not be deleted.
    bool DeleteFile() const;
    /// Writes the blueprint as `folder`/name.bp, making the folder; the file, or none when it failed.
    std::optional<std::filesystem::path> SaveToFolder(const std::filesystem::path& folder) const;

    /// Turns every ghost cell of a world box into air; built cells stay.
    static void EraceBlueprintBlocks(World& world, const Vector3i& p, const Vector3i& size);
    /// Makes a ghost cell an ordinary cell.
    static void ClearBlueprintFlags(World& world, const Vector3i& q);
    /// Fills the holes of the ground row under the footprint of a build at `p` turned by `r` (air, water,
    /// plants, snow, fire) with the ground of the biome there, leaving the players' cells alone.
    void FillBasement(World& world, const Vector3i& p, BlueprintRotation r,
                      std::span<const Vector3i> playerCells = {}) const;

  private:
    int Lay(World& world, TileEntityManager* tiles, const Vector3i& p, BlueprintRotation r,
            std::span<const Vector3i> playerCells, bool ghosts, PortalManager* portals,
            DropManagerBase* drops) const;

    std::string _uid;
    std::int32_t _price = 0;
    Vector3i _size;
    std::vector<BlockData> _items;
    std::optional<std::vector<std::uint8_t>> _additionalData;
    std::optional<std::filesystem::path> _path;
    std::string _name;
};

/// Blueprints by id: those received from other players and the built-in ones, loaded on first use from
/// the files of the built-in folder whose names contain the id. Main thread.
class BlueprintCache {
  public:
    explicit BlueprintCache(std::filesystem::path builtInFolder = {})
        : _builtInFolder(std::move(builtInFolder)) {}

    /// Keeps the blueprint of a peer's bytes under a new id; an id already kept, or bytes that are not a
    /// blueprint, change nothing. True when it was added.
    bool Add(const std::string& id, std::span<const std::uint8_t> bytes);
    bool Contains(const std::string& id);
    /// The kept blueprint, else the first built-in file whose name contains the id, loaded and kept.
    const Blueprint* TryGetValue(const std::string& id);
    bool IsSent(const std::string& name) const { return _sendedBlueprints.contains(name); }
    void AddSended(const std::string& name) { _sendedBlueprints.insert(name); }
    /// A host remembers the builds it made, by a key of id, place and turn; a request for the blueprint
    /// of any other build is not answered.
    void AddBuilt(const std::string& key) { _built.insert(key); }
    bool WasBuilt(const std::string& key) const { return _built.contains(key); }
    /// A new world starts with nothing received and nothing sent.
    void Clear();

  private:
    const std::vector<std::filesystem::path>& BuiltIn();

    std::filesystem::path _builtInFolder;
    std::map<std::string, Blueprint> _cache;
    std::set<std::string> _sendedBlueprints;
    std::set<std::string> _built;
    std::optional<std::vector<std::filesystem::path>> _builtin;
};

/// The user blueprints of a folder, each ".bp" file read on its own: a cut, oversized or lying file is
/// logged and skipped, and the others still list. In file-name order.
std::vector<Blueprint> LoadUserBlueprints(const std::filesystem::path& folder);

}  // namespace vm
