#pragma once

#include "blocks/BlockData.h"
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
#include <vector>

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace vm {
class Chunk;
class PoolManager;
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

    /// One frame: counts it and, on every 50th, reads the pools afresh.
    void Count(const PoolManager* pools);
    const std::vector<std::string>& Lines() const { return _lines; }
    /// The eight lines of `pools` now, in their order.
    static std::vector<std::string> Read(const PoolManager* pools);

  protected:
    void OnFrame() override;

  private:
    DevPanel* _panel;
    std::int32_t counter = 0;
    std::vector<std::string> _lines;
};

/// Writes the waiting tasks of one worker queue to the log, one line a task (what its action is).
class TaskDebuger final : public engine::Component {
  public:
    explicit TaskDebuger(DevPanel* panel) : _panel(panel) {}
    TaskDebuger(const TaskDebuger&) = delete;
    static void ShowHighTasks(Priority priority);

  protected:
    void OnFrame() override;

  private:
    DevPanel* _panel;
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

/// At start, one "Missing tool materials!" error for each empty entry of the tool materials.
class CheckMissingScripts final : public engine::Component {
  public:
    static int CheckMissingToolMaterials(std::span<const std::shared_ptr<engine::Material>> materials);

  protected:
    void OnStart() override;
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
    std::shared_ptr<engine::Mesh> Mesh;
};

}  // namespace vm::dev
