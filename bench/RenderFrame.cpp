// What drawing costs on this machine's renderer (Mesa's software rasteriser here): a world of
// chunklet meshes through the block shader, and the interface gallery.
#include <benchmark/benchmark.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The window, GL context and renderer that both benchmarks draw with. Each step of the constructor
// runs only if the one before it worked, so a null renderer is the one sign of failure the
// benchmarks need to check.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<engine::Renderer> renderer;

    Context() {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // SDL reads these attributes when it creates the window and context, so they are set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, 1280, 800, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) gl = SDL_GL_CreateContext(window);
        if (gl) renderer = engine::CreateGlRenderer();
    }
};

Context& Gl() {
    // Built on the first call and kept for the rest of the process, so later runs do not pay for
    // the setup again.
    static Context context;
    return context;
}

/// A rolling 16 x 16 surface of block tops with the sides where it steps: about what a surface
/// chunklet gives, lit by sky light.
std::shared_ptr<engine::Mesh> SurfaceChunklet(int seed) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<engine::Color32> colors;
    std::vector<std::uint32_t> indices;
    // Heights run from 1 to 5: a sine and cosine product of 0.6 gives floor(4.2), which is 4.
    // Being a formula, it can also be asked for x = 16, one past the edge, as the last column's
    // step does.
    auto height = [&](int x, int z) {
        return int(std::floor(3 + 2 * std::sin((x + seed) * 0.4) * std::cos(z * 0.3)));
    };
    // Corners go round so that (b - a) x (c - a) points out of the block: up for the tops, towards
    // +x for the sides. Changing their order turns the face over.
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, std::uint8_t shade) {
        // Taken before the corners are added: the second quad starts at 4 and gets the triangles
        // 4, 5, 6 and 4, 6, 7.
        auto base = std::uint32_t(positions.size());
        positions.insert(positions.end(), {a, b, c, d});
        uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        engine::Color32 light{255, 0, shade, 255};
        colors.insert(colors.end(), {light, light, light, light});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            float y = float(height(x, z)) + 0.5f;
            quad({x - 0.5f, y, z - 0.5f}, {x - 0.5f, y, z + 0.5f}, {x + 0.5f, y, z + 0.5f},
                 {x + 0.5f, y, z - 0.5f}, 255);
            // Sides are made where the ground drops towards +x. From height 5 to 3 the step is 2,
            // giving quads from 5.5 to 4.5 and from 4.5 to 3.5, which meets the neighbour's top. A
            // zero or negative step makes none.
            int step = height(x, z) - height(x + 1, z);
            for (int s = 0; s < step; ++s) {
                float top = y - float(s), bottom = top - 1;
                quad({x + 0.5f, bottom, z - 0.5f}, {x + 0.5f, top, z - 0.5f}, {x + 0.5f, top, z + 0.5f},
                     {x + 0.5f, bottom, z + 0.5f}, 190);
            }
        }
    }
    auto mesh = std::make_shared<engine::Mesh>("chunklet");
    mesh->SetPositions(positions);
    mesh->SetUvs(uvs);
    mesh->SetColors(colors);
    mesh->SetIndices(0, indices);
    return mesh;
}

void RenderWorldFrame(benchmark::State& state) {
    Context& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError("no GL ES 3.0 context");
        return;
    }
    // At 0 no chunklet is made, which leaves the cost of an empty frame to compare with. At 7
    // there are 49 chunklets, with fog from 28 to 56.
    const int side = int(state.range(0));  // chunks along a side of the square drawn
    engine::RenderScene scene;
    scene.Globals().SetFloat("_GlobalSkyLight", 1);
    scene.Globals().fogEnabled = true;
    scene.Globals().fogStart = side * 4.0f;
    scene.Globals().fogEnd = side * 8.0f;
    engine::Camera camera(scene);
    camera.SetFieldOfView(60);
    camera.SetPose({0, 20, -side * 8.0f}, glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)));
    engine::Image pixels(16, 16, {120, 160, 90, 255});
    auto material =
        engine::Material::Create(engine::Shader::Find("Block"), engine::Texture::Create("tile", pixels));
    material->SetBlend(engine::BlendMode::Cutout);
    // Declared after the scene, so the renderables are destroyed before the scene they were
    // constructed with.
    std::vector<std::unique_ptr<engine::Renderable>> chunklets;
    for (int cx = 0; cx < side; ++cx) {
        for (int cz = 0; cz < side; ++cz) {
            auto r = std::make_unique<engine::Renderable>(scene);
            // For sides up to 7 each chunklet gets its own seed, 0 to 48 at the largest, so each
            // has a mesh of its own rather than a shared one.
            r->SetMesh(SurfaceChunklet(cx * 7 + cz));
            r->SetMaterials(material);
            // Integer division centres the square: with a side of 7 the offsets run from -48 to
            // 48.
            r->SetMatrix(glm::translate(glm::mat4(1), {(cx - side / 2) * 16.0f, 0, (cz - side / 2) * 16.0f}));
            chunklets.push_back(std::move(r));
        }
    }
    // Drawn and waited for before the loop, so the first timed frame does not carry the uploads.
    gl.renderer->RenderFrame(scene, {1280, 800}, nullptr);  // uploads
    gl.renderer->WaitIdle();
    for (auto _ : state) {
        gl.renderer->RenderFrame(scene, {1280, 800}, nullptr);
        // Waiting inside the loop charges each iteration with its own drawing, not just with
        // handing it over.
        gl.renderer->WaitIdle();
    }
    // Read once after the loop, so the counters are not sums over the iterations.
    const auto& stats = gl.renderer->Stats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = double(stats.triangles);
    state.counters["culled"] = stats.culled;
}
BENCHMARK(RenderWorldFrame)->Arg(0)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

void RenderInterfaceFrame(benchmark::State& state) {
    Context& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError("no GL ES 3.0 context");
        return;
    }
    // The scene gets no renderables, so what is drawn comes from the canvas.
    engine::RenderScene scene;
    engine::Camera camera(scene);
    engine::ui::Canvas canvas;
    auto& root = canvas.Root();
    auto& grid = root.CreateChild("Grid");
    grid.Fill(40);
    auto& layout = grid.AddComponent<engine::ui::GridLayout>();
    // Sixty buttons in six columns make ten rows, 1180 wide and 772 high with the spacing.
    layout.columns = 6;
    layout.cellSize = {190, 70};
    layout.spacing = {8, 8};
    // The labels mix Cyrillic, digits and Chinese, so the text is not confined to one script.
    for (int i = 0; i < 60; ++i)
        engine::ui::CreateButton(grid, "Button", "Кнопка " + std::to_string(i) + " 按钮");
    for (auto _ : state) {
        grid.Child(0)->GetComponent<engine::ui::Button>()->SetInteractable(state.iterations() % 2 == 0);
        // Building the canvas is part of the timed work, along with drawing the list it returns.
        const auto& list = canvas.Build();
        gl.renderer->RenderFrame(scene, {1280, 800}, &list);
        gl.renderer->WaitIdle();
    }
    state.counters["draws"] = gl.renderer->Stats().drawCalls;
    state.counters["triangles"] = double(gl.renderer->Stats().triangles);
}
BENCHMARK(RenderInterfaceFrame)->Unit(benchmark::kMillisecond);

}  // namespace
