// The item icon generator: renders the icon of every block kind and variant that has an inventory
// form and no sprite in the item atlas yet, with the game's own block meshers, and writes each as a
// PNG file. "--set all=1" renders every one, atlas or not; "--set size=N" the side in pixels (64).

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "core/ItemId.h"
#include "core/io/FileWrite.h"
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devtools/ItemIcons.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Stage.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <array>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace vm::dev {

namespace {

constexpr int kDefaultSide = 64;
constexpr int kHighestId = 1001;
constexpr std::size_t kGalleryLength = 40;

struct AtlasSprite {
    glm::ivec4 rect{0};  // x, y from the bottom, width, height
};

/// The sprites of the item atlas by name; empty (and a log line) when it cannot be read.
std::map<std::string, AtlasSprite> ReadAtlas(const std::filesystem::path& file) {
    std::map<std::string, AtlasSprite> sprites;
    std::ifstream in(file);
    if (!in) {
        engine::LogError("icon generator: cannot read the item atlas {}", file.string());
        return sprites;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(in);
        for (const auto& [name, rect] : json.at("sprites").items())
            sprites[name].rect = {rect.at(0).get<int>(), rect.at(1).get<int>(), rect.at(2).get<int>(),
                                  rect.at(3).get<int>()};
    } catch (const std::exception& error) {
        engine::LogError("icon generator: the item atlas {} is damaged: {}", file.string(), error.what());
        sprites.clear();
    }
    return sprites;
}

class ItemAtlasGenerator final : public engine::Component {
  public:
    ItemAtlasGenerator(DevPanel* panel, std::filesystem::path out, bool all, bool overwrite, int side)
        : _panel(panel), _out(std::move(out)), _all(all), _overwrite(overwrite), _side(side) {}
    ItemAtlasGenerator(const ItemAtlasGenerator&) = delete;

  protected:
    void OnCreate() override {
        const std::filesystem::path textures = GetStage().GetEngine()->GetResources().Root() / "textures";
        _items = ReadAtlas(textures / "items.json");
        if (auto blocks = engine::LoadImageFile((textures / "blocks.png").string()))
            _blockAtlas = std::move(*blocks);
        else
            _panel->Fail("icon generator: cannot read the block atlas " + (textures / "blocks.png").string());
        if (!_panel->Headless()) _itemsTexture = engine::Texture::Load((textures / "items.png").string());
    }

    void OnFrame() override {
        _retired.clear();
        if (_panel->Button("Generate", 10, 10, 100, 40)) {
            _panel->AddBusy();
            StartRoutine(Pass());
        }
        _panel->TextAt(fmt::format("{} written into {}", _written, _out.string()), 124, 22);
        if (!_panel->Headless()) DrawGallery();
    }

  private:
    engine::Routine Pass() {
        for (int number = 0; number <= kHighestId; ++number) {
            const auto id = static_cast<ItemId>(number);
            if (!IsKnownItemId(id) || id == ItemId::Mesh_Builder_Reserved) continue;
            BlockInventoryType inventory = BlockInventoryType::None;
            try {
                inventory = BlockSet::GetBlockInventoryType(id);
            } catch (const std::out_of_range& error) {
                engine::LogError("{}", error.what());
                continue;
            }
            if (inventory == BlockInventoryType::None) continue;
            const Block& block = BlockSet::GetBlock(id, 0);
            for (int decor = 0; decor <= block.MaxDecorId(); ++decor) {
                const std::string key = ItemIcons::IconKey(number, decor);
                if (!_all && _items.count(key)) continue;
                engine::LogInfo("{}", key);
                if (!Generate(id, static_cast<std::uint8_t>(decor))) {
                    _panel->RemoveBusy();
                    co_return;  // the icons written so far stay
                }
                co_await engine::NextFrame{};
            }
        }
        engine::LogError("Generation completed");
        _panel->RemoveBusy();
    }

    /// Builds and renders the models of one kind and variant, then writes the icon; false when the
    /// file could not be written.
    bool Generate(ItemId id, std::uint8_t decor) {
        return TakeShot(id, decor, ItemIcons::RenderIcon(id, decor, _blockAtlas, _side));
    }

    /// Writes the rendered icon of one kind and variant; false when the file could not be written.
    bool TakeShot(ItemId id, std::uint8_t decor, const engine::Image& icon) {
        const std::filesystem::path file =
            _out / (std::to_string(static_cast<int>(id)) + "_" + std::to_string(decor) + ".png");
        std::error_code ignored;
        if (!_overwrite && !_made.count(file) && std::filesystem::exists(file, ignored)) {
            engine::LogWarning(
                "icon generator: {} was there before and stays (--set overwrite=1 replaces it)",
                file.string());
            return true;
        }
        const std::vector<std::uint8_t> png = engine::EncodePng(icon);
        if (const FileWriteResult written = WriteFileAtomically(file, png); !written) {
            _panel->Fail("icon generator: " + written.error);
            return false;
        }
        _made.insert(file);
        ++_written;
        if (!_panel->Headless()) {
            _gallery.push_front(
                {ItemIcons::IconKey(static_cast<int>(id), decor), engine::Texture::Create("icon", icon)});
            if (_gallery.size() > kGalleryLength) {
                // This frame's panel may still draw it: it goes once the frame is drawn.
                _retired.push_back(std::move(_gallery.back().second));
                _gallery.pop_back();
            }
        }
        return true;
    }

    /// The icons just made, large, each beside the game's own sprite of the same name.
    void DrawGallery() {
        _panel->Background();  // the panel's frame is open
        ImGui::SetNextWindowPos(ImVec2(10, 64), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(720, 700), ImGuiCond_FirstUseEver);
        ImGui::Begin("Icons: made | in the game", nullptr, ImGuiWindowFlags_NoSavedSettings);
        const float cell = 64;
        int column = 0;
        for (const auto& [key, texture] : _gallery) {
            ImGui::BeginGroup();
            ImGui::Image(static_cast<ImTextureID>(texture.get()), ImVec2(cell, cell), ImVec2(0, 1),
                         ImVec2(1, 0));
            ImGui::SameLine(0, 2);
            const auto sprite = _items.find(key);
            if (_itemsTexture && sprite != _items.end()) {
                const float w = float(_itemsTexture->Width()), h = float(_itemsTexture->Height());
                const glm::ivec4 r = sprite->second.rect;
                ImGui::Image(static_cast<ImTextureID>(_itemsTexture.get()), ImVec2(cell, cell),
                             ImVec2(r.x / w, (r.y + r.w) / h), ImVec2((r.x + r.z) / w, r.y / h));
            } else {
                ImGui::Dummy(ImVec2(cell, cell));
            }
            ImGui::TextUnformatted(key.c_str());
            ImGui::EndGroup();
            if (++column % 5 != 0) ImGui::SameLine(0, 12);
        }
        ImGui::End();
    }

    DevPanel* _panel;
    std::filesystem::path _out;
    bool _all;
    bool _overwrite;
    int _side;
    std::map<std::string, AtlasSprite> _items;
    engine::Image _blockAtlas;
    std::shared_ptr<engine::Texture> _itemsTexture;
    std::set<std::filesystem::path> _made;
    int _written = 0;
    std::deque<std::pair<std::string, std::shared_ptr<engine::Texture>>> _gallery;
    std::vector<std::shared_ptr<engine::Texture>> _retired;
};

void Build(DevSceneContext& context) {
    const DevSceneOptions& options = context.options;
    std::filesystem::path out = options.outDir.empty() ? options.dataDir / "icons" : options.outDir;
    const int side = std::clamp(options.IntValue("size", kDefaultSide), 8, 512);
    context.stage.CreateObject("ItemAtlasGenerator")
        .AddComponent<ItemAtlasGenerator>(&context.panel, std::move(out), options.IntValue("all", 0) != 0,
                                          options.IntValue("overwrite", 0) != 0, side);
}

const bool kRegistered = RegisterDevScene(
    {"icon-atlas",
     "Renders block icons with the game's meshers and writes them as PNG files (--out DIR); \"Generate\"",
     DevSceneDisplay::Drawn, Build});

}  // namespace

}  // namespace vm::dev
