// The pictures' face through the user's font cache: the same pictures as
// fontconfig's own answer, fontconfig's configuration not read when the cache
// holds the answer, and a cache not trusted once the font configuration
// changed or the file is damaged.  FC_DEBUG=1024 makes fontconfig name each
// configuration file it loads: the probe of whether it was asked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/run_galilean.h"

namespace galilean::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSvgView = {
    "view", "--at", "2024-01-16T18:15Z", "--format", "svg", "--output", "-"};
const std::vector<std::string> kPngChart = {"chart",    "--from", "2024-01-16", "--days", "2",
                                            "--format", "png",    "--output",   "-"};

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file's times are checked against the run that recorded them: one written
// just before a run is not taken into the cache by that run.
void letTheClockMove() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

// Asks for sans-serif to be drawn in the monospace family: a font
// configuration that changes the pictures, where it comes before the
// system's (which puts its sans-serif families first).
const std::string kMonospaceRule =
    "<match target=\"pattern\"><test name=\"family\"><string>sans-serif</string></test>"
    "<edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>monospace</string>"
    "</edit></match>\n";

std::string fontconfigFile(const std::string& rules) {
  return "<?xml version=\"1.0\"?>\n<fontconfig>\n" + rules + "</fontconfig>\n";
}

class FontCache : public ::testing::Test {
 protected:
  struct Picture {
    std::string bytes;
    bool configurationRead = false;
  };

  // A picture drawn with the cache folder `cache` ("" for this test's own),
  // the settings and the user's font configuration in this test's folder.
  Picture draw(const std::vector<std::string>& command, const std::string& cache = "",
               const std::vector<std::string>& more = {}) {
    std::vector<std::string> set = {"XDG_CACHE_HOME=" + (cache.empty() ? cache_.string() : cache),
                                    "XDG_CONFIG_HOME=" + config_.string(), "FC_DEBUG=1024"};
    set.insert(set.end(), more.begin(), more.end());
    const RunResult r = runGalileanWith(command, {}, "/dev/null", set);
    EXPECT_EQ(r.status, 0) << r.err;
    Picture p;
    std::size_t start = r.out.find("<?xml");
    if (start == std::string::npos) start = r.out.find("\x89PNG");
    EXPECT_NE(start, std::string::npos);
    if (start == std::string::npos) return p;
    p.bytes = r.out.substr(start);
    p.configurationRead = r.out.substr(0, start).find("Loading config file") != std::string::npos;
    return p;
  }

  // Fontconfig's answer without any cache: the cache folder cannot be made
  // (a file is in its way).
  Picture drawnWithoutCache(const std::vector<std::string>& command,
                            const std::vector<std::string>& more = {}) {
    writeText(dir_ / "not-a-folder", "");
    return draw(command, (dir_ / "not-a-folder").string(), more);
  }

  fs::path cacheFile() const { return cache_ / "galilean" / "fonts"; }

  fs::path dir_ = scratchDirectory();
  fs::path cache_ = dir_ / "cache";
  fs::path config_ = dir_ / "config";
};

TEST_F(FontCache, TheSecondRunReadsNoConfigurationAndDrawsTheSame) {
  for (const auto& command : {kSvgView, kPngChart}) {
    SCOPED_TRACE(command[0]);
    const Picture reference = drawnWithoutCache(command);
    EXPECT_TRUE(reference.configurationRead);
    const Picture first = draw(command);
    EXPECT_TRUE(first.configurationRead);
    ASSERT_TRUE(fs::is_regular_file(cacheFile()));
    const Picture second = draw(command);
    EXPECT_FALSE(second.configurationRead);
    EXPECT_TRUE(first.bytes == reference.bytes);
    EXPECT_TRUE(second.bytes == reference.bytes);
  }
}

TEST_F(FontCache, AChangedFontConfigurationIsSeen) {
  if (!fs::exists("/etc/fonts/fonts.conf")) GTEST_SKIP() << "no /etc/fonts/fonts.conf";
  const fs::path ownFile = dir_ / "own" / "fonts.conf";
  const std::string system = "<include>/etc/fonts/fonts.conf</include>\n";
  const struct {
    const char* what;
    fs::path file;                  // changed between the runs
    std::string before, after;      // its text ("" for no file)
    std::vector<std::string> more;  // the environment
  } cases[] = {
      {"the user's configuration made",
       config_ / "fontconfig" / "fonts.conf",
       "",
       fontconfigFile(kMonospaceRule),
       {}},
      {"FONTCONFIG_FILE edited",
       ownFile,
       fontconfigFile(system),
       fontconfigFile(kMonospaceRule + system),
       {"FONTCONFIG_FILE=" + ownFile.string()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(cache_);
    fs::remove_all(config_);
    if (!c.before.empty()) writeText(c.file, c.before);
    letTheClockMove();
    const Picture before = draw(kSvgView, "", c.more);
    ASSERT_FALSE(draw(kSvgView, "", c.more).configurationRead);
    writeText(c.file, c.after);
    const Picture after = draw(kSvgView, "", c.more);
    EXPECT_TRUE(after.configurationRead);
    const Picture reference = drawnWithoutCache(kSvgView, c.more);
    EXPECT_TRUE(after.bytes == reference.bytes);
    EXPECT_TRUE(after.bytes != before.bytes) << "the monospace family is the sans-serif one here";
  }
}

TEST_F(FontCache, ADamagedCacheIsNotTrusted) {
  const Picture reference = drawnWithoutCache(kSvgView);
  draw(kSvgView);
  const std::string good = readFile(cacheFile());
  ASSERT_NE(good.find("\nface "), std::string::npos);
  std::string altered = good;
  altered[altered.find("\nface ") + 12] ^= 1;  // in the first answer's pixel size
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"not ours", "P1\n1 1\n0\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"without its last line", good.substr(0, good.rfind("sum "))},
      {"a byte changed", altered},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeText(cacheFile(), c.text);
    const Picture damaged = draw(kSvgView);
    EXPECT_TRUE(damaged.configurationRead);
    EXPECT_TRUE(damaged.bytes == reference.bytes);
    // And written anew, whole.
    EXPECT_FALSE(draw(kSvgView).configurationRead);
  }
  // A folder where the file goes: nothing cached, the same picture.
  fs::remove_all(cacheFile());
  fs::create_directories(cacheFile() / "x");
  const Picture blocked = draw(kSvgView);
  EXPECT_TRUE(blocked.bytes == reference.bytes);
  EXPECT_TRUE(fs::is_directory(cacheFile()));
}

// The glyphs of an SVG are grouped by the face and size they were drawn in.
int glyphGroups(const std::string& svg) {
  const std::regex symbol("id=\"glyph([0-9]+)-");
  std::set<std::string> groups;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), symbol); m != std::sregex_iterator();
       ++m) {
    groups.insert((*m)[1]);
  }
  return static_cast<int>(groups.size());
}

// Where the normal weight has no bold face beside it (and the configuration
// makes none), both weights come to the same face: they still keep glyphs
// of their own, as the toy font keeps them (which fontconfig's configuration
// is read for), and the cache changes nothing.
TEST_F(FontCache, WithoutABoldFaceEachWeightKeepsItsGlyphs) {
  const Picture usual = draw(kSvgView);
  const std::string cached = readFile(cacheFile());
  const std::string marker = "\nvalue =file s =";
  const std::size_t at = cached.find(marker);
  ASSERT_NE(at, std::string::npos);
  std::string file = cached.substr(at + marker.size());
  file = file.substr(0, file.find('\n'));
  if (file.find('%') != std::string::npos) GTEST_SKIP() << "an unusual font path: " << file;

  const fs::path fonts = dir_ / "one-face";
  fs::create_directories(fonts);
  fs::create_symlink(file, fonts / fs::path(file).filename());
  writeText(dir_ / "own" / "fonts.conf",
            fontconfigFile("<dir>" + fonts.string() + "</dir><cachedir>" +
                           (dir_ / "fontconfig-cache").string() + "</cachedir>\n"));
  letTheClockMove();
  const std::vector<std::string> own = {"FONTCONFIG_FILE=" +
                                        (dir_ / "own" / "fonts.conf").string()};
  fs::remove_all(cache_);
  const Picture reference = drawnWithoutCache(kSvgView, own);
  const Picture first = draw(kSvgView, "", own);
  const Picture second = draw(kSvgView, "", own);
  EXPECT_EQ(glyphGroups(reference.bytes), glyphGroups(usual.bytes));
  EXPECT_TRUE(first.bytes == reference.bytes);
  EXPECT_TRUE(second.bytes == reference.bytes);
}

}  // namespace
}  // namespace galilean::testing
