/*
 * Keeps a texture's CPU pixels, its size and the record of what needs uploading in step. A whole
 * replacement raises the version, while in-place edits only widen one range of dirty rows.
 */
#include "engine/render/Texture.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

Texture::Texture(std::string name, Image pixels)
    : _name(std::move(name)), _pixels(std::move(pixels)), _width(_pixels.width), _height(_pixels.height) {}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    auto image = LoadImageFile(path);
    if (!image) {
        LogError("Could not read the image {}", path);
        return nullptr;
    }
    return Create(path, std::move(*image));
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(std::string name, int width, int height) {
    // A render target starts from an empty image, so its size has to be set by hand afterwards, at
    // least 1 x 1.
    auto texture = Create(std::move(name), Image());
    texture->_width = std::max(1, width);
    texture->_height = std::max(1, height);
    texture->_renderTarget = true;
    texture->_wrap = WrapMode::Clamp;
    return texture;
}

void Texture::SetPixels(Image pixels) {
    _pixels = std::move(pixels);
    _width = _pixels.width;
    _height = _pixels.height;
    // The new version covers the whole image, and old row numbers may not fit the new height.
    _dirtyBegin = _dirtyEnd = 0;
    ++_version;
}

void Texture::MarkRowsChanged(int firstRow, int endRow) {
    firstRow = std::clamp(firstRow, 0, _height);
    endRow = std::clamp(endRow, 0, _height);
    if (firstRow >= endRow) return;
    if (_dirtyBegin == _dirtyEnd) {
        _dirtyBegin = firstRow, _dirtyEnd = endRow;
    } else {
        // One range covers all pending edits: [2, 5) followed by [10, 12) becomes [2, 12),
        // including the untouched rows between.
        _dirtyBegin = std::min(_dirtyBegin, firstRow), _dirtyEnd = std::max(_dirtyEnd, endRow);
    }
}

}  // namespace engine
