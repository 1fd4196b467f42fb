#include "charts/fonts.h"

#include <cairo-ft.h>
#include <errno.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace galilean::charts::detail {

namespace {

constexpr std::string_view kFormat = "galilean fonts 1";
// Past this the file is not ours; a cache holds a few answers of a few
// hundred bytes each.
constexpr std::size_t kMaxCacheBytes = 1 << 20;
constexpr std::size_t kMaxAnswers = 32;

// What fontconfig reads from the environment (its files, the user's
// folders, the languages it prefers).
constexpr std::array<const char*, 11> kEnvironment{"FONTCONFIG_FILE",
                                                   "FONTCONFIG_PATH",
                                                   "FONTCONFIG_SYSROOT",
                                                   "HOME",
                                                   "XDG_CONFIG_HOME",
                                                   "XDG_DATA_HOME",
                                                   "XDG_CACHE_HOME",
                                                   "FC_LANG",
                                                   "LC_ALL",
                                                   "LC_CTYPE",
                                                   "LANG"};

// --- the cache file's words -------------------------------------------------

// A string as one word: "=" then its bytes, those that are not printable
// ASCII, a space or "%" written as %XX.
std::string word(std::string_view text) {
  std::string out = "=";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || byte == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> unword(std::string_view w) {
  if (w.empty() || w[0] != '=') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (w[i] != '%') {
      out += w[i];
      continue;
    }
    if (i + 2 >= w.size()) return std::nullopt;
    unsigned int byte = 0;
    for (std::size_t k = i + 1; k <= i + 2; ++k) {
      const char h = w[k];
      const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      byte = byte * 16 + static_cast<unsigned int>(digit);
    }
    out += static_cast<char>(byte);
    i += 2;
  }
  return out;
}

// Doubles exactly, as hexadecimal floating point.
std::string exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

std::optional<double> parseDouble(const std::string& w) {
  if (w.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(w.c_str(), &end);
  if (end != w.c_str() + w.size() || errno != 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> parseInteger(const std::string& w) {
  if (w.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(w.c_str(), &end, 10);
  if (end != w.c_str() + w.size() || errno != 0) return std::nullopt;
  return value;
}

std::vector<std::string> wordsOf(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at <= line.size()) {
    const std::size_t space = std::min(line.find(' ', at), line.size());
    words.emplace_back(line.substr(at, space - at));
    at = space + 1;
  }
  return words;
}

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

// --- what fontconfig's answer depends on ------------------------------------

// A file or folder as stat() sees it, or its absence; the line it takes in
// the cache.
std::string stateLine(const std::string& path) {
  struct stat s {};
  if (::stat(path.c_str(), &s) != 0) return "file " + word(path) + " absent";
  char numbers[200];
  std::snprintf(numbers, sizeof numbers, " %llu %llu %o %lld %lld.%09ld %lld.%09ld",
                static_cast<unsigned long long>(s.st_dev),
                static_cast<unsigned long long>(s.st_ino), static_cast<unsigned int>(s.st_mode),
                static_cast<long long>(s.st_size), static_cast<long long>(s.st_mtim.tv_sec),
                s.st_mtim.tv_nsec, static_cast<long long>(s.st_ctim.tv_sec), s.st_ctim.tv_nsec);
  return "file " + word(path) + numbers;
}

std::string environmentLine(const char* name) {
  const char* value = std::getenv(name);
  return std::string("env ") + name + (value ? " " + word(value) : std::string(" unset"));
}

std::string programName() {
  return program_invocation_short_name ? program_invocation_short_name : "";
}

// The lines every answer of the file shares: the versions, the program's
// name and the environment.
std::vector<std::string> headerLines() {
  std::vector<std::string> lines{
      std::string(kFormat), "fontconfig " + std::to_string(FcGetVersion()),
      std::string("cairo ") + word(cairo_version_string()), "program " + word(programName())};
  for (const char* name : kEnvironment) lines.push_back(environmentLine(name));
  return lines;
}

std::string userConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg);
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? std::string(home) + "/.config" : std::string();
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? "/" : path.substr(0, slash);
}

void addStrings(std::set<std::string>& paths, FcStrList* list) {
  if (list == nullptr) return;
  while (const FcChar8* s = FcStrListNext(list)) paths.insert(reinterpret_cast<const char*>(s));
  FcStrListDone(list);
}

// Where fontconfig looks for a configuration file named without a folder:
// FONTCONFIG_PATH's folders and that of its main file.
std::vector<std::string> configurationFolders() {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("FONTCONFIG_PATH")) {
    const std::string list = path;
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t colon = std::min(list.find(':', at), list.size());
      if (colon > at) folders.push_back(list.substr(at, colon - at));
      at = colon + 1;
    }
  }
  if (FcChar8* main = FcConfigGetFilename(nullptr, nullptr)) {
    folders.push_back(folderOf(reinterpret_cast<const char*>(main)));
    FcStrFree(main);
  }
  return folders;
}

// The files a configuration file includes, whether they are there or not,
// each where fontconfig may look for it: so that one added later is seen.
void addIncludes(std::set<std::string>& paths, const std::string& file,
                 const std::vector<std::string>& folders) {
  struct stat s {};
  if (::stat(file.c_str(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_size > (1 << 20)) return;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return;
  std::string text(static_cast<std::size_t>(s.st_size), '\0');
  text.resize(std::fread(text.data(), 1, text.size(), in));
  std::fclose(in);
  const char* home = std::getenv("HOME");
  std::size_t at = 0;
  while ((at = text.find("<include", at)) != std::string::npos) {
    const std::size_t tagEnd = text.find('>', at);
    const std::size_t close = text.find("</include>", at);
    if (tagEnd == std::string::npos || close == std::string::npos || close < tagEnd) break;
    const std::string tag = text.substr(at, tagEnd - at);
    std::string name = text.substr(tagEnd + 1, close - tagEnd - 1);
    name.erase(0, name.find_first_not_of(" \t\r\n"));
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    at = close;
    if (name.empty()) continue;
    if (name[0] == '~') {
      if (home) paths.insert(std::string(home) + name.substr(1));
    } else if (name[0] == '/') {
      paths.insert(name);
    } else {
      if (tag.find("prefix=\"xdg\"") != std::string::npos && !userConfigFolder().empty()) {
        paths.insert(userConfigFolder() + "/" + name);
      }
      paths.insert(folderOf(file) + "/" + name);
      for (const std::string& folder : folders) paths.insert(folder + "/" + name);
    }
  }
}

// Every file and folder the current configuration's answers depend on.
std::set<std::string> configurationPaths() {
  std::set<std::string> paths;
  std::set<std::string> loaded;
  addStrings(loaded, FcConfigGetConfigFiles(nullptr));
  addStrings(loaded, FcConfigGetConfigDirs(nullptr));
  const std::vector<std::string> folders = configurationFolders();
  for (const std::string& path : loaded) {
    paths.insert(path);
    paths.insert(folderOf(path));
    addIncludes(paths, path, folders);
  }
  addStrings(paths, FcConfigGetFontDirs(nullptr));
  if (const std::string user = userConfigFolder(); !user.empty()) {
    paths.insert(user + "/fontconfig");
    paths.insert(user + "/fontconfig/fonts.conf");
    paths.insert(user + "/fontconfig/conf.d");
  }
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    paths.insert(std::string(home) + "/.fonts.conf");
    paths.insert(std::string(home) + "/.fonts.conf.d");
  }
  return paths;
}

// --- an answer: fontconfig's pattern, as cairo reads it ---------------------

struct Question {
  bool bold;
  double pixelSize;
  unsigned long options;
  std::string line() const {
    return std::string("face ") + (bold ? "bold " : "normal ") + exact(pixelSize) + " " +
           std::to_string(options);
  }
};

// The pattern's elements as lines, or nothing when one cannot be written
// (a face in memory).  Its character set and languages are left out: cairo
// does not read them.
std::optional<std::vector<std::string>> patternLines(FcPattern* pattern) {
  std::vector<std::string> lines;
  FcPatternIter iter;
  FcPatternIterStart(pattern, &iter);
  if (!FcPatternIterIsValid(pattern, &iter)) return lines;
  do {
    const char* object = FcPatternIterGetObject(pattern, &iter);
    const int count = FcPatternIterValueCount(pattern, &iter);
    for (int i = 0; i < count; ++i) {
      FcValue v;
      if (FcPatternIterGetValue(pattern, &iter, i, &v, nullptr) != FcResultMatch) {
        return std::nullopt;
      }
      std::string line = std::string("value ") + word(object) + " ";
      switch (v.type) {
        case FcTypeInteger:
          line += "i " + std::to_string(v.u.i);
          break;
        case FcTypeDouble:
          line += "d " + exact(v.u.d);
          break;
        case FcTypeString:
          line += "s " + word(reinterpret_cast<const char*>(v.u.s));
          break;
        case FcTypeBool:
          line += "b " + std::to_string(v.u.b);
          break;
        case FcTypeMatrix:
          line += "m " + exact(v.u.m->xx) + " " + exact(v.u.m->xy) + " " + exact(v.u.m->yx) + " " +
                  exact(v.u.m->yy);
          break;
        case FcTypeRange: {
          double begin = 0, end = 0;
          if (!FcRangeGetDouble(v.u.r, &begin, &end)) return std::nullopt;
          line += "r " + exact(begin) + " " + exact(end);
          break;
        }
        case FcTypeCharSet:
        case FcTypeLangSet:
          continue;
        default:
          return std::nullopt;
      }
      lines.push_back(std::move(line));
    }
  } while (FcPatternIterNext(pattern, &iter));
  return lines;
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern patternOf(const std::vector<std::string>& lines) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  for (const std::string& line : lines) {
    const std::vector<std::string> w = wordsOf(line);
    if (w.size() < 4 || w[0] != "value") return nullptr;
    const std::optional<std::string> object = unword(w[1]);
    if (!object || object->empty()) return nullptr;
    const std::string& type = w[2];
    FcValue v{};
    FcMatrix matrix{};
    FcRange* range = nullptr;
    std::optional<std::string> text;
    if (type == "i" && w.size() == 4) {
      const auto i = parseInteger(w[3]);
      if (!i || *i < INT32_MIN || *i > INT32_MAX) return nullptr;
      v.type = FcTypeInteger;
      v.u.i = static_cast<int>(*i);
    } else if (type == "d" && w.size() == 4) {
      const auto d = parseDouble(w[3]);
      if (!d) return nullptr;
      v.type = FcTypeDouble;
      v.u.d = *d;
    } else if (type == "s" && w.size() == 4) {
      text = unword(w[3]);
      if (!text || text->find('\0') != std::string::npos) return nullptr;
      v.type = FcTypeString;
      v.u.s = reinterpret_cast<const FcChar8*>(text->c_str());
    } else if (type == "b" && w.size() == 4) {
      const auto b = parseInteger(w[3]);
      if (!b || *b < 0 || *b > 2) return nullptr;
      v.type = FcTypeBool;
      v.u.b = static_cast<FcBool>(*b);
    } else if (type == "m" && w.size() == 7) {
      const auto xx = parseDouble(w[3]), xy = parseDouble(w[4]), yx = parseDouble(w[5]),
                 yy = parseDouble(w[6]);
      if (!xx || !xy || !yx || !yy) return nullptr;
      matrix = FcMatrix{*xx, *xy, *yx, *yy};
      v.type = FcTypeMatrix;
      v.u.m = &matrix;
    } else if (type == "r" && w.size() == 5) {
      const auto begin = parseDouble(w[3]), end = parseDouble(w[4]);
      if (!begin || !end || !(range = FcRangeCreateDouble(*begin, *end))) return nullptr;
      v.type = FcTypeRange;
      v.u.r = range;
    } else {
      return nullptr;
    }
    const bool added = FcPatternAdd(pattern.get(), object->c_str(), v, FcTrue);
    if (range) FcRangeDestroy(range);
    if (!added) return nullptr;
  }
  return pattern;
}

// The font file of an answer, when cairo can open it.
std::optional<std::string> fontFile(FcPattern* pattern) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
    return std::nullopt;
  }
  const char* path = reinterpret_cast<const char*>(file);
  if (path[0] != '/' || ::access(path, R_OK) != 0) return std::nullopt;
  return std::string(path);
}

// --- the cache file -----------------------------------------------------------

std::string cacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/galilean";
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? std::string(home) + "/.cache/galilean" : std::string();
}

struct Cache {
  std::vector<std::string> files;  // "file ..." lines, as they were recorded
  // Each answer: its question's line and its pattern's lines, the newest first.
  std::vector<std::pair<std::string, std::vector<std::string>>> answers;
};

std::optional<std::string> readWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat s {};
  std::optional<std::string> text;
  if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_size > 0 &&
      static_cast<std::size_t>(s.st_size) <= kMaxCacheBytes) {
    std::string buffer(static_cast<std::size_t>(s.st_size), '\0');
    std::size_t got = 0;
    while (got < buffer.size()) {
      const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == buffer.size()) text = std::move(buffer);
  }
  ::close(fd);
  return text;
}

// The cache, when it is whole, of this format and these versions, this
// program and environment, and every file it names is as it was; else
// nothing.
std::optional<Cache> readCache(const std::string& path) {
  const std::optional<std::string> text = readWhole(path);
  if (!text || text->back() != '\n') return std::nullopt;
  // The last line: "sum" and the checksum of everything before it.
  const std::size_t last = text->rfind('\n', text->size() - 2);
  if (last == std::string::npos) return std::nullopt;
  const std::string_view body(text->data(), last + 1);
  char sum[32];
  std::snprintf(sum, sizeof sum, "sum %016llx\n", static_cast<unsigned long long>(fnv1a(body)));
  if (text->compare(last + 1, std::string::npos, sum) != 0) return std::nullopt;

  std::vector<std::string> lines;
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t end = body.find('\n', at);
    lines.emplace_back(body.substr(at, end - at));
    at = end + 1;
  }
  const std::vector<std::string> header = headerLines();
  if (lines.size() < header.size() || !std::equal(header.begin(), header.end(), lines.begin())) {
    return std::nullopt;
  }
  Cache cache;
  std::size_t i = header.size();
  for (; i < lines.size() && lines[i].rfind("file ", 0) == 0; ++i) {
    const std::vector<std::string> w = wordsOf(lines[i]);
    const std::optional<std::string> file = w.size() >= 3 ? unword(w[1]) : std::nullopt;
    if (!file || file->empty() || stateLine(*file) != lines[i]) return std::nullopt;
    cache.files.push_back(lines[i]);
  }
  while (i < lines.size()) {
    if (lines[i].rfind("face ", 0) != 0) return std::nullopt;
    std::pair<std::string, std::vector<std::string>> answer{lines[i], {}};
    for (++i; i < lines.size() && lines[i] != "end"; ++i) answer.second.push_back(lines[i]);
    if (i == lines.size()) return std::nullopt;
    ++i;
    cache.answers.push_back(std::move(answer));
  }
  return cache;
}

// Written beside itself and renamed into place, so that a reader sees the
// old file or the new one whole; any failure leaves the old one.
void writeCache(const std::string& path, const Cache& cache) {
  std::string body;
  for (const std::string& line : headerLines()) body += line + "\n";
  for (const std::string& line : cache.files) body += line + "\n";
  for (const auto& [question, lines] : cache.answers) {
    body += question + "\n";
    for (const std::string& line : lines) body += line + "\n";
    body += "end\n";
  }
  char sum[32];
  std::snprintf(sum, sizeof sum, "sum %016llx\n", static_cast<unsigned long long>(fnv1a(body)));
  body += sum;
  if (body.size() > kMaxCacheBytes) return;

  const std::string folder = folderOf(path);
  ::mkdir(folderOf(folder).c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return;
  bool ok = true;
  for (std::size_t done = 0; ok && done < body.size();) {
    const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) ::unlink(temporary.c_str());
}

// --- the resolution -----------------------------------------------------------

struct FontOptionsDeleter {
  void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};

// The font options cairo's text takes on cr: its surface's, with cr's own
// over them.
std::unique_ptr<cairo_font_options_t, FontOptionsDeleter> fontOptionsOf(cairo_t* cr) {
  std::unique_ptr<cairo_font_options_t, FontOptionsDeleter> options(cairo_font_options_create());
  std::unique_ptr<cairo_font_options_t, FontOptionsDeleter> own(cairo_font_options_create());
  cairo_surface_get_font_options(cairo_get_target(cr), options.get());
  cairo_get_font_options(cr, own.get());
  cairo_font_options_merge(options.get(), own.get());
  return options;
}

// cairo's toy face asks fontconfig for the family, the slant and the
// weight, at the pixel size its scaled font will have: the scale along the
// y axis of the font matrix times the transformation to the device (the
// determinant over the length of the x axis' image, and at least 1).
Question questionFor(cairo_t* cr, bool bold) {
  cairo_matrix_t font, ctm, device, scale;
  cairo_get_font_matrix(cr, &font);
  cairo_get_matrix(cr, &ctm);
  double deviceX = 1, deviceY = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &deviceX, &deviceY);
  cairo_matrix_init_scale(&device, deviceX, deviceY);
  cairo_matrix_multiply(&ctm, &ctm, &device);
  ctm.x0 = ctm.y0 = 0;
  cairo_matrix_multiply(&scale, &font, &ctm);
  const double det = scale.xx * scale.yy - scale.yx * scale.xy;
  const double major = std::hypot(scale.xx, scale.yx);
  double pixelSize = det == 0 || major == 0 ? 0 : std::fabs(det) / major;
  if (pixelSize < 1.0) pixelSize = 1.0;

  return Question{bold, pixelSize, cairo_font_options_hash(fontOptionsOf(cr).get())};
}

// Fontconfig's answer, asked as cairo asks it: the pattern, fontconfig's
// substitutions, then cairo's font options where the configuration set
// none, the defaults, and the best match.
Pattern askFontconfig(cairo_t* cr, const Question& q) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, q.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, q.pixelSize);
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return nullptr;
  cairo_ft_font_options_substitute(fontOptionsOf(cr).get(), pattern.get());
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  return Pattern(FcFontMatch(nullptr, pattern.get(), &result));
}

class Faces {
 public:
  cairo_font_face_t* face(cairo_t* cr, bool bold) {
    std::lock_guard<std::mutex> lock(mutex_);
    cairo_font_face_t*& face = faces_[bold ? 1 : 0];
    if (face != nullptr) return face;
    face = resolve(cr, questionFor(cr, bold));
    if (face == faces_[bold ? 0 : 1]) {
      // Both weights came to the same file with the same options (no bold
      // face, none made bold), and cairo gave the one face for both.  The
      // toy font keeps the weights apart (each its own glyphs in an SVG)
      // over that one face: the toy face here, which fontconfig resolves.
      cairo_font_face_destroy(face);
      face = toyFace(bold);
    }
    return face;
  }

 private:
  cairo_font_face_t* resolve(cairo_t* cr, const Question& q) {
    const std::string path = fontCachePath();
    if (!path.empty() && !cacheRead_) {
      cache_ = readCache(path);
      cacheRead_ = true;
    }
    const std::string question = q.line();
    if (cache_) {
      for (const auto& [recorded, lines] : cache_->answers) {
        if (recorded != question) continue;
        Pattern pattern = patternOf(lines);
        if (pattern && fontFile(pattern.get())) {
          if (cairo_font_face_t* face = faceFor(pattern.get())) return face;
        }
        break;
      }
    }

    timespec asked{};
    ::clock_gettime(CLOCK_REALTIME, &asked);
    Pattern pattern = askFontconfig(cr, q);
    const std::optional<std::string> file = pattern ? fontFile(pattern.get()) : std::nullopt;
    // No font, or none cairo can open: cairo's toy face, which falls back
    // on a face of its own.
    cairo_font_face_t* face = file ? faceFor(pattern.get()) : nullptr;
    if (face == nullptr) return toyFace(q.bold);
    if (!path.empty()) remember(path, question, pattern.get(), *file, asked);
    return face;
  }

  // cairo's face for fontconfig's answer, or nothing.
  static cairo_font_face_t* faceFor(FcPattern* pattern) {
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS) return face;
    cairo_font_face_destroy(face);
    return nullptr;
  }

  static cairo_font_face_t* toyFace(bool bold) {
    return cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                      bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }

  // Adds the answer to the cache and writes it, unless something it
  // depends on changed while fontconfig was reading it.
  void remember(const std::string& path, const std::string& question, FcPattern* pattern,
                const std::string& file, const timespec& asked) {
    const std::optional<std::vector<std::string>> lines = patternLines(pattern);
    if (!lines) return;
    Cache cache = cache_.value_or(Cache{});
    if (!cache_) {
      for (const std::string& p : configurationPaths()) cache.files.push_back(stateLine(p));
    }
    const std::string fileLine = stateLine(file);
    if (std::find(cache.files.begin(), cache.files.end(), fileLine) == cache.files.end()) {
      cache.files.push_back(fileLine);
    }
    // A file's times are the kernel's coarse clock, a few milliseconds
    // behind: one changed from 20 ms before fontconfig was asked on may
    // have changed while it read.
    const double askedSeconds = static_cast<double>(asked.tv_sec) + asked.tv_nsec * 1e-9 - 0.02;
    for (const std::string& line : cache.files) {
      const std::vector<std::string> w = wordsOf(line);
      if (w.size() != 8) continue;  // absent
      for (const std::string& time : {w[6], w[7]}) {
        if (std::strtod(time.c_str(), nullptr) >= askedSeconds) return;
      }
    }
    std::erase_if(cache.answers, [&](const auto& a) { return a.first == question; });
    cache.answers.insert(cache.answers.begin(), {question, *lines});
    if (cache.answers.size() > kMaxAnswers) cache.answers.resize(kMaxAnswers);
    writeCache(path, cache);
    cache_ = std::move(cache);
  }

  std::mutex mutex_;
  std::array<cairo_font_face_t*, 2> faces_{};
  bool cacheRead_ = false;
  std::optional<Cache> cache_;
};

Faces& faces() {
  static Faces* all = new Faces;  // for the process's life: cairo holds its faces
  return *all;
}

}  // namespace

std::string fontCachePath() {
  const std::string folder = cacheFolder();
  return folder.empty() ? folder : folder + "/fonts";
}

cairo_font_face_t* sansSerifFace(cairo_t* cr, bool bold) { return faces().face(cr, bold); }

}  // namespace galilean::charts::detail
