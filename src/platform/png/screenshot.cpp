/*
 * Renders the video state to pixels and passes them to writePng, whose result and error go back
 * unchanged.
 */
#include "platform/png/png.h"

namespace galilean::platform {

bool writeScreenshot(const std::string& path, const console::VideoState& video,
                     std::string& error) {
  return writePng(path, render(video), error);
}

}  // namespace galilean::platform
