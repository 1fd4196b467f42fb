#!/usr/bin/env python3
"""Reference values of the satellite theory, for the ephemeris table test.

Evaluates the calendar conversion and the satellite theory straight from their
formulas, independently of the C++ code, and prints one block per instant:

    instant YEAR MONTH DAY HOUR MINUTE dayCount D
    planet V M N J A B K R r delta psi lambda DS DE wholeDays dayFraction G H
    sat I correction radius u uSun X Y state        (I = 1 to 4)

Numbers are written with repr(), which reads back as the same double.  Python
floats are IEEE doubles and every operation is done one at a time, left to
right, as written; single-precision rounding goes through struct.pack('f').

Usage: tools/ephemeris_reference.py > tests/data/ephemeris/positions.txt
"""
import math
import struct

# Instants (year, month, day, hour, minute) spread over the whole range of
# the program, negative dayCount included.
INSTANTS = [
    (-9998, 1, 1, 0, 0),
    (-9998, 7, 19, 17, 45),
    (-7500, 3, 14, 3, 17),
    (-4712, 1, 1, 12, 0),
    (-3000, 11, 30, 20, 0),
    (-500, 6, 6, 6, 6),
    (-1, 12, 31, 23, 59),
    (0, 2, 29, 6, 30),
    (500, 8, 31, 9, 9),
    (1000, 1, 1, 0, 0),
    (1582, 10, 4, 23, 59),
    (1582, 10, 15, 0, 0),
    (1610, 1, 7, 18, 0),
    (1899, 12, 31, 6, 0),
    (1899, 12, 31, 12, 0),
    (1900, 1, 1, 0, 0),
    (2000, 1, 1, 0, 0),
    (2000, 1, 1, 13, 0),
    (2000, 1, 1, 14, 0),
    (2000, 1, 2, 11, 20),
    (1950, 6, 15, 21, 30),
    (2024, 4, 8, 18, 17),
    (3000, 2, 28, 23, 0),
    (5000, 7, 4, 18, 45),
    (7777, 7, 7, 7, 7),
    (9998, 1, 1, 0, 0),
    (9998, 12, 31, 23, 59),
]

ELEMENTS = [
    (84.0, 203.0, 0.5506, 0.405863),
    (41.0, 101.0, 0.5015, 0.2916323),
    (109.0, 50.0, 0.977, 0.2345169),
    (176.0, 21.0, 0.3586, 0.4879802),
]


def single(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def floor(x):
    return float(math.floor(x))


def julian_day(year, month, day):
    flag = 1.0 if (year > 1582 or (year == 1582 and month > 10)
                   or (year == 1582 and month == 10 and day >= 15)) else 0.0
    early = 1.0 if month < 3 else 0.0
    j = floor(365.25 * (year - early)) + floor(30.6001 * ((month + 1) + 12 * early)) + day + 1720994.5
    century = floor(year / 100)
    j = j + (2 - century + floor(century / 4)) * flag
    if year == floor(year / 100) * 100 and year != floor(year / 400) * 400 and early == 1:
        j = j + flag
    return j


def reduce_degrees(x):
    return single(x - floor(x / 360) * 360)


def arc_sine(x):
    return math.atan(x / math.sqrt(1 - x * x) + 9.999999e-21)


def on_disk(x, y):
    return abs(x) < 1 and abs(y) < math.sqrt(1 - x * x) * 0.9334


def front(a):
    return 1 if (a > 330 or a < 30) else 0


def back(a):
    return 1 if (150 < a < 210) else 0


def ephemeris(d):
    k = (4 * math.atan(1)) / 180
    V = 0.00111587 * d + 134.63
    M = reduce_degrees(0.9856003 * d + 358.476)
    N = reduce_degrees(0.0830853 * d + 225.328 + math.sin(V * k) * 0.33)
    J = reduce_degrees(0.9025179 * d - math.sin(V * k) * 0.33 + 221.647)
    A = math.sin(M * k) * 1.916 + math.sin(2 * M * k) * 0.02
    B = math.sin(N * k) * 5.552 + math.sin(2 * N * k) * 0.167
    K = A - B + J
    R = 1.00014 - math.cos(M * k) * 0.01672 - math.cos(2 * k * M) * 0.00014
    r = 5.20867 - math.cos(N * k) * 0.25192 - math.cos(2 * k * N) * 0.0061
    delta = math.sqrt(R * R + (r * r - math.cos(K * k) * 2 * R * r))
    psi = arc_sine(math.sin(K * k) * R / delta) / k
    lam = reduce_degrees(0.083091 * d + 238.05 + math.sin(V * k) * 0.33 + B)
    DS = math.sin((lam + 44.5) * k) * 3.07
    DE = (DS - math.sin(psi * k) * math.cos((lam + 24) * k) * 2.15
          - (r - delta) * math.sin((lam - 99.4) * k) * 1.31 / delta)
    whole = floor(d)
    frac = d - whole - delta / 173
    u = [0.0] * 5
    us = [0.0] * 5
    for i in range(1, 5):
        e0, e1, f0, f1 = ELEMENTS[i - 1]
        u[i] = reduce_degrees(e0 + e1 * whole)
        u[i] = reduce_degrees(f0 + u[i] + f1 * (whole + frac) + e1 * frac + (psi - B))
        us[i] = reduce_degrees(u[i] - psi)
    G = reduce_degrees((d - delta / 173) * 50.310674 + 187.3)
    H = reduce_degrees((d - delta / 173) * 21.569229 + 311.1)
    corr = [0.0,
            math.sin((u[1] - u[2]) * 2 * k) * 0.472,
            math.sin((u[2] - u[3]) * 2 * k) * 1.073,
            math.sin(G * k) * 0.174,
            math.sin(H * k) * 0.845]
    rad = [0.0,
           5.9061 - math.cos((us[1] - us[2]) * 2 * k) * 0.0244,
           9.397199 - math.cos((u[2] - u[3]) * 2 * k) * 0.0889,
           14.9894 - math.cos(G * k) * 0.0227,
           26.3649 - math.cos(H * k) * 0.1944]
    planet = [V, M, N, J, A, B, K, R, r, delta, psi, lam, DS, DE, whole, frac, G, H]
    sats = []
    for i in range(1, 5):
        c = corr[i]
        rho = rad[i]
        X = rho * math.sin((u[i] + c) * k)
        sx = rho * math.sin((us[i] + c) * k)
        Y = -rho * math.cos((u[i] + c) * k) * math.sin(DE * k)
        sy = -rho * math.cos((us[i] + c) * k) * math.sin(DS * k)
        state = 0
        if on_disk(X, Y):
            state += front(u[i]) + 2 * back(u[i])
        if on_disk(sx, sy):
            state += 3 * front(us[i]) + 5 * back(us[i])
        sats.append((i, c, rho, u[i], us[i], X, Y, state))
    return planet, sats


def main():
    for (year, month, day, hour, minute) in INSTANTS:
        d = julian_day(float(year), float(month), float(day)) - 2415020
        d = (minute / 60 + hour) / 24 + d
        planet, sats = ephemeris(d)
        print('instant %d %d %d %d %d dayCount %r' % (year, month, day, hour, minute, d))
        print('planet ' + ' '.join(repr(v) for v in planet))
        for (i, c, rho, u, us, X, Y, state) in sats:
            print('sat %d %r %r %r %r %r %r %d' % (i, c, rho, u, us, X, Y, state))


if __name__ == '__main__':
    main()
