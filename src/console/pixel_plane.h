// The pixel plane of the graphics modes and its drawing operations, silently
// clipped at the picture's edge; outside the graphics modes they draw nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/video_memory.h"

namespace galilean::console {

// A saved rectangle of pixels (colour numbers, row-major).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

class PixelPlane {
 public:
  explicit PixelPlane(VideoMemory& memory) : memory_(memory), video_(memory.video) {}

  void plotPoint(int x, int y, int colour);
  int readPoint(int x, int y) const;
  // Without a colour, the mode's foreground colour.
  void drawLine(int x1, int y1, int x2, int y2, std::optional<int> colour = std::nullopt);
  // An ellipse whose vertical radius is the radius times the mode's pixel aspect.
  void drawCircle(int x, int y, double radius, std::optional<int> colour = std::nullopt);
  // Paints from (x, y) up to pixels of the border colour (the paint colour by default).
  void fillArea(int x, int y, std::optional<int> paint = std::nullopt,
                std::optional<int> border = std::nullopt);
  Image saveImage(int x1, int y1, int x2, int y2) const;
  void putImage(int x, int y, const Image& image);  // the action copy

 private:
  VideoMemory& memory_;
  VideoState& video_;

  bool inPicture(int x, int y) const;
  void setPixel(int x, int y, int colour);
  void setPixelInPicture(int x, int y, int colour);
};

}  // namespace galilean::console
