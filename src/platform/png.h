// PNG output of the renderer's pixels.
#pragma once

#include <string>

#include "platform/renderer.h"

namespace galilean::platform {

// Writes `image` as an 8-bit RGB PNG, one PNG pixel per image pixel.  Returns
// false with `error` set when the file cannot be written.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace galilean::platform
