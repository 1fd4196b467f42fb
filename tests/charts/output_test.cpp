// What the pictures are as files: valid PNG, SVG and PDF of the right size,
// requests that cannot be drawn refused before a byte is written, a stream
// that fails reported.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <streambuf>

#include "charts_fixture.h"

// Fontconfig keeps its configuration for the life of the process; what it
// holds at exit is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace galilean::charts::testing {
namespace {

// Reads four bytes, most significant first; the caller sees to it that they exist. The bytes 00 00
// 04 D8 give 4 * 256 + 216 = 1240. The cast to unsigned matters where char is signed: D8 would
// otherwise be extended with ones and spoil the higher bytes.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// True when Python's parser accepts the text and the root element is svg in the SVG namespace. A
// parse error ends the script with a nonzero status, and so does a wrong root, because the
// comparison then passes true to sys.exit.
bool parsesAsXml(const std::string& text) {
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("galilean-chart-" + std::to_string(::getpid()) + ".svg");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before Python opens it.
  std::ofstream(path, std::ios::binary) << text;
  const std::string command =
      "/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as E; "
      "sys.exit(E.parse(sys.argv[1]).getroot().tag != \"{http://www.w3.org/2000/svg}svg\")' " +
      path.string();
  const int status = std::system(command.c_str());
  std::filesystem::remove(path);
  return status == 0;
}

int pdfPages(const std::string& pdf) {
  // The last class keeps out the page tree's own node: "/Type /Page" followed by a line end
  // counts, "/Type /Pages" does not.
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(
      std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST(Output, FormatsAreValidAndOfTheirSize) {
  const struct {
    const char* what;
    std::function<std::string(Format)> draw;
    std::function<std::pair<double, double>(Format)> size;
  } pictures[] = {
      {"A4 chart", [](Format f) { return render(january2024(f)); },
       [](Format f) {
         // PNG sizes are in pixels, the others in points. The height follows from the paper's
         // shape: 1240 * 841.89 / 595.28 = 1753.7, rounded to 1754.
         return f == Format::kPng ? std::pair{1240.0, 1754.0} : std::pair{595.28, 841.89};
       }},
      {"Letter chart",
       [](Format f) {
         ChartRequest r = january2024(f);
         r.paper = Paper::kLetter;
         // One pixel per point of Letter's width, so the same pair of numbers holds for all three
         // formats.
         r.widthPixels = 612;
         return render(r);
       },
       [](Format) {
         return std::pair{612.0, 792.0};
       }},
      {"view", [](Format f) { return render(viewOfJanuary16(f)); },
       [](Format) {
         return std::pair{1200.0, 480.0};
       }},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.what);
    const std::string png = p.draw(Format::kPng);
    // The signature takes 8 bytes, then come the chunk's length, its name, the width and the
    // height, 4 bytes each: 24 in all, which the reads below rely on.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(png, 16), p.size(Format::kPng).first);
    EXPECT_EQ(bigEndian(png, 20), p.size(Format::kPng).second);
    // The checks above read the header only; decoding goes through the picture's data as well.
    EXPECT_TRUE(decodePng(png).ok());

    const std::string svg = p.draw(Format::kSvg);
    EXPECT_TRUE(parsesAsXml(svg));
    char size[64];
    // With %g a whole number prints without decimals: 1200.0 becomes 1200, while 595.28 stays as
    // it is.
    std::snprintf(size, sizeof size, "width=\"%gpt\" height=\"%gpt\"", p.size(Format::kSvg).first,
                  p.size(Format::kSvg).second);
    EXPECT_NE(svg.find(size), std::string::npos) << size;

    const std::string pdf = p.draw(Format::kPdf);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The search starts 8 bytes before the end, so the five-character mark must stand in the tail,
    // with room for a line end after it.
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
    EXPECT_EQ(pdfPages(pdf), 1);
    std::snprintf(size, sizeof size, "/MediaBox [ 0 0 %g %g ]", p.size(Format::kPdf).first,
                  p.size(Format::kPdf).second);
    EXPECT_NE(pdf.find(size), std::string::npos) << size;
  }
}

TEST(Output, RequestsThatCannotBeDrawnAreRefusedBeforeAnyByte) {
  const struct {
    const char* what;
    std::function<void(ChartRequest&)> spoil;
  } charts[] = {
      {"no days", [](ChartRequest& r) { r.days = 0; }},
      {"negative days", [](ChartRequest& r) { r.days = -3; }},
      {"more days than a page holds", [](ChartRequest& r) { r.days = kMaxChartDays + 1; }},
      {"too narrow", [](ChartRequest& r) { r.widthPixels = kMinWidthPixels - 1; }},
      {"too wide", [](ChartRequest& r) { r.widthPixels = kMaxWidthPixels + 1; }},
      {"start not a number", [](ChartRequest& r) { r.start.dayCount = std::nan(""); }},
      {"end past the theory",
       [&](ChartRequest& r) { r.start.dayCount = classic().lastInstant().dayCount - 10; }},
      {"mark outside the span", [](ChartRequest& r) { r.dayMarks.back().instant.dayCount += 1; }},
      {"title not UTF-8", [](ChartRequest& r) { r.title = "Jan\xff"; }},
      {"label with a line end", [](ChartRequest& r) { r.dayMarks[3].label = "Jan\n4"; }},
  };
  // The fixture's marks run from day 0 to day 31, the last one on the end of the span, so moving
  // it by one day puts it outside. A start 10 days before the theory's last instant makes the 31
  // days end 21 days beyond it.
  for (const auto& c : charts) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that one case's damage does not carry over to the next.
    ChartRequest r = january2024(Format::kPdf);
    c.spoil(r);
    std::ostringstream out;
    EXPECT_THROW(renderChart(classic(), r, out), InvalidInput);
    // The exception alone is not enough: a caller's file must not be left with the beginning of a
    // picture.
    EXPECT_TRUE(out.str().empty());
  }
  const struct {
    const char* what;
    std::function<void(ViewRequest&)> spoil;
  } views[] = {
      {"too narrow", [](ViewRequest& r) { r.width = 0; }},
      {"no radius", [](ViewRequest& r) { r.jupiterRadiusArcsec = 0; }},
      {"radius not a number", [](ViewRequest& r) { r.jupiterRadiusArcsec = std::nan(""); }},
      {"before the theory",
       [&](ViewRequest& r) { r.instant.dayCount = classic().firstInstant().dayCount - 1; }},
      {"caption not UTF-8", [](ViewRequest& r) { r.caption = "\xc3("; }},
  };
  // The bad caption opens a two-byte UTF-8 sequence with C3 and follows it with a parenthesis,
  // which cannot continue it.
  for (const auto& c : views) {
    SCOPED_TRACE(c.what);
    ViewRequest r = viewOfJanuary16(Format::kSvg);
    c.spoil(r);
    std::ostringstream out;
    EXPECT_THROW(renderView(classic(), r, out), InvalidInput);
    EXPECT_TRUE(out.str().empty());
  }
}

// Jupiter is 47 arcseconds across at an opposition at perihelion (4.0 au
// from the Earth), 30 near conjunction (6.4 au).
TEST(Output, ApparentRadiusFollowsTheDistance) {
  // The function gives the radius, hence the doubling. The size goes inversely with the distance:
  // 46.9 * 4.2 / 6.4 = 30.8.
  EXPECT_NEAR(2 * apparentEquatorialRadiusArcsec(4.2), 46.9, 0.1);
  EXPECT_NEAR(2 * apparentEquatorialRadiusArcsec(6.4), 30.8, 0.1);
  // NaN compares false with everything, so a plain test for a distance of zero or less would let
  // it through.
  for (double bad : {0.0, -4.2, std::nan("")}) {
    EXPECT_THROW(apparentEquatorialRadiusArcsec(bad), InvalidInput) << bad;
  }
}

// A stream that takes nothing, like a file on a full disk.
class RefusingBuffer : public std::streambuf {
 protected:
  // Single characters and, below, whole blocks are both refused, so output fails whichever way it
  // is written; the ostream on top then turns bad.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(Output, AStreamThatRefusesTheBytesIsAnError) {
  for (Format format : {Format::kSvg, Format::kPdf, Format::kPng}) {
    SCOPED_TRACE(static_cast<int>(format));
    RefusingBuffer buffer;
    std::ostream out(&buffer);
    EXPECT_THROW(renderChart(classic(), january2024(format), out), OutputError);
    // A fresh stream, because the first one is already in a failed state; the view has to meet the
    // refusal by its own writing.
    std::ostream viewOut(&buffer);
    EXPECT_THROW(renderView(classic(), viewOfJanuary16(format), viewOut), OutputError);
  }
}

}  // namespace
}  // namespace galilean::charts::testing
