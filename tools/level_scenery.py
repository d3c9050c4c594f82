#!/usr/bin/env python3
"""Writes the level themes' scenery (assets/Prefabs/Levels/Scenery/*.json).

A level that has a theme turns off the scenery its track modules bring and places one of these
along its whole length instead: ground beside the track, props near it and a backdrop far
away, all on layer 13 (drawn far in the normal look, hidden in the dash and finish looks). The
sky and fog colours of each level are the configuration's (GameDataConfig.LevelBgColorStructs).
Each theme has its own ground, props and backdrop so that two themes never look alike.

Run from the repository root:  python3 tools/level_scenery.py
"""
import json
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "Prefabs", "Levels", "Scenery")
L = 13
LENGTH = 420  # longer than the longest level: the ground runs on past its finish


def node(name, pos, shape, size, color, rot=None, fog=True, smooth=0.1, segments=None):
    mesh = {"Shape": shape, "Size": [round(s, 2) for s in size]}
    if segments:
        mesh["Segments"] = segments
    mat = {"BaseColor": color, "Smoothness": smooth}
    if not fog:
        mat["Fog"] = False
    t = {"position": [round(p, 2) for p in pos]}
    if rot:
        t["rotation"] = rot
    return {"name": name, "layer": L, "transform": t,
            "components": [{"type": "MeshRenderer", "Mesh": mesh, "Material": mat}]}


def group(name, pos, children, rot=None):
    t = {"position": [round(p, 2) for p in pos]}
    if rot:
        t["rotation"] = rot
    return {"name": name, "layer": L, "transform": t, "children": children}


# Props: each stands on the ground (y -0.5) at its origin.
def pine(h, c):
    return [node("Trunk", [0, 0.6 * h, 0], "Cylinder", [0.45 * h, 1.2 * h, 0.45 * h], "#6E4B32"),
            node("Low", [0, 2.0 * h, 0], "Cone", [3.0 * h, 2.6 * h, 3.0 * h], c, segments=8),
            node("High", [0, 3.6 * h, 0], "Cone", [2.1 * h, 2.2 * h, 2.1 * h], c, segments=8)]


def round_tree(h, c):
    return [node("Trunk", [0, 1.0 * h, 0], "Cylinder", [0.5 * h, 2.0 * h, 0.5 * h], "#7A4E2D"),
            node("Crown", [0, 3.0 * h, 0], "Sphere", [2.8 * h, 2.6 * h, 2.8 * h], c, segments=10)]


def palm(h, c):
    kids = [node("Trunk", [0, 2.2 * h, 0], "Cylinder", [0.35 * h, 4.4 * h, 0.35 * h], "#B08554",
                 rot=[0, 0, 6])]
    for i in range(5):
        a = i * 72
        kids.append(node("Leaf%d" % i, [0.5 * h * math.cos(math.radians(a)), 4.4 * h,
                                         0.5 * h * math.sin(math.radians(a))],
                         "Box", [2.6 * h, 0.12, 0.7 * h], c, rot=[0, -a, -18]))
    return kids


def cactus(h, c):
    return [node("Stem", [0, 1.5 * h, 0], "Cylinder", [0.7 * h, 3.0 * h, 0.7 * h], c),
            node("ArmL", [-0.7 * h, 1.8 * h, 0], "Cylinder", [0.4 * h, 1.4 * h, 0.4 * h], c),
            node("ArmR", [0.7 * h, 2.3 * h, 0], "Cylinder", [0.4 * h, 1.2 * h, 0.4 * h], c)]


def rock(h, c):
    return [node("Rock", [0, 0.4 * h, 0], "Sphere", [2.4 * h, 1.6 * h, 2.0 * h], c, segments=7)]


def snowman(h, c):
    return [node("Base", [0, 0.8 * h, 0], "Sphere", [1.8 * h, 1.7 * h, 1.8 * h], c, segments=10),
            node("Head", [0, 2.1 * h, 0], "Sphere", [1.1 * h, 1.1 * h, 1.1 * h], c, segments=10),
            node("Nose", [0, 2.1 * h, -0.6 * h], "Cone", [0.2, 0.5, 0.2], "#FF8A2A",
                 rot=[-90, 0, 0])]


def tower(h, c):
    kids = [node("Block", [0, 4.0 * h, 0], "Box", [4.0 * h, 8.0 * h, 4.0 * h], c, smooth=0.3)]
    for i in range(3):
        kids.append(node("Window%d" % i, [0, (2 + 2.2 * i) * h, -2.02 * h], "Box",
                         [2.8 * h, 0.6 * h, 0.05], "#FFE27A", smooth=0.6))
    return kids


def lollipop(h, c):
    return [node("Stick", [0, 1.5 * h, 0], "Cylinder", [0.25 * h, 3.0 * h, 0.25 * h], "#FFFFFF"),
            node("Candy", [0, 3.4 * h, 0], "Disc", [2.4 * h, 0.4 * h, 2.4 * h], c, rot=[90, 0, 0],
                 smooth=0.6)]


def crystal(h, c):
    return [node("Shard", [0, 1.6 * h, 0], "Cone", [1.4 * h, 3.2 * h, 1.4 * h], c, segments=5,
                 smooth=0.7),
            node("Small", [0.9 * h, 0.8 * h, 0.3 * h], "Cone", [0.8 * h, 1.6 * h, 0.8 * h], c,
                 segments=5, smooth=0.7, rot=[0, 0, -20])]


def lava_rock(h, c):
    return [node("Rock", [0, 0.7 * h, 0], "Cone", [2.6 * h, 2.4 * h, 2.6 * h], c, segments=6),
            node("Glow", [0, 1.95 * h, 0], "Sphere", [0.9 * h, 0.5 * h, 0.9 * h], "#FF6A1F",
                 segments=8, smooth=0.8)]


def mushroom(h, c):
    return [node("Stem", [0, 0.9 * h, 0], "Cylinder", [0.6 * h, 1.8 * h, 0.6 * h], "#F3E9D2"),
            node("Cap", [0, 1.9 * h, 0], "Sphere", [2.6 * h, 1.3 * h, 2.6 * h], c, segments=10)]


# name: ground colour, prop makers with their colours, backdrop colour and shape
THEMES = {
    "Beach": ("#F2DDA4", [(palm, ["#3FB36B", "#2E9E5B"]), (rock, ["#C9B48A"])],
              "#8FC7D9", "Cone"),
    "Autumn": ("#C98F4E", [(round_tree, ["#E8752A", "#F2B035", "#C8442B"]),
                           (pine, ["#8A6A2E"])], "#B9927A", "Cone"),
    "Desert": ("#E7B877", [(cactus, ["#4E9A4B", "#3F8A45"]), (rock, ["#C98A55"])],
               "#D99A62", "Box"),
    "Snow": ("#F4F8FC", [(pine, ["#2F6F5A", "#3B7F68"]), (snowman, ["#FFFFFF"])],
             "#C9D9EA", "Cone"),
    "City": ("#4A5468", [(tower, ["#6E7FA3", "#8A6FA8", "#55708F"])], "#39425C", "Box"),
    "Candy": ("#F9C6DD", [(lollipop, ["#FF5FA2", "#8E7BFF", "#FFB13B"]),
                          (mushroom, ["#FF7AB0"])], "#E99BC4", "Cone"),
    "Volcano": ("#4B3A3A", [(lava_rock, ["#3A2C2C", "#5A4040"])], "#6A3A36", "Cone"),
    "Forest": ("#5E8F4A", [(mushroom, ["#D9453B", "#E0A13A"]), (pine, ["#2F5F3A"])],
               "#46704A", "Cone"),
    "Neon": ("#2A2350", [(crystal, ["#37E6FF", "#FF4FD8", "#A8FF3C"])], "#4B3C8F", "Cone"),
}


def theme(name, seed):
    ground, makers, far, shape = THEMES[name]
    random.seed(seed)
    kids = []
    # Ground on both sides and behind the start, a little below the track's top.
    kids.append(node("GroundBehind", [0, -0.75, -15], "Box", [5, 0.5, 30], ground, smooth=0.0))
    for sx, side in ((-1, "L"), (1, "R")):
        kids.append(node("Ground" + side, [sx * 22.5, -0.75, LENGTH / 2 - 15], "Box",
                         [40, 0.5, LENGTH + 30], ground, smooth=0.0))
    # Props in a loose double row along both sides, every 12-18 units.
    i = 0
    z = -6.0
    while z < LENGTH - 40:
        for sx in (-1, 1):
            maker, colours = random.choice(makers)
            x = sx * random.uniform(6.5, 15)
            h = random.uniform(0.8, 1.3)
            kids.append(group("Prop%d" % i, [x, -0.5, z + random.uniform(-3, 3)],
                              maker(h, random.choice(colours)), rot=[0, random.randint(0, 359), 0]))
            i += 1
        z += random.uniform(12, 18)
    # The backdrop: big shapes beyond the far end, out of the fog, standing on the camera's
    # height so that they rise from the haze at the horizon.
    for j in range(6):
        x = -150 + 60 * j + random.uniform(-15, 15)
        w = random.uniform(70, 120)
        h = random.uniform(20, 40)
        kids.append(node("Far%d" % j, [x, 6.5 + h / 2, LENGTH + 40 + random.uniform(0, 80)], shape,
                         [w, h, 70], far, fog=False, smooth=0.0,
                         segments=7 if shape != "Box" else None))
    return {"type": "Template", "name": "Scenery" + name, "children": kids}


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, name in enumerate(THEMES):
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(theme(name, 100 + i), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
