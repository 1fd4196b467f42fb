/*
 * Parses the user's key = value text into a list of lines, answers look-ups on it and writes it
 * back. Each line keeps its raw text beside the entry parsed from it, so comments, blank lines and
 * spacing survive from load to save. Edits change that list in memory, and the disk is touched
 * again only by save. The key table decides which names load accepts and the order in which
 * entries are listed. Values stay plain text; their meaning is not checked here.
 */
#include "settings/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace galilean::settings {

namespace {

// The carriage return counts as blank, so a file with CRLF line ends parses like any other. A
// string of blanks alone gives an empty one.
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

const std::vector<Key>& keys() {
  static const std::vector<Key> all = {
      {"site", "LAT,LON[,HEIGHT_M], north and east positive"},
      {"tz", "the time zone of the times shown (default: the system's)"},
      {"min-altitude", "lowest altitude of Jupiter for an event, degrees"},
      {"max-sun-altitude", "highest altitude of the Sun for an event, degrees"},
      {"orientation", "of chart and view: sky, inverted or mirrored"},
      {"grs-longitude", "the Red Spot's System II longitude at grs-epoch"},
      {"grs-epoch", "the date of grs-longitude"},
      {"grs-drift", "the Red Spot's drift in System II, degrees a month"},
      {"theory", "modern or classic"},
  };
  return all;
}

bool isKey(std::string_view name) {
  for (const Key& k : keys()) {
    if (name == k.name) return true;
  }
  return false;
}

std::string defaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
      base = home;
    } else if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir) {
      base = account->pw_dir;
    }
    base += "/.config";
  }
  return base + "/galilean/galilean.conf";
}

std::optional<Settings> Settings::load(const std::string& path, std::string& error) {
  Settings s;
  s.path_ = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Saved at once, because the calls below may overwrite errno.
    const int reason = errno;
    // No file (or a folder on its way that cannot be looked into, as when
    // running as another user): no settings.  A file that is there but
    // cannot be read is a fault.
    std::error_code code;
    if (reason == ENOENT || !std::filesystem::exists(path, code) || code) return s;
    error = path + ": " + std::strerror(reason);
    return std::nullopt;
  }
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    Line line{text, std::nullopt};
    const std::string content = trimmed(text);
    if (!content.empty() && content[0] != '#') {
      const auto equals = content.find('=');
      // Without an equals sign this takes the whole line; the test that follows refuses it.
      const std::string key = trimmed(content.substr(0, equals));
      if (equals == std::string::npos || key.empty()) {
        error = path + ":" + std::to_string(number) + ": '" + content +
                "' is not a line of the form key = value";
        return std::nullopt;
      }
      if (!isKey(key)) {
        std::string known;
        for (const Key& k : keys()) known += std::string(known.empty() ? "" : ", ") + k.name;
        error = path + ":" + std::to_string(number) + ": " + key +
                ": unknown key (known: " + known + ")";
        return std::nullopt;
      }
      // Only the first equals sign splits, and # opens a comment only at the start of a line: "tz
      // = UTC # home" gives the value "UTC # home". An empty value is accepted.
      line.entry = Entry{key, trimmed(content.substr(equals + 1)), number};
    }
    s.lines_.push_back(std::move(line));
  }
  // The loop also ends at the normal end of the file; only a read error sets bad.
  if (in.bad()) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  return s;
}

// The pointer leads into lines_, so a later set or unset can invalidate it. Null when the key has
// no line.
const Entry* Settings::find(std::string_view key) const {
  const Entry* found = nullptr;
  for (const Line& l : lines_) {
    if (l.entry && l.entry->key == key) found = &*l.entry;
  }
  return found;
}

// At most one entry a key, in the order of keys() and not of the file.
std::vector<Entry> Settings::entries() const {
  std::vector<Entry> all;
  for (const Key& k : keys()) {
    if (const Entry* e = find(k.name)) all.push_back(*e);
  }
  return all;
}

std::string Settings::where(const Entry& entry) const {
  return path_ + ":" + std::to_string(entry.line) + ": " + entry.key;
}

// The key's first line takes the new value in place and its later duplicates go, so find cannot
// return an old one. The key must be one isKey accepts, or load will refuse the saved file.
void Settings::set(const std::string& key, const std::string& value) {
  const std::string text = key + " = " + value;
  bool replaced = false;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (it->entry && it->entry->key == key) {
      if (replaced) {
        it = lines_.erase(it);
        continue;
      }
      *it = Line{text, Entry{key, value, it->entry->line}};
      replaced = true;
    }
    ++it;
  }
  if (!replaced) lines_.push_back({text, Entry{key, value, static_cast<int>(lines_.size()) + 1}});
}

void Settings::unset(const std::string& key) {
  // Duplicates go too; otherwise an earlier line would come into force.
  std::erase_if(lines_, [&](const Line& l) { return l.entry && l.entry->key == key; });
}

bool Settings::save(std::string& error) const {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::path target(path_);
  fs::create_directories(target.parent_path(), code);
  if (code) {
    error = target.parent_path().string() + ": " + code.message();
    return false;
  }
  // Written beside the file and renamed over it: a full disk or a crash
  // leaves the old settings, never half of the new.
  const fs::path partial = target.string() + ".new";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    for (const Line& l : lines_) out << l.text << "\n";
    // Pushes out the buffered bytes, so that a full disk shows in the test below, before the
    // rename.
    out.flush();
    if (!out) {
      error = partial.string() + ": cannot be written";
      fs::remove(partial, code);
      return false;
    }
  }
  fs::rename(partial, target, code);
  if (code) {
    // The message is built first, since remove overwrites code.
    error = target.string() + ": " + code.message();
    fs::remove(partial, code);
    return false;
  }
  return true;
}

}  // namespace galilean::settings
