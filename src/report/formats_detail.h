// What the writers of the tables share inside the report: the codes and
// words of events, numbers as the tables write them, and the iCalendar
// writer (ics.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "report/formats.h"

namespace galilean::report::detail {

using events::Edge;
using events::Kind;

std::size_t index(Kind kind);
const char* kindCode(Kind kind);             // Tr, Sh, Oc, Ec
const char* edgeCode(Kind kind, Edge edge);  // I, E, D, R
// `value` with `decimals` digits after the point, right-aligned in `width`
// columns (never cut): printf's "%W.Nf".
void appendFixed(std::string& out, double value, int decimals, std::size_t width = 0);
// `text` left-aligned in `width` columns (never cut): printf's "%-Ws".
void appendPadded(std::string& out, std::string_view text, std::size_t width);
std::string number(double value, int decimals);
std::string mutualPair(const mutual::MutualEvent& m);   // "IV/I"
std::string hiddenWords(const mutual::MutualEvent& m);  // ", behind Jupiter"

std::unique_ptr<Writer> makeIcsWriter(const Heading& heading, std::ostream& out,
                                      std::int64_t nowUtcSeconds);

}  // namespace galilean::report::detail
