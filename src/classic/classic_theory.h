// The program's own satellite theory behind the theory interface: the same
// computation as the run screen's, bit for bit, as a Configuration.
#pragma once

#include "classic/ephemeris.h"
#include "theory/theory.h"

namespace galilean::classic {

class ClassicTheory final : public theory::Theory {
 public:
  ClassicTheory();
  std::string_view name() const override { return "classic"; }
  theory::Configuration at(theory::Instant t) const override;
  // One satellite alone, for less than the four: the same values as at(t).
  theory::MoonConfiguration moonAt(theory::Instant t, int moon) const override;
  // Years -9998 to +9998, as the starting values dialog accepts them.
  theory::Instant firstInstant() const override;
  theory::Instant lastInstant() const override;
  double jupiterDistanceAU(theory::Instant t) const override;
  bool runsPastRange() const override { return true; }
  // Every instant is computed from scratch, in scratch of the thread's own:
  // readers on several threads share nothing.
  bool prepare(theory::Instant, theory::Instant) const override { return true; }

  // The configuration together with the theory's intermediate values, for
  // readers that show them.
  theory::Configuration at(theory::Instant t, PlanetGeometry& planet,
                           SatelliteState& satellites) const;

 private:
  SatelliteElements elements_;
};

}  // namespace galilean::classic
