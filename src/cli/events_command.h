// `galilean events`: the phenomena of a span as a table, for a place and a
// time zone.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "theory/theory.h"

namespace galilean::cli {

// The theory of a --theory name, or nothing when this build has none by that
// name.
std::unique_ptr<theory::Theory> makeTheory(const std::string& name);

// argv[0] is "events"; returns the exit status: 0 done, 1 the output could not
// be written to the end, 2 a bad command line.
int runEventsCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace galilean::cli
