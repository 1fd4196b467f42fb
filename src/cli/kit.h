// The kit every observer's command is built from: its subcommand with the
// program's manners, the options the commands share (WHEN, --tz, --theory,
// --site, --output, --format) with one wording, number parsing, the output
// written whole with its message, and the one way a command fails.
//
// A command's run is a function that returns its exit status and throws
// BadInput for a bad command line; runCommand() turns that into the usage
// message and status 2, and an output that could not be written into its
// message and status 1.  The libraries below return Result (theory/result.h);
// the command turns a failed Result into BadInput with orThrow().
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "almanac/theories.h"
#include "civil/civil_time.h"
#include "cli/usage.h"
#include "cli/whole_file.h"
#include "observer/sky_at_site.h"
#include "theory/result.h"

namespace galilean::cli {

// ---- the command and its options -------------------------------------------

// Adds a subcommand with galilean's manners (usage.h); of an option given
// twice the last counts, as on the rest of the command line.
CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description,
                     std::string synopsis, std::string footer);

// An option with a value, shown in the help as `--name ARGUMENT`.
CLI::Option* addValue(CLI::App& sub, const std::string& name, std::string& target,
                      const std::string& argument, const std::string& description);

// The description of a WHEN option: `lead` ("start of the span (default:
// now)"), then how WHEN is written.
std::string whenHelp(const std::string& lead, bool withDateOnly = true);
// --tz ZONE; `shown`: what the zone is for ("the times shown").
CLI::Option* addZoneOption(CLI::App& sub, std::string& target, const std::string& shown);
// --theory NAME, of the theories in the registry.
CLI::Option* addTheoryOption(CLI::App& sub, std::string& target);
// --format FORMAT among `formats`.
CLI::Option* addFormatOption(CLI::App& sub, std::string& target,
                             const std::vector<std::string>& formats,
                             const std::string& description);

// ---- the options' values -----------------------------------------------------

// A failed Result as a bad command line; the value of a good one.
template <typename T>
T orThrow(Result<T> result) {
  if (!result) throw BadInput{result.reason()};
  return std::move(*result);
}

civil::Zone zoneOption(const std::string& name);
// WHEN of option `option` ("--from"), in `zone` when it has no offset: an
// ISO 8601 date or date-time, or now, today or tomorrow (0h in the zone), or
// a bare time of day, HH:MM[:SS], today in the zone.
theory::Instant whenOption(const std::string& option, const std::string& text,
                           const civil::Zone& zone);
almanac::MadeTheory theoryOption(const std::string& name);
// LAT,LON[,HEIGHT_M]
observer::Site siteOption(const std::string& text, const std::string& what = "--site");

// A decimal number, finite, with no blanks around it: in decimal notation
// (an exponent allowed), never hexadecimal.
std::optional<double> parseNumber(const std::string& text);
// A whole number in decimal digits within [low, high].
std::optional<int> parseCount(const std::string& text, int low, int high);
std::string lower(std::string s);
// "a,b,,c" as its items ("" included).
std::vector<std::string> splitList(const std::string& text);

// ---- the output --------------------------------------------------------------

// Where a command's output goes: standard output for "-", else a file
// written whole (WholeFile).  Throws BadInput when the file cannot be made.
class Output {
 public:
  explicit Output(const std::string& path);
  std::ostream& stream();
  // Completes the output: 0, or 1 with the reason on standard error when it
  // could not be written to the end.
  int finish();

 private:
  std::optional<WholeFile> file_;
};

// Runs a command's work: its exit status, or the usage message of `command`
// ("galilean events") and status 2 for a BadInput (a fault of the settings
// file: its one line, and status 2).
int runCommand(std::string_view command, const std::function<int()>& work);

}  // namespace galilean::cli
