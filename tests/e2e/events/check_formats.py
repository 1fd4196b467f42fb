#!/usr/bin/python3
"""Reads one span of events written as csv, json and ics with independent
parsers (the standard library's csv and json, python3-icalendar) and checks
that the three agree field by field.  Prints what is wrong; exit status 1 then."""
import csv
import datetime
import json
import sys

import icalendar

csv_path, json_path, ics_path = sys.argv[1:4]
problems = []

with open(csv_path, newline="", encoding="utf-8") as f:
    raw = f.read()
if "\r\n" not in raw or raw.replace("\r\n", "").count("\n"):
    problems.append("csv lines do not all end with CRLF")
rows = list(csv.DictReader(raw.splitlines()))
with open(json_path, encoding="utf-8") as f:
    objects = json.load(f)

if not rows:
    problems.append("no csv rows")
if len(rows) != len(objects):
    problems.append(f"{len(rows)} csv rows but {len(objects)} json objects")
numbers = {"satellite", "jupiter_altitude_deg", "sun_altitude_deg"}
booleans = {"observable", "visible"}
for row, obj in zip(rows, objects):
    if set(row) != set(obj):
        problems.append(f"fields differ: {sorted(row)} / {sorted(obj)}")
        break
    for key, value in row.items():
        other = obj[key]
        if key in numbers:
            same = abs(float(value) - other) < 1e-9
        elif key in booleans:
            same = (value == "true") == other
        else:
            same = value == other
        if not same:
            problems.append(f"{key}: csv {value!r}, json {other!r}")
    code = row["code"].split(".")
    if len(code) != 3 or code[0] != ["I", "II", "III", "IV"][int(row["satellite"]) - 1]:
        problems.append(f"code {row['code']}")

with open(ics_path, "rb") as f:
    data = f.read()
for line in data.split(b"\r\n"):
    if len(line) > 75:
        problems.append(f"ics line of {len(line)} octets")
    if b"\n" in line:
        problems.append("ics line ending other than CRLF")
calendar = icalendar.Calendar.from_ical(data)
vevents = [c for c in calendar.walk() if c.name == "VEVENT"]
uids = [str(v["UID"]) for v in vevents]
if len(set(uids)) != len(uids):
    problems.append("UIDs repeat")

def utc(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)

# Each phenomenon: its start (DTSTART) and end (DTEND) among the csv events.
starts = {(r["satellite"], r["kind"], utc(r["time_utc"])) for r in rows if r["edge"] == "start"}
ends = {(r["satellite"], r["kind"], utc(r["time_utc"])) for r in rows if r["edge"] == "end"}
covered = 0
for v in vevents:
    start = v["DTSTART"].dt
    summary = str(v["SUMMARY"])
    if "DTEND" in v:
        end = v["DTEND"].dt
        if not end > start:
            problems.append(f"{summary}: ends before it starts")
        if not any(k[2] == start for k in starts) or not any(k[2] == end for k in ends):
            problems.append(f"{summary}: {start} - {end} not among the csv events")
        covered += 2
    else:
        if not any(k[2] == start for k in starts | ends):
            problems.append(f"{summary}: {start} not among the csv events")
        covered += 1
    if "DESCRIPTION" not in v or "DTSTAMP" not in v:
        problems.append(f"{summary}: no DESCRIPTION or DTSTAMP")
    elif "jupiter_altitude_deg" in rows[0] and "Jupiter" not in str(v["DESCRIPTION"]):
        problems.append(f"{summary}: no altitudes in the description")
if covered != len(rows):
    problems.append(f"ics covers {covered} events of {len(rows)}")

for p in problems[:20]:
    print(p)
sys.exit(1 if problems else 0)
