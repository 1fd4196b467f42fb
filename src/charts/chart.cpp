// The month's chart: each moon's east-west offset X against time running
// down the page, round the band of the planet.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "charts/canvas.h"
#include "charts/charts.h"
#include "search/search.h"

namespace galilean::charts {

namespace {

using detail::Align;

// Page layout in points.  Callisto's greatest elongation is 26.4 radii, so
// 28 radii each side keep every curve inside the plot.
constexpr double kMarginPoints = 28;
constexpr double kLabelColumnPoints = 64;
constexpr double kPlotTopPoints = 94;
constexpr double kFooterPoints = 24;
constexpr double kHalfWidthRadii = 28;

struct PageSize {
  double width, height;
};

PageSize pageSize(Paper paper) {
  // A4 is 210 x 297 mm; Letter 8.5 x 11 inches; 72 points to the inch.
  return paper == Paper::kA4 ? PageSize{595.28, 841.89} : PageSize{612, 792};
}

// Sampling steps.  Far from the planet a moon's X changes smoothly enough
// for 20 minutes (Io moves at most 3 radii, about 25 points, in that time,
// and only where its curve turns slowly); within 4 radii of the centre, where
// the curves run almost across the page and the phenomena begin and end, 2
// minutes.
constexpr double kFarStepDays = 20.0 / 1440;
constexpr double kNearStepDays = 2.0 / 1440;
constexpr double kNearRadii = 4;
// Halving a step ten times places the start or end of a hidden stretch
// within about a second.
constexpr int kBisections = 10;

struct Sample {
  double dayCount;
  double X;
  bool hidden;  // of the stretch that ends at this sample
};

std::vector<Sample> sampleMoon(const theory::Theory& theory, std::size_t moon, double start,
                               double end) {
  std::vector<Sample> samples;
  const auto at = [&](double t) {
    return theory.moonAt(theory::Instant{t}, static_cast<int>(moon));
  };
  const auto isHidden = [](const theory::MoonConfiguration& m) { return detail::hidden(m.state); };
  search::findDiscrete(
      at, isHidden, start, end,
      [](const theory::MoonConfiguration& m) {
        return std::fabs(m.X) < kNearRadii ? kNearStepDays : kFarStepDays;
      },
      kBisections,
      [&](double t, const theory::MoonConfiguration& m) {
        samples.push_back({t, m.X, isHidden(m)});
      },
      [&](double contact, bool before, bool after) {
        const double contactX = at(contact).X;
        samples.push_back({contact, contactX, before});
        samples.push_back({contact, contactX, after});
      });
  return samples;
}

const char* orientationNote(Orientation o) {
  switch (o) {
    case Orientation::kSky:
      return "East left, west right, as seen with the naked eye";
    case Orientation::kInverted:
      return "West left, east right, as in a telescope without a diagonal";
    case Orientation::kMirrored:
      return "West left, east right, as in a telescope with a star diagonal";
  }
  return "";
}

void checkRequest(const theory::Theory& theory, const ChartRequest& r) {
  if (r.days <= 0 || r.days > kMaxChartDays) {
    throw InvalidInput("the chart's days must be from 1 to " + std::to_string(kMaxChartDays) +
                       ", not " + std::to_string(r.days));
  }
  detail::checkWidth(r.widthPixels, "the chart's width in pixels");
  detail::checkInstant(theory, r.start, "the chart's start");
  detail::checkInstant(theory, theory::Instant{r.start.dayCount + r.days}, "the chart's end");
  detail::checkText(r.title, "the chart's title");
  std::vector<DayMark> marks = r.dayMarks;
  marks.insert(marks.end(), r.hourMarks.begin(), r.hourMarks.end());
  marks.insert(marks.end(), r.jupiterMarks.begin(), r.jupiterMarks.end());
  for (const DayMark& mark : marks) {
    if (!(mark.instant.dayCount >= r.start.dayCount &&
          mark.instant.dayCount <= r.start.dayCount + r.days)) {
      throw InvalidInput("the day mark \"" + mark.label + "\" lies outside the chart's span");
    }
    detail::checkText(mark.label, "a day mark's label");
  }
}

// The chart in page points: where X and instants go.
struct Layout {
  PageSize page;
  double left, right, top, bottom;
  double centre() const { return (left + right) / 2; }
  double pointsPerRadius() const { return (right - left) / 2 / kHalfWidthRadii; }
};

Layout layoutOf(Paper paper) {
  const PageSize page = pageSize(paper);
  return {page, kMarginPoints + kLabelColumnPoints, page.width - kMarginPoints, kPlotTopPoints,
          page.height - kMarginPoints - kFooterPoints};
}

class ChartDrawing {
 public:
  ChartDrawing(const ChartRequest& r, cairo_t* cr)
      : r_(r), cr_(cr), layout_(layoutOf(r.paper)), west_(detail::westSign(r.orientation)) {}

  double x(double X) const { return layout_.centre() + west_ * X * layout_.pointsPerRadius(); }
  double y(double dayCount) const {
    return layout_.top + (dayCount - r_.start.dayCount) / r_.days * (layout_.bottom - layout_.top);
  }

  void heading() {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    // The title shrinks to the page's width rather than run off it.
    const double room = layout_.page.width - 2 * kMarginPoints;
    detail::setFont(cr_, 14, true);
    const double width = detail::textWidth(cr_, r_.title);
    if (width > room) detail::setFont(cr_, 14 * room / width, true);
    detail::showText(cr_, kMarginPoints, kMarginPoints + 13, r_.title, Align::kLeft);
    detail::setFont(cr_, 8.5);
    detail::showText(cr_, kMarginPoints, kMarginPoints + 27, orientationNote(r_.orientation),
                     Align::kLeft);
    legend(kMarginPoints + 44);
  }

  void legend(double baseline) {
    constexpr double kSamplePoints = 26;
    constexpr double kGapPoints = 14;
    detail::setFont(cr_, 8);
    double at = kMarginPoints;
    const auto entry = [&](const std::string& text, auto setLine) {
      setLine();
      cairo_move_to(cr_, at, baseline - 3);
      cairo_rel_line_to(cr_, kSamplePoints, 0);
      cairo_stroke(cr_);
      at += kSamplePoints + 4;
      cairo_set_source_rgb(cr_, 0, 0, 0);
      detail::showText(cr_, at, baseline, text, Align::kLeft);
      at += detail::textWidth(cr_, text) + kGapPoints;
    };
    for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
      const detail::MoonStyle& s = detail::kMoonStyles[i];
      entry(std::string(s.numeral) + " " + s.name, [&] { detail::setMoonLine(cr_, i); });
    }
    entry("behind Jupiter or in its shadow", [&] {
      detail::setHiddenLine(cr_, 0);
      cairo_set_source_rgb(cr_, 0, 0, 0);
    });
    cairo_set_dash(cr_, nullptr, 0, 0);
  }

  void planetAndGrid() {
    const Layout& l = layout_;
    // The planet: a band one equatorial diameter wide, light enough for the
    // curves that cross it to show.
    cairo_set_source_rgb(cr_, 0.86, 0.86, 0.86);
    cairo_rectangle(cr_, std::min(x(-1), x(1)), l.top, std::fabs(x(1) - x(-1)), l.bottom - l.top);
    cairo_fill(cr_);
    // The hours of darkness at the site, a pale blue under everything.
    cairo_set_source_rgba(cr_, 0.35, 0.45, 0.75, 0.14);
    for (const ChartRequest::Span& dark : r_.darkSpans) {
      const double from = std::max(y(dark.from.dayCount), l.top);
      const double to = std::min(y(dark.to.dayCount), l.bottom);
      if (to > from) cairo_rectangle(cr_, l.left, from, l.right - l.left, to - from);
    }
    cairo_fill(cr_);

    cairo_set_line_width(cr_, 0.25);
    cairo_set_source_rgb(cr_, 0.75, 0.75, 0.75);
    linesAcross(r_.hourMarks);
    cairo_stroke(cr_);
    // Jupiter's rising and setting: a dashed line across, named at the right.
    cairo_set_source_rgb(cr_, 0.7, 0.35, 0.1);
    cairo_set_line_width(cr_, 0.6);
    const double dash[] = {3, 2};
    cairo_set_dash(cr_, dash, 2, 0);
    linesAcross(r_.jupiterMarks);
    cairo_stroke(cr_);
    cairo_set_dash(cr_, nullptr, 0, 0);
    detail::setFont(cr_, 6.5);
    for (const DayMark& mark : r_.jupiterMarks) {
      detail::showText(cr_, l.right - 3, y(mark.instant.dayCount) - 2, mark.label, Align::kRight);
    }

    cairo_set_line_width(cr_, 0.4);
    cairo_set_source_rgb(cr_, 0.55, 0.55, 0.55);
    linesAcross(r_.dayMarks);
    cairo_stroke(cr_);
    sixHourTicks();

    // Every 5 radii along the top and bottom edges, with the distances below.
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, 0.5);
    detail::setFont(cr_, 6.5);
    for (int radii = -25; radii <= 25; radii += 5) {
      cairo_move_to(cr_, x(radii), l.top);
      cairo_rel_line_to(cr_, 0, 3);
      cairo_move_to(cr_, x(radii), l.bottom);
      cairo_rel_line_to(cr_, 0, -3);
      cairo_stroke(cr_);
      detail::showText(cr_, x(radii), l.bottom + 8.5, std::to_string(std::abs(radii)),
                       Align::kCentre);
    }
    detail::setFont(cr_, 7);
    detail::showText(cr_, l.centre(), l.bottom + 18,
                     "Distance from the centre of Jupiter in equatorial radii", Align::kCentre);

    cairo_set_line_width(cr_, 0.6);
    cairo_rectangle(cr_, l.left, l.top, l.right - l.left, l.bottom - l.top);
    cairo_stroke(cr_);

    detail::setFont(cr_, 9, true);
    const bool eastLeft = west_ > 0;
    detail::showText(cr_, l.left, l.top - 5, eastLeft ? "East" : "West", Align::kLeft);
    detail::showText(cr_, l.right, l.top - 5, eastLeft ? "West" : "East", Align::kRight);
    detail::setFont(cr_, 7);
    detail::showText(cr_, l.centre(), l.top - 5, "Jupiter", Align::kCentre);
  }

  // Short ticks at 6, 12 and 18 hours on both edges, where a day is a whole
  // day of 24 hours (not across a change of the clocks).
  // A horizontal line across the plot at each mark (stroked by the caller).
  void linesAcross(const std::vector<DayMark>& marks) {
    const Layout& l = layout_;
    for (const DayMark& mark : marks) {
      cairo_move_to(cr_, l.left, y(mark.instant.dayCount));
      cairo_line_to(cr_, l.right, y(mark.instant.dayCount));
    }
  }

  void sixHourTicks() {
    constexpr double kSecondDays = 1.0 / 86400;
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, 0.5);
    for (std::size_t i = 0; i + 1 < r_.dayMarks.size(); ++i) {
      const double from = r_.dayMarks[i].instant.dayCount;
      if (std::fabs(r_.dayMarks[i + 1].instant.dayCount - from - 1) > kSecondDays) continue;
      for (int quarter = 1; quarter <= 3; ++quarter) {
        const double length = quarter == 2 ? 5 : 3;
        const double at = y(from + quarter / 4.0);
        cairo_move_to(cr_, layout_.left, at);
        cairo_rel_line_to(cr_, length, 0);
        cairo_move_to(cr_, layout_.right, at);
        cairo_rel_line_to(cr_, -length, 0);
      }
    }
    cairo_stroke(cr_);
  }

  void dayLabels() {
    const double dayHeight = (layout_.bottom - layout_.top) / r_.days;
    const double size = std::min(7.5, dayHeight * 0.8);
    const double room = kLabelColumnPoints - 5;
    cairo_set_source_rgb(cr_, 0, 0, 0);
    for (const DayMark& mark : r_.dayMarks) {
      detail::setFont(cr_, size);
      const double width = detail::textWidth(cr_, mark.label);
      if (width > room) detail::setFont(cr_, size * room / width);
      detail::showText(cr_, layout_.left - 4, y(mark.instant.dayCount) + size * 0.35, mark.label,
                       Align::kRight);
    }
    detail::setFont(cr_, 6);
    cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
    for (const DayMark& mark : r_.hourMarks) {
      detail::showText(cr_, layout_.left - 4, y(mark.instant.dayCount) + 2, mark.label,
                       Align::kRight);
    }
  }

  void curves(const theory::Theory& theory) {
    const Layout& l = layout_;
    cairo_save(cr_);
    cairo_rectangle(cr_, l.left, l.top, l.right - l.left, l.bottom - l.top);
    cairo_clip(cr_);
    const double start = r_.start.dayCount;
    for (std::size_t moon = 1; moon <= theory::kMoonCount; ++moon) {
      const std::vector<Sample> samples = sampleMoon(theory, moon, start, start + r_.days);
      std::size_t from = 0;
      while (from + 1 < samples.size()) {
        // A stretch runs while the segments ending at its samples agree.
        const bool hidden = samples[from + 1].hidden;
        std::size_t to = from + 1;
        while (to + 1 < samples.size() && samples[to + 1].hidden == hidden) ++to;
        if (hidden) {
          detail::setHiddenLine(cr_, moon);
        } else {
          detail::setMoonLine(cr_, moon);
        }
        cairo_move_to(cr_, x(samples[from].X), y(samples[from].dayCount));
        for (std::size_t i = from + 1; i <= to; ++i) {
          cairo_line_to(cr_, x(samples[i].X), y(samples[i].dayCount));
        }
        cairo_stroke(cr_);
        from = to;
      }
    }
    cairo_restore(cr_);
  }

 private:
  const ChartRequest& r_;
  cairo_t* cr_;
  Layout layout_;
  double west_;
};

}  // namespace

ChartFrame chartFrame(const ChartRequest& request) {
  const Layout l = layoutOf(request.paper);
  const double scale = request.format == Format::kPng ? request.widthPixels / l.page.width : 1.0;
  ChartFrame f;
  f.pageWidth = l.page.width * scale;
  f.pageHeight = l.page.height * scale;
  f.plotLeft = l.left * scale;
  f.plotRight = l.right * scale;
  f.plotTop = l.top * scale;
  f.plotBottom = l.bottom * scale;
  f.halfWidthRadii = kHalfWidthRadii;
  return f;
}

void renderChart(const theory::Theory& theory, const ChartRequest& request, std::ostream& out) {
  checkRequest(theory, request);
  const PageSize page = pageSize(request.paper);
  const double outputWidth = request.format == Format::kPng ? request.widthPixels : page.width;
  detail::Canvas canvas(request.format, page.width, page.height, outputWidth, out, request.title);
  ChartDrawing drawing(request, canvas.cr());
  drawing.planetAndGrid();
  drawing.curves(theory);
  drawing.dayLabels();
  drawing.heading();
  canvas.finish();
}

}  // namespace galilean::charts
