/*
 * Second, independent reference of the calendar and the satellite theory,
 * written in C from the description of the formulas alone (not from the
 * program's sources nor from ephemeris_reference.py).
 *
 * Every operation is one IEEE double operation in the written order; the
 * angles that are reduced to a turn are rounded through float.  Build without
 * contraction, so that no a*b+c becomes a fused multiply-add:
 *
 *   cc -std=c99 -O0 -ffp-contract=off -o ephemeris_reference_c \
 *      tools/ephemeris_reference.c -lm
 *
 * Usage:
 *   ephemeris_reference_c FILE
 *       reads the "instant" lines of FILE (the format of
 *       tests/data/ephemeris/positions.txt), computes every instant and
 *       compares each number of FILE with its own, bit for bit; prints each
 *       disagreement and exits 1 if there is any.
 *   ephemeris_reference_c -p FILE
 *       prints its own values for the instants of FILE, in the same format
 *       (%.17g).
 *   ephemeris_reference_c -r
 *       runs the clock from a few start instants through many steps, forwards
 *       and backwards, and prints for each run its start, the clock after the
 *       last step and the positions at that instant (the format of
 *       tests/data/ephemeris/runs.txt, %.17g).
 *   ephemeris_reference_c -d
 *       reads day counts from standard input, one a line, and prints for each
 *       the planet's 18 values, then per satellite correction, radius, u,
 *       uSun, X, Y and state, every real in hexadecimal (%a), one instant a
 *       line: for comparing with the program over many instants.
 *   ephemeris_reference_c -c
 *       checks the calendar round trip against the leap-year rules for every
 *       date of the years -9998 to 9998, and the clock's step across every
 *       midnight from -9999 to 9999 both ways, and exits 1 on any fault.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Computes Jupiter's geometry and the places of four satellites from a day count, and keeps a
   calendar clock that supplies such counts. A date passes through accept_start_date and
   add_time_of_day to become a day count, which advance_clock can move on; compute turns the count
   into a Result that is printed or compared. Calendar conversion runs both ways, and each
   direction is used to check the other. The order of operations and the roundings to float, made
   here, decide the last bits, so even an algebraically equal rewrite can change the output. */
static double single(double x) { return (double)(float)x; }

/* ---- calendar ---------------------------------------------------------- */

static double julian_day(double year, double month, double day, double* flag) {
  double early, j, century;
  *flag =
      (year > 1582 || (year == 1582 && month > 10) || (year == 1582 && month == 10 && day >= 15))
          ? 1
          : 0;
  /* January and February count as months 13 and 14 of the year before, which puts the leap day at
     the end of the counted year. */
  early = month < 3 ? 1 : 0;
  j = floor(365.25 * (year - early)) + floor(30.6001 * ((month + 1) + 12 * early)) + day +
      1720994.5;
  /* The century is taken from the year itself, not from the year reduced by early; the test on
     century years below makes up for that. For 2000 January 1 the sum is 2451557.5, and the
     Gregorian term 2 - 20 + 5 = -13 brings it to 2451544.5. */
  century = floor(year / 100);
  j = j + (2 - century + floor(century / 4)) * *flag;
  /* In January and February of a century year without a leap day, the term above already counts
     the new century although the dropped day is still to come. In January 1900 it gives -13 where
     -12 is due, so one day is added back. */
  if (year == floor(year / 100) * 100 && year != floor(year / 400) * 400 && early == 1)
    j = j + *flag;
  return j;
}

/* Inverse of julian_day for a midnight value ending in .5. It uses floor throughout, not
   truncation, so negative day numbers work too. For 2451544.5, b is 2453082, years 6715 and months
   14, which gives 2000 January 1. */
static void calendar_date(double jd0, double* year, double* month, double* day) {
  /* Float holds whole numbers exactly up to 2^24 = 16777216, and the day number of year 9999 is
     only about 5.4 million, so nothing is lost here. */
  float z = (float)floor(jd0 + 0.5);
  double alpha = floor(((double)z - 1867216.25) / 36524.25);
  /* Day 2299161 is 1582 October 15. From there on, the leap days the Gregorian calendar dropped
     are put back, so the steps below can treat both calendars as Julian. */
  double g = (double)z >= 2299161 ? 1 : 0;
  double a = (double)z + ((alpha - floor(alpha / 4)) + 1) * g;
  double b = a + 1524;
  double years = floor((b - 122.1) / 365.25);
  double days = floor(365.25 * years);
  double months = floor((b - days) / 30.6001);
  *day = (b - days) - floor(30.6001 * months);
  *month = (months - 1) - 12 * (months > 13.5 ? 1 : 0);
  *year = (years - 4716) + (*month < 2.5 ? 1 : 0);
}

/* jd0 is the midnight that begins the date, while dayCount also carries the time of day. The two
   advance separately: jd0 by whole days at a carry, dayCount by a fraction at every step. The flag
   is 1 for a Gregorian start date and is not updated by stepping. */
typedef struct {
  double year, month, day, hour, minute, jd0, flag, dayCount;
} Clock;

/* Validates by round trip: a date that does not exist comes back as a different one. 2023 February
   30 returns as March 2, and 1582 October 10 as October 20, so both are refused. On refusal the
   clock holds the converted date and dayCount is left alone. Hour and minute are the caller's to
   set. */
static int accept_start_date(Clock* c, double year, double month, double day) {
  c->jd0 = julian_day(year, month, day, &c->flag);
  calendar_date(c->jd0, &c->year, &c->month, &c->day);
  if (c->day == day && c->month == month && c->year == year) {
    c->dayCount = c->jd0 - 2415020;
    return 1;
  }
  return 0;
}

/* Adds to the midnight count left by accept_start_date, so it must run exactly once after it, with
   hour and minute already set. */
static void add_time_of_day(Clock* c) {
  c->dayCount = (c->minute / 60 + c->hour) / 24 + c->dayCount;
}

/* Carries at most one hour and one day per call, so the interval must not exceed 60 minutes. The
   sign of elapsed follows the direction. */
static void advance_clock(Clock* c, double interval, int backwards, double* elapsed) {
  if (!backwards) {
    *elapsed = *elapsed + interval;
    c->minute = c->minute + interval;
    if (c->minute >= 60) {
      c->hour = c->hour + 1;
      c->minute = c->minute - 60;
      /* Midnight is tested only when an hour is carried. A clock started at hour 24 therefore
         keeps that hour until its minutes first overflow, and only then moves to the next date. */
      if (c->hour >= 24) {
        c->jd0 = c->jd0 + 1;
        c->hour = c->hour - 24;
        calendar_date(c->jd0, &c->year, &c->month, &c->day);
      }
    }
    /* The count is accumulated, not derived again from date and time, so rounding builds up over
       many steps and belongs to the expected result. */
    c->dayCount = interval / 1440 + c->dayCount;
  } else {
    *elapsed = *elapsed - interval;
    c->minute = c->minute - interval;
    if (c->minute < 0) {
      c->hour = c->hour - 1;
      c->minute = c->minute + 60;
      if (c->hour < 0) {
        c->jd0 = c->jd0 - 1;
        c->hour = c->hour + 24;
        calendar_date(c->jd0, &c->year, &c->month, &c->day);
      }
    }
    c->dayCount = c->dayCount - interval / 1440;
  }
}

/* ---- satellite theory -------------------------------------------------- */

static const double kEpochDegrees[5] = {0, 84, 41, 109, 176};
/* Daily motion is split into whole degrees here and the remainder in kDailyFraction: satellite 1
   moves 203 + 0.405863 degrees a day. Slot 0 is a filler so that satellites index from 1. */
static const double kDailyDegrees[5] = {0, 203, 101, 50, 21};
static const double kEpochFraction[5] = {0, 0.5506, 0.5015, 0.977, 0.3586};
static const double kDailyFraction[5] = {0, 0.405863, 0.2916323, 0.2345169, 0.4879802};

/* Brings an angle into one turn; floor makes negatives positive, so -30 becomes 330. Rounding to
   float can lift a value just under 360 to 360 itself. */
static double reduce_degrees(double x) { return single(x - floor(x / 360) * 360); }

/* The tiny addend vanishes in rounding unless the quotient is itself almost zero, but it keeps the
   result for x = 0 from being exactly zero. */
static double arc_sine(double x) { return atan(x / sqrt(1 - x * x) + 9.999999e-21); }

/* Angles are in degrees, and satellite arrays are used from index 1 to 4. u is the orbital angle
   as seen from the Earth, uSun the same as seen from the Sun; X and Y are in Jupiter radii. */
typedef struct {
  double V, M, N, J, A, B, K, R, r, delta, psi, lambda, DS, DE, wholeDays, dayFraction, G, H;
  double correction[5], radius[5], u[5], uSun[5], X[6], Y[5];
  int state[5];
} Result;

/* Adds 1 for a satellite in front of the disk and 2 for one behind it, then 3 for its shadow on
   the disk and 5 for a satellite in Jupiter's shadow. A transit together with a shadow gives 4, an
   occultation together with an eclipse 7. A sum of 5 is unambiguous, because u and uSun differ
   only by psi, about 12 degrees at most, so 2 and 3 cannot meet. */
static int classify(double x, double y, double sx, double sy, double u, double uSun) {
  float sum = 0;
  double front, behind;
  /* The disk is an ellipse with half-axes 1 and 0.9334. As the orbits are wider than 5.8 radii, a
     satellite within it lies about 10 degrees or less from 0 or 180, well inside the 30-degree
     windows that tell front from back. */
  if (fabs(x) < 1 && fabs(y) < sqrt(1 - x * x) * 0.9334) {
    front = (u > 330 || u < 30) ? 1 : 0;
    behind = (150 < u && u < 210) ? 1 : 0;
    sum = (float)(sum + front + 2 * behind);
  }
  if (fabs(sx) < 1 && fabs(sy) < sqrt(1 - sx * sx) * 0.9334) {
    front = (uSun > 330 || uSun < 30) ? 1 : 0;
    behind = (150 < uSun && uSun < 210) ? 1 : 0;
    sum = (float)(sum + 3 * front + 5 * behind);
  }
  return (int)lround(sum);
}

static void compute(double d, Result* e) {
  const double pi = 4 * atan(1);
  const double k = pi / 180;
  int i;
  e->V = 0.00111587 * d + 134.63;
  e->M = reduce_degrees(0.9856003 * d + 358.476);
  e->N = reduce_degrees(0.0830853 * d + 225.328 + sin(e->V * k) * 0.33);
  e->J = reduce_degrees(0.9025179 * d - sin(e->V * k) * 0.33 + 221.647);
  e->A = sin(e->M * k) * 1.916 + sin(2 * e->M * k) * 0.02;
  e->B = sin(e->N * k) * 5.552 + sin(2 * e->N * k) * 0.167;
  e->K = e->A - e->B + e->J;
  e->R = 1.00014 - cos(e->M * k) * 0.01672 - cos(2 * k * e->M) * 0.00014;
  e->r = 5.20867 - cos(e->N * k) * 0.25192 - cos(2 * k * e->N) * 0.0061;
  /* Law of cosines: R and r are the distances of Earth and Jupiter from the Sun, and K is the
     angle between them. The sine rule on the next line then gives psi, the angle at Jupiter
     between Sun and Earth. */
  e->delta = sqrt(e->R * e->R + (e->r * e->r - cos(e->K * k) * 2 * e->R * e->r));
  e->psi = arc_sine(sin(e->K * k) * e->R / e->delta) / k;
  e->lambda = reduce_degrees(0.083091 * d + 238.05 + sin(e->V * k) * 0.33 + e->B);
  e->DS = sin((e->lambda + 44.5) * k) * 3.07;
  e->DE = e->DS - sin(e->psi * k) * cos((e->lambda + 24) * k) * 2.15 -
          (e->r - e->delta) * sin((e->lambda - 99.4) * k) * 1.31 / e->delta;
  e->wholeDays = floor(d);
  /* Light covers about 173 AU a day, so this takes off the travel time: at 5 AU, 0.0289 day or
     some 42 minutes. The fraction turns negative shortly after a whole day count, which the angle
     reduction below absorbs. */
  e->dayFraction = d - e->wholeDays - e->delta / 173;
  for (i = 1; i <= 4; ++i) {
    /* Whole degrees times whole days is an exact integer, so this first reduction loses nothing
       even for distant dates; the fractional parts join afterwards. */
    double u = reduce_degrees(kEpochDegrees[i] + kDailyDegrees[i] * e->wholeDays);
    u = reduce_degrees(kEpochFraction[i] + u + kDailyFraction[i] * (e->wholeDays + e->dayFraction) +
                       kDailyDegrees[i] * e->dayFraction + (e->psi - e->B));
    e->u[i] = u;
    e->uSun[i] = reduce_degrees(u - e->psi);
  }
  e->G = reduce_degrees((d - e->delta / 173) * 50.310674 + 187.3);
  e->H = reduce_degrees((d - e->delta / 173) * 21.569229 + 311.1);
  /* The corrections and radii depend on neighbouring satellites, so all four angles must be
     finished before this point. */
  e->correction[1] = sin((e->u[1] - e->u[2]) * 2 * k) * 0.472;
  e->correction[2] = sin((e->u[2] - e->u[3]) * 2 * k) * 1.073;
  e->correction[3] = sin(e->G * k) * 0.174;
  e->correction[4] = sin(e->H * k) * 0.845;
  /* Taking psi from both angles leaves their difference the same in theory, but each was rounded
     to float separately, so using u here could change the last bits. */
  e->radius[1] = 5.9061 - cos((e->uSun[1] - e->uSun[2]) * 2 * k) * 0.0244;
  e->radius[2] = 9.397199 - cos((e->u[2] - e->u[3]) * 2 * k) * 0.0889;
  e->radius[3] = 14.9894 - cos(e->G * k) * 0.0227;
  e->radius[4] = 26.3649 - cos(e->H * k) * 0.1944;
  /* Projects each satellite twice: with u and DE as the Earth sees it, and with uSun and DS as the
     Sun does. The second pair serves only to find shadows and eclipses. */
  for (i = 1; i <= 4; ++i) {
    double c = e->correction[i], rho = e->radius[i];
    double sx, sy;
    e->X[i] = rho * sin((e->u[i] + c) * k);
    sx = rho * sin((e->uSun[i] + c) * k);
    e->Y[i] = -rho * cos((e->u[i] + c) * k) * sin(e->DE * k);
    sy = -rho * cos((e->uSun[i] + c) * k) * sin(e->DS * k);
    e->state[i] = classify(e->X[i], e->Y[i], sx, sy, e->u[i], e->uSun[i]);
  }
  e->X[5] = 0;
}

/* ---- instants of the data file ----------------------------------------- */

static double day_count_of(double y, double mo, double dd, double h, double mi) {
  Clock c;
  memset(&c, 0, sizeof c);
  if (!accept_start_date(&c, y, mo, dd)) {
    fprintf(stderr, "date %g %g %g does not exist\n", y, mo, dd);
    exit(2);
  }
  c.hour = h;
  c.minute = mi;
  add_time_of_day(&c);
  return c.dayCount;
}

static int faults;
/* Compares bit patterns, so 0 and -0 count as different. The printed ulp figure is the signed
   difference divided by the spacing of doubles just above the file's value. */
static void same(const char* what, int line, double mine, double theirs) {
  if (memcmp(&mine, &theirs, sizeof mine) != 0) {
    printf("line %d %s: file %.17g, here %.17g (%+.0f ulp)\n", line, what, theirs, mine,
           (mine - theirs) / (nextafter(fabs(theirs), INFINITY) - fabs(theirs)));
    ++faults;
  }
}

static const char* kPlanetNames[18] = {"V",  "M",  "N",         "J",           "A",   "B",
                                       "K",  "R",  "r",         "delta",       "psi", "lambda",
                                       "DS", "DE", "wholeDays", "dayFraction", "G",   "H"};

/* The order must match kPlanetNames and the numbers on a planet line, since all three are paired
   by position alone. */
static void planet_values(const Result* e, double v[18]) {
  double w[18] = {e->V,  e->M,  e->N,         e->J,           e->A,   e->B,
                  e->K,  e->R,  e->r,         e->delta,       e->psi, e->lambda,
                  e->DS, e->DE, e->wholeDays, e->dayFraction, e->G,   e->H};
  memcpy(v, w, sizeof w);
}

static void print_positions(const Result* e) {
  double v[18];
  int i;
  planet_values(e, v);
  printf("planet");
  for (i = 0; i < 18; ++i) printf(" %.17g", v[i]);
  printf("\n");
  for (i = 1; i <= 4; ++i)
    printf("sat %d %.17g %.17g %.17g %.17g %.17g %.17g %d\n", i, e->correction[i], e->radius[i],
           e->u[i], e->uSun[i], e->X[i], e->Y[i], e->state[i]);
}

/* An instant line recomputes the Result, and the planet and sat lines after it are checked against
   that, so the instant must come first. Other lines are skipped. Returns 2 if the file cannot be
   opened, 1 after a disagreement, otherwise 0. */
static int run_file(const char* path, int print) {
  FILE* f = fopen(path, "r");
  char buf[1024];
  int line = 0, i;
  Result e;
  double y, mo, dd, h, mi, dc;
  if (!f) {
    perror(path);
    return 2;
  }
  while (fgets(buf, sizeof buf, f)) {
    ++line;
    if (sscanf(buf, "instant %lf %lf %lf %lf %lf dayCount %lf", &y, &mo, &dd, &h, &mi, &dc) == 6) {
      double d = day_count_of(y, mo, dd, h, mi);
      compute(d, &e);
      if (print) {
        printf("instant %.0f %.0f %.0f %.0f %.0f dayCount %.17g\n", y, mo, dd, h, mi, d);
        print_positions(&e);
      } else {
        same("dayCount", line, d, dc);
      }
    } else if (!print && strncmp(buf, "planet ", 7) == 0) {
      double v[18], mine[18];
      char* p = buf + 7;
      planet_values(&e, mine);
      for (i = 0; i < 18; ++i) v[i] = strtod(p, &p);
      for (i = 0; i < 18; ++i) same(kPlanetNames[i], line, mine[i], v[i]);
    } else if (!print && strncmp(buf, "sat ", 4) == 0) {
      double v[7];
      char* p = buf + 4;
      int s = (int)strtol(p, &p, 10);
      static const char* names[7] = {"correction", "radius", "u", "uSun", "X", "Y", "state"};
      double mine[7];
      for (i = 0; i < 7; ++i) v[i] = strtod(p, &p);
      mine[0] = e.correction[s];
      mine[1] = e.radius[s];
      mine[2] = e.u[s];
      mine[3] = e.uSun[s];
      mine[4] = e.X[s];
      mine[5] = e.Y[s];
      mine[6] = e.state[s];
      for (i = 0; i < 7; ++i) {
        char what[32];
        snprintf(what, sizeof what, "sat %d %s", s, names[i]);
        same(what, line, mine[i], v[i]);
      }
    }
  }
  fclose(f);
  if (!print) printf("%d disagreement(s)\n", faults);
  return faults ? 1 : 0;
}

/* ---- calendar sweep ---------------------------------------------------- */

static int exists(int y, int m, int d) {
  static const int len[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int n = len[m];
  int gregorian = y > 1582 || (y == 1582 && (m > 10 || (m == 10 && d >= 15)));
  /* The remainder test also holds for zero and negative years, so year 0 and year -4 are leap
     years. */
  int leap = gregorian ? (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) : (y % 4 == 0);
  /* The ten days dropped at the change of calendar: October 4 was followed by October 15. */
  if (y == 1582 && m == 10 && d >= 5 && d <= 14) return 0;
  if (m == 2 && leap) n = 29;
  return d <= n;
}

static int calendar_sweep(void) {
  int y, m, d, bad = 0;
  Clock c;
  double prev = 0, elapsed = 0;
  int first = 1;
  for (y = -9998; y <= 9998; ++y)
    for (m = 1; m <= 12; ++m)
      for (d = 1; d <= 31; ++d) {
        int ok = accept_start_date(&c, y, m, d);
        if (ok != exists(y, m, d)) {
          printf("%d-%d-%d: accepted %d, exists %d\n", y, m, d, ok, exists(y, m, d));
          ++bad;
        }
        if (ok) {
          /* Accepted dates must have consecutive day numbers, also from 1582 October 4 to 15, so a
             gap or a repeat shows up here. */
          if (!first && c.jd0 != prev + 1) {
            printf("%d-%d-%d: day number %.1f after %.1f\n", y, m, d, c.jd0, prev);
            ++bad;
          }
          prev = c.jd0;
          first = 0;
        }
      }
  /* step across every midnight, one minute at a time at 23h59 / 0h00 */
  for (y = -9999; y <= 9999 && bad < 20; ++y) {
    (void)accept_start_date(&c, y < -9998 ? -9998 : y, 1, 1);
    /* Year -9999 is reached by stepping back 366 days from -9998 January 1. As -9999 has 365 days,
       this lands on December 31 of -10000, and the loop crosses into -9999 first. */
    if (y < -9998) {
      c.jd0 -= 366;
      calendar_date(c.jd0, &c.year, &c.month, &c.day);
    }
    /* 366 days cover a leap year; in a common year the last pass repeats the first midnight of the
       next. */
    for (d = 0; d < 366; ++d) {
      Clock f = c, b;
      double ny, nm, nd;
      f.hour = 23;
      f.minute = 59;
      advance_clock(&f, 1, 0, &elapsed);
      /* The expected date comes from the same conversion the clock uses, so this tests the carry
         from minute to hour to day, not the conversion itself. */
      calendar_date(c.jd0 + 1, &ny, &nm, &nd);
      if (f.hour != 0 || f.minute != 0 || f.year != ny || f.month != nm || f.day != nd) {
        printf("forward from %.0f-%.0f-%.0f fails\n", c.year, c.month, c.day);
        ++bad;
      }
      b = f;
      advance_clock(&b, 1, 1, &elapsed);
      if (b.hour != 23 || b.minute != 59 || b.year != c.year || b.month != c.month ||
          b.day != c.day) {
        printf("backward to %.0f-%.0f-%.0f fails\n", c.year, c.month, c.day);
        ++bad;
      }
      c.jd0 += 1;
      calendar_date(c.jd0, &c.year, &c.month, &c.day);
    }
  }
  printf("calendar sweep: %d fault(s)\n", bad);
  return bad ? 1 : 0;
}

/* start year, month, day, hour, minute; interval, backwards, steps */
static const double kRuns[][8] = {
    {2000, 1, 1, 0, 0, 7, 0, 10000},   {1582, 10, 15, 0, 0, 13, 1, 5000},
    {9998, 12, 1, 12, 0, 60, 0, 1000}, {-9998, 1, 1, 0, 0, 1, 1, 3000},
    {2000, 2, 28, 24, 0, 45, 0, 2000},
};

/* The positions are computed from the accumulated dayCount, so they include the rounding of every
   step. The second run steps back 65000 minutes, about 45 days, and crosses the change of
   calendar. */
static int print_runs(void) {
  size_t r;
  for (r = 0; r < sizeof kRuns / sizeof kRuns[0]; ++r) {
    const double* q = kRuns[r];
    Clock c;
    double elapsed = 0;
    long step;
    Result e;
    memset(&c, 0, sizeof c);
    if (!accept_start_date(&c, q[0], q[1], q[2])) return 2;
    c.hour = q[3];
    c.minute = q[4];
    add_time_of_day(&c);
    for (step = 0; step < (long)q[7]; ++step) advance_clock(&c, q[5], (int)q[6], &elapsed);
    compute(c.dayCount, &e);
    printf("run %.0f %.0f %.0f %.0f %.0f %.0f %.0f %.0f\n", q[0], q[1], q[2], q[3], q[4], q[5],
           q[6], q[7]);
    printf("clock %.0f %.0f %.0f %.0f %.0f %.17g %.0f %.17g %.17g\n", c.year, c.month, c.day,
           c.hour, c.minute, c.jd0, c.flag, elapsed, c.dayCount);
    print_positions(&e);
  }
  return 0;
}

/* Stops at the end of input or at the first word that is not a number. Hexadecimal output shows
   each double exactly. */
static int run_day_counts(void) {
  double d, v[18];
  int i;
  Result e;
  while (scanf("%lf", &d) == 1) {
    compute(d, &e);
    planet_values(&e, v);
    printf("%a", d);
    for (i = 0; i < 18; ++i) printf(" %a", v[i]);
    for (i = 1; i <= 4; ++i)
      printf(" %a %a %a %a %a %a %d", e.correction[i], e.radius[i], e.u[i], e.uSun[i], e.X[i],
             e.Y[i], e.state[i]);
    printf("\n");
  }
  return 0;
}

/* The option words are tested before a lone argument is taken as a file name. The exit status is
   that of the chosen mode, or 2 for wrong usage. */
int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "-d") == 0) return run_day_counts();
  if (argc == 2 && strcmp(argv[1], "-r") == 0) return print_runs();
  if (argc == 2 && strcmp(argv[1], "-c") == 0) return calendar_sweep();
  if (argc == 3 && strcmp(argv[1], "-p") == 0) return run_file(argv[2], 1);
  if (argc == 2) return run_file(argv[1], 0);
  fprintf(stderr, "usage: %s [-p] FILE | -r | -d | -c\n", argv[0]);
  return 2;
}
