// PNG output of the renderer's pixels.
#pragma once

#include <string>

#include "platform/image/renderer.h"

namespace galilean::platform {

// `image` as the bytes of an 8-bit RGB PNG; false with `error` set for an
// empty image.
bool encodePng(const RgbImage& image, std::string& png, std::string& error);

// Writes `image` as an 8-bit RGB PNG, one PNG pixel per image pixel.  Returns
// false with `error` set when the file cannot be written
// (the file is written whole or not at all, see OutputFile).
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace galilean::platform
