// The names and codes of the satellites, phenomena and sites as the
// published tables write them, shared by every format.
#include <array>
#include <cmath>
#include <cstdio>

#include "report/formats.h"  // where they are declared

namespace galilean::report {

using events::Edge;
using events::Kind;

// Entry 0 is empty so that a satellite's number is its index. The range is not checked: moon must
// be 0 to 4, here and in satelliteNumeral.
const char* satelliteName(int moon) {
  static constexpr std::array<const char*, 5> names = {"", "Io", "Europa", "Ganymede", "Callisto"};
  return names[static_cast<std::size_t>(moon)];
}

const char* satelliteNumeral(int moon) {
  static constexpr std::array<const char*, 5> numerals = {"", "I", "II", "III", "IV"};
  return numerals[static_cast<std::size_t>(moon)];
}

const char* kindName(Kind kind) {
  // In the order of Kind's enumerators, as the codes in kindCode are; a new kind must be added to
  // both.
  static constexpr std::array<const char*, 4> names = {"transit", "shadow", "occultation",
                                                       "eclipse"};
  return names[static_cast<std::size_t>(kind)];
}

const char* edgeName(Edge edge) { return edge == Edge::Start ? "start" : "end"; }

std::string eventWords(Kind kind, Edge edge) {
  // The same division as in edgeCode, so that the words agree with the codes: ingress with I,
  // reappearance with R.
  const bool onDisk = kind == Kind::Transit || kind == Kind::Shadow;
  const char* words = onDisk ? (edge == Edge::Start ? " ingress" : " egress")
                             : (edge == Edge::Start ? " disappearance" : " reappearance");
  return std::string(kindName(kind)) + words;
}

const char* mutualKindName(mutual::Kind kind) {
  return kind == mutual::Kind::Occultation ? "mutual-occultation" : "mutual-eclipse";
}

std::string mutualWords(const mutual::MutualEvent& e) {
  return std::string(satelliteName(e.occulter)) +
         (e.kind == mutual::Kind::Occultation ? " occults " : " eclipses ") +
         satelliteName(e.target);
}

std::string describeSite(const observer::Site& s) {
  char buffer[96];
  // The sign becomes a letter, and fabs keeps it from being written twice: a latitude of -33.5
  // gives "33.500 S". Zero counts as N or E, and the height is rounded to whole metres.
  std::snprintf(buffer, sizeof buffer, "%.3f %c, %.3f %c, %.0f m", std::fabs(s.latitudeDegrees),
                s.latitudeDegrees < 0 ? 'S' : 'N', std::fabs(s.longitudeDegrees),
                s.longitudeDegrees < 0 ? 'W' : 'E', s.heightMetres);
  return buffer;
}

}  // namespace galilean::report
