// Calendar and simulation clock, positions of Jupiter's Galilean satellites and
// of their shadows, phenomenon states.  Pure computation:
// no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace galilean::classic {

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
// The day count one interval on (backwards != 0: back), as advanceClock
// steps it.
double nextDayCount(double dayCount, double intervalMinutes, int backwards);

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

// The geometry of the Sun, the Earth and Jupiter at one instant, rewritten by
// every computeEphemeris.  Angles in degrees; "single" marks the values that
// pass through reduceDegrees and so carry single precision only.
struct PlanetGeometry {
  double V = 0;  // argument of the long-period term, not reduced to a turn
  double M = 0;  // mean anomaly of the Earth (single)
  double N = 0;  // mean anomaly of Jupiter (single)
  double J = 0;  // angle between the mean longitudes of the Earth and Jupiter (single)
  double A = 0;  // equation of the centre of the Earth
  double B = 0;  // equation of the centre of Jupiter
  double K = 0;  // A - B + J
  double R = 0;  // distance Sun-Earth, astronomical units
  double r = 0;  // distance Sun-Jupiter, astronomical units
  // Distance Earth-Jupiter, astronomical units; delta / 173 (light covers
  // about 173 astronomical units a day) is the light time in days.
  double delta = 0;
  double psi = 0;          // phase angle at Jupiter (Sun-Jupiter-Earth), signed
  double lambda = 0;       // heliocentric longitude of Jupiter (single)
  double DS = 0;           // declination of the Sun as seen from Jupiter
  double DE = 0;           // declination of the Earth as seen from Jupiter
  double wholeDays = 0;    // floor(dayCount), days
  double dayFraction = 0;  // dayCount - wholeDays - light time, days
  double G = 0;            // perturbation argument of satellite 3 (single)
  double H = 0;            // perturbation argument of satellite 4 (single)
};

// The classic theory's results per satellite, arrays indexed 1 to 4 (X also
// 5, Jupiter, always 0).  Positions are in Jupiter equatorial radii from the
// planet's centre, X towards the west, Y towards the north.
struct SatelliteState {
  std::array<double, 5> correction{};  // perturbation added to the angle, degrees
  std::array<double, 5> radius{};      // distance from Jupiter's centre, equatorial radii
  // Angle from inferior conjunction as seen from the Earth, 0 to 360 degrees
  // (single), and the same as seen from the Sun (u - psi), for the shadow.
  std::array<double, 5> u{};
  std::array<double, 5> uSun{};
  std::array<double, 6> X{};  // apparent position
  std::array<double, 5> Y{};
  std::array<double, 5> shadowX{};  // the satellite as seen from the Sun: where its shadow falls
  std::array<double, 5> shadowY{};
  std::array<float, 5> stateSum{};      // the phenomena's codes added up (single)
  std::array<std::int16_t, 5> state{};  // the phenomenon state, theory::state codes
};

// Fills the element table, PI and radiansPerDegree.
void loadElements(SatelliteElements& elements);

double reduceDegrees(double x);
double arcSine(double x);
void computeEphemeris(double dayCount, const SatelliteElements& elements, PlanetGeometry& planet,
                      SatelliteState& satellites);
// The planet and satellite i (1 to 4) alone: the same values of i as
// computeEphemeris, bit for bit, for a reader that follows one satellite (the
// other satellites' entries are left as they were, some half done).
void computeOneSatellite(double dayCount, const SatelliteElements& elements, int i,
                         PlanetGeometry& planet, SatelliteState& satellites);
void classifyPhenomena(SatelliteState& satellites, int i, double shadowX, double shadowY);

}  // namespace galilean::classic
