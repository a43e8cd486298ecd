#pragma once

#include "engine/render/GpuResource.h"
#include "engine/render/Image.h"

#include <memory>
#include <string>

namespace engine {

enum class FilterMode { Nearest, Linear };
enum class WrapMode { Repeat, Clamp };

/// An RGBA8 texture. It keeps its pixels on the CPU, so the game can read them back (sprites, maps), and
/// the back end uploads them when they change; with the null renderer nothing is uploaded. A render
/// target instead has only a size: a camera draws into it (with a 24-bit depth buffer) and the
/// interface can show it. Shared by the materials and widgets that show it; main thread only.
class Texture {
  public:
    Texture(std::string name, Image pixels);
    static std::shared_ptr<Texture> Create(std::string name, Image pixels) {
        return std::make_shared<Texture>(std::move(name), std::move(pixels));
    }
    /// Null (and a log line) when the file is missing or unreadable.
    static std::shared_ptr<Texture> Load(const std::string& path);
    static std::shared_ptr<Texture> CreateRenderTarget(std::string name, int width, int height);

    const std::string& Name() const { return _name; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    bool IsRenderTarget() const { return _renderTarget; }

    const Image& Pixels() const { return _pixels; }
    /// Replaces the pixels (and size); uploaded before the next draw that uses the texture.
    void SetPixels(Image pixels);
    /// For in-place edits: mark rows [firstRow, endRow) to be uploaded again.
    Image& EditPixels() { return _pixels; }
    void MarkRowsChanged(int firstRow, int endRow);

    FilterMode Filter() const { return _filter; }
    void SetFilter(FilterMode mode) { _filter = mode, ++_version; }
    WrapMode Wrap() const { return _wrap; }
    void SetWrap(WrapMode mode) { _wrap = mode, ++_version; }

    /// For back ends: the version counts whole changes; the dirty rows are a partial change since the
    /// last upload, cleared by `ClearDirtyRows`.
    std::uint64_t Version() const { return _version; }
    int DirtyRowBegin() const { return _dirtyBegin; }
    int DirtyRowEnd() const { return _dirtyEnd; }
    void ClearDirtyRows() { _dirtyBegin = _dirtyEnd = 0; }
    GpuSlot& Gpu() const { return _gpu; }

  private:
    std::string _name;
    Image _pixels;
    int _width = 0;
    int _height = 0;
    bool _renderTarget = false;
    FilterMode _filter = FilterMode::Nearest;
    WrapMode _wrap = WrapMode::Repeat;
    std::uint64_t _version = 1;
    int _dirtyBegin = 0;
    int _dirtyEnd = 0;
    mutable GpuSlot _gpu;
};

}  // namespace engine
