#!/usr/bin/env python3
"""Writes the level templates (assets/Prefabs/Levels/LevelNN.json) from their layouts below,
and the level list and per-level background colours of assets/Config/GameDataConfig.json.

A layout is the designer's hand-made list of track modules, each with what lies on it. Module
kinds are the track templates (Start, Straight, Bridge, Slide, Dash, Finish) and three pieces
built in the level itself: Narrow (a plank-wide straight, off its sides is a fall), Holes (a
straight with holes of dead area to steer around) and Wide (a straight wider than the rest).
Items are placed in module coordinates (x across, z along the module from its start):

  line(x, z, n)          discs one behind the other        row(z, xs)    discs side by side
  arc(z, n, x0, x1)      discs on a curve from x0 to x1    zig(z, n)     discs left-right-left
  diamonds(x, z, n)      a line of diamonds                magnet(x, z)  a magnet
  floor(x, z, w, d)      a magnet floor                    brick(x, z, w, num)  a brick wall
  barrier(x, z, w)       a barrier wall

Every level is readable as written: one line per item, named after its pattern.

Run from the repository root:  python3 tools/level_layouts.py [AUTOPLAY_OUTPUT]
With the output of `brawnlane --headless --autoplay 20 --bot careful` it also writes the
levels' README (assets/Prefabs/Levels/README.md) with the careful bot's time on each level;
the maps it shows (docs/levels/, out of the app's assets) come from
`brawnlane --level-map N --screenshot docs/levels/LevelNN.png`.
"""
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(__file__), "..")
LEVELS = os.path.join(ROOT, "assets", "Prefabs", "Levels")
CONFIG = os.path.join(ROOT, "assets", "Config", "GameDataConfig.json")

# Track module templates and their lengths along z.
MODULES = {"Start": 20, "Straight": 30, "Bridge": 30, "Slide": 30, "Dash": 30, "Finish": 40}
# Item templates; a kind whose template does not exist yet is left out of the levels.
ITEMS = {
    "Disc": ("Prefabs/Disc", "DiscItem"),
    "Diamond": ("Resources/Brawnlane/Prefabs/Item/Diamond", "DiamondItem"),
    "Magnet": ("Prefabs/Items/Magnet", "MagnetItem"),
    "MagnetFloor": ("Prefabs/Items/MagnetFloor", "MagnetFloorItem"),
    # Brick walls across the whole track (x 0) or half of it (x +-1.25).
    "BrickWall": ("Prefabs/Items/BrickWall", "BrickWallItem"),
    "BrickWallHalf": ("Prefabs/Items/BrickWallHalf", "BrickWallItem"),
    "BarrierWall": ("Prefabs/Items/BarrierWall", "BarrierWallItem"),
}
HAS_DEAD_AREA = True
FLOOR_COLOUR = "#BCCBDD"


def exists(kind):
    """Whether the item's template exists and holds its component."""
    template, component = ITEMS[kind]
    path = os.path.join(ROOT, "assets", template + ".json")
    return os.path.exists(path) and '"%s"' % component in open(path).read()


def r(v):
    v = round(v, 2)
    return int(v) if v == int(v) else v


# [SECTION] Item patterns: each returns (kind, name, x, z, fields)

def line(x, z, n, step=1.2, name="line"):
    return [("Disc", "Disc %s %d" % (name, i), x, z + i * step, None) for i in range(n)]


def row(z, xs, name="row"):
    return [("Disc", "Disc %s %d" % (name, i), x, z, None) for i, x in enumerate(xs)]


def arc(z, n, x0, x1, step=1.0, name="arc"):
    import math
    out = []
    for i in range(n):
        t = i / max(n - 1, 1)
        x = x0 + (x1 - x0) * (0.5 - 0.5 * math.cos(math.pi * t))
        out.append(("Disc", "Disc %s %d" % (name, i), x, z + i * step, None))
    return out


def zig(z, n, x=1.2, step=2.5, name="zigzag"):
    return [("Disc", "Disc %s %d" % (name, i), -x if i % 2 == 0 else x, z + i * step, None)
            for i in range(n)]


def diamonds(x, z, n, step=1.5, name="Diamond"):
    return [("Diamond", "%s %d" % (name, i), x, z + i * step, None) for i in range(n)]


def magnet(x, z, seconds=5, name="Magnet"):
    return [("Magnet", name, x, z, {"MagnetItem": {"DurTime": seconds}})]


def floor(x, z, name="Magnet floor"):
    return [("MagnetFloor", name, x, z, None)]


def brick(x, z, num, name=None):
    kind = "BrickWall" if x == 0 else "BrickWallHalf"
    return [(kind, name or "Brick wall %d" % num, x, z, {"BrickWallItem": {"ConsumeNum": num}})]


def barrier(x, z, name="Barrier"):
    return [("BarrierWall", name, x, z, None)]


# [SECTION] Levels

def M(kind, *items, **opts):
    flat = [i for group in items for i in group]
    return {"kind": kind, "items": flat, **opts}


# (name, theme or None for the modules' own meadow, what it teaches, modules)
LAYOUTS = [
    ("Level01", None, "Steer to the discs: lines left and right, a zigzag (with the start, dash and finish guides)", [
        # The start stays clear: the guide's hand shows the swipe on an empty track.
        M("Start"),
        M("Straight", line(-1.2, 4, 6), line(1.2, 16, 6)),
        M("Straight", zig(3, 6), line(-1.5, 17, 6)),
        M("Straight", line(0, 3, 6), row(14, [-1.2, 1.2]), row(16, [-1.2, 1.2]), line(1.2, 20, 6)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level02", None, "A brick wall costs the discs on its sign: gather first, then break through", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 6), line(1.2, 12, 6), brick(0, 24, 4)),
        M("Straight", arc(3, 8, 1.5, -1.5), row(14, [-1, 0, 1]), row(16, [-1, 0, 1]),
          brick(0, 24, 6)),
        M("Straight", zig(3, 8)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level03", None, "A single-plank bridge needs balance: steer against the lean", [
        M("Start", line(0, 8, 6)),
        M("Straight", row(4, [-1.2, 1.2]), row(6, [-1.2, 1.2]), row(8, [-1.2, 1.2]),
          line(0, 14, 8)),
        M("Bridge"),
        M("Straight", arc(3, 8, -1.5, 1.5), arc(16, 8, 1.5, -1.5)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level04", "Beach", "Choose the wall you can pay for; diamonds are gold", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.5, 3, 7), diamonds(1.5, 3, 5), brick(-1.25, 22, 5),
          barrier(1.25, 22)),
        M("Straight", arc(3, 9, -1.5, 1.5), diamonds(0, 16, 4), row(24, [-1.2, 0, 1.2])),
        M("Bridge"),
        M("Straight", zig(3, 8), brick(1.25, 20, 7), brick(-1.25, 20, 3)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level05", "Beach", "Signature: the long bridge, two planks end to end", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 6), line(1.2, 12, 6), diamonds(0, 22, 4)),
        M("Bridge"),
        M("Bridge"),
        M("Straight", arc(3, 9, 1.5, -1.5), brick(0, 22, 6)),
        M("Straight", zig(3, 8), diamonds(0, 18, 5)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level06", "Autumn", "Barrier walls: go round, never through", [
        M("Start", line(0, 8, 6)),
        M("Slide", line(0, 1, 5), diamonds(0, 23, 4)),
        M("Straight", line(-1.2, 3, 6), barrier(1.25, 8), barrier(-1.25, 18), line(1.2, 16, 6)),
        M("Straight", barrier(0, 6), line(-1.5, 10, 6), line(1.5, 10, 6), brick(0, 24, 8)),
        M("Bridge"),
        M("Straight", zig(3, 8), diamonds(0, 18, 4)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level07", "Autumn", "A magnet draws in what lies beside the path; holes in the track", [
        M("Start", line(0, 8, 6)),
        M("Straight", magnet(0, 4), row(8, [-1.8, 1.8]), row(10, [-1.8, 1.8]),
          row(12, [-1.8, 1.8]), diamonds(-1.8, 16, 4), diamonds(1.8, 16, 4)),
        M("Holes", line(1.2, 3, 6), holes=[(-1.25, 8, 2.5, 10)]),
        M("Straight", arc(3, 9, -1.5, 1.5), brick(-1.25, 22, 6), brick(1.25, 22, 10)),
        M("Bridge"),
        M("Straight", zig(3, 8)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level08", "Desert", "Magnet floors pull discs off the bar: step round them", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 3, 8), floor(0, 18)),
        M("Straight", floor(-1.25, 6), line(1.2, 4, 6), floor(1.25, 20), line(-1.2, 16, 6)),
        M("Narrow", line(0, 4, 8)),
        M("Straight", brick(0, 14, 8), diamonds(0, 20, 5)),
        M("Bridge"),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level09", "Desert", "Signature: the magnet floor gauntlet", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 3, 8), diamonds(0, 20, 4)),
        M("Straight", floor(-1.25, 3), floor(1.25, 9), floor(-1.25, 15), floor(1.25, 21),
          line(1.25, 3, 3, name="gauntlet a"), line(-1.25, 9, 3, name="gauntlet b"),
          line(1.25, 15, 3, name="gauntlet c"), line(-1.25, 21, 3, name="gauntlet d")),
        M("Straight", floor(0, 4), line(-1.6, 2, 5), line(1.6, 2, 5), floor(-1.25, 16),
          line(1.4, 13, 3), floor(1.25, 24), line(-1.4, 21, 3)),
        M("Bridge"),
        M("Straight", arc(3, 9, -1.5, 1.5), brick(0, 22, 8)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level10", "Snow", "Slides and planks one after the other", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8), barrier(0, 26)),
        M("Slide", line(0, 1, 5), diamonds(0, 23, 4)),
        M("Bridge"),
        M("Straight", arc(3, 9, 1.5, -1.5), brick(-1.25, 22, 6), barrier(1.25, 22)),
        M("Slide", line(-1.2, 1, 5), floor(1.25, 25), line(-1.3, 23, 5)),
        M("Straight", zig(3, 8), diamonds(0, 18, 5)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level11", "Snow", "Holes on a narrow way: every step counts", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8)),
        M("Holes", diamonds(-1.25, 4, 4), line(1.25, 14, 5),
          holes=[(1.25, 3, 2.5, 8), (-1.25, 14, 2.5, 8)]),
        M("Narrow", line(0, 3, 10)),
        M("Straight", brick(-1.25, 10, 12), brick(1.25, 10, 5), arc(14, 9, -1.5, 1.5)),
        M("Bridge"),
        M("Straight", zig(3, 8), diamonds(0, 18, 5)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level12", "City", "A dash through a crowd on the way, then planks and floors", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8), magnet(0, 24)),
        M("Straight", row(4, [-2, 2]), row(6, [-2, 2]), row(8, [-2, 2]), diamonds(-2, 12, 5),
          diamonds(2, 12, 5)),
        M("Dash"),
        M("Straight", floor(0, 6), line(-1.6, 3, 6), line(1.6, 3, 6), brick(0, 22, 10)),
        M("Bridge"),
        M("Straight", arc(3, 9, -1.5, 1.5), barrier(-1.25, 22), floor(1.25, 22)),
        M("Straight", zig(3, 8), diamonds(0, 18, 5)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level13", "City", "Signature: the wall slalom", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8)),
        M("Straight", barrier(-1.5, 4), line(1.3, 1, 4, name="slalom a"),
          barrier(1.5, 10), line(-1.3, 7, 4, name="slalom b"),
          barrier(-1.5, 16), line(1.3, 13, 4, name="slalom c"),
          barrier(1.5, 22), line(-1.3, 19, 4, name="slalom d"),
          barrier(-1.5, 28), line(1.3, 25, 3, name="slalom e")),
        M("Straight", line(1.3, 1, 3, name="pay a"), brick(1.25, 6, 3), barrier(-1.5, 6),
          line(-1.3, 9, 3, name="pay b"), brick(-1.25, 14, 4), barrier(1.5, 14),
          line(1.3, 17, 3, name="pay c"), brick(1.25, 22, 3), barrier(-1.5, 22),
          diamonds(0, 25, 3)),
        M("Straight", magnet(0, 3), row(8, [-2, 2]), row(10, [-2, 2]), row(12, [-2, 2]),
          diamonds(-2, 16, 4), diamonds(2, 16, 4)),
        M("Bridge"),
        M("Straight", arc(3, 9, 1.5, -1.5), diamonds(0, 16, 5)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level14", "Candy", "Everything met so far, in a new order", [
        M("Start", line(0, 8, 6)),
        M("Straight", magnet(-1.5, 3), row(6, [0, 1.8]), row(8, [0, 1.8]), row(10, [0, 1.8]),
          diamonds(-1.8, 12, 6), barrier(0, 24)),
        M("Holes", line(0, 3, 10, name="bridge of land"), holes=[(-1.6, 2, 1.8, 16),
                                                                 (1.6, 2, 1.8, 16)]),
        M("Slide", row(2, [-1.5, 0, 1.5]), row(4, [-1.5, 0, 1.5]), floor(0, 25), line(-1.8, 23, 5)),
        M("Straight", brick(0, 6, 10), arc(10, 9, -1.5, 1.5), barrier(-1.25, 24), barrier(1.25, 28)),
        M("Bridge"),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level15", "Candy", "Two bridges parted by a narrow way", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8), diamonds(0, 24, 4)),
        M("Bridge"),
        M("Narrow", line(0, 3, 10), diamonds(0, 18, 5)),
        M("Bridge"),
        M("Straight", floor(-1.25, 4), line(1.3, 1, 4), floor(1.25, 11), line(-1.3, 8, 4),
          brick(-1.25, 20, 8),
          brick(1.25, 20, 14)),
        M("Straight", arc(3, 9, -1.5, 1.5), arc(16, 9, 1.5, -1.5)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level16", "Volcano", "Holes, walls and floors packed close", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8), magnet(0, 26)),
        M("Holes", diamonds(1.25, 3, 4), line(-1.25, 16, 6),
          holes=[(-1.25, 2, 2.5, 10), (1.25, 14, 2.5, 10)]),
        M("Straight", barrier(0, 4), line(-1.6, 6, 6), line(1.6, 6, 6), floor(-1.25, 18),
          brick(1.25, 18, 8), barrier(-1.25, 26)),
        M("Bridge"),
        M("Straight", zig(3, 10), diamonds(0, 23, 4)),
        M("Holes", line(0, 3, 8), holes=[(-1.6, 2, 1.8, 20), (1.6, 2, 1.8, 20)]),
        M("Straight", brick(0, 8, 12), arc(12, 9, -1.5, 1.5)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level17", "Volcano", "Signature: the lava run, a long way of holes", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8)),
        M("Holes", line(1.25, 2, 5), line(-1.25, 12, 5), line(1.25, 22, 5),
          holes=[(-1.25, 1, 2.5, 8), (1.25, 11, 2.5, 8), (-1.25, 21, 2.5, 8)]),
        M("Holes", line(0, 2, 10), diamonds(0, 16, 5),
          holes=[(-1.75, 0, 1.5, 28), (1.75, 0, 1.5, 28)]),
        M("Holes", diamonds(-1.25, 3, 3), diamonds(1.25, 13, 3),
          holes=[(1.25, 1, 2.5, 8), (-1.25, 11, 2.5, 8), (1.25, 21, 2.5, 8)]),
        M("Straight", brick(0, 8, 10), zig(12, 8)),
        M("Bridge"),
        M("Straight", arc(3, 9, -1.5, 1.5), diamonds(0, 16, 5)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level18", "Forest", "A crowd, a slide and a choice of walls", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8)),
        M("Dash"),
        M("Straight", arc(3, 9, -1.5, 1.5), floor(1.25, 18), floor(-1.25, 24)),
        M("Straight", brick(-1.25, 6, 6), brick(1.25, 6, 16), line(0, 10, 8), barrier(-1.25, 24),
          magnet(1.25, 26)),
        M("Straight", row(3, [-2, 2]), row(5, [-2, 2]), diamonds(-2, 8, 5), diamonds(2, 8, 5)),
        M("Bridge"),
        M("Narrow", zig(3, 10, x=0.6)),
        M("Straight", brick(0, 10, 12), diamonds(0, 16, 6)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level19", "Neon", "The long road: two crowds, two bridges", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8), magnet(0, 26)),
        M("Straight", row(4, [-2, 0, 2]), row(6, [-2, 0, 2]), diamonds(0, 12, 6), barrier(0, 24)),
        M("Holes", line(0, 3, 8), holes=[(-1.6, 2, 1.8, 12), (1.6, 2, 1.8, 12)]),
        M("Dash"),
        M("Bridge"),
        M("Straight", floor(-1.25, 4), floor(1.25, 12), line(1.25, 2, 4), line(-1.25, 10, 4),
          brick(0, 24, 8)),
        M("Straight", zig(3, 10), diamonds(0, 23, 4)),
        M("Bridge"),
        M("Straight", arc(3, 9, -1.5, 1.5), barrier(0, 20), line(-1.6, 18, 4), line(1.6, 18, 4)),
        M("Dash"),
        M("Finish"),
    ]),
    ("Level20", "Neon", "Signature finale: slalom, gauntlet and the long bridge", [
        M("Start", line(0, 8, 6)),
        M("Straight", line(-1.2, 3, 8), line(1.2, 13, 8), magnet(0, 26)),
        M("Straight", barrier(-1.5, 4), line(1.3, 1, 4, name="slalom a"),
          barrier(1.5, 10), line(-1.3, 7, 4, name="slalom b"),
          barrier(-1.5, 16), line(1.3, 13, 4, name="slalom c"),
          barrier(1.5, 22), line(-1.3, 19, 4, name="slalom d")),
        M("Straight", floor(-1.25, 3), floor(1.25, 9), floor(-1.25, 15), floor(1.25, 21),
          line(1.25, 3, 3, name="gauntlet a"), line(-1.25, 9, 3, name="gauntlet b"),
          line(1.25, 15, 3, name="gauntlet c"), line(-1.25, 21, 3, name="gauntlet d")),
        M("Straight", brick(-1.25, 6, 8), brick(1.25, 6, 18), arc(10, 9, -1.5, 1.5),
          diamonds(0, 22, 5)),
        M("Bridge"),
        M("Bridge"),
        M("Holes", line(0, 3, 8), holes=[(-1.6, 2, 1.8, 24), (1.6, 2, 1.8, 24)]),
        M("Straight", zig(3, 10), brick(0, 24, 10)),
        M("Dash"),
        M("Finish"),
    ]),
]

# Sky, dash sky and diamond sky per theme (the levels of the modules' meadow keep the defaults).
SKIES = {
    None: ("#8FD3FF", "#FF7A6B", "#B58CFF"),
    "Beach": ("#7FDBF5", "#FF8A5C", "#A98CFF"),
    "Autumn": ("#F6C98E", "#E8553B", "#B07CE0"),
    "Desert": ("#F7D9A8", "#E86A3B", "#C48CF0"),
    "Snow": ("#D6E8F7", "#FF6F7A", "#9EA8FF"),
    "City": ("#2E3A5E", "#C2405A", "#7B5CD6"),
    "Candy": ("#FFD6EC", "#FF5F7E", "#C59BFF"),
    "Volcano": ("#5A2E2A", "#FF4A1F", "#A45CE0"),
    "Forest": ("#A8D8A0", "#E2583E", "#9F7CE8"),
    "Neon": ("#1E1844", "#FF3FA4", "#6B4BFF"),
}

# [SECTION] Writing


def item_node(kind, name, x, z, fields):
    n = {"template": ITEMS[kind][0], "name": name,
         "transform": {"position": [r(x), 0.25 if kind == "Disc" else 0, r(z)]}}
    if kind == "Disc":
        n["transform"]["rotation"] = [0, 90, 0]
    if fields:
        n["components"] = [dict({"type": t}, **f) for t, f in fields.items()]
    return n


def box(name, pos, scale, comps, colour=None):
    c = []
    if colour:
        c.append({"type": "MeshRenderer", "Mesh": {"Shape": "Box"},
                  "Material": {"BaseColor": colour, "Smoothness": 0.2}})
    c += comps
    return {"name": name, "transform": {"position": [r(p) for p in pos], "scale": [r(s) for s in scale]},
            "components": c}


def inline_module(m, length, colour):
    """Narrow, Holes and Wide: a straight built in the level, with its floor pieces, the dead
    areas in its holes and a resurgence point where the floor is whole."""
    kind = m["kind"]
    kids = []
    if kind == "Narrow":
        kids.append(box("Floor", [0, -0.25, length / 2], [2.2, 0.5, length],
                        [{"type": "BoxCollider"}], colour))
    elif kind == "Wide":
        kids.append(box("Floor", [0, -0.25, length / 2], [7, 0.5, length],
                        [{"type": "BoxCollider"}], colour))
    else:
        # The floor in strips across: each hole (x, z, width, depth) cuts its strip.
        cuts = sorted({0, length} | {h[1] for h in m["holes"]} | {h[1] + h[3] for h in m["holes"]})
        piece = 0
        for z0, z1 in zip(cuts, cuts[1:]):
            open_ = [h for h in m["holes"] if h[1] <= z0 and h[1] + h[3] >= z1]
            edges = sorted({-2.5, 2.5} | {h[0] - h[2] / 2 for h in open_} | {h[0] + h[2] / 2 for h in open_})
            for x0, x1 in zip(edges, edges[1:]):
                mid = (x0 + x1) / 2
                if any(abs(mid - h[0]) < h[2] / 2 for h in open_) or x1 - x0 < 0.05:
                    continue
                kids.append(box("Floor" if piece == 0 else "Floor (%d)" % (piece + 1),
                                [mid, -0.25, (z0 + z1) / 2], [x1 - x0, 0.5, z1 - z0],
                                [{"type": "BoxCollider"}], colour))
                piece += 1
        for i, h in enumerate(m["holes"]):
            # The dead area fills the hole from below the floor's top down: a runner who
            # steps into the hole is caught at once.
            dead = box("Hole" if i == 0 else "Hole (%d)" % (i + 1),
                       [h[0], -1.0, h[1] + h[3] / 2], [h[2], 1.6, h[3]],
                       [{"type": "BoxCollider", "IsTrigger": True}] +
                       ([{"type": "DeadArea"}] if HAS_DEAD_AREA else []), "#3B2A4A")
            kids.append(dead)
    kids.append({"name": "ResurgencePoint", "transform": {"position": [0, 0, 1]}})
    return kids


def template_length(kind):
    """The extent along z of a track template's solid floors (its length as laid end to end),
    or the length it had when the layouts were written."""
    path = os.path.join(ROOT, "assets", "Prefabs", "Track", kind + ".json")
    end = None

    def walk(n, z0, sz):
        nonlocal end
        t = n.get("transform", {})
        pos = t.get("position", [0, 0, 0])
        scale = t.get("scale", [1, 1, 1])
        z = z0 + pos[2] * sz
        for c in n.get("components", []):
            if c.get("type") == "BoxCollider" and not c.get("IsTrigger", False):
                depth = c.get("Size", [1, 1, 1])[2] * scale[2] * sz
                far = z + c.get("Center", [0, 0, 0])[2] * scale[2] * sz + depth / 2
                end = far if end is None else max(end, far)
        for ch in n.get("children", []):
            if "template" not in ch:
                walk(ch, z, sz * scale[2])

    try:
        walk(json.load(open(path)), 0, 1)
    except (OSError, ValueError, KeyError, IndexError):
        end = None
    return round(end) if end else MODULES[kind]


def module_length(m):
    if m["kind"] in MODULES:
        return template_length(m["kind"])
    return m.get("length", 30)


def level_json(name, theme, modules, skipped):
    children = []
    z = 0.0
    counts = {}
    for m in modules:
        kind = m["kind"]
        counts[kind] = counts.get(kind, 0) + 1
        mname = kind if counts[kind] == 1 else "%s (%d)" % (kind, counts[kind])
        length = module_length(m)
        if kind in MODULES:
            n = {"template": "Prefabs/Track/" + kind, "name": mname,
                 "transform": {"position": [0, 0, r(z)]}}
            if theme:
                n["overrides"] = {"Scenery": {"active": False}}
            kids = []
        else:
            n = {"name": mname, "transform": {"position": [0, 0, r(z)]}}
            kids = inline_module(m, length, FLOOR_COLOUR)
        used = set()
        for kind_, iname, x, iz, fields in m["items"]:
            base, k = iname, 2
            while iname in used:
                iname, k = "%s (%d)" % (base, k), k + 1
            used.add(iname)
            if not exists(kind_):
                skipped.add(kind_)
                continue
            kids.append(item_node(kind_, iname, x, iz, fields))
        if kids:
            n["children"] = kids
        children.append(n)
        z += length
    if theme:
        children.append({"template": "Prefabs/Levels/Scenery/" + theme, "name": "Scenery",
                         "layer": 13})
    return {"type": "Template", "name": name, "children": children}, z


def dump(v, indent=0, width=110):
    """JSON with every object or list that fits on a line written on one line."""
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        inner = [pad + json.dumps(k) + ": " + dump(x, indent + 2, width) for k, x in v.items()]
        return "{\n" + ",\n".join(inner) + "\n" + " " * indent + "}"
    inner = [pad + dump(x, indent + 2, width) for x in v]
    return "[\n" + ",\n".join(inner) + "\n" + " " * indent + "]"


def dump_level(level):
    return dump(level, 0, 150) + "\n"


def seconds(modules):
    t = 0.0
    for m in modules:
        length = module_length(m)
        t += length / (3 if m["kind"] == "Bridge" else 12 if m["kind"] == "Dash" else 6)
    return t


README_HEAD = """# Levels

The shipped levels in play order (`GameDataConfig.LevelObjs`). Written by
`tools/level_layouts.py` from the layouts in it; the maps by `brawnlane --level-map N
--screenshot`, from above: the start on the left, x across (the left side of the track at the
top), the careful bot's path from a new save as the pink line, resurgence points as crosses.
"Careful run" is the careful bot's time on the level when it plays them all in order from a
new save, buying upgrades as it goes (`brawnlane --headless --autoplay 20`). CI holds every
level to two bounds (`LevelBounds` tests): the careful bot wins it at its first attempt with the
upgrades a player reaching it has bought, and the careless bot loses at least a third of the
levels from level 4 on.

The curve: levels 1 to 3 teach one idea each with the first level's guides (steer to discs, a
brick wall costs discs, a bridge needs balance); from level 4 on the ideas combine, new ones
join one at a time (barrier walls, magnets and holes, magnet floors, a crowd on the way), and
every fourth level or so has a signature moment: the long bridge (5), the magnet floor gauntlet
(9), the wall slalom (13), the lava run (17) and the finale (20). A run grows from about 25 s to
about 60 s. The scenery changes every two levels: the meadow of the track modules (1-3), then
%s, each with its own sky (`GameDataConfig.LevelBgColorStructs`) and props on layer 13.

| Level | Theme | What it teaches | Length | Careful run | Map |
|---|---|---|---|---|---|
"""


def readme(rows, times):
    themes = []
    for _, theme, _, _ in LAYOUTS:
        if theme and theme not in themes:
            themes.append(theme)
    text = README_HEAD % ", ".join(t.lower() for t in themes)
    for i, (name, theme, teaches, length) in enumerate(rows):
        t = times.get(i + 1)
        text += "| %d | %s | %s | %d units | %s | ![%s](../../../docs/levels/%s.png) |\n" % (
            i + 1, theme or "Meadow", teaches, length, "%.1f s" % t if t else "-", name, name)
    return text


def read_times(path):
    times = {}
    for line in open(path):
        m = re.match(r"level\s+(\d+)\s.*\bwon\b.*time ([\d.]+) s", line)
        if m and int(m.group(1)) not in times:
            times[int(m.group(1))] = float(m.group(2))
    return times


def main():
    skipped = set()
    cfg = json.load(open(CONFIG))
    names, skies, rows = [], [], []
    for name, theme, teaches, modules in LAYOUTS:
        level, length = level_json(name, theme, modules, skipped)
        with open(os.path.join(LEVELS, name + ".json"), "w") as f:
            f.write(dump_level(level))
        names.append("Prefabs/Levels/" + name)
        rows.append((name, theme, teaches, length))
        s = SKIES[theme]
        skies.append({"NormalColor": s[0], "AttackColor": s[1], "DiamondColor": s[2]})
        print("%s  %-8s %4d units  ~%3.0f s  %s" % (name, theme or "Meadow", length,
                                                     seconds(modules), teaches))
    cfg["LevelObjs"] = names
    cfg["LevelBgColorStructs"] = skies
    with open(CONFIG, "w") as f:
        json.dump(cfg, f, indent=2, ensure_ascii=False)
        f.write("\n")
    if len(sys.argv) > 1:
        with open(os.path.join(LEVELS, "README.md"), "w") as f:
            f.write(readme(rows, read_times(sys.argv[1])))
    if skipped:
        print("left out (no template yet):", ", ".join(sorted(skipped)))


if __name__ == "__main__":
    main()
