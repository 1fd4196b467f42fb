/* Prints ERFA's Earth and VSOP87's Jupiter (libnova) for the instants of the
 * independent geometry check (tools/sky-geometry-check), one line per instant:
 *   dayCount(UTC) julianDayTT  Earth x y z  Jupiter x y z vx vy vz
 * heliocentric, AU and AU/day, mean equator and equinox of J2000, at the TT
 * of the instant (ERFA's own UTC -> TAI -> TT).
 *
 * Jupiter is turned from VSOP87's ecliptic of J2000 to the equator by
 * VSOP87's own rotation to FK5 and on to the ICRS by eraFk5hip, as the
 * library does; its velocity is the central difference over an hour.
 *
 *   cc -std=c99 -O0 -o sky-geometry-inputs tools/sky-geometry-inputs.c -lerfa -lnova -lm
 *   ./sky-geometry-inputs > inputs.txt
 */
#include <erfa.h>
#include <erfam.h>
#include <libnova/jupiter.h>
#include <math.h>
#include <stdio.h>

static void jupiter(double jd, double p[3]) {
  struct ln_helio_posn h;
  ln_get_jupiter_helio_coords(jd, &h);
  const double L = h.L * ERFA_DD2R, B = h.B * ERFA_DD2R;
  const double x = h.R * cos(B) * cos(L), y = h.R * cos(B) * sin(L), z = h.R * sin(B);
  double fk5[3] = {x + 0.000000440360 * y - 0.000000190919 * z,
                   -0.000000479966 * x + 0.917482137087 * y - 0.397776982902 * z,
                   0.397776982902 * y + 0.917482137087 * z};
  double r5h[3][3], s5h[3];
  eraFk5hip(r5h, s5h);
  eraRxp(r5h, fk5, p);
}

static const int instants[][5] = {
    /* year, month, day, hour, minute (UTC) */
    {2016, 1, 1, 15, 0}, {2016, 1, 1, 19, 6},   {2016, 1, 2, 14, 30}, {2016, 1, 4, 0, 30},
    {2016, 1, 5, 10, 0}, {2016, 1, 8, 19, 30},  {2016, 1, 9, 16, 30}, {2014, 3, 10, 12, 0},
    {1995, 7, 1, 3, 0},  {2021, 8, 20, 21, 45}, {2016, 1, 10, 23, 0}};

int main(void) {
  for (unsigned i = 0; i < sizeof instants / sizeof instants[0]; ++i) {
    const int* t = instants[i];
    double utc1, utc2, tai1, tai2, tt1, tt2, pvh[2][3], pvb[2][3], pv[2][3];
    if (eraDtf2d("UTC", t[0], t[1], t[2], t[3], t[4], 0, &utc1, &utc2) ||
        eraUtctai(utc1, utc2, &tai1, &tai2) || eraTaitt(tai1, tai2, &tt1, &tt2))
      return 1;
    eraEpv00(tt1, tt2, pvh, pvb);
    double before[3], after[3];
    jupiter(tt1 + tt2, pv[0]);
    jupiter(tt1 + tt2 - 1.0 / 48, before);
    jupiter(tt1 + tt2 + 1.0 / 48, after);
    for (int k = 0; k < 3; ++k) pv[1][k] = (after[k] - before[k]) * 24;
    printf("%.10f %.10f %.15e %.15e %.15e %.15e %.15e %.15e %.15e %.15e %.15e\n",
           (utc1 - 2415020.0) + utc2, tt1 + tt2, pvh[0][0], pvh[0][1], pvh[0][2], pv[0][0],
           pv[0][1], pv[0][2], pv[1][0], pv[1][1], pv[1][2]);
  }
  return 0;
}
