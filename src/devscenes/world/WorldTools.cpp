/*
 * Reads and changes a playing world on behalf of the developer panel. The tools that act every
 * frame ask the panel for their own commands in OnFrame() and do the work in the same call, so no
 * request is queued between frames. World, pools and game data are fetched from the service
 * locator at each use, and a missing service makes the tool do nothing or count zero. The x-ray
 * controls share one settings object with the game: they change it first and then have the loaded
 * columns meshed again. Results go to the log, to the panel or to a file in the tool's folder.
 */
#include "devscenes/world/WorldTools.h"

#include "core/ItemId.h"
#include "core/io/FileWrite.h"
#include "core/pool/PoolManager.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "devscenes/DevPanel.h"
#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "meshing/XRaySettings.h"
#include "persistence/world/GameData.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/windows/ItemViewerPool.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightData.h"
#include "world/render/WorldObjects.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>

namespace vm::dev {

// --- Pools ------------------------------------------------------------------------------------------

std::vector<std::string> PoolDebuger::Read(const IPoolManager* pools, const ItemViewerPool* itemViewers) {
    auto line = [](const char* label, std::size_t count) {
        return fmt::format("{} pool count {}", label, count);
    };
    // Takes the manager's accessor as a member pointer, so that a missing manager and a missing
    // pool both end as a count of 0 instead of a null access.
    auto count = [pools](const PoolBase* (IPoolManager::*pool)() const) -> std::size_t {
        const PoolBase* found = pools ? (pools->*pool)() : nullptr;
        return found ? found->Count() : 0;
    };
    // The item viewers are the HUD's: their pool is counted where the manager keeps none.
    std::size_t viewers = count(&IPoolManager::ItemViewers);
    // The HUD's count is used only when the manager has no item viewer pool. A pool that exists
    // but is empty still wins and shows 0.
    if (itemViewers && !(pools && pools->ItemViewers())) viewers = itemViewers->FreeCount();
    return {line("Biome", count(&IPoolManager::Biomes)),
            line("Chunk", count(&IPoolManager::Chunks)),
            line("Item viewer", viewers),
            line("Chunklet go", count(&IPoolManager::ChunkletGOs)),
            line("Item go", count(&IPoolManager::ItemGOs)),
            line("Faling go", count(&IPoolManager::FallingGOs)),
            line("Entity", pools ? pools->Entity().size() : 0),
            line("Entity go", pools ? pools->EntityGo().size() : 0)};
}

void PoolDebuger::Count(const IPoolManager* pools, const ItemViewerPool* itemViewers) {
    // The counter goes up before the test, so calls 1 to 49 return here and call 50 is the first
    // to read the pools. This spares building eight strings on every frame.
    if (++counter % kRefreshFrames != 0) return;
    std::vector<std::string> lines = Read(pools, itemViewers);
    // The fields are filled by position: this order, the order in Read() and the order in Lines()
    // have to change together, or a count appears on another pool's row.
    _biome = std::move(lines[0]);
    _chunk = std::move(lines[1]);
    _itemViewer = std::move(lines[2]);
    _chunkletGo = std::move(lines[3]);
    _itemGo = std::move(lines[4]);
    _falingGo = std::move(lines[5]);
    _entity = std::move(lines[6]);
    _entityGo = std::move(lines[7]);
}

std::vector<std::string> PoolDebuger::Lines() const {
    return {_biome, _chunk, _itemViewer, _chunkletGo, _itemGo, _falingGo, _entity, _entityGo};
}

void PoolDebuger::OnFrame() {
    IServiceLocator* services = ServiceLocator::Instance();
    const PlayerHUD* hud = GetStage().FindByType<PlayerHUD>();
    // Counting comes before the panel test, so the lines are kept up to date even without a panel
    // to draw them.
    Count(services ? services->PoolManager() : nullptr, hud ? &hud->ItemViewers() : nullptr);
    if (!_panel) return;
    // Rows are 20 apart, so the eight lines stand at y = 130, 150 and so on to 270.
    int y = 130;
    for (const std::string& text : Lines()) {
        _panel->TextAt(text, 10, y);
        y += 20;
    }
}

// --- Tasks ------------------------------------------------------------------------------------------

void TaskDebuger::ShowHighTasks(Priority priority) {
    const auto tasks = ThreadProcessor::Instance().GetTasks(priority);
    if (!tasks) return;  // the main thread has no worker queue
    // The name is the type name of the stored callable as the C++ library spells it, which may be
    // mangled. An empty action is logged as "none" and still takes its line.
    for (const ActionItem& item : *tasks)
        engine::LogInfo("{}", item.Action ? item.Action.target_type().name() : "none");
}

// --- Light ------------------------------------------------------------------------------------------

void LightInfo::Light() {
    const BlockDataPosition at = BlockHelper::GetBlockDataPosition(Vector3i(X, Y, Z));
    if (!at.Chunk) return;
    const Vector3i p = at.InChunkPos;
    // Both reads take the position within the column, not the world position held in X, Y and Z.
    // The raw reading is logged as the present light, the other as the previous one.
    const LightData now = at.Chunk->GetRawLightData(p.x, p.y, p.z);
    const LightData before = at.Chunk->GetLightData(p.x, p.y, p.z);
    engine::LogInfo("Light: Sky = {}, Block = {}", now.SkyLight(), now.BlockLight());
    engine::LogInfo("PrevLight: Sky = {}, Block = {}", before.SkyLight(), before.BlockLight());
}

void LightInfo::OnFrame() {
    if (!_panel) return;
    // The fields are handled before the command, so Light() works with X, Y and Z as this frame's
    // fields leave them.
    _panel->IntField("X", X, 10, 300, 120);
    _panel->IntField("Y", Y, 10, 330, 120);
    _panel->IntField("Z", Z, 10, 360, 120);
    if (_panel->Command("Light")) Light();
}

// --- Tool materials ---------------------------------------------------------------------------------

int CheckMissingScripts::CheckMissingToolMaterials(
    std::span<const std::shared_ptr<engine::Material>> materials) {
    int missing = 0;
    for (const auto& material : materials) {
        if (material) continue;
        engine::LogError("Missing tool materials!");
        ++missing;
    }
    return missing;
}

// Without world objects the answer is 0, the same as for a complete set of materials, so 0 alone
// does not prove that anything was checked.
int CheckMissingScripts::CheckMissingToolMaterials() const {
    return _worldObjects ? CheckMissingToolMaterials(_worldObjects->ToolMaterials()) : 0;
}

// --- Scene saver ------------------------------------------------------------------------------------

bool TestSceneEditorSaver::CheckBlockData(int y, BlockData cell) {
    // Each floor layer accepts just its own plain block. Stone at y = 3 counts as built, and so
    // does Air there, which is a hole dug in the floor; a block with a decor id other than 0 is
    // built as well. Heights below 2 match no case and return false, which is why Collect() starts
    // at 2.
    switch (y) {
        case 2:
            return cell.GetItemId() == ItemId::Stone && cell.DecorId() == 0;
        case 3:
            return cell.GetItemId() == ItemId::Dirt && cell.DecorId() == 0;
        case 4:
            return cell.GetItemId() == ItemId::Grass_Block && cell.DecorId() == 0;
        default:
            return y >= 5 && cell.GetItemId() == ItemId::Air;
    }
}

// Gathers the cells that differ from the untouched world, keyed by world position. Dug floor cells
// are entered too, with Air as their block.
CellMap TestSceneEditorSaver::Collect(std::span<Chunk* const> chunks) {
    CellMap blocks;
    for (const Chunk* chunk : chunks) {
        // A column still being made holds none of the floor yet: its air is not something built.
        if (!chunk->IsBiomeInited()) continue;
        // The origin is two-dimensional: its y is the world z. With an origin of (32, -16), the
        // cell x = 5, z = 3 gets the key x = 37, z = -13.
        const Vector2i origin = chunk->Origin();
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (int y = 2; y <= 127; ++y) {
                    const BlockData cell = chunk->GetBlock(x, y, z);
                    if (!CheckBlockData(y, cell)) blocks[Vector3i(origin.x + x, y, origin.z + z)] = cell;
                }
    }
    return blocks;
}

// Works in two passes: the first finds the smallest box round the cells, the second lays them into
// a dense array that is then written out. A single Stone cell gives "[1, 1, 1]:
// {{{ItemId.Stone,},},}".
std::string TestSceneEditorSaver::Dump(const CellMap& blocks) {
    if (blocks.empty()) return {};
    // The bounds start inside out, so the first cell sets both of them. The empty map has to be
    // turned away above, since these start values would overflow in the size calculation.
    Vector3i low(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                 std::numeric_limits<int>::max());
    Vector3i high(std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::min());
    for (const auto& [at, cell] : blocks) {
        low = Vector3i(std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, at.z));
        high = Vector3i(std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, at.z));
    }
    // Both bounds are inclusive, hence the + 1: cells from x = 3 to x = 5 make a box 3 wide.
    const int sx = high.x - low.x + 1, sy = high.y - low.y + 1, sz = high.z - low.z + 1;
    // Positions in the box that the map does not hold keep Air, untouched floor cells among them.
    std::vector<ItemId> box(std::size_t(sx) * sy * sz, ItemId::Air);
    // x is the outermost index and z the innermost, as in the writing loops below. In a box of 2
    // by 3 by 4 the cell (1, 2, 3) has index (1 * 3 + 2) * 4 + 3 = 23, the last of 24.
    auto index = [&](int x, int y, int z) { return (std::size_t(x) * sy + y) * sz + z; };
    for (const auto& [at, cell] : blocks)
        box[index(at.x - low.x, at.y - low.y, at.z - low.z)] = cell.GetItemId();
    // The opening brace is added outside the format string, where a lone brace would be read as
    // the start of a placeholder.
    std::string text = fmt::format("[{}, {}, {}]: ", sx, sy, sz) + "{";
    for (int x = 0; x < sx; ++x) {
        text += "{";
        for (int y = 0; y < sy; ++y) {
            text += "{";
            for (int z = 0; z < sz; ++z) text += "ItemId." + std::string(ToString(box[index(x, y, z)])) + ",";
            text += "},";
        }
        text += "},";
    }
    text += "}";
    return text;
}

// Restricted to editor worlds because CheckBlockData() knows only their flat floor; the ground of
// another world would nearly all be taken for built blocks.
void TestSceneEditorSaver::SaveWorld() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services || !services->World() || services->GameData().WorldData.WorldType != WorldType::Editor)
        return;
    // Replaces the cells of the previous save, so removed blocks do not linger in the next dump.
    _blocks = Collect(services->World()->GetAllChunks());
    if (_blocks.empty()) {
        // Nothing was built: there is no box to write, and the last file stays.
        engine::LogWarning("scene saver: nothing is built in this world; tree.txt stays as it was");
        return;
    }
    const std::string text = Dump(_blocks);
    // Logged before the file is written, so the dump can still be taken from the log when the
    // write fails.
    engine::LogInfo("{}", text);
    const std::filesystem::path file = _folder / "tree.txt";
    if (const FileWriteResult written = WriteFileAtomically(file, text); !written && _panel)
        _panel->Fail("scene saver: " + written.error);
}

void TestSceneEditorSaver::OnFrame() {
    if (_panel && _panel->Command("SaveWorld")) SaveWorld();
}

// --- Vertices ---------------------------------------------------------------------------------------

void SimpleBlockVertices::OnCreate() {
    // The corners of a box one block across, four a face.
    const float x0 = 0.27f, x1 = -0.73f, y0 = -0.3125f, y1 = 0.6875f, z0 = 0.5f, z1 = -0.5f;
    // Corners are repeated so that each face has its own four, 24 in all. The faces follow in the
    // order z0, z1, top, bottom, x1, x0.
    vvv = {{x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x0, y1, z1}, {x1, y1, z1},
           {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z0}, {x1, y1, z0}, {x0, y1, z1}, {x1, y1, z1},
           {x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0},
           {x1, y1, z1}, {x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}};
}

std::string SimpleBlockVertices::Print() const {
    std::string text;
    // Only the position of the transform is applied, not its rotation or scale, and everything is
    // lowered by 0.3125. A vertex at y = 0.5 on an object at height 0 is printed at y = 0.1875.
    const glm::vec3 moved = (Tr ? *Tr : GetTransform()).Position() + glm::vec3(0, -0.3125f, 0);
    // Without a mesh the text stays empty, and an empty line is still logged.
    if (Mesh) {
        for (const glm::vec3& vertex : Mesh->Positions()) {
            const glm::vec3 p = vertex + moved;
            engine::LogInfo("{:.5f}, {:.5f}, {:.5f}", p.x, p.y, p.z);
            text += fmt::format("new Vector3({:.5f}f, {:.5f}f, {:.5f}f),", p.x, p.y, p.z);
        }
    }
    engine::LogInfo("{}", text);
    return text;
}

void SimpleBlockVertices::OnFrame() {
    if (_panel && _panel->Button("!", 10, 10, 100, 100)) Print();
}

// --- X-ray ------------------------------------------------------------------------------------------

XRayPanel::XRayPanel(DevPanel* panel, XRaySettings& settings, std::filesystem::path folder, bool overwrite,
                     std::string kind)
    : _panel(panel),
      _settings(&settings),
      _folder(std::move(folder)),
      _overwrite(overwrite),
      _kind(std::move(kind)) {}

// Strips spaces at both ends, then tries the text as a name and after that as a number. Names and
// numbers pass the same checks at the end, so a number cannot bring in a kind that its name could
// not.
std::optional<ItemId> XRayPanel::ParseKind(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    ItemId id{};
    if (!ParseName(text, id)) {
        int number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The number has to use up the whole text: "12" is accepted, while "12a" and "+12" are
        // refused.
        if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
        id = static_cast<ItemId>(number);
    }
    // Only block kinds are ever cells; Air is what the filter makes.
    if (!IsBlockId(id) || !IsKnownItemId(id) || id == ItemId::Air) return std::nullopt;
    return id;
}

// Asking for the state already in force returns early, which spares a rebuild of every loaded
// column.
void XRayPanel::SetEnabled(bool on) {
    if (_settings->Enabled() == on) return;
    // The setting is changed before Rebuild(), because the new meshes are to be made under the new
    // state.
    _settings->SetEnabled(on);
    engine::LogInfo("x-ray: {}", State());
    Rebuild();
}

bool XRayPanel::Hide(std::string_view kind) {
    const std::optional<ItemId> id = ParseKind(kind);
    if (!id) {
        engine::LogError("x-ray: \"{}\" is no block kind", kind);
        return false;
    }
    _settings->AddItem(*id);
    engine::LogInfo("x-ray: {}", State());
    // While the filter is off the list changes without touching a mesh; SetEnabled(true) rebuilds
    // later and brings the change in.
    if (_settings->Enabled()) Rebuild();
    return true;
}

// Mirrors Hide(). The result tells whether the text named a block kind, not whether that kind was
// hidden before.
bool XRayPanel::Show(std::string_view kind) {
    const std::optional<ItemId> id = ParseKind(kind);
    if (!id) {
        engine::LogError("x-ray: \"{}\" is no block kind", kind);
        return false;
    }
    _settings->RemoveItem(*id);
    engine::LogInfo("x-ray: {}", State());
    if (_settings->Enabled()) Rebuild();
    return true;
}

std::filesystem::path XRayPanel::File() const {
    return _folder / std::string(XRaySettings::kResourceName);
}

bool XRayPanel::Save() {
    const std::filesystem::path file = File();
    std::error_code error;
    // Files from elsewhere are protected until this panel has written once. The error code keeps
    // exists() from throwing; if the check itself fails it yields false, and the write is tried.
    if (!_written && !_overwrite && std::filesystem::exists(file, error)) {
        engine::LogError("x-ray: {} is kept (it was not written here; --set overwrite=1 replaces it)",
                         file.string());
        return false;
    }
    if (const FileWriteResult written = WriteFileAtomically(file, _settings->ToText()); !written) {
        engine::LogError("x-ray: the settings are not written: {}", written.error);
        return false;
    }
    // Set only after a successful write. Setting it earlier would let a second attempt replace a
    // foreign file after a failed first one.
    _written = true;
    engine::LogInfo("x-ray: settings written to {}", file.string());
    return true;
}

std::string XRayPanel::State() const {
    std::string kinds;
    // In spite of the accessor's name, these are the kinds reported as hidden.
    for (ItemId id : _settings->ItemsToShow()) {
        if (!kinds.empty()) kinds += ", ";
        const std::string_view name = ToString(id);
        // A kind without a name is shown by its number, so that it does not leave a gap in the
        // list.
        kinds += name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name);
    }
    return fmt::format("X-ray {}, hides {}", _settings->Enabled() ? "on" : "off",
                       kinds.empty() ? "nothing" : kinds);
}

void XRayPanel::Rebuild() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services || !services->World()) return;
    for (Chunk* chunk : services->World()->GetAllChunks()) {
        // Columns that are not live for meshing, or that have nothing rendered, are passed over.
        if (chunk->IsLiveForMeshing() && chunk->RenderedCount() > 0) chunk->RebuildDirtyChunklets(0xFF);
    }
}

void XRayPanel::OnFrame() {
    if (!_panel) return;
    _panel->TextField("X-ray kind", _kind, 120, 10, 120);
    if (_panel->Command("X-ray on")) SetEnabled(true);
    if (_panel->Command("X-ray off")) SetEnabled(false);
    if (_panel->Command("X-ray hides kind")) Hide(_kind);
    if (_panel->Command("X-ray shows kind")) Show(_kind);
    if (_panel->Command("Save x-ray settings")) Save();
    // Drawn after the commands, so the line already shows what this frame's commands changed.
    _panel->Text(State());
}

}  // namespace vm::dev
