// Turns the built-in blueprint sources (text layers with a legend) into the ".bytes" files the game
// reads, the list that names and prices them, and a picture of each, drawn by the game's own renderer
// over its block atlas.
// Usage: vellmark-blueprints <sources folder> <output folder> <built assets folder> [<contact sheet folder>]
// The sheet folder gets each picture as a PNG and all of them side by side, to look at.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "blocks/BlockDatas.h"
#include "core/io/FileWrite.h"
#include "core/threading/ThreadProcessor.h"
#include "devtools/BlueprintPicture.h"
#include "devtools/BlueprintSource.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "meshing/buffers/MeshBuilder.h"
#include "world/Chunk.h"
#include "world/ChunkWindow.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

using namespace vm;

namespace {

// The lowest layer of a blueprint is written at y = 64, the grass at 63 and dirt at 62 and 61, so
// the lawn and the building never overwrite each other.
constexpr int kGroundY = 64;  // the blueprint's bottom layer stands on this row's top
constexpr int kPlatform = 2;  // cells of lawn around the footprint

// The blueprint at the world's origin on a small lawn, meshed and drawn into a square picture.
class PictureStudio {
  public:
    // The world gets its builder, scene and objects here, before the first chunk exists, so that
    // Draw can create chunks at once.
    explicit PictureStudio(const std::filesystem::path& textures) : _objects(textures) {
        _threads.StarPool();
        _builder.Initialize();
        _world.SetMeshBuilder(&_builder);
        _world.SetRenderer(&_scene, &_objects);
    }
    // The builder works through the pool, so it is finished while the threads still run.
    ~PictureStudio() {
        _builder.Finalize();
        _threads.AbortPool();
    }

    // Creates the chunks, waits for their meshes, then renders at twice the wanted side and halves
    // the result, which smooths the edges. A render target that cannot be read gives an empty
    // result.
    std::optional<engine::Image> Draw(engine::Renderer& renderer, const Blueprint& blueprint) {
        const Vector3i size = blueprint.Size();
        // Integer halving centres the footprint on the origin: a width of 5 gives corner -2 and
        // cells -2 to 2, a width of 6 gives cells -3 to 2.
        const Vector3i corner{-size.x / 2, kGroundY, -size.z / 2};
        // The middle 3 x 3 columns are meshed (they have all their neighbours); a blueprint of the
        // game's size fits in them.
        const ChunkWindow window{{0, 0}, 48};
        // Five by five columns, from -32 to 47 on both axes. The outer ring only supplies
        // neighbours for the middle nine, which span -16 to 31.
        for (int cx = -32; cx <= 32; cx += 16)
            for (int cz = -32; cz <= 32; cz += 16)
                _world.CreateChunk(window, Chunk2i(cx, cz, DimensionType::Upper), [&](Chunk& chunk) {
                    Fill(chunk, cx, cz, blueprint, corner);
                    return true;
                });
        // Rendering before the meshes have arrived would leave chunks out of the picture.
        Settle();

        const int drawn = 2 * BlueprintPicture::kSide;
        auto target = engine::Texture::CreateRenderTarget("blueprint", drawn, drawn);
        engine::Camera camera(_scene);
        camera.SetTarget(target);
        camera.SetBackground({0.62f, 0.76f, 0.90f, 1});
        // The framed box takes in the lawn margin and the grass row below the building. For a 5 x
        // 4 x 5 blueprint it starts at (-4, 63, -4) and measures 9 x 5 x 9.
        BlueprintPicture::FrameBox(camera, {corner.x - kPlatform, corner.y - 1, corner.z - kPlatform},
                                   {size.x + 2 * kPlatform, size.y + 1, size.z + 2 * kPlatform}, 0.2f);
        _scene.Globals().SetFloat("_GlobalSkyLight", 1.0f);
        _scene.Globals().fogEnabled = false;
        renderer.RenderFrame(_scene, {drawn, drawn}, nullptr);
        auto image = renderer.ReadTarget(*target);
        if (!image) return std::nullopt;
        return BlueprintPicture::HalfSize(*image);
    }

  private:
    // Writes only what falls into this chunk. cx and cz are its lowest world coordinates, so a
    // building that crosses a chunk border is put together from several calls.
    static void Fill(Chunk& chunk, int cx, int cz, const Blueprint& blueprint, const Vector3i& corner) {
        const Vector3i size = blueprint.Size();
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z) {
                const int wx = cx + x, wz = cz + z;
                const bool lawn = wx >= corner.x - kPlatform && wx < corner.x + size.x + kPlatform &&
                                  wz >= corner.z - kPlatform && wz < corner.z + size.z + kPlatform;
                if (lawn) {
                    chunk.SetBlock(x, kGroundY - 3, z, BlockDatas::DirtBlock, false);
                    chunk.SetBlock(x, kGroundY - 2, z, BlockDatas::DirtBlock, false);
                    chunk.SetBlock(x, kGroundY - 1, z, BlockDatas::GrassBlock, false);
                }
                const int bx = wx - corner.x, bz = wz - corner.z;
                if (bx < 0 || bz < 0 || bx >= size.x || bz >= size.z) continue;
                // Items run along z first, then x, then y. In a 5 x 4 x 6 blueprint the cell x 2,
                // y 1, z 3 has the index (1 * 5 + 2) * 6 + 3 = 45.
                for (int y = 0; y < size.y; ++y)
                    chunk.SetBlock(
                        x, corner.y + y, z,
                        blueprint.Items()[static_cast<std::size_t>((y * size.x + bx) * size.z + bz)], false);
            }
    }

    // Work queued for the main thread has to be run here while waiting, or the meshing might never
    // finish. The last call picks up what was queued between the previous one and the idle check.
    void Settle() {
        do {
            _threads.RunMainThreadQueue(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!_threads.AllThreadsIsClear() || !_builder.IsIdle());
        _threads.RunMainThreadQueue(0.0);
    }

    // Declared first and so destroyed last, because the world and the builder are constructed from
    // it.
    ThreadProcessor _threads;
    engine::RenderScene _scene;
    WorldObjects _objects;
    World _world{_threads};
    MeshBuilder _builder{_threads};
};

}  // namespace

// Reads every source before writing anything, so one malformed file ends the run with the output
// untouched. Returns 2 for wrong arguments and 1 for a failure.
int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: vellmark-blueprints <sources folder> <output folder> <built assets folder> "
                     "[<contact sheet folder>]\n");
        return 2;
    }
    const std::filesystem::path sources = argv[1], out = argv[2], assets = argv[3];
    const std::filesystem::path shots = argc == 5 ? argv[4] : "";

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(sources))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the list and the sheet in the same order on
    // every machine.
    std::sort(files.begin(), files.end());

    std::vector<BlueprintSource> all;
    for (const auto& file : files) {
        std::string error;
        auto source = BlueprintSource::Read(file, error);
        if (!source) {
            std::fprintf(stderr, "%s: %s\n", file.string().c_str(), error.c_str());
            return 1;
        }
        all.push_back(std::move(*source));
    }

    // Declared before the renderer so that the window is destroyed after it.
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    {
        // No display is needed: the picture is drawn into a render target.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        // A failed window leaves the renderer null too, so the one check below covers both cases.
        window = engine::SdlWindow::Open({"blueprints", {64, 64}}, error);
        if (window) renderer = engine::CreateGlRenderer();
        if (!renderer) {
            std::fprintf(stderr, "no GL ES 3.0 to draw the pictures with: %s\n", error.c_str());
            return 1;
        }
    }

    std::vector<engine::Image> drawn;
    nlohmann::ordered_json list;
    list["blueprints"] = nlohmann::ordered_json::array();
    for (const BlueprintSource& source : all) {
        const Blueprint& b = source.blueprint;
        const std::string data = b.Uid() + ".bytes", icon = b.Uid() + ".jpg";
        if (auto r = WriteFileAtomically(out / data, b.Save()); !r) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            return 1;
        }
        if (renderer) {
            // A fresh world for each, so that nothing of the last one shows.
            PictureStudio studio(assets / "textures");
            const auto picture = studio.Draw(*renderer, b);
            if (!picture ||
                !engine::SaveJpeg((out / icon).string(), *picture, BlueprintPicture::kJpegQuality)) {
                std::fprintf(stderr, "the picture of %s could not be drawn\n", b.Uid().c_str());
                return 1;
            }
            // A failed picture ends the run, so drawn[i] always belongs to all[i]; the sheet
            // relies on that.
            drawn.push_back(*picture);
        }
        list["blueprints"].push_back(
            {{"id", b.Uid()}, {"name", b.Name()}, {"price", b.Price()}, {"data", data}, {"icon", icon}});
        std::printf("%s %s: %d x %d x %d, %d blocks, %d coins\n", b.Uid().c_str(), b.Name().c_str(),
                    b.Size().x, b.Size().y, b.Size().z, b.GetSolidBlocksCount(), b.Price());
    }
    if (!shots.empty()) {
        std::filesystem::create_directories(shots);
        const int columns = 4, side = BlueprintPicture::kSide / 2;
        // Rounds up: 5 pictures in 4 columns make (5 + 3) / 4 = 2 rows.
        const int rows = (static_cast<int>(drawn.size()) + columns - 1) / columns;
        engine::Image sheet(columns * side, rows * side, {40, 37, 48, 255});
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            engine::SavePng((shots / (all[i].blueprint.Uid() + ".png")).string(), drawn[i]);
            const engine::Image small = BlueprintPicture::HalfSize(drawn[i]);
            const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
            // With two rows, picture 0 goes to y = side and picture 4 to y = 0.
            sheet.Blit(small, col * side, (rows - 1 - row) * side);  // the first row on top
        }
        engine::SavePng((shots / "blueprints.png").string(), sheet);
    }
    // Written last, so a run that fails earlier leaves the previous list in place, though some
    // data files and pictures may already be new.
    if (auto r = WriteFileAtomically(out / "blueprints.json", list.dump(1) + "\n"); !r) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
