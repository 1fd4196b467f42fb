// `galilean chart` and `galilean view` through the real binary: the files of
// each format, the default names, standard output, the orientations, the
// day lines at local midnight across a change of the clocks, bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run_galilean.h"

namespace galilean::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A short chart and a view, quick enough under the sanitizers.
const std::vector<std::string> kChart = {"chart", "--from", "2024-01-16", "--days", "2"};
const std::vector<std::string> kView = {"view", "--at", "2024-01-16T18:15Z"};

// What svg_facts.py reads back from an SVG; empty when it does not parse.
std::string svgFacts(const fs::path& svg) {
  const fs::path facts = svg.string() + ".json";
  const std::string command = "/usr/bin/python3 '" SOURCE_DIR "/e2e/pictures/svg_facts.py' '" +
                              svg.string() + "' >'" + facts.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  return readFile(facts);
}

int pdfPages(const std::string& pdf) {
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(
      std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST(PictureCommands, EachFormatIsAValidFileAndNothingElseIsLeft) {
  struct Case {
    std::vector<std::string> command;
    const char* file;
    int pngWidth;  // 0 for SVG and PDF
  } cases[] = {
      {with(kChart, {"--width", "400"}), "c.png", 400},
      {kChart, "c.svg", 0},
      {kChart, "c.PDF", 0},
      {kView, "v.png", 1200},
      {with(kView, {"--theory", "classic"}), "v.svg", 0},
      {kView, "v.pdf", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.front() + " " + c.file);
    const RunResult r = runGalileanWith(with(c.command, {"--output", c.file}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("galilean: wrote ") + c.file + "\n");
    EXPECT_EQ(filesIn(r.dir), std::vector<std::string>{c.file});
    const fs::path path = r.dir / c.file;
    const std::string bytes = readFile(path);
    const std::string extension = fs::path(c.file).extension().string();
    if (extension == ".png") {
      EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
      const PngImage png = readPng(path.string());
      ASSERT_TRUE(png.ok()) << png.error;
      EXPECT_EQ(png.width, c.pngWidth);
    } else if (extension == ".svg") {
      EXPECT_NE(svgFacts(path), "") << "the SVG does not parse";
    } else {
      EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
      EXPECT_EQ(pdfPages(bytes), 1);
    }
  }
}

TEST(PictureCommands, DefaultNamesAndStandardOutput) {
  const RunResult chart = runGalileanWith({"chart", "--from", "2024-02-01", "--days", "1"});
  ASSERT_EQ(chart.status, 0) << chart.err;
  EXPECT_EQ(filesIn(chart.dir), std::vector<std::string>{"chart-2024-02.png"});
  const RunResult view = runGalileanWith(with(kView, {"--format", "svg"}));
  ASSERT_EQ(view.status, 0) << view.err;
  EXPECT_EQ(filesIn(view.dir), std::vector<std::string>{"view.svg"});

  // Standard output gets the very bytes a file gets, and no file appears.
  const RunResult out = runGalileanWith(with(kView, {"--output", "-", "--format", "svg"}));
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, readFile(view.dir / "view.svg"));
  EXPECT_TRUE(filesIn(out.dir).empty());
}

TEST(PictureCommands, OrientationReachesThePicture) {
  const auto dir = scratchDirectory();
  std::string facts[3];
  std::string views[3];
  const char* orientations[] = {"sky", "inverted", "mirrored"};
  for (int i = 0; i < 3; ++i) {
    const fs::path svg = dir / (std::string("chart-") + orientations[i] + ".svg");
    const fs::path png = dir / (std::string("view-") + orientations[i] + ".png");
    ASSERT_EQ(
        runGalileanWith(with(kChart, {"--orientation", orientations[i], "--output", svg})).status,
        0);
    ASSERT_EQ(
        runGalileanWith(with(kView, {"--orientation", orientations[i], "--output", png})).status,
        0);
    facts[i] = svgFacts(svg);
    views[i] = readFile(png);
  }
  // "East" and "West" at the top of the chart change sides: the naked eye has
  // east on the left, both telescopes west.
  const std::regex eastWest("\"east_west\": \\[\"([0-9a-f]+)\", \"([0-9a-f]+)\"\\]");
  std::smatch sky, inverted, mirrored;
  ASSERT_TRUE(std::regex_search(facts[0], sky, eastWest)) << facts[0];
  ASSERT_TRUE(std::regex_search(facts[1], inverted, eastWest)) << facts[1];
  ASSERT_TRUE(std::regex_search(facts[2], mirrored, eastWest)) << facts[2];
  EXPECT_NE(sky[1], sky[2]);
  EXPECT_EQ(sky[1], mirrored[2]);
  EXPECT_EQ(sky[2], mirrored[1]);
  EXPECT_EQ(inverted[1], mirrored[1]);
  // The view differs in each orientation.
  EXPECT_NE(views[0], views[1]);
  EXPECT_NE(views[0], views[2]);
  EXPECT_NE(views[1], views[2]);
}

// Europe/Paris moves its clocks forward on 2024 March 31: the day from that
// 0h to the next is 23 hours, its neighbours 24.
TEST(PictureCommands, DayLinesStandAtLocalMidnight) {
  const RunResult r = runGalileanWith({"chart", "--from", "2024-03-30", "--days", "3", "--tz",
                                       "Europe/Paris", "--output", "c.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string facts = svgFacts(r.dir / "c.svg");
  const std::regex lines("\"day_lines\": \\[([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\]");
  std::smatch y;
  ASSERT_TRUE(std::regex_search(facts, y, lines)) << facts;
  const double first = std::stod(y[2]) - std::stod(y[1]);
  const double second = std::stod(y[3]) - std::stod(y[2]);
  const double third = std::stod(y[4]) - std::stod(y[3]);
  EXPECT_NEAR(second / first, 23.0 / 24, 1e-3);
  EXPECT_NEAR(third / first, 1, 1e-3);
}

// The chart's page is A4 unless --paper says Letter: the PDF's page box in
// points (A4 210 x 297 mm, Letter 8.5 x 11 inches).
TEST(PictureCommands, PaperSetsThePage) {
  const struct {
    const char* paper;
    const char* mediaBox;
  } cases[] = {{"a4", "595.28 841.89"}, {"letter", "612 792"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    const RunResult r = runGalileanWith(with(kChart, {"--paper", c.paper, "--output", "c.pdf"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pdf = readFile(r.dir / "c.pdf");
    const std::regex box(std::string("/MediaBox \\[ ?0 0 ") + c.mediaBox + " ?\\]");
    EXPECT_TRUE(std::regex_search(pdf, box)) << "no page of " << c.mediaBox << " points";
  }
}

TEST(PictureCommands, BadInputIsOneLineStatusTwoAndNoFile) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {with(kChart, {"--tz", "Mars/Olympus_Mons"}), "Mars/Olympus_Mons"},
      {with(kView, {"--tz", "Mars/Olympus_Mons"}), "Mars/Olympus_Mons"},
      // The zone is looked up first: its error is the one said.
      {{"view", "--tz", "Mars/Olympus_Mons", "--at", "3000-01-01T00:00Z"}, "Mars/Olympus_Mons"},
      {{"chart", "--from", "2027-02-30"}, "2027-02-30"},
      {{"view", "--at", "next week"}, "next week"},
      {{"chart", "--days", "0"}, "--days"},
      {{"chart", "--days", "63"}, "63"},
      {{"chart", "--days", "2.5"}, "2.5"},
      {with(kView, {"--width", "100"}), "--width"},
      {with(kChart, {"--width", "wide"}), "wide"},
      {with(kView, {"--orientation", "upside-down"}), "upside-down"},
      {with(kChart, {"--theory", "ptolemy"}), "ptolemy"},
      {with(kChart, {"--paper", "a5"}), "a5"},
      {with(kView, {"--format", "gif"}), "gif"},
      {with(kChart, {"--output", "c.txt"}), "c.txt"},
      {with(kView, {"--output", "-"}), "--format"},
      {with(kView, {"--output", "v.png", "--format", "svg"}), "v.png"},
      {with(kChart, {"--output", "no/such/folder/c.png"}), "no/such/folder/c.png"},
      {with(kView, {"--output", ".", "--format", "png"}), "folder"},
      {{"chart", "--from", "1000-01-01"}, "--theory classic"},
      {{"view", "--at", "3000-01-01T00:00Z"}, "1130"},
      {{"chart", "--theory", "classic", "--from", "9998-12-20"}, "classic theory's range"},
      {with(kView, {"--days", "3"}), "--days"},
      {with(kChart, {"--bogus"}), "--bogus"},
      // An empty value is refused, as by events, never taken for the default.
      {{"chart", "--from", ""}, "--from: ''"},
      {{"view", "--at", ""}, "--at: ''"},
      {with(kChart, {"--output", ""}), "--output needs a path"},
      {with(kView, {"--output", ""}), "--output needs a path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
    const RunResult r = runGalileanWith(c.args);
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> lines = [&] {
      std::vector<std::string> l;
      std::istringstream in(r.err);
      for (std::string line; std::getline(in, line);) l.push_back(line);
      return l;
    }();
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_TRUE(lines[0].starts_with("galilean: ")) << r.err;
    EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << r.err;
    EXPECT_EQ(lines[1], "Try 'galilean " + c.args.front() + " --help' for more information.");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(filesIn(r.dir).empty());
  }
}

// The program's help lists the subcommands; each one's help starts with its
// synopsis and describes every option of it.
TEST(PictureCommands, HelpOfEachCommand) {
  const RunResult program = runGalileanWith({"--help"});
  ASSERT_EQ(program.status, 0);
  for (const char* command : {"events", "chart", "view"}) {
    EXPECT_NE(program.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
  }
  struct Case {
    const char* command;
    std::vector<const char*> options;
  } cases[] = {
      {"chart",
       {"--from", "--days", "--tz", "--orientation", "--theory", "--output", "--format",
        "--width"}},
      {"view", {"--at", "--tz", "--orientation", "--theory", "--output", "--format", "--width"}},
  };
  for (const Case& c : cases) {
    const RunResult help = runGalileanWith({c.command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(std::string("usage: galilean ") + c.command + " "))
        << help.out;
    for (const char* option : c.options) {
      EXPECT_NE(help.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
  }
}

// A full disk, and a device written in place rather than replaced.
TEST(PictureCommands, AFailedWriteIsStatusOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP();
  const RunResult r = runGalileanWith(with(kView, {"--output", "/dev/full", "--format", "png"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "galilean: cannot write /dev/full: No space left on device\n");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// With a site among the settings the chart shades the dark hours: a column
// near the east edge, clear of the curves, is pale blue for the night's hours
// (from 17:30 to 08:00 at Paris in December, at most -6 degrees), white
// without a site.
TEST(PictureCommands, AChartShadesTheSitesDarkHours) {
  const auto bluish = [](const RunResult& r) {
    const PngImage png = readPng((r.dir / "c.png").string());
    EXPECT_TRUE(png.ok()) << png.error;
    int count = 0;
    for (int y = 0; png.ok() && y < png.height; ++y) {
      const auto p = png.at(115, y);
      count += p[2] > p[0] + 8 && p[0] > 150;
    }
    return count;
  };
  const auto chart = [](const std::string& settings) {
    const fs::path config = scratchDirectory() / "config";
    fs::create_directories(config / "galilean");
    std::ofstream(config / "galilean" / "galilean.conf") << settings;
    return runGalileanWith({"chart", "--from", "2026-12-25T12:00", "--days", "1", "--tz",
                            "Europe/Paris", "--width", "700", "--output", "c.png"},
                           {}, "/dev/null", {"XDG_CONFIG_HOME=" + config.string()});
  };
  const RunResult paris = chart("site = 48.853,2.349,35\n"), nowhere = chart("");
  ASSERT_EQ(paris.status, 0) << paris.err;
  ASSERT_EQ(nowhere.status, 0) << nowhere.err;
  // 14.5 hours of 24 in a plot about 820 pixels high.
  EXPECT_NEAR(bluish(paris), 14.5 / 24 * 818, 25);
  EXPECT_EQ(bluish(nowhere), 0);
}

}  // namespace
}  // namespace galilean::testing
