#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "core/ItemId.h"

namespace vm {

/// A developer filter that meshes the listed block kinds as air, so that what lies inside them
/// shows. Its settings are stored with the game's assets ("XRaySettings.json": the switch and the
/// list of kinds, in order) and read on first use; without them x-ray is off and the list empty.
/// The developer panel may change both while a world runs: the meshing threads read them without
/// a lock, so a mesh built during a change shows the old or the new filter, and the panel then
/// rebuilds the meshes.
class XRaySettings {
  public:
    /// The stored settings' file among the game's assets.
    static constexpr std::string_view kResourceName = "XRaySettings.json";

    /// The one settings object of the run, read from the game's assets on first use.
    static XRaySettings& Instance();

    XRaySettings() = default;
    XRaySettings(const XRaySettings&) = delete;
    XRaySettings& operator=(const XRaySettings&) = delete;

    /// Replaces the settings with the stored ones under `assetsRoot`. False, and the settings off with
    /// an empty list, when there are none or they cannot be read (logged).
    bool Load(const std::filesystem::path& assetsRoot);
    /// Whether the settings came from the stored file.
    bool Stored() const { return _stored.load(std::memory_order_relaxed); }
    /// The stored form: {"ItemsToShow": [ids...], "Enabled": bool}.
    std::string ToText() const;
    /// Reads the stored form; false (settings unchanged) when it is not one.
    bool FromText(std::string_view text);

    bool Enabled() const { return _enabled.load(std::memory_order_relaxed); }
    void SetEnabled(bool on) { _enabled.store(on, std::memory_order_relaxed); }
    /// The listed kinds in the order they were added.
    std::vector<ItemId> ItemsToShow() const;
    /// Lists the kind at the end unless it is listed already.
    void AddItem(ItemId id);
    /// Takes the kind off the list when it is listed; the others keep their order.
    void RemoveItem(ItemId id);

    /// False when x-ray is on and the cell's kind is listed, so that meshing leaves it out.
    bool IsXrayTarget(BlockData cell) const { return !Enabled() || !Hidden(cell.GetItemId()); }
    /// The cell as meshing sees it: air when x-ray hides its kind. Void is never hidden.
    BlockData CheckXRay(BlockData cell) const {
        if (!Enabled() || cell.GetItemId() == ItemId::Void) return cell;
        return Hidden(cell.GetItemId()) ? BlockDatas::AirBlock : cell;
    }

  private:
    bool Hidden(ItemId id) const {
        const int n = static_cast<int>(id);
        return n >= 0 && n <= kMaxBlockId && _hidden[n].load(std::memory_order_relaxed);
    }
    void Replace(std::vector<ItemId> items, bool enabled);

    mutable std::mutex _mutex;  // the list; the mesher reads only the table and the switch
    std::vector<ItemId> _items;
    std::array<std::atomic<bool>, kMaxBlockId + 1> _hidden{};
    std::atomic<bool> _enabled{false};
    std::atomic<bool> _stored{false};
};

}  // namespace vm
