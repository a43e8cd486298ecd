#pragma once
// PNG reading and writing for the art tools; the codec is compiled in by PngCodec.h.

#include <string>

#include "paint/Image.h"

namespace paint {

void WritePng(const Image& image, const std::string& path);
Image ReadPng(const std::string& path);

}  // namespace paint
