#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Vector3i.h"
#include "core/threading/Priority.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace vm {
class Chunk;
class IPoolManager;
class ItemViewerPool;
class WorldObjects;
class XRaySettings;
}  // namespace vm

namespace vm::dev {

class DevPanel;

/// Orders world positions by x, then y, then z.
struct Vector3iLess {
    bool operator()(const Vector3i& a, const Vector3i& b) const {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    }
};
using CellMap = std::map<Vector3i, BlockData, Vector3iLess>;

/// Text lines with the sizes of the object pools, rewritten every 50th frame: "Chunk pool count 4".
class PoolDebuger final : public engine::Component {
  public:
    static constexpr int kRefreshFrames = 50;
    explicit PoolDebuger(DevPanel* panel) : _panel(panel) {}
    PoolDebuger(const PoolDebuger&) = delete;

    /// One frame: counts it and, on every 50th, reads the pools afresh. Until then the lines are empty.
    /// The slot views are pooled by the HUD, when the scene has one.
    void Count(const IPoolManager* pools, const ItemViewerPool* itemViewers = nullptr);
    /// The eight written lines, in their order.
    std::vector<std::string> Lines() const;
    /// The eight lines of `pools` now, in their order.
    static std::vector<std::string> Read(const IPoolManager* pools,
                                         const ItemViewerPool* itemViewers = nullptr);

  protected:
    void OnFrame() override;

  private:
    DevPanel* _panel;
    std::int32_t counter = 0;
    // The overlay's lines. The two creature lines are kept for the overlay's layout and never written.
    std::string _biome, _chunk, _itemViewer, _chunkletGo, _itemGo, _falingGo;
    std::string _neutralAi, _aggressiveAi;
    std::string _entity, _entityGo;
};

/// A shell for the worker queues: a heading and one button per queue, kept for the overlay's layout
/// and not wired. Its one working operation writes the waiting tasks of one worker queue to the log,
/// one line a task (what its action is); nothing in the game calls it.
class TaskDebuger final : public engine::Component {
  public:
    explicit TaskDebuger(DevPanel* panel) : _panel(panel) {}
    TaskDebuger(const TaskDebuger&) = delete;
    static void ShowHighTasks(Priority priority);

  private:
    [[maybe_unused]] DevPanel* _panel;
    [[maybe_unused]] std::string _highText, _mediumText, _lowText, _mainText;
    [[maybe_unused]] bool _high = false, _medium = false, _low = false;
};

/// Writes the light of one block cell to the log: "Light: Sky = 15, Block = 0" and the cell's previous
/// light. Nothing when no live column holds the cell.
class LightInfo final : public engine::Component {
  public:
    explicit LightInfo(DevPanel* panel) : _panel(panel) {}
    LightInfo(const LightInfo&) = delete;
    void Light();

    std::int32_t X = 0;
    std::int32_t Y = 64;
    std::int32_t Z = 0;

  protected:
    void OnFrame() override;

  private:
    DevPanel* _panel;
};

/// At start, one "Missing tool materials!" error for each empty entry of the scene's tool materials.
class CheckMissingScripts final : public engine::Component {
  public:
    /// The scene's world objects; none where the device draws nothing, and then there is nothing to check.
    explicit CheckMissingScripts(const WorldObjects* worldObjects) : _worldObjects(worldObjects) {}

    /// The number of empty entries of the world objects' tool materials, each logged.
    int CheckMissingToolMaterials() const;
    static int CheckMissingToolMaterials(std::span<const std::shared_ptr<engine::Material>> materials);

  protected:
    void OnStart() override { CheckMissingToolMaterials(); }

  private:
    const WorldObjects* _worldObjects;
};

/// Dumps what was built in an editor world (everything but its stone, dirt and grass floor and its
/// air) as a box of block ids, to the log and to "tree.txt" in its folder.
class TestSceneEditorSaver final : public engine::Component {
  public:
    TestSceneEditorSaver(DevPanel* panel, std::filesystem::path folder)
        : _panel(panel), _folder(std::move(folder)) {}
    TestSceneEditorSaver(const TestSceneEditorSaver&) = delete;

    /// Saves the world being played, if it is an editor world.
    void SaveWorld();
    /// The text of the cells; empty when there are none.
    static std::string Dump(const CellMap& blocks);
    /// True for the editor world's own floor and air, which are not saved.
    static bool CheckBlockData(int y, BlockData cell);
    /// The built cells of the columns.
    static CellMap Collect(std::span<Chunk* const> chunks);

  protected:
    void OnFrame() override;

  private:
    DevPanel* _panel;
    std::filesystem::path _folder;
    CellMap _blocks;
};

/// Prints the vertices of a mesh as code, each moved by the place of a transform: the "!" button.
class SimpleBlockVertices final : public engine::Component {
  public:
    SimpleBlockVertices(DevPanel* panel, std::shared_ptr<engine::Mesh> mesh)
        : _panel(panel), Mesh(std::move(mesh)) {}
    SimpleBlockVertices(const SimpleBlockVertices&) = delete;

    /// Logs each vertex and then the whole text; returns the text.
    std::string Print() const;

    std::vector<glm::vec3> vvv;

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    DevPanel* _panel;

  public:
    /// Whose world position moves every vertex; the component's own object when none is set.
    const engine::Transform* Tr = nullptr;
    std::shared_ptr<engine::Mesh> Mesh;
};

/// The x-ray filter's controls: switched on and off, a kind hidden or shown again (typed by name or
/// number), and the settings written as the stored file the game reads ("XRaySettings.json" in its
/// folder). Each change rebuilds the meshes of the loaded columns, so that it shows at once.
class XRayPanel final : public engine::Component {
  public:
    /// `folder`: where "Save x-ray settings" writes; a file there that this panel did not write is
    /// kept unless `overwrite`.
    XRayPanel(DevPanel* panel, XRaySettings& settings, std::filesystem::path folder, bool overwrite,
              std::string kind = "Stone");
    XRayPanel(const XRayPanel&) = delete;

    /// The block kind a text names: its name ("Stone") or its number; none for anything else.
    static std::optional<ItemId> ParseKind(std::string_view text);
    void SetEnabled(bool on);
    /// Hides (or shows again) the kind the text names; false, logged, when it names no block kind.
    bool Hide(std::string_view kind);
    bool Show(std::string_view kind);
    /// Writes the settings to the folder; false, logged, when they are not written.
    bool Save();
    /// "X-ray on, hides Stone, Dirt" or "X-ray off, hides nothing".
    std::string State() const;
    std::filesystem::path File() const;

  protected:
    void OnFrame() override;

  private:
    void Rebuild();

    DevPanel* _panel;
    XRaySettings* _settings;
    std::filesystem::path _folder;
    bool _overwrite;
    bool _written = false;  // this run wrote the file, so later saves replace it
    std::string _kind;
};

}  // namespace vm::dev
