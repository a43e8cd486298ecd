/*
 * Takes a world map through separate steps: unpack and parse it into a tile grid, zone its tiles
 * through a lookup table, then paint pictures of the result. OnStart fills the table from the
 * biome picture, so it has to run before a map is zoned. Loading and painting hang on different
 * buttons, so a newly loaded map appears only after "Update textures". The pictures, their
 * textures, captions and shown flags share one index order, that of View.
 */
#include "devscenes/biomes/BiomeZonesEditor.h"

#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devtools/worldmap/TextureGenerator.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Stage.h"
#include "generation/layers/BaseLayerGen.h"
#include "generation/worldmap/Tile.h"
#include "generation/worldmap/WorldMapFile.h"
#include "persistence/GZipHelper.h"

#include <imgui.h>

#include <exception>

namespace vm::dev {

namespace {

/// The largest unpacked map read: a 256 x 256 map is a few megabytes.
constexpr std::size_t kMaxMapBytes = 64u << 20;
constexpr const char* kViewNames[4] = {"HeightTexture", "HeatTexture", "MoistureTexture", "BiomeTexture"};

/// The biome picture as the assets hold it; painted from the climate table when it is missing.
gen::RgbImage LoadBiomeMap(const std::filesystem::path& file) {
    if (std::optional<gen::RgbImage> picture = gen::ReadPicture(file)) return *std::move(picture);
    engine::LogWarning("biome zones: no biome picture at {}; painting it", file.string());
    return gen::PaintBiomeMap();
}

}  // namespace

// Defined here because unique_ptr needs the complete gen::TileGrid to delete it, and the class
// header itself only forward-declares that type.
BiomeZonesEditor::~BiomeZonesEditor() = default;

std::filesystem::path BiomeZonesEditor::GetDataPath(int id) const {
    return _projectFolder / "assets" / "maps" / ("sw_data_" + std::to_string(id) + ".gz");
}

void BiomeZonesEditor::OnStart() {
    _biomeMapLoader = std::make_unique<gen::BiomeMapLoader>(_biomeMapImage);
    // The biome of t and h goes to entry t * 101 + h, so t = 2, h = 5 lands at 207, the index
    // GetBiomeId computes too. TempCount serves as the row length, which relies on both counts
    // being equal.
    for (int t = 0; t < TempCount; ++t)
        for (int h = 0; h < HumCount; ++h)
            _biomeMap[std::size_t(t) * TempCount + h] =
                static_cast<std::uint8_t>(_biomeMapLoader->GetBiomeIdFromMap(t, h));
}

bool BiomeZonesEditor::GenerateMap() {
    if (SwDataId < 1 || SwDataId > 10) {
        engine::LogError("Incorrect sw_data id!");
        return false;
    }
    const std::filesystem::path file = GetDataPath(SwDataId);
    // Reading and unpacking report failure by throwing, Deserialize by returning false with a
    // reason; either way _tiles is untouched.
    try {
        std::string why;
        if (!Deserialize(Extract(GZipHelper::ReadFile(file, kMaxMapBytes)), &why)) {
            engine::LogError("biome zones: {} is not a readable map: {}", file.string(), why);
            return false;
        }
    } catch (const std::exception& error) {
        engine::LogError("biome zones: cannot read {}: {}", file.string(), error.what());
        return false;
    }
    UpdateBiomes();
    engine::LogInfo("biome zones: map {} loaded", SwDataId);
    return true;
}

std::vector<std::uint8_t> BiomeZonesEditor::LoadSynchronously(const std::filesystem::path& file) {
    return GZipHelper::ReadFile(file, kMaxMapBytes);
}

std::vector<std::uint8_t> BiomeZonesEditor::Extract(const std::vector<std::uint8_t>& packed) {
    return GZipHelper::Decompress(packed, kMaxMapBytes);
}

bool BiomeZonesEditor::Deserialize(const std::vector<std::uint8_t>& file, std::string* why) {
    auto tiles = _sphericalWorldSerializer.DeserializeForEditorTools(file, why);
    if (!tiles) return false;
    _tiles = std::move(tiles);
    return true;
}

void BiomeZonesEditor::UpdateBiomes() {
    if (!_tiles) return;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            gen::Tile& tile = _tiles->At(x, y);
            // Both values are scaled to 0 to 100, the index range of the table: 100 and 100 give
            // 10200, the last of its 10201 entries.
            const int temperature = gen::BaseLayerGen::ConvertNoiseToVal01(tile.HeatValue, 0, 100);
            const int humidity = gen::BaseLayerGen::ConvertNoiseToVal01(tile.MoistureValue, 0, 100);
            tile.BiomeType = GetBiomeId(temperature, humidity);
        }
}

void BiomeZonesEditor::UpdateTextures() {
    using namespace devtools::TextureGenerator;
    _pictures = {GetHeightMapTexture(256, 256, _tiles.get(), devtools::HeightColorTheme::Standard),
                 GetHeatMapTexture(256, 256, _tiles.get()), GetMoistureMapTexture(256, 256, _tiles.get()),
                 GetBiomeMapTexture(256, 256, _tiles.get(), kColdest, kColder, kCold)};
    // A headless run keeps the painted images, readable through Pictures(), but makes no textures.
    if (_panel && _panel->Headless()) return;
    const auto renderers = Renderers();
    for (std::size_t i = 0; i < _pictures.size(); ++i)
        *renderers[i] = _pictures[i] ? engine::Texture::Create(kViewNames[i], *_pictures[i]) : nullptr;
}

// Each case sets all four flags. They start out all on, and no case turns them all on again.
void BiomeZonesEditor::Show(View view) {
    switch (view) {
        case View::Height:
            _shown = {true, false, false, false};
            break;
        case View::Heat:
            _shown = {false, true, false, false};
            break;
        case View::Moisture:
            _shown = {false, false, true, true};  // the biome picture stays beside the moisture
            break;
        case View::Biomes:
            _shown = {false, false, false, true};
            break;
    }
}

void BiomeZonesEditor::OnFrame() {
    if (!_panel) return;
    // Buttons come before the headless return, so presses work without a window, and before the
    // drawing, because AddImage holds a raw texture pointer until the list is rendered: textures
    // are replaced first, then drawn.
    if (_panel->Button("Generate", 10, 10, 80, 30)) GenerateMap();
    if (_panel->Button("Update textures", 10, 50, 80, 30)) UpdateTextures();
    if (_panel->Button("Show height", 10, 90, 80, 30)) Show(View::Height);
    if (_panel->Button("Show temp", 10, 130, 80, 30)) Show(View::Heat);
    if (_panel->Button("Show hum", 10, 170, 80, 30)) Show(View::Moisture);
    if (_panel->Button("Show biomes", 10, 210, 80, 30)) Show(View::Biomes);
    _panel->IntField("map", SwDataId, 10, 250, 110);
    if (_panel->Headless()) return;
    // The four pictures side by side, two rows, each 320 pixels across.
    ImDrawList* draw = _panel->Background();
    const auto renderers = Renderers();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const std::shared_ptr<engine::Texture>& texture = *renderers[i];
        if (!_shown[i] || !texture) continue;
        // The place depends on the index, not on how many pictures show, so a hidden one leaves a
        // gap: i = 3 is column 1, row 1, at (520, 360). The row step of 350 leaves 30 pixels below
        // each picture for its caption.
        const ImVec2 at(180.0f + float(i % 2) * 340, 10.0f + float(i / 2) * 350);
        // The v coordinate runs from 1 at the top to 0 at the bottom, which flips the texture
        // vertically.
        draw->AddImage(static_cast<ImTextureID>(texture.get()), at, ImVec2(at.x + 320, at.y + 320),
                       ImVec2(0, 1), ImVec2(1, 0));
        draw->AddText(ImVec2(at.x, at.y + 324), IM_COL32(230, 230, 230, 255), kViewNames[i]);
    }
}

namespace {

// Nothing is loaded until "Generate" is pressed. The panel is passed by address and must outlive
// the component. An id that is not a whole number becomes 1, whereas 99 is passed on and refused
// by GenerateMap.
void Build(DevSceneContext& context) {
    const DevSceneOptions& options = context.options;
    const std::filesystem::path project = options.Value("project", std::filesystem::current_path().string());
    gen::RgbImage biomeMap = LoadBiomeMap(context.engine.GetResources().Root() / "BiomeMap.png");
    context.stage.CreateObject("BiomeZonesEditor")
        .AddComponent<BiomeZonesEditor>(&context.panel, project, std::move(biomeMap),
                                        options.IntValue("id", 1));
}

// Initialising this constant is what adds the scene to the table.
const bool kRegistered = RegisterDevScene({"biome-zones",
                                           "Zones a built-in world map (--set id=1..10, --set project=DIR) "
                                           "by the biome picture and shows its four pictures",
                                           DevSceneDisplay::Drawn, Build});

}  // namespace

}  // namespace vm::dev
