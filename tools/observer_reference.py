#!/usr/bin/python3
"""Reference values of the observer's night and of Jupiter's central meridian
from PyEphem, for the tests (which must not need PyEphem).

Writes tests/data/observer/night.txt and tests/data/observer/cml.txt; run it
from the top of the source tree:  ./tools/observer_reference.py
"""
import math

import ephem

SITES = [
    ("paris", 48.853, 2.349, 35),
    ("sydney", -33.868, 151.209, 50),
    ("new-york", 40.713, -74.006, 10),
    ("svalbard", 78.223, 15.647, 10),
]
# Evening dates (the night starts at the site's local noon, taken as 12 h
# mean solar time).
DATES = ["2026/12/25", "2027/03/20", "2027/06/21", "2027/09/22", "2028/01/10"]


def observer(lat, lon, height, horizon):
    o = ephem.Observer()
    o.lat, o.lon, o.elevation = str(lat), str(lon), height
    o.pressure = 0  # geometric altitudes; the horizon carries the refraction
    o.horizon = horizon
    return o


def event(lat, lon, height, start, horizon, body, method, use_center):
    o = observer(lat, lon, height, horizon)
    o.date = start
    try:
        if method == "transit":
            t = o.next_transit(body)
        else:
            t = getattr(o, method)(body, use_center=use_center)
    except (ephem.NeverUpError, ephem.AlwaysUpError):
        return None
    if t is None or t >= start + 1:
        return None
    return t


def iso(t):
    if t is None:
        return "-"
    y, m, d, hh, mm, ss = ephem.Date(t + 0.5 / 86400).tuple()
    return "%04d-%02d-%02dT%02d:%02d:%02dZ" % (y, m, d, hh, mm, int(ss))


def night_lines():
    lines = ["# site latitude longitude height evening_date event time_utc (- when none)"]
    for name, lat, lon, height in SITES:
        for date in DATES:
            noon = ephem.Date(ephem.Date(date) + 0.5 - lon / 360.0)
            sun, jupiter = ephem.Sun(), ephem.Jupiter()
            rows = []
            sunset = event(lat, lon, height, noon, "-0:34", sun, "next_setting", False)
            rows.append(("sunset", sunset))
            for label, horizon in (("nautical_dusk", "-12"), ("astronomical_dusk", "-18")):
                rows.append((label, event(lat, lon, height, noon, horizon, sun, "next_setting",
                                          True)))
            dusk = {k: v for k, v in rows}
            for label, horizon, after in (("astronomical_dawn", "-18", "astronomical_dusk"),
                                          ("nautical_dawn", "-12", "nautical_dusk")):
                start = dusk[after] if dusk[after] is not None else noon
                t = event(lat, lon, height, start, horizon, sun, "next_rising", True)
                if t is not None and t >= noon + 1:
                    t = None
                rows.append((label, t))
            t = event(lat, lon, height, sunset if sunset else noon, "-0:34", sun, "next_rising",
                      False)
            rows.append(("sunrise", t if t is not None and t < noon + 1 else None))
            rows.append(("jupiter_rise", event(lat, lon, height, noon, "-0:34", jupiter,
                                               "next_rising", True)))
            rows.append(("jupiter_culmination", event(lat, lon, height, noon, "0", jupiter,
                                                      "transit", True)))
            rows.append(("jupiter_set", event(lat, lon, height, noon, "-0:34", jupiter,
                                              "next_setting", True)))
            for label, t in rows:
                lines.append("%s %.3f %.3f %d %s %s %s" % (name, lat, lon, height,
                                                           date.replace("/", "-"), label, iso(t)))
    return lines


def cml_lines():
    lines = ["# julian_day_utc cmlII_deg (PyEphem's Jupiter.cmlII), every 3.7 days of 2027"]
    jupiter = ephem.Jupiter()
    start = ephem.Date("2027/01/01")
    for i in range(99):
        t = ephem.Date(start + i * 3.7)
        jupiter.compute(t)
        lines.append("%.6f %.4f" % (t + 2415020.0, math.degrees(jupiter.cmlII)))
    return lines


if __name__ == "__main__":
    with open("tests/data/observer/night.txt", "w") as f:
        f.write("\n".join(night_lines()) + "\n")
    with open("tests/data/observer/cml.txt", "w") as f:
        f.write("\n".join(cml_lines()) + "\n")
