#pragma once

#include "engine/render/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace engine::testing {

/// A hidden window with a GL ES 3.0 context for tests that draw; SDL's offscreen driver needs no
/// display. Skips the test when no context can be made.
class GlTestContext {
  public:
    explicit GlTestContext(int width = 64, int height = 64) : _width(width), _height(height) {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        _window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window) return;
        _context = SDL_GL_CreateContext(_window);
        if (!_context) return;
        SDL_GL_MakeCurrent(_window, _context);
        _renderer = CreateGlRenderer();
    }
    ~GlTestContext() {
        _renderer.reset();
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Renderer* Get() const { return _renderer.get(); }
    glm::ivec2 Size() const { return {_width, _height}; }

  private:
    int _width;
    int _height;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::unique_ptr<Renderer> _renderer;
};

}  // namespace engine::testing

#define VELLMARK_REQUIRE_GL(context) \
    if (!(context).Get()) GTEST_SKIP() << "no GL ES 3.0 context here"
