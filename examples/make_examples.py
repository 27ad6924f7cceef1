#!/usr/bin/env python3
"""Writes the example measurement files of one made-up oak specimen, "QA17".

    python3 examples/make_examples.py        (from anywhere; writes beside this script)

oak-original.rw        original measurements, DECADAL 0.01 mm (end marker 999)
oak-verification.rwl   verification measurements, DECADAL 0.001 mm (end marker -9999)
oak-trims.txt          a third measurement in TRIMS format (0.01 mm, end marker 999)

The widths follow a slowly falling growth curve with year-to-year noise, between
about 0.1 and 3 mm, from 1712 to 2019. Each remeasurement repeats the original within
a few hundredths of a millimetre, except for a handful of slips of 0.1 to 0.5 mm that
a comparison should mark. The random generator is seeded, so the files are the same
on every run.
"""
import math
import os
import random

FIRST_YEAR = 1712
LAST_YEAR = 2019
IDENT = "QA17A   "  # 8 characters, as the decadal format wants

rng = random.Random(1712)
here = os.path.dirname(os.path.abspath(__file__))


def true_widths():
    widths = []
    for k, year in enumerate(range(FIRST_YEAR, LAST_YEAR + 1)):
        trend = 0.40 + 1.3 * math.exp(-k / 70.0)
        signal = math.exp(rng.gauss(0.0, 0.3))
        widths.append(min(3.0, max(0.1, trend * signal)))
    return widths


def remeasure(widths, noise, slips):
    out = [max(0.05, w + rng.gauss(0.0, noise)) for w in widths]
    for _ in range(slips):
        k = rng.randrange(len(out))
        slip = rng.uniform(0.1, 0.5) * rng.choice((-1, 1))
        out[k] = max(0.05, out[k] + slip)
    return out


def decadal(widths, unit, marker):
    """One line per decade: identifier, year, values; the first line starts mid-decade."""
    values = [round(w / unit) for w in widths] + [marker]
    lines = []
    year = FIRST_YEAR
    k = 0
    while k < len(values):
        count = 10 - year % 10
        chunk = values[k:k + count]
        lines.append(IDENT + f"{year:4d}" + "".join(f"{v:6d}" for v in chunk))
        k += count
        year += count
    return "\r\n".join(lines) + "\r\n"


def trims(widths, operator, date):
    lines = [operator, date, f" {FIRST_YEAR} "]
    lines += [f" {round(w / 0.01)} " for w in widths]
    lines.append(" 999 ")
    return "\r\n".join(lines) + "\r\n"


def write(name, text):
    with open(os.path.join(here, name), "w", newline="") as f:
        f.write(text)


truth = true_widths()
original = [round(w, 2) for w in truth]
verification = remeasure(original, 0.008, 6)
third = remeasure(original, 0.012, 4)

write("oak-original.rw", decadal(original, 0.01, 999))
write("oak-verification.rwl", decadal(verification, 0.001, -9999))
write("oak-trims.txt", trims(third, "E. Marsh", "2026-11-03"))
