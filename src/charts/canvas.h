// What the chart and the view share: a cairo surface feeding a stream, the
// moons' colours and line styles, text in the toy font, the checks of a
// request and the signs of the orientations.
#pragma once

#include <cairo.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "charts/charts.h"

namespace galilean::charts::detail {

// Each moon differs in line style as well as colour, so that the chart
// reads on a black-and-white print: the colours are dark enough to print
// as distinct greys, the dashes tell them apart where the greys do not.
struct MoonStyle {
  const char* numeral;
  const char* name;
  double red, green, blue;
  double lineWidthPoints;
  std::array<double, 4> dashPoints;  // on, off, on, off; all zero for a solid line
};

inline constexpr std::array<MoonStyle, theory::kMoonCount + 1> kMoonStyles{{
    {"", "", 0, 0, 0, 0, {0, 0, 0, 0}},
    {"I", "Io", 0.80, 0.15, 0.10, 1.0, {0, 0, 0, 0}},
    {"II", "Europa", 0.05, 0.30, 0.80, 1.1, {4.0, 1.8, 4.0, 1.8}},
    {"III", "Ganymede", 0.05, 0.50, 0.15, 1.9, {0, 0, 0, 0}},
    {"IV", "Callisto", 0.55, 0.20, 0.65, 1.2, {6.0, 1.8, 1.2, 1.8}},
}};

// Behind the planet (occulted) or in its shadow (eclipsed): the moon cannot
// be seen.
inline bool hidden(std::int16_t state) {
  return state == theory::state::kOccultation || state == theory::state::kEclipse ||
         state == theory::state::kOccultationAndEclipse;
}

// Screen x grows with X (towards the west) times westSign; screen y shrinks
// as Y (towards the north) grows times northSign.
inline double westSign(Orientation o) { return o == Orientation::kSky ? 1.0 : -1.0; }
inline double northSign(Orientation o) { return o == Orientation::kInverted ? -1.0 : 1.0; }

void checkWidth(int width, const char* what);
void checkText(std::string_view text, const char* what);
void checkInstant(const theory::Theory& theory, theory::Instant t, const char* what);

// A drawing of width x height units that becomes SVG or PDF outputWidth
// points wide, or a PNG outputWidth pixels wide, the proportion kept.
// finish() writes it out; it throws OutputError when cairo or the stream
// fails.
class Canvas {
 public:
  Canvas(Format format, double width, double height, double outputWidth, std::ostream& out,
         const std::string& title);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() { return cr_; }
  void finish();

 private:
  Format format_;
  std::ostream& out_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

enum class Align { kLeft, kCentre, kRight };

void setFont(cairo_t* cr, double size, bool bold = false);
double textWidth(cairo_t* cr, const std::string& text);
// Text whose baseline starts, centres or ends at x, y.
void showText(cairo_t* cr, double x, double y, const std::string& text, Align align);
void setMoonColour(cairo_t* cr, std::size_t moon);
void setMoonLine(cairo_t* cr, std::size_t moon);
void setHiddenLine(cairo_t* cr, std::size_t moon);

}  // namespace galilean::charts::detail
