#pragma once

#include "engine/render/Image.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class Camera;
class RenderScene;
class Texture;
struct DrawList2D;

/// What the last frame cost, to keep draws and state changes few.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int programChanges = 0;
    int textureChanges = 0;
    std::uint64_t triangles = 0;
    int culled = 0;
};

/// Draws a frame: every enabled camera of the scene in order of depth, then the interface's draw list
/// over the screen. Chosen at run time: the GL ES 3.0 renderer, or the null renderer for headless runs
/// and servers, which draws nothing and reads back nothing. Needs the window's graphics context
/// current; main thread only. The window owner presents the frame.
class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual bool IsNull() const = 0;
    /// `screenSize` is the drawable size in pixels; `overlay` may be null.
    virtual void RenderFrame(const RenderScene& scene, glm::ivec2 screenSize, const DrawList2D* overlay) = 0;
    /// Draws one camera that has a render target now, outside the frame; one without a target draws
    /// nothing.
    virtual void RenderCamera(const RenderScene& scene, Camera& camera) = 0;
    /// The screen as last drawn (before presenting), row 0 at the bottom; empty on the null renderer.
    virtual std::optional<Image> ReadScreen() = 0;
    /// A render target's pixels; empty when it was never drawn or on the null renderer.
    virtual std::optional<Image> ReadTarget(const Texture& renderTarget) = 0;
    virtual const RenderStats& Stats() const = 0;
    /// Blocks until the GPU has finished the frame: for measuring what a frame costs.
    virtual void WaitIdle() {}
};

/// Headless: frames cost nothing, assets stay on the CPU.
class NullRenderer final : public Renderer {
  public:
    bool IsNull() const override { return true; }
    void RenderFrame(const RenderScene&, glm::ivec2, const DrawList2D*) override {}
    void RenderCamera(const RenderScene&, Camera&) override {}
    std::optional<Image> ReadScreen() override { return std::nullopt; }
    std::optional<Image> ReadTarget(const Texture&) override { return std::nullopt; }
    const RenderStats& Stats() const override { return _stats; }

  private:
    RenderStats _stats;
};

/// The GL ES 3.0 renderer, for the context current on this thread. Null (and a log line) when the
/// context lacks GL ES 3.0.
std::unique_ptr<Renderer> CreateGlRenderer();

}  // namespace engine
