/*
 * Adds the config subcommand with its verbs and carries out the one chosen against the settings
 * file. Parsing fills a single Request shared by the verbs, and the chosen verb's callback stores
 * in the action a call of run(). There the file is loaded, a key is checked where the verb takes
 * one, and a change is made on a copy that is then saved.
 */
#include "cli/config_command.h"

#include <iostream>
#include <memory>

#include "cli/kit.h"
#include "cli/observer_options.h"
#include "cli/whole_file.h"
#include "settings/settings.h"

namespace galilean::cli {

namespace {

constexpr const char* kCommand = "galilean config";

constexpr const char* kSynopsis =
    "usage: galilean config set KEY VALUE\n"
    "       galilean config get KEY\n"
    "       galilean config unset KEY\n"
    "       galilean config list\n"
    "       galilean config path\n"
    "\n"
    "The settings every observer's command reads before its command line:\n"
    "key = value lines in $XDG_CONFIG_HOME/galilean/galilean.conf (by default\n"
    "~/.config/galilean/galilean.conf).";

// Pads each name to column 20 so that the meanings line up. resize() also cuts, so with the two
// leading blanks a name has room for 17 characters and a blank after it.
std::string keyList() {
  std::string text = "Keys:\n";
  for (const settings::Key& k : settings::keys()) {
    std::string line = "  " + std::string(k.name);
    line.resize(20, ' ');
    text += line + k.meaning + "\n";
  }
  return text +
         "\nExit status: 0 done; 1 get: the key is not set, or the file could not be\n"
         "written; 2 a bad command line, an unknown key or value, or a malformed file.";
}

struct Request {
  std::string verb, key, value;
};

int run(const Request& r) {
  // Answered before the file is read, so the path can be printed even when the file is malformed.
  if (r.verb == "path") {
    std::cout << settings::defaultPath() << "\n";
    return kExitDone;
  }
  // Read as it is, its values unchecked, so that `set` can mend a bad one.
  std::string error;
  const auto read = settings::Settings::load(settings::defaultPath(), error);
  if (!read) throw BadInput{error, true};
  const settings::Settings& loaded = *read;
  if (r.verb == "list") {
    for (const settings::Entry& e : loaded.entries())
      std::cout << e.key << " = " << e.value << "\n";
    return kExitDone;
  }
  // Stands after list, which takes no key, and covers get, set and unset alike.
  if (!settings::isKey(r.key)) {
    throw BadInput{"unknown key '" + r.key + "' (see galilean config --help)"};
  }
  if (r.verb == "get") {
    const settings::Entry* e = loaded.find(r.key);
    // Nothing is printed for a key that is not set; the exit status alone tells the caller.
    if (!e) return kExitFailure;
    std::cout << e->value << "\n";
    return kExitDone;
  }
  settings::Settings changed = loaded;
  if (r.verb == "set") {
    // The value is checked before the copy is touched, so a bad one ends the command with the file
    // unwritten.
    if (const std::string bad = checkSetting(r.key, r.value); !bad.empty()) throw BadInput{bad};
    changed.set(r.key, r.value);
  } else {
    changed.unset(r.key);
  }
  if (!changed.save(error)) {
    std::cerr << "galilean: " << error << "\n";
    return kExitFailure;
  }
  return kExitDone;
}

}  // namespace

void addConfigCommand(CLI::App& app, Action& action) {
  CLI::App* sub = app.add_subcommand("config", "the settings: site, zone, limits, the Red Spot");
  setManners(*sub, kSynopsis, keyList());
  sub->require_subcommand(1, 1);
  // Shared, because the callbacks run during parsing and the action later still, both after this
  // function has returned.
  auto r = std::make_shared<Request>();
  const auto verb = [&](const char* name, const char* description, int arguments) {
    CLI::App* v = sub->add_subcommand(name, description);
    setManners(*v, kSynopsis, keyList());
    if (arguments >= 1) v->add_option("KEY", r->key, "the setting's key")->required();
    if (arguments >= 2) v->add_option("VALUE", r->value, "its value")->required();
    v->callback([&action, r, name]() {
      r->verb = name;
      action = [r]() { return runCommand(kCommand, [&] { return run(*r); }); };
    });
  };
  verb("set", "sets a key", 2);
  verb("get", "prints a key's value", 1);
  verb("unset", "removes a key", 1);
  verb("list", "prints every key set", 0);
  verb("path", "prints the settings file's path", 0);
}

}  // namespace galilean::cli
