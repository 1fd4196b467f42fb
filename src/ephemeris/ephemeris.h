// Calendar and simulation clock, positions of Jupiter's Galilean satellites and
// of their shadows, phenomenon states and the label tables.  Pure computation:
// no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace galilean::ephemeris {

// ---- calendar and simulation clock ----------------------------------------

struct SimulationClock {
  double currentYear = 0;  // whole values; written only by calendarDate
  double currentMonth = 0;
  double currentDay = 0;
  double hourUT = 0;  // 0-23, or 24 from a start hour of 24 until the first carry
  double minuteUT = 0;
  double julianDayAt0h = 0;  // a whole number plus 0.5
  double gregorianFlag = 0;  // 1: the start date is Gregorian; 0: Julian
  double dayCount = 0;       // days from Julian day 2415020.0 to the current instant
};

struct JulianDayResult {
  double julianDayAt0h = 0;
  double gregorianFlag = 0;
};

JulianDayResult julianDay(double year, double month, double day);
// Writes currentDay, currentMonth and currentYear from the Julian day of 0h UT.
void calendarDate(SimulationClock& clock, double julianDayAt0h);
// True when the date exists; stores julianDayAt0h, gregorianFlag and the date
// fields, and on success starts dayCount.
bool acceptStartDate(SimulationClock& clock, double year, double month, double day);
void addTimeOfDay(SimulationClock& clock);
void advanceClock(SimulationClock& clock, double intervalMinutes, int backwards,
                  double& elapsedMinutes);

// ---- positions -------------------------------------------------------------

struct ElementRecord {
  double epochDegrees = 0;
  double dailyDegrees = 0;
  double epochFraction = 0;
  double dailyFraction = 0;
};

struct SatelliteElements {
  std::array<ElementRecord, 5> satellite{};  // index 1-4
  double PI = 0;
  double radiansPerDegree = 0;
};

struct PlanetGeometry {
  double V = 0, M = 0, N = 0, J = 0, A = 0, B = 0, K = 0;
  double R = 0, r = 0, delta = 0, psi = 0, lambda = 0, DS = 0, DE = 0;
  double wholeDays = 0, dayFraction = 0, G = 0, H = 0;
};

// Per-satellite arrays indexed 1 to 4; X also 5 (Jupiter).
struct SatelliteState {
  std::array<double, 5> correction{};
  std::array<double, 5> radius{};
  std::array<double, 5> u{};
  std::array<double, 5> uSun{};
  std::array<double, 6> X{};
  std::array<double, 5> Y{};
  std::array<double, 5> shadowX{};  // the satellite as seen from the Sun
  std::array<double, 5> shadowY{};
  std::array<float, 5> stateSum{};
  std::array<std::int16_t, 5> state{};
};

// ---- label tables ------------------------------------------------------------

struct LabelTables {
  std::array<std::string, 8> stateLabels;                         // 1-7
  std::array<std::array<std::string, 8>, 8> transitionLabels;     // (previous, new)
  std::array<std::string, 5> eclipseLetters;                      // 1-4
  std::array<std::string, 6> bodyNames;                           // 1-5
};

void initLabelTables(LabelTables& labels);
// Fills the element table, PI, radiansPerDegree and the body names.
void loadElements(SatelliteElements& elements, LabelTables& labels);

double reduceDegrees(double x);
double arcSine(double x);
void computeEphemeris(double dayCount, const SatelliteElements& elements,
                      PlanetGeometry& planet, SatelliteState& satellites);
void classifyPhenomena(SatelliteState& satellites, int i, double shadowX, double shadowY);

}  // namespace galilean::ephemeris
