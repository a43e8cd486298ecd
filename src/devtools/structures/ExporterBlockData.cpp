/*
 * Turns the panel's text fields into builds in the running world and into exports of its cells.
 * Builds parse the fields, let a generator or the village layout write into WorldEditChunk
 * wrappers, and then commit those to the world. Exports read cells straight from the world and
 * write C#-style text through the atomic writer. Unreadable positions set both the in-process and
 * cancel flags, which stay set until Refresh.
 */
#include "devtools/structures/ExporterBlockData.h"

#include "core/events/EventManager.h"
#include "core/io/FileWrite.h"
#include "devtools/structures/WorldEditChunk.h"
#include "engine/base/Log.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace vm::devtools {

namespace {

// An id without a name is written as its number, so the export never has an empty name.
std::string NameOf(ItemId id) {
    const std::string_view name = ToString(id);
    return name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name);
}

std::string NameOf(Direction d) {
    const std::string_view name = ToString(d);
    return name.empty() ? std::to_string(static_cast<int>(d)) : std::string(name);
}

// Accepts the text only if all of it is one int: "12" and "+12" pass, while "1.5", "7a", a leading
// blank, a lone "+" and a number too large for int give nullopt.
std::optional<int> WholeNumber(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    const char* begin = text->data();
    const char* end = begin + text->size();
    // from_chars does not accept a leading plus, so it is stepped over.
    if (*begin == '+') ++begin;
    int value = 0;
    const auto r = std::from_chars(begin, end, value);
    // The end check rejects trailing characters, which from_chars itself would leave unread
    // without an error.
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return value;
}

}  // namespace

ExporterBlockData::ExporterBlockData(Services services, const std::filesystem::path& assets,
                                     std::filesystem::path outputFolder, bool overwrite)
    : _s(services),
      _output(std::move(outputFolder)),
      _overwrite(overwrite),
      _houseGenerator(std::make_unique<gen::HouseGenerator>(assets)) {
    _startPos = Vector3ToString({0, 0, 0});
    _offsetPos = {"0", "0", "0"};
}

ExporterBlockData::~ExporterBlockData() = default;

std::string ExporterBlockData::GetString(float value) {
    // This text is no whole number, so StringToVector3i refuses it if it comes back from a field.
    if (!std::isfinite(value)) return "wrong number!";
    return fmt::format("{}", value);
}

Vector3String ExporterBlockData::Vector3ToString(Vector3i p) {
    // Coordinates pass through float, which holds whole numbers exactly up to 16777216 in size.
    return {GetString(static_cast<float>(p.x)), GetString(static_cast<float>(p.y)),
            GetString(static_cast<float>(p.z))};
}

std::optional<Vector3i> ExporterBlockData::StringToVector3i(const Vector3String& texts) {
    const auto x = WholeNumber(texts.X), y = WholeNumber(texts.Y), z = WholeNumber(texts.Z);
    // One unreadable part rejects the whole position; there is no default for a single axis.
    if (!x || !y || !z) return std::nullopt;
    return Vector3i{*x, *y, *z};
}

void ExporterBlockData::SetIndexText(const std::string& text) {
    const auto value = WholeNumber(text);
    if (!value) {
        engine::LogError("\"{}\" is not a whole number", text);
        return;
    }
    _index = *value;
}

void ExporterBlockData::SetRef(EventManager& events) {
    // The callback captures this, so the subscription must not outlive the panel.
    _moved = events.PlayerMoved.Subscribe([this](PlayerBase&, Vector3i p) { OnPlayerWorldPosChange(p); });
}

void ExporterBlockData::OnPlayerWorldPosChange(Vector3i position) {
    // While linked, each move replaces a typed start; the link must be off for a typed one to
    // last.
    if (LinkToPlayerPos) _startPos = Vector3ToString(position);
}

void ExporterBlockData::Refresh() {
    _inProcess = false;
    _cancel = false;
}

void ExporterBlockData::TryBuildHouse() {
    TryBuild(*_houseGenerator, "BUILDING HOUSE RESULT IS: ", false);
}
void ExporterBlockData::TryBuildField() {
    TryBuild(_fieldGenerator, "BUILDING FIELD RESULT IS: ", false);
}
void ExporterBlockData::TryBuildWell() {
    TryBuild(_wellGenerator, "BUILDING WELL RESULT IS: ", true);
}
void ExporterBlockData::TryBuildGardenHouse() {
    TryBuild(_gardenHouseGenerator, "BUILDING GARDEN HOUSE RESULT IS: ", false);
}

// Builds one template in the chunk that holds the start position. The index selects the template,
// and the x of the offset field is read as the number of a Direction; its y and z are not used
// here but must still parse. The result goes to the log, at info level when `information` is set
// and as a warning otherwise.
void ExporterBlockData::TryBuild(const gen::BaseGenerator& generator, const char* text, bool information) {
    _inProcess = true;
    const auto start = StringToVector3i(_startPos), offset = StringToVector3i(_offsetPos);
    if (!start || !offset) {
        _cancel = true;
        return;
    }
    auto report = [&](gen::BuildResult result) {
        if (information)
            engine::LogInfo("{}{}", text, ToString(result));
        else
            engine::LogWarning("{}{}", text, ToString(result));
        _inProcess = false;
    };
    // The start's x and z serve only to find the chunk; of the start, the builder gets just the
    // height.
    Chunk* chunk = _s.world ? _s.world->GetChunk(start->x, start->z) : nullptr;
    const Direction side[1] = {static_cast<Direction>(offset->x)};
    const auto t = generator.GetData(_index, side);
    // When both the chunk and the data are missing, the chunk is the one reported.
    if (!chunk) return report(gen::BuildResult::GivenChunkIsNull);
    if (t->Empty()) return report(gen::BuildResult::GivenDataIsNull);
    // Cells outside this one chunk read as void, and writes to them are dropped.
    WorldEditChunk target(*_s.world, *chunk, _s.tiles);
    gen::BuilderTool own;
    // The village generator's builder is used when there is one; otherwise a local one serves for
    // this call.
    gen::BuilderTool& builder = _s.villages ? _s.villages->Builder() : own;
    const gen::BuildResult result = builder.ProccessBuilingBlocks(*t, target, start->y);
    // The commit does not depend on the result, so cells gathered before a builder stopped still
    // go into the world.
    target.Commit();
    report(result);
}

void ExporterBlockData::TryBuildVillage() {
    const auto start = StringToVector3i(_startPos);
    if (!start) {
        _inProcess = true;
        _cancel = true;
        return;
    }
    if (!_s.world || !_s.villages || !_s.noise) {
        engine::LogError("No world to build a village in");
        return;
    }
    // Holds the wrappers through the whole layout. They are allocated one by one because the
    // generator receives raw pointers, which must survive the vector's growth.
    std::vector<std::unique_ptr<WorldEditChunk>> touched;
    _s.villages->TestGenerateVillage(
        _index, *start,
        [&](Vector3i p) -> gen::PopulationChunk* {
            Chunk* chunk = _s.world->GetChunk(p.x, p.z);
            // A null answer tells the generator that no chunk is available at that position.
            if (!chunk) return nullptr;
            touched.push_back(std::make_unique<WorldEditChunk>(*_s.world, *chunk, _s.tiles));
            return touched.back().get();
        },
        *_s.noise);
    // Nothing enters the world until the layout has finished.
    for (auto& chunk : touched) chunk->Commit();
}

void ExporterBlockData::TryExportData() {
    _inProcess = true;
    const auto a = StringToVector3i(_startPos), b = StringToVector3i(_offsetPos);
    if (!a || !b) {
        _cancel = true;
        return;
    }
    // The box starts one cell below the start height, and the offset is its size. Start (10, 64,
    // 10) with offset (3, 2, 4) gives (10, 63, 10) to (13, 65, 14), so layers 63 and 64 are
    // exported.
    const Vector3i s{a->x, a->y - 1, a->z};
    ExportData(s, s + *b);
}

// Writes nested arrays in the order x, y, z, with each array's creation ahead of its elements.
// Indices count from the box's corner: in a box from (10, 63, 10), the cell (12, 64, 13) becomes
// Blocks[2][1][3].
std::string ExporterBlockData::ExportText(const World& world, Vector3i s, Vector3i e) {
    const int dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z;
    std::string text = "Data data;\ndata = new Data { DoorDirection = Direction.None };\n";
    text += fmt::format("data.Blocks = new BlockData[{}][][]; \n", dx);
    for (int x = s.x; x < e.x; ++x) {
        const int i = x - s.x;
        text += fmt::format("data.Blocks[{}] = new BlockData[{}][]; \n", i, dy);
        for (int y = s.y; y < e.y; ++y) {
            const int j = y - s.y;
            text += fmt::format("data.Blocks[{}][{}] = new BlockData[{}]; \n", i, j, dz);
            for (int z = s.z; z < e.z; ++z) {
                const int k = z - s.z;
                const BlockData cell = BlockHelper::GetBlockData(world, {x, y, z});
                // Air is written as the shared constant, without its other fields.
                if (cell.GetItemId() == ItemId::Air) {
                    text += fmt::format("data.Blocks[{}][{}][{}] = BlockDatas.AirBlock; \n", i, j, k);
                } else {
                    text += fmt::format(
                        "data.Blocks[{}][{}][{}] = new BlockData(ItemId.{}, {}, Direction.{}, {}, {}, "
                        "Direction.{}, "
                        "{}); \n",
                        i, j, k, NameOf(cell.GetItemId()), cell.DecorId(), NameOf(cell.FaceDirection()),
                        cell.GetHeight(), cell.GetWidth(), NameOf(cell.OverlayDirection()),
                        cell.AdditionalData());
                }
            }
            text += "\n";
        }
        text += "\n";
    }
    return text;
}

bool ExporterBlockData::ExportData(Vector3i s, Vector3i e) {
    if (!_s.world) {
        engine::LogError("No world to export from");
        _inProcess = false;
        return false;
    }
    const std::filesystem::path path = OutputPath();
    std::error_code ec;
    // A file from before this panel's first export is kept, but once the panel has written one,
    // later exports replace it even without overwrite. The check comes before the cells are read,
    // so a refusal costs no scan.
    if (!_overwrite && !_wroteExport && std::filesystem::exists(path, ec)) {
        engine::LogError("{} exists already; it is kept", path.string());
        _inProcess = false;
        return false;
    }
    if (auto r = WriteFileAtomically(path, ExportText(*_s.world, s, e) + "\n"); !r) {
        engine::LogError("{}", r.error);
        _inProcess = false;
        return false;
    }
    _wroteExport = true;
    engine::LogInfo("Exported {} to {}", s.ToString(), path.string());
    _inProcess = false;
    return true;
}

bool ExporterBlockData::SaveHouses() {
    if (!_s.villages) return false;
    return _s.villages->Houses().Save(_output, _overwrite);
}

bool ExporterBlockData::LoadHouses() {
    if (!_s.villages) return false;
    return _s.villages->Houses().Load(_output);
}

}  // namespace vm::devtools
