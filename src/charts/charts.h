// Pictures for observers, drawn with cairo from any theory's Configuration:
// the month's chart, in which each moon winds as a wavy line round the band
// of the planet with time running down the page, and the view of one
// instant, oriented as the observer's instrument shows it.  Inputs are
// resolved values: the caller turns dates, zones and file names into
// instants, labels and a stream.  Nothing is written to the stream before
// the request has been checked.
#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "theory/theory.h"

namespace galilean::charts {

// How east, west, north and south lie on the picture.
enum class Orientation {
  kSky,       // north up, east left: the naked-eye view
  kInverted,  // south up, west left: a telescope without a diagonal (the run screen's picture)
  kMirrored,  // north up, west left: a telescope with a star diagonal
};

enum class Format { kSvg, kPdf, kPng };

// The chart's page: SVG and PDF are the page itself in points; a PNG keeps
// the page's proportion at the width asked for.
enum class Paper { kA4, kLetter };

// A request that cannot be drawn: thrown before any byte is written.
class InvalidInput : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The output stream refused the bytes, or cairo could not draw.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A PNG narrower than this has unreadable text; a chart 5000 pixels wide
// already takes 140 MB while it is drawn.
constexpr int kMinWidthPixels = 200;
constexpr int kMaxWidthPixels = 5000;
// Beyond two months a day on one page is too short to read a curve by.
constexpr int kMaxChartDays = 62;

// One horizontal line of the chart: the instant of a day's 0h in the
// caller's zone, and the text written beside it (for example "Mon 15").
struct DayMark {
  theory::Instant instant;
  std::string label;
};

struct ChartRequest {
  theory::Instant start;          // the top of the chart
  int days = 0;                   // the chart runs from start to start + days
  std::vector<DayMark> dayMarks;  // each within the span
  std::string title;              // UTF-8
  Orientation orientation = Orientation::kSky;
  Format format = Format::kSvg;
  Paper paper = Paper::kA4;
  int widthPixels = 1240;  // PNG only; 1240 is A4 at 150 dots per inch
  // Finer lines within the days, each labelled ("21h"): for short charts.
  std::vector<DayMark> hourMarks;
  // For a site: the hours of darkness, shaded, and marks at Jupiter's
  // rising and setting ("Jupiter rises").
  struct Span {
    theory::Instant from, to;
  };
  std::vector<Span> darkSpans;
  std::vector<DayMark> jupiterMarks;
};

// Where the plot of a chart lies, in the output's units (pixels for PNG,
// points otherwise), with the picture's top left corner at 0, 0.
struct ChartFrame {
  double pageWidth = 0;
  double pageHeight = 0;
  double plotLeft = 0;
  double plotRight = 0;
  double plotTop = 0;         // the chart's start
  double plotBottom = 0;      // start + days
  double halfWidthRadii = 0;  // |X| at the plot's left and right edges
};

ChartFrame chartFrame(const ChartRequest& request);
void renderChart(const theory::Theory& theory, const ChartRequest& request, std::ostream& out);

struct ViewRequest {
  theory::Instant instant;
  std::string caption;  // UTF-8, for example the date and time in the observer's zone
  // Jupiter's apparent equatorial radius at the instant, for the scale bar.
  double jupiterRadiusArcsec = 0;
  Orientation orientation = Orientation::kSky;
  Format format = Format::kSvg;
  int width = 1200;  // pixels for PNG, points for SVG and PDF; the height is 0.4 of it
  // The position angle of Jupiter's north pole, degrees from celestial north
  // towards the east: the planet, its belts and the moons' line are turned
  // by it, so that north on the picture is the sky's.  Nothing: drawn along
  // Jupiter's axis, as the theory gives it.
  std::optional<double> poleAngleDegrees;
  // Zoomed on the disk, about ten radii across, the moons and the shadows to
  // scale (for transits and shadows); else the wide view of 60 radii with the
  // moons as marks.
  bool zoomDisk = false;
  // A note for the caption's second line ("seen from the southern hemisphere").
  std::string note;
};

// Where the planet's centre lies on a view, in the output's units.
struct ViewFrame {
  double width = 0;
  double height = 0;
  double centreX = 0;
  double centreY = 0;
  double unitsPerRadius = 0;  // one Jupiter equatorial radius
};

ViewFrame viewFrame(const ViewRequest& request);
void renderView(const theory::Theory& theory, const ViewRequest& request, std::ostream& out);

// Jupiter's apparent equatorial radius, in arcseconds, seen from a distance
// in astronomical units.
double apparentEquatorialRadiusArcsec(double distanceAu);

}  // namespace galilean::charts
