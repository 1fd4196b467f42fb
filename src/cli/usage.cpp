#include "cli/usage.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

#include "almanac/theories.h"

namespace galilean::cli {

namespace {

// The help of one command: its synopsis, then its options each with its
// argument name only (no defaults or constraints: the descriptions say them).
class HelpLayout final : public CLI::Formatter {
 public:
  static constexpr std::size_t kNameColumns = 24;
  static constexpr std::size_t kLineColumns = 79;

  explicit HelpLayout(std::string synopsis) : synopsis_(std::move(synopsis)) {
    column_width(kNameColumns);
  }
  std::string make_usage(const CLI::App*, std::string) const override { return synopsis_ + "\n"; }
  // The synopsis carries the introduction; the description is the line the
  // program's help gives each subcommand.
  std::string make_description(const CLI::App*) const override { return {}; }
  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode) const override {
    const auto subcommands = app->get_subcommands({});
    if (subcommands.empty()) return {};
    std::string text = "\nCommands (galilean COMMAND --help for each one's options):\n";
    for (const CLI::App* sub : subcommands) {
      std::string line = "  " + sub->get_name();
      line.resize(std::max(line.size() + 1, kNameColumns), ' ');
      text += line + sub->get_description() + '\n';
    }
    return text;
  }
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string names = CLI::Formatter::make_option_name(option, positional);
    std::string spaced;
    for (char c : names) {
      spaced += c;
      if (c == ',') spaced += ' ';
    }
    return spaced;
  }
  // The names, then the description wrapped at blanks within kLineColumns.
  std::string make_option(const CLI::Option* option, bool positional) const override {
    std::string text;
    std::string line = "  " + make_option_name(option, positional) + make_option_opts(option);
    if (line.size() + 1 > kNameColumns) {
      text += line + '\n';
      line.clear();
    }
    bool lineHasWords = false;
    const std::string description = make_option_desc(option);
    for (std::size_t start = 0; start < description.size();) {
      std::size_t end = description.find(' ', start);
      if (end == std::string::npos) end = description.size();
      const std::string word = description.substr(start, end - start);
      start = end + 1;
      if (lineHasWords && line.size() + 1 + word.size() > kLineColumns) {
        text += line + '\n';
        line.clear();
        lineHasWords = false;
      }
      if (lineHasWords) {
        line += ' ';
      } else {
        line.resize(kNameColumns, ' ');
      }
      line += word;
      lineHasWords = true;
    }
    if (!line.empty()) text += line + '\n';
    return text;
  }
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_type_size() == 0 || option->get_type_name().empty()) return {};
    // A check's list of values ("NAME:{modern,classic}") is for the
    // description to say, in words.
    std::string name = option->get_type_name();
    if (const auto list = name.find(":{"); list != std::string::npos) name.resize(list);
    return " " + name;
  }

 private:
  std::string synopsis_;
};

// "galilean" and the names of the subcommands given, as a person types them.
std::string commandName(const CLI::App& app) {
  std::string name = "galilean";
  const CLI::App* current = &app;
  for (;;) {
    const std::vector<const CLI::App*> given =
        current->get_subcommands([](const CLI::App* sub) { return sub->parsed(); });
    if (given.empty()) return name;
    current = given.front();
    name += " " + current->get_name();
  }
}

const CLI::App& innermost(const CLI::App& app) {
  const CLI::App* current = &app;
  for (;;) {
    const auto given = current->get_subcommands([](const CLI::App* sub) { return sub->parsed(); });
    if (given.empty()) return *current;
    current = given.front();
  }
}

// CLI11's own words for a parse error, put as galilean's other messages are.
std::string describe(const CLI::ParseError& error) {
  std::string what = error.what();
  // "--pace: 1 required N missing"
  if (const auto colon = what.find(": "); colon != std::string::npos &&
                                          what.find(" required ") != std::string::npos &&
                                          what.ends_with(" missing")) {
    return what.substr(0, colon) + " needs a value";
  }
  // "window was given a disallowed flag override"
  if (const auto at = what.find(" was given a disallowed flag override"); at != std::string::npos) {
    return "--" + what.substr(0, at) + " takes no value";
  }
  if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
  return what;
}

}  // namespace

int usageError(std::string_view command, std::string_view what) {
  std::cerr << "galilean: " << what << "\nTry '" << command << " --help' for more information.\n";
  return kExitBadCommandLine;
}

void setManners(CLI::App& app, std::string synopsis, std::string footer) {
  // The usage lines name the theories of the registry.
  for (const auto& [token, sorted] :
       {std::pair{"{theories}", false}, std::pair{"{program-theories}", true}}) {
    for (std::size_t at; (at = synopsis.find(token)) != std::string::npos;)
      synopsis.replace(at, std::string_view(token).size(), almanac::theoryChoices(sorted));
  }
  app.formatter(std::make_shared<HelpLayout>(std::move(synopsis)));
  app.set_help_flag("-h,--help", "show this help and exit");
  app.allow_extras();
  if (!footer.empty()) app.footer(std::move(footer));
}

int parse(CLI::App& app, int argc, char** argv) {
  // An empty value after "=" is a value: CLI11 would take "--keys=" for a
  // missing one, where the user asked for an empty script.
  std::vector<std::string> arguments;
  for (int i = argc - 1; i > 0; --i) {
    const std::string argument = argv[i];
    if (argument.starts_with("--") && argument.size() > 3 && argument.back() == '=' &&
        argument.find('=') == argument.size() - 1) {
      arguments.emplace_back();
      arguments.push_back(argument.substr(0, argument.size() - 1));
    } else {
      arguments.push_back(argument);
    }
  }
  try {
    app.parse(arguments);  // CLI11 takes them last first
  } catch (const CLI::CallForHelp&) {
    std::cout << innermost(app).help();
    return kExitDone;
  } catch (const CLI::CallForAllHelp&) {
    std::cout << app.help("", CLI::AppFormatMode::All);
    return kExitDone;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << '\n';
    return kExitDone;
  } catch (const CLI::ParseError& error) {
    return usageError(commandName(app), describe(error));
  }
  // The program's own options belong to the interactive program: given
  // before a subcommand they would be silently ignored.
  if (const auto given = app.get_subcommands([](const CLI::App* sub) { return sub->parsed(); });
      !given.empty()) {
    for (const CLI::Option* option : app.get_options()) {
      if (option->count() > 0) {
        return usageError(commandName(app), option->get_name() +
                                                " is an option of the interactive program, not "
                                                "of " +
                                                commandName(app));
      }
    }
  }
  for (const CLI::App* current = &app; current != nullptr;) {
    for (const std::string& extra : current->remaining()) {
      if (extra == "--") continue;
      return usageError(commandName(app), (extra.starts_with("-") && extra.size() > 1)
                                              ? "unknown option " + extra
                                              : "unexpected argument " + extra);
    }
    const auto given = current->get_subcommands([](const CLI::App* sub) { return sub->parsed(); });
    current = given.empty() ? nullptr : given.front();
  }
  return -1;
}

}  // namespace galilean::cli
