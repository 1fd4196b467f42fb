// The user's settings: plain `key = value` lines in
// $XDG_CONFIG_HOME/galilean/galilean.conf (by default
// ~/.config/galilean/galilean.conf), read by every observer's command and
// overridden by its command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace galilean::settings {

struct Key {
  const char* name;
  const char* meaning;
};

// The keys the file may hold; any other is refused.
const std::vector<Key>& keys();
bool isKey(std::string_view name);

// Where the file is: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config, else the home folder of the user's account.
std::string defaultPath();

struct Entry {
  std::string key, value;
  int line = 0;  // 1-based, for messages
};

class Settings {
 public:
  // The settings of `path`; a file that does not exist is empty settings.
  // Nothing for a file that cannot be read or holds a line that is not
  // `key = value` (comments with #, blank lines aside) or an unknown key:
  // `error` is then one line naming the file, the line and the key.
  static std::optional<Settings> load(const std::string& path, std::string& error);

  const std::string& path() const { return path_; }
  // The last entry of a key (as on the command line, the last counts).
  const Entry* find(std::string_view key) const;
  std::vector<Entry> entries() const;
  // "FILE:LINE: KEY" for messages about an entry's value.
  std::string where(const Entry& entry) const;

  // Changes (or adds) a key's line, or removes its lines, keeping the rest
  // of the file as it was; save() writes it whole or not at all.
  void set(const std::string& key, const std::string& value);
  void unset(const std::string& key);
  bool save(std::string& error) const;

 private:
  struct Line {
    std::string text;
    std::optional<Entry> entry;
  };
  std::string path_;
  std::vector<Line> lines_;
};

}  // namespace galilean::settings
