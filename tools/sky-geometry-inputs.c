/* Prints ERFA's Earth and Jupiter for the instants of the independent
 * geometry check (tools/sky-geometry-check), one line per instant:
 *   dayCount(UTC) julianDayTT  Earth x y z  Jupiter x y z vx vy vz
 * heliocentric, AU and AU/day, mean equator and equinox of J2000, at the TT
 * of the instant (ERFA's own UTC -> TAI -> TT).
 *
 *   cc -std=c99 -O0 -o sky-geometry-inputs tools/sky-geometry-inputs.c -lerfa -lm
 *   ./sky-geometry-inputs > inputs.txt
 */
#include <erfa.h>
#include <stdio.h>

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
    eraPlan94(tt1, tt2, 5, pv);
    printf("%.10f %.10f %.15e %.15e %.15e %.15e %.15e %.15e %.15e %.15e %.15e\n",
           (utc1 - 2415020.0) + utc2, tt1 + tt2, pvh[0][0], pvh[0][1], pvh[0][2], pv[0][0],
           pv[0][1], pv[0][2], pv[1][0], pv[1][1], pv[1][2]);
  }
  return 0;
}
