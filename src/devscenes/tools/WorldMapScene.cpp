// The world map of a fixed seed drawn as height, heat, moisture and biome pictures.
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devtools/worldmap/Generator.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <imgui.h>

#include <array>
#include <memory>

namespace vm::dev {

namespace {

using devtools::Generator;

/// The six buttons and the four display surfaces, side by side to the right of the buttons.
class MapPanel final : public engine::Component {
  public:
    MapPanel(DevPanel& panel, Generator& generator) : _panel(&panel), _generator(&generator) {}

  protected:
    void OnFrame() override {
        DevPanel& p = *_panel;
        Generator& g = *_generator;
        // The buttons act before Draw at the end of the frame, so a press that changes which
        // displays are shown takes effect in the same frame.
        if (p.Button("Recalculate", 120, 10, 150, 40)) g.Recalculate();
        // The && keeps the order: textures are generated only on a press, and Upload runs only if
        // GenerateTextures returned true.
        if (p.Button("Generate Textures", 120, 60, 150, 40) && g.GenerateTextures()) Upload();
        if (p.Button("Height", 10, 10, 100, 40)) g.ShowHeight();
        if (p.Button("Temper.", 10, 60, 100, 40)) g.ShowTemperature();
        if (p.Button("Humidity", 10, 110, 100, 40)) g.ShowHumidity();
        if (p.Button("Biomes", 10, 160, 100, 40)) g.ShowBiomes();
        p.TextAt(g.MapReady() ? "Map of seed 1882716624 built" : "Building the map...", 120, 110);
        // A command-line run waits for the map before it presses anything.
        if (!g.MapReady() && !_held) p.AddBusy(), _held = true;
        // _held pairs each AddBusy with one RemoveBusy however many frames the build takes. A map
        // that is ready on the first frame takes no hold at all, and one that stops being ready
        // later takes a new one.
        if (g.MapReady() && _held) p.RemoveBusy(), _held = false;
        Draw();
    }

  private:
    // Works on a copy of each picture, because the image is moved into the texture while the
    // generator keeps its own. An empty picture is skipped, which leaves the texture from an
    // earlier upload in place.
    void Upload() {
        for (int i = 0; i < Generator::kDisplays; ++i) {
            engine::Image image = _generator->Textures()[static_cast<size_t>(i)];
            if (image.Empty()) continue;
            _textures[static_cast<size_t>(i)] =
                engine::Texture::Create(Generator::kDisplayNames[i], std::move(image));
        }
    }
    void Draw() {
        ImDrawList* list = _panel->Background();
        if (!list) return;
        int slot = 0;
        // slot counts only the displays really drawn, so hidden ones leave no hole: with the first
        // hidden, the second takes the top left place.
        for (int i = 0; i < Generator::kDisplays; ++i) {
            const auto& texture = _textures[static_cast<size_t>(i)];
            if (!texture || !_generator->Shown()[static_cast<size_t>(i)]) continue;
            // Two columns, 256 pixels a picture plus 10 between them; the row step of 290 leaves
            // room for the caption. Slot 3 lands at x = 290 + 266 = 556, y = 10 + 290 = 300.
            const float x = 290.0f + static_cast<float>(slot % 2) * 266.0f;
            const float y = 10.0f + static_cast<float>(slot / 2) * 290.0f;
            // Row 0 of a picture is its bottom: drawn with v running upwards.
            list->AddImage(static_cast<ImTextureID>(texture.get()), ImVec2(x, y), ImVec2(x + 256, y + 256),
                           ImVec2(0, 1), ImVec2(1, 0));
            list->AddText(ImVec2(x, y + 260), IM_COL32(255, 255, 255, 255), Generator::kDisplayNames[i]);
            ++slot;
        }
    }
    DevPanel* _panel;
    Generator* _generator;
    // Owns the textures, of which the draw list receives only raw pointers, so they must stay
    // alive until the frame is rendered. Upload replaces them before Draw queues any for that
    // frame.
    std::array<std::shared_ptr<engine::Texture>, Generator::kDisplays> _textures;
    bool _held = false;
};

void Build(DevSceneContext& context) {
    engine::SceneObject& object = context.stage.CreateObject("Generator");
    // Filled in completely before the generator is added, as the settings are handed over at its
    // construction. Heat, moisture and rivers are on unless their option is set to 0.
    devtools::MapGenSettings settings;
    settings.GenerateHeatMap = context.options.IntValue("heat", 1) != 0;
    settings.GenerateMoistureMap = context.options.IntValue("moisture", 1) != 0;
    settings.GenerateRivers = context.options.IntValue("rivers", 1) != 0;
    settings.HeightMapColorTheme =
        static_cast<devtools::HeightColorTheme>(context.options.IntValue("theme", 0));
    auto& generator = object.AddComponent<Generator>(settings);
    object.AddComponent<MapPanel>(context.panel, generator);
}

const bool kRegistered = RegisterDevScene(
    {"world-map",
     "Builds the world map of a fixed seed and shows its height, heat, moisture and biome pictures "
     "(Generate Textures; --set theme=0..6)",
     DevSceneDisplay::Drawn, Build});

}  // namespace

}  // namespace vm::dev
