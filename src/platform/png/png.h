// PNG output of the renderer's pixels: the encoder, and the last screen of a
// run as a PNG (--screenshot).  With libpng: part of the picture writer
// (galilean-pictures.so), which the executable opens only to write a picture.
#pragma once

#include <string>

#include "console/video.h"
#include "platform/image/renderer.h"

namespace galilean::platform {

// `image` as the bytes of an 8-bit RGB PNG; false with `error` set for an
// empty image.
bool encodePng(const RgbImage& image, std::string& png, std::string& error);

// Writes `image` as an 8-bit RGB PNG, one PNG pixel per image pixel.  Returns
// false with `error` set when the file cannot be written
// (the file is written whole or not at all, see OutputFile).
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

// The screen's true pixels (render) as a PNG.
bool writeScreenshot(const std::string& path, const console::VideoState& video, std::string& error);

}  // namespace galilean::platform
