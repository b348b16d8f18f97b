#!/usr/bin/env python3
"""Draws Kestrix's program icon, kestrix.png (128x128): a camera aperture with
kestrel-coloured blades in a dark lens ring, on a rounded square of evening
blue. Uses the drawing kit of platform/src/make_default_icon.py; standard
library only.

    python3 app/resources/make_icon.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "platform", "src"))
from make_default_icon import mix, png_bytes, render  # noqa: E402

SIZE = 128
BLADES = 6
OPENING = 0.11      # inradius of the hexagonal opening
LENS = 0.33         # outer radius of the blades
RING = 0.42         # outer radius of the lens ring
CORNER = 0.18       # corner radius of the background square
MARGIN = 0.03


def rounded_square(x, y):
    """Whether the point lies in the background's rounded square."""
    lo, hi = MARGIN + CORNER, 1 - MARGIN - CORNER
    cx, cy = min(max(x, lo), hi), min(max(y, lo), hi)
    return math.hypot(x - cx, y - cy) <= CORNER


def in_opening(dx, dy):
    for k in range(BLADES):
        phi = k * 2 * math.pi / BLADES
        if dx * math.cos(phi) + dy * math.sin(phi) > OPENING:
            return False
    return True


def blade(dx, dy, r):
    """(index, position across the blade 0..1) of the blade under the point.
    Blade edges continue the opening's sides outwards, as on a real iris."""
    turn = math.atan2(dy, dx) - math.acos(min(1.0, OPENING / r))
    sector = turn / (2 * math.pi / BLADES)
    return int(math.floor(sector)) % BLADES, sector - math.floor(sector)


def shade(x, y):
    if not rounded_square(x, y):
        return None
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    background = mix((0.16, 0.30, 0.52), (0.05, 0.10, 0.22), y)
    if r > RING:
        return background + (1.0,)
    if r > LENS:
        # The ring: dark metal, lit from the top left, with a bright rim.
        light = 0.5 - (dx + dy) / (2 * RING)
        ring = mix((0.10, 0.11, 0.13), (0.42, 0.44, 0.48), light)
        if r > RING - 0.012 or r < LENS + 0.008:
            ring = mix(ring, (0.80, 0.82, 0.86), 0.55)
        return ring + (1.0,)
    if in_opening(dx, dy):
        # Glass seen through the opening, with a small highlight.
        glass = mix((0.10, 0.22, 0.36), (0.02, 0.05, 0.10), r / OPENING)
        if math.hypot(dx + 0.035, dy + 0.035) < 0.025:
            glass = mix(glass, (0.9, 0.95, 1.0), 0.8)
        return glass + (1.0,)
    index, across = blade(dx, dy, r)
    # Kestrel colours: rufous to tawny, each blade a little lighter than the last.
    base = mix((0.62, 0.27, 0.10), (0.93, 0.62, 0.28), index / (BLADES - 1))
    colour = mix(base, (0.25, 0.10, 0.04), (1 - across) * 0.45)
    if across > 0.96 or across * r * 2 * math.pi / BLADES < 0.004:
        colour = mix(colour, (0.12, 0.05, 0.02), 0.7)  # the seam between blades
    return colour + (1.0,)


def main():
    with open(os.path.join(HERE, "kestrix.png"), "wb") as out:
        out.write(png_bytes(SIZE, SIZE, render(SIZE, shade)))


if __name__ == "__main__":
    main()
