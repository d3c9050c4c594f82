#!/usr/bin/env python3
"""Writes the item templates of the track: the diamond, the magnet, the magnet floor, the brick
walls and the barrier wall.

- Resources/Brawnlane/Prefabs/Item/Diamond.json: a spinning, bobbing gem over a soft shadow,
  with a tall trigger so a runner of any size takes it.
- Prefabs/Items/Magnet.json: a red U magnet with silver poles over a pulsing glow ring.
- Prefabs/Items/MagnetFloor.json: a steel plate (2.4 x 3.2) with blue stripes that glow in a
  wave running toward the runner; its trigger reaches 1.2 up.
- Prefabs/Items/BrickWall.json: a full-width wall (5 wide, 2.1 high) of 33 staggered bricks in
  two tones, each with a collider and a BrickItem, and a large outlined number.
- Prefabs/Items/BrickWallHalf.json: the same for half the track (2.5 wide, 21 bricks).
- Prefabs/Items/BarrierWall.json: a red-and-white barrier, 2 wide and 1.8 high, tagged
  BarrierWall so the discs on the barbell knock off on it.

Every item stands on its own origin at floor height (y 0), facing -z, the way the runner comes.
Levels set the number of a wall, the time of a magnet, and so on, in the instance:
  {"template": "Prefabs/Items/BrickWall", "name": "BrickWall", "transform": {...},
   "components": [{"type": "BrickWallItem", "ConsumeNum": 8}]}

Run from the repository root:  python3 tools/track_items.py
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets")


def r(v):
    return [round(x, 3) for x in v]


def mesh(name, pos, shape, size, color, rot=None, smooth=0.3, emission=None, rounding=None,
         hole=None, unlit=False, transparent=False, extra=None, children=None):
    m = {"Shape": shape, "Size": r(size)}
    if rounding is not None:
        m["Rounding"] = rounding
    if hole is not None:
        m["Hole"] = hole
    mat = {"BaseColor": color, "Smoothness": smooth}
    if emission:
        mat["Emission"] = emission
    if unlit:
        mat["Unlit"] = True
    if transparent:
        mat["Transparent"] = True
    t = {"position": r(pos)}
    if rot:
        t["rotation"] = r(rot)
    n = {"name": name, "transform": t,
         "components": [{"type": "MeshRenderer", "Mesh": m, "Material": mat}] + (extra or [])}
    if children:
        n["children"] = children
    return n


def write(rel, tmpl):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tmpl, f, indent=2, ensure_ascii=False)
        f.write("\n")


def shadow(radius, opacity=0.35):
    return {"type": "BlobShadow", "Radius": radius, "Opacity": opacity, "GroundHeight": 0.02,
            "FadeHeight": 3}


def diamond():
    gem = mesh("Model", [0, 0.75, 0], "Gem", [0.5, 0.5, 0.5], "#35d6ff", smooth=0.9,
               emission="#0a4a66",
               extra=[{"type": "SpinBob", "SpinSpeed": 120, "BobHeight": 0.12, "BobPeriod": 1.6}])
    return {
        "type": "Template", "name": "Diamond",
        "components": [
            {"type": "BoxCollider", "IsTrigger": True, "Center": [0, 0.75, 0],
             "Size": [0.8, 1.5, 0.8]},
            {"type": "DiamondItem"},
        ],
        "children": [gem, {"name": "Shadow", "transform": {"position": [0, 0.75, 0]},
                           "components": [shadow(0.3)]}],
    }


def magnet():
    red, silver = "#e03131", "#dfe4ea"
    parts = []
    # Two legs with silver poles, joined by a half ring of short segments below.
    for side, x in (("L", -0.22), ("R", 0.22)):
        parts.append(mesh("Leg" + side, [x, 0.12, 0], "RoundedBox", [0.19, 0.34, 0.2], red,
                          smooth=0.6, emission="#3a0606", rounding=0.04))
        parts.append(mesh("Pole" + side, [x, 0.36, 0], "RoundedBox", [0.2, 0.16, 0.21], silver,
                          smooth=0.85, rounding=0.04))
    n = 6
    for i in range(n):
        a = math.pi + math.pi * (i + 0.5) / n
        x, y = 0.22 * math.cos(a), -0.05 + 0.22 * math.sin(a)
        parts.append(mesh("Arc%d" % i, [x, y, 0], "RoundedBox", [0.19, 0.13, 0.2], red,
                          rot=[0, 0, math.degrees(a) + 90], smooth=0.6, emission="#3a0606",
                          rounding=0.04))
    model = {"name": "Model", "transform": {"position": [0, 0.95, 0]},
             "components": [{"type": "SpinBob", "SpinSpeed": 90, "BobHeight": 0.1,
                             "BobPeriod": 1.4}],
             "children": parts}
    ring = mesh("Glow", [0, 0.03, 0], "Disc", [1.3, 0.02, 1.3], "#ff6b6b99", hole=0.7,
                unlit=True, transparent=True,
                extra=[{"type": "PulseScale", "Amplitude": 0.1, "Period": 0.8}])
    return {
        "type": "Template", "name": "Magnet",
        "components": [
            {"type": "BoxCollider", "IsTrigger": True, "Center": [0, 0.8, 0],
             "Size": [1.0, 1.6, 0.8]},
            {"type": "MagnetItem", "DurTime": 5},
        ],
        "children": [model, ring, {"name": "Shadow", "transform": {"position": [0, 0.95, 0]},
                                   "components": [shadow(0.35, 0.3)]}],
    }


def magnet_floor():
    w, l = 2.4, 3.2
    kids = [mesh("Plate", [0, 0.02, 0], "Box", [w, 0.04, l], "#8d99a8", smooth=0.85)]
    for name, x in (("EdgeL", -w / 2 + 0.06), ("EdgeR", w / 2 - 0.06)):
        kids.append(mesh(name, [x, 0.045, 0], "Box", [0.12, 0.01, l], "#3d4654", smooth=0.6))
    for name, z in (("EdgeFront", -l / 2 + 0.06), ("EdgeBack", l / 2 - 0.06)):
        kids.append(mesh(name, [0, 0.045, z], "Box", [w, 0.01, 0.12], "#3d4654", smooth=0.6))
    stripes = 5
    for i in range(stripes):
        z = -1.2 + 2.4 * i / (stripes - 1)
        # The wave runs from the far end toward the runner.
        kids.append(mesh("Stripe%d" % i, [0, 0.047, z], "Box", [w - 0.5, 0.012, 0.24],
                         "#1c5fff", smooth=0.5, emission="#0a2a80",
                         extra=[{"type": "PulseGlow", "Dim": "#0a2470", "Bright": "#58b4ff",
                                 "Period": 0.9, "Phase": 0.18 * i}]))
    return {
        "type": "Template", "name": "MagnetFloor",
        "components": [
            {"type": "BoxCollider", "IsTrigger": True, "Center": [0, 0.6, 0],
             "Size": [w, 1.2, l]},
            {"type": "MagnetFloorItem"},
        ],
        "children": kids,
    }


def brick_wall(name, width, per_row, consume, seed):
    rows, h, depth = 6, 0.35, 0.4
    length = width / per_row
    rnd = random.Random(seed)
    tones = ["#c0492f", "#de7652"]
    bricks = []
    for row in range(rows):
        y = h * (row + 0.5)
        # Odd rows start and end with half a brick: the joints never line up.
        if row % 2 == 0:
            spans = [(-width / 2 + length * i, length) for i in range(per_row)]
        else:
            spans = [(-width / 2, length / 2)]
            spans += [(-width / 2 + length / 2 + length * i, length) for i in range(per_row - 1)]
            spans.append((width / 2 - length / 2, length / 2))
        for i, (x0, span) in enumerate(spans):
            tone = tones[rnd.random() < 0.45]
            b = mesh("Brick%d_%d" % (row, i), [x0 + span / 2, y, 0], "RoundedBox",
                     [span - 0.04, h - 0.04, depth], tone, smooth=0.15, rounding=0.02,
                     extra=[{"type": "BoxCollider", "Size": r([span - 0.01, h - 0.01, depth]),
                             "Friction": 0.6},
                            {"type": "BrickItem"}])
            bricks.append(b)
    label = {"name": "Num", "transform": {"position": [0, h * rows * 0.55, -depth / 2 - 0.03]},
             "components": [{"type": "TextMesh", "Text": str(consume), "Color": "#ffffff",
                             "Size": 1.5 if width > 3 else 1.1, "RasterSize": 160,
                             "Outline": 0.09, "OutlineColor": "#2a0c05"}]}
    return {
        "type": "Template", "name": name,
        "components": [
            {"type": "BoxCollider", "Center": [0, h * rows / 2, 0], "Size": r([width, h * rows, depth])},
            {"type": "BrickWallItem", "NumText": {"ref": "Num"}, "ConsumeNum": consume},
        ],
        "children": bricks + [label],
    }


def barrier_wall():
    w, hgt, d = 2.0, 1.8, 0.3
    red, white = "#e03131", "#f8f9fa"
    kids = []
    for name, x in (("PostL", -w / 2 + 0.07), ("PostR", w / 2 - 0.07)):
        kids.append(mesh(name, [x, hgt / 2, 0], "RoundedBox", [0.14, hgt, 0.16], "#adb5bd",
                         smooth=0.6, rounding=0.03))
        kids.append(mesh(name + "Foot", [x, 0.04, 0], "Box", [0.3, 0.08, d], "#495057",
                         smooth=0.3))
    segs = 5
    seg = (w - 0.14) / segs
    for b, y in enumerate((0.55, 1.05, 1.55)):
        for i in range(segs):
            x = -w / 2 + 0.07 + seg * (i + 0.5)
            colour = red if (i + b) % 2 == 0 else white
            kids.append(mesh("Board%d_%d" % (b, i), [x, y, 0], "Box", [seg, 0.32, 0.1], colour,
                             smooth=0.5, emission="#200000" if colour == red else None))
    return {
        "type": "Template", "name": "BarrierWall", "tag": "BarrierWall",
        "components": [
            {"type": "BoxCollider", "Center": [0, hgt / 2, 0], "Size": [w, hgt, d]},
            {"type": "BarrierWallItem"},
        ],
        "children": kids,
    }


def main():
    write("Resources/Brawnlane/Prefabs/Item/Diamond", diamond())
    write("Prefabs/Items/Magnet", magnet())
    write("Prefabs/Items/MagnetFloor", magnet_floor())
    write("Prefabs/Items/BrickWall", brick_wall("BrickWall", 5.0, 5, 10, 7))
    write("Prefabs/Items/BrickWallHalf", brick_wall("BrickWallHalf", 2.5, 3, 5, 11))
    write("Prefabs/Items/BarrierWall", barrier_wall())


if __name__ == "__main__":
    main()
