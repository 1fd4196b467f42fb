// The view at an instant: the planet's disk with its belts, the moons as
// labelled dots, the shadows on the disk, a scale bar and the directions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "charts/canvas.h"
#include "charts/charts.h"

namespace galilean::charts {

namespace {

using detail::Align;

// The view is drawn in 1000 x 400 units.  30 radii each side of the centre
// hold Callisto at its greatest elongation (26.4 radii) with its label.
constexpr double kWidthUnits = 1000;
constexpr double kHeightUnits = 400;
constexpr double kCentreXUnits = 500;
constexpr double kCentreYUnits = 205;
constexpr double kUnitsPerRadius = 15.5;
// Zoomed on the disk: ten radii across the picture's width.
constexpr double kZoomedUnitsPerRadius = 100;
// The moons' radii in Jupiter equatorial radii (IAU: 1821.6, 1560.8, 2634.1
// and 2410.3 km over 71492 km), to draw them to scale on the zoomed disk.
constexpr std::array<double, 5> kMoonRadii{0, 0.02548, 0.02183, 0.03684, 0.03371};
// Jupiter's polar radius over its equatorial radius, 66854 km / 71492 km.
constexpr double kPolarRatio = 0.93513;
constexpr double kMoonDotUnits = 5;
constexpr double kShadowDotUnits = 3.5;
// Jupiter's apparent equatorial radius lies between 15 and 25 arcseconds
// from the Earth; outside this range the scale bar would be meaningless.
constexpr double kMinRadiusArcsec = 0.5;
constexpr double kMaxRadiusArcsec = 100;

double unitsPerRadius(const ViewRequest& r) {
  return r.zoomDisk ? kZoomedUnitsPerRadius : kUnitsPerRadius;
}

const char* orientationNote(Orientation o) {
  switch (o) {
    case Orientation::kSky:
      return "North up, east left, as seen with the naked eye";
    case Orientation::kInverted:
      return "South up, west left, as in a telescope without a diagonal";
    case Orientation::kMirrored:
      return "North up, west left, as in a telescope with a star diagonal";
  }
  return "";
}

const char* stateNote(std::int16_t state) {
  switch (state) {
    case theory::state::kTransit:
      return "in transit";
    case theory::state::kOccultation:
      return "occulted";
    case theory::state::kShadowTransit:
      return "shadow on Jupiter";
    case theory::state::kTransitAndShadow:
      return "in transit, shadow on Jupiter";
    case theory::state::kEclipse:
      return "eclipsed";
    case theory::state::kOccultationAndEclipse:
      return "occulted, eclipsed";
    default:
      return nullptr;
  }
}

bool shadowOnDisk(std::int16_t state) {
  return state == theory::state::kShadowTransit || state == theory::state::kTransitAndShadow;
}

void checkRequest(const theory::Theory& theory, const ViewRequest& r) {
  detail::checkWidth(r.width, "the view's width");
  detail::checkInstant(theory, r.instant, "the view's instant");
  detail::checkText(r.caption, "the view's caption");
  if (!(r.jupiterRadiusArcsec >= kMinRadiusArcsec && r.jupiterRadiusArcsec <= kMaxRadiusArcsec)) {
    throw InvalidInput("Jupiter's apparent radius must be from 0.5 to 100 arcseconds");
  }
}

struct Box {
  double left, top, right, bottom;
  bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// Labels go above or below their dot, further out where a nearer place is
// taken, so that moons close together keep legible names.
class LabelPlacer {
 public:
  // `reach`: how far above or below its dot a label may go (further on the
  // zoomed disk, whose planet takes more room).  The caption's lines are
  // taken from the start.
  LabelPlacer(Box planet, double reach) : taken_{planet, Box{0, 0, kWidthUnits, 94}} {
    for (double offset = 9; offset <= reach; offset += 15) {
      offsets_.push_back(-offset);
      offsets_.push_back(offset);
    }
  }

  void place(cairo_t* cr, double x, double y, const std::string& text, double size) {
    detail::setFont(cr, size);
    const double width = detail::textWidth(cr, text);
    const double left = std::clamp(x - width / 2, 4.0, kWidthUnits - 4 - width);
    Box box{};
    for (double offset : offsets_) {
      const double baseline = offset < 0 ? y + offset : y + offset + size * 0.75;
      box = Box{left - 1, baseline - size * 0.8, left + width + 1, baseline + size * 0.25};
      const bool free =
          std::none_of(taken_.begin(), taken_.end(), [&](const Box& b) { return b.overlaps(box); });
      if (free) break;
    }
    taken_.push_back(box);
    cairo_set_source_rgb(cr, 0, 0, 0);
    detail::showText(cr, left, box.bottom - size * 0.25, text, Align::kLeft);
  }

 private:
  std::vector<Box> taken_;
  std::vector<double> offsets_;
};

class ViewDrawing {
 public:
  ViewDrawing(const ViewRequest& r, cairo_t* cr)
      : r_(r),
        cr_(cr),
        west_(detail::westSign(r.orientation)),
        north_(detail::northSign(r.orientation)),
        scale_(unitsPerRadius(r)),
        cos_(std::cos(r.poleAngleDegrees.value_or(0) * std::numbers::pi / 180)),
        sin_(std::sin(r.poleAngleDegrees.value_or(0) * std::numbers::pi / 180)) {}

  // A point of the theory's frame (X west, Y along Jupiter's projected pole,
  // in radii) on the picture: turned by the pole's position angle to the
  // sky's west and north, then laid out by the orientation.
  double x(double X, double Y) const {
    return kCentreXUnits + west_ * (X * cos_ - Y * sin_) * scale_;
  }
  double y(double X, double Y) const {
    return kCentreYUnits - north_ * (X * sin_ + Y * cos_) * scale_;
  }
  // The same as a cairo matrix, for paths drawn in the planet's frame.
  void planetFrame() const {
    cairo_matrix_t m;
    cairo_matrix_init(&m, west_ * cos_ * scale_, -north_ * sin_ * scale_, -west_ * sin_ * scale_,
                      -north_ * cos_ * scale_, kCentreXUnits, kCentreYUnits);
    cairo_transform(cr_, &m);
  }

  void heading() {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    detail::setFont(cr_, 20, true);
    detail::showText(cr_, 24, 36, r_.caption, Align::kLeft);
    detail::setFont(cr_, 12);
    std::string note = orientationNote(r_.orientation);
    if (r_.poleAngleDegrees) {
      char angle[80];
      std::snprintf(angle, sizeof angle, "; Jupiter's north pole at position angle %.1f deg",
                    *r_.poleAngleDegrees);
      note += angle;
    }
    detail::showText(cr_, 24, 56, note, Align::kLeft);
    std::string second = r_.zoomDisk ? "The disk, the moons and their shadows to scale"
                                     : "Moons enlarged, not to scale";
    if (!r_.note.empty()) second = r_.note + "; " + second;
    detail::showText(cr_, 24, 72, second, Align::kLeft);
    detail::setFont(cr_, 13, true);
    const bool eastLeft = west_ > 0;
    detail::showText(cr_, 8, kCentreYUnits + 5, eastLeft ? "E" : "W", Align::kLeft);
    detail::showText(cr_, kWidthUnits - 8, kCentreYUnits + 5, eastLeft ? "W" : "E", Align::kRight);
  }

  void planet() {
    const auto disk = [&] {
      cairo_save(cr_);
      planetFrame();
      cairo_scale(cr_, 1, kPolarRatio);
      cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
      cairo_restore(cr_);
    };
    disk();
    cairo_set_source_rgb(cr_, 0.93, 0.87, 0.74);
    cairo_fill_preserve(cr_);
    cairo_save(cr_);
    cairo_clip(cr_);
    // The north and south equatorial belts, roughly 7 to 20 degrees of
    // latitude either side of the equator: a hint, not a map.
    cairo_set_source_rgb(cr_, 0.66, 0.53, 0.38);
    planetFrame();
    for (double sign : {1.0, -1.0}) {
      const double inner = sign * 0.12 * kPolarRatio;
      const double outer = sign * 0.33 * kPolarRatio;
      cairo_rectangle(cr_, -1.1, std::min(inner, outer), 2.2, std::fabs(outer - inner));
    }
    cairo_fill(cr_);
    cairo_restore(cr_);
    disk();
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, 0.9);
    cairo_stroke(cr_);
  }

  void moons(const theory::Configuration& c) {
    LabelPlacer labels(Box{kCentreXUnits - scale_ - 2, kCentreYUnits - scale_,
                           kCentreXUnits + scale_ + 2, kCentreYUnits + scale_},
                       r_.zoomDisk ? 189 : 54);
    // Zoomed, each moon and its shadow to scale; else marks larger than life.
    const auto moonDot = [&](std::size_t i) {
      return r_.zoomDisk ? std::max(kMoonRadii[i] * scale_, 1.0) : kMoonDotUnits;
    };
    const auto shadowDot = [&](std::size_t i) {
      return r_.zoomDisk ? std::max(kMoonRadii[i] * scale_, 1.0) : kShadowDotUnits;
    };
    for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
      const theory::MoonConfiguration& m = c.moon[i];
      if (!shadowOnDisk(m.state)) continue;
      cairo_set_source_rgb(cr_, 0, 0, 0);
      cairo_arc(cr_, x(m.shadowX, m.shadowY), y(m.shadowX, m.shadowY), shadowDot(i), 0,
                2 * std::numbers::pi);
      cairo_fill(cr_);
    }
    // Zoomed, a moon beyond the picture is named in a line of its own.
    const auto inside = [&](double px, double py) {
      return !r_.zoomDisk || (px > 0 && px < kWidthUnits && py > 80 && py < kHeightUnits);
    };
    std::string outside;
    for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
      const theory::MoonConfiguration& m = c.moon[i];
      if (inside(x(m.X, m.Y), y(m.X, m.Y))) continue;
      char text[64];
      std::snprintf(text, sizeof text, "%s%s %s %.1f radii %s", outside.empty() ? "" : ", ",
                    detail::kMoonStyles[i].numeral, detail::kMoonStyles[i].name, std::fabs(m.X),
                    m.X < 0 ? "east" : "west");
      outside += text;
    }
    if (!outside.empty()) {
      cairo_set_source_rgb(cr_, 0, 0, 0);
      detail::setFont(cr_, 11);
      detail::showText(cr_, 24, 88, "Beyond the picture: " + outside, Align::kLeft);
    }
    const double ring = r_.zoomDisk ? 0.8 : 2.4, outline = r_.zoomDisk ? 0.4 : 0.8;
    for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
      const theory::MoonConfiguration& m = c.moon[i];
      const double mx = x(m.X, m.Y);
      const double my = y(m.X, m.Y);
      if (!inside(mx, my)) continue;
      cairo_arc(cr_, mx, my, moonDot(i), 0, 2 * std::numbers::pi);
      if (detail::hidden(m.state)) {
        // Hollow: the moon is there, but cannot be seen.
        detail::setMoonColour(cr_, i);
        cairo_set_line_width(cr_, 1.4);
        cairo_stroke(cr_);
      } else {
        // A white ring keeps a moon in transit apart from the disk.
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_set_line_width(cr_, ring);
        cairo_stroke_preserve(cr_);
        detail::setMoonColour(cr_, i);
        cairo_fill_preserve(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, outline);
        cairo_stroke(cr_);
      }
    }
    for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
      const theory::MoonConfiguration& m = c.moon[i];
      const detail::MoonStyle& s = detail::kMoonStyles[i];
      if (!inside(x(m.X, m.Y), y(m.X, m.Y))) continue;
      std::string text = std::string(s.numeral) + " " + s.name;
      if (const char* note = stateNote(m.state)) text += std::string(" (") + note + ")";
      labels.place(cr_, x(m.X, m.Y), y(m.X, m.Y), text, 12);
    }
    for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
      const theory::MoonConfiguration& m = c.moon[i];
      if (!shadowOnDisk(m.state)) continue;
      labels.place(cr_, x(m.shadowX, m.shadowY), y(m.shadowX, m.shadowY),
                   std::string("shadow ") + detail::kMoonStyles[i].numeral, 10);
    }
  }

  void scaleBar() {
    static constexpr std::array<double, 13> kLengthsArcsec{5,  10,  15,  20,  30,  45, 60,
                                                           90, 120, 180, 240, 300, 600};
    constexpr double kLongestUnits = 180;
    const double unitsPerArcsec = scale_ / r_.jupiterRadiusArcsec;
    double lengthArcsec = kLengthsArcsec.front();
    for (double candidate : kLengthsArcsec) {
      if (candidate * unitsPerArcsec <= kLongestUnits) lengthArcsec = candidate;
    }
    const double length = lengthArcsec * unitsPerArcsec;
    constexpr double kLeft = 24;
    constexpr double kBarY = 350;
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, 1.5);
    cairo_move_to(cr_, kLeft, kBarY);
    cairo_rel_line_to(cr_, length, 0);
    cairo_move_to(cr_, kLeft, kBarY - 5);
    cairo_rel_line_to(cr_, 0, 10);
    cairo_move_to(cr_, kLeft + length, kBarY - 5);
    cairo_rel_line_to(cr_, 0, 10);
    cairo_stroke(cr_);
    detail::setFont(cr_, 12);
    detail::showText(cr_, kLeft + length + 10, kBarY + 4,
                     std::to_string(static_cast<int>(lengthArcsec)) + " arcseconds", Align::kLeft);
    char diameter[64];
    std::snprintf(diameter, sizeof diameter, "Jupiter %.1f arcseconds across its equator",
                  2 * r_.jupiterRadiusArcsec);
    detail::setFont(cr_, 10);
    detail::showText(cr_, kLeft, kBarY + 24, diameter, Align::kLeft);
  }

  // Arrows to north and east, as an atlas marks them.
  void compass() {
    constexpr double kOriginX = 930;
    constexpr double kOriginY = 345;
    constexpr double kArrowUnits = 30;
    const double northDy = -north_ * kArrowUnits;
    const double eastDx = -west_ * kArrowUnits;
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, 1.2);
    cairo_move_to(cr_, kOriginX, kOriginY);
    cairo_rel_line_to(cr_, 0, northDy);
    cairo_move_to(cr_, kOriginX, kOriginY);
    cairo_rel_line_to(cr_, eastDx, 0);
    cairo_stroke(cr_);
    detail::setFont(cr_, 12, true);
    detail::showText(cr_, kOriginX, kOriginY + northDy + (north_ > 0 ? -4 : 14), "N",
                     Align::kCentre);
    detail::showText(cr_, kOriginX + eastDx + (west_ > 0 ? -4 : 4), kOriginY + 4, "E",
                     west_ > 0 ? Align::kRight : Align::kLeft);
  }

 private:
  const ViewRequest& r_;
  cairo_t* cr_;
  double west_;
  double north_;
  double scale_;  // units per Jupiter equatorial radius
  double cos_, sin_;
};

}  // namespace

double apparentEquatorialRadiusArcsec(double distanceAu) {
  // IAU 2012: 1 au = 149 597 870.7 km; Jupiter's equatorial radius 71 492 km.
  constexpr double kKilometresPerAu = 149597870.7;
  constexpr double kEquatorialRadiusKm = 71492;
  if (!(std::isfinite(distanceAu) && distanceAu * kKilometresPerAu > kEquatorialRadiusKm)) {
    throw InvalidInput("the distance of Jupiter must be a positive number of au");
  }
  return std::asin(kEquatorialRadiusKm / (distanceAu * kKilometresPerAu)) * 180 / std::numbers::pi *
         3600;
}

ViewFrame viewFrame(const ViewRequest& request) {
  const double scale = request.width / kWidthUnits;
  return ViewFrame{static_cast<double>(request.width), kHeightUnits * scale, kCentreXUnits * scale,
                   kCentreYUnits * scale, unitsPerRadius(request) * scale};
}

void renderView(const theory::Theory& theory, const ViewRequest& request, std::ostream& out) {
  checkRequest(theory, request);
  const theory::Configuration c = theory.at(request.instant);
  detail::Canvas canvas(request.format, kWidthUnits, kHeightUnits, request.width, out,
                        request.caption);
  ViewDrawing drawing(request, canvas.cr());
  drawing.planet();
  drawing.moons(c);
  drawing.heading();
  drawing.scaleBar();
  drawing.compass();
  canvas.finish();
}

}  // namespace galilean::charts
