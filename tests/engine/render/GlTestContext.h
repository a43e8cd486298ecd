#pragma once

#include "engine/render/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace engine::testing {

/// A GL ES 3.0 renderer for tests that draw, on a hidden window from SDL's offscreen driver (no
/// display needed). The window and context are made once for the whole test run and kept: closing
/// them unloads the driver, which leaves its own allocations looking leaked. A test draws into the
/// lower-left `width` x `height` pixels. Skips the test when no context can be made.
class GlTestContext {
  public:
    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1080;

    explicit GlTestContext(int width = 64, int height = 64) : _width(width), _height(height) {
        if (Shared().context && width <= kMaxWidth && height <= kMaxHeight) {
            SDL_GL_MakeCurrent(Shared().window, Shared().context);
            _renderer = CreateGlRenderer();
        }
    }

    Renderer* Get() const { return _renderer.get(); }
    glm::ivec2 Size() const { return {_width, _height}; }

  private:
    struct Window {
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        Window() {
            if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            window =
                SDL_CreateWindow("test", 0, 0, kMaxWidth, kMaxHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (window) context = SDL_GL_CreateContext(window);
        }
    };
    static Window& Shared() {
        static Window* shared = new Window;  // kept to the end of the process on purpose
        return *shared;
    }

    int _width;
    int _height;
    std::unique_ptr<Renderer> _renderer;
};

}  // namespace engine::testing

#define VELLMARK_REQUIRE_GL(context) \
    if (!(context).Get()) GTEST_SKIP() << "no GL ES 3.0 context here"
