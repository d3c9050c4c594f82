#!/usr/bin/env python3
"""Writes the slide, bridge, dash and finish module templates, their crowd and people
templates and the finish confetti cannon under assets/Prefabs/Track/. The layouts are tuned
here, in numbers, and the JSON is regenerated from them: python3 tools/track_modules.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Prefabs", "Track")

STEP_COUNT = 10
STEP_LENGTH = 2.2
STEP_RISE = 0.25
STEP_START = 4.0


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def r(v):
    return [round(x, 4) for x in v]


def node(name, pos=None, rot=None, scale=None, components=None, children=None, **extra):
    n = {"name": name}
    n.update(extra)
    t = {}
    if pos is not None:
        t["position"] = r(pos)
    if rot is not None:
        t["rotation"] = r(rot)
    if scale is not None:
        t["scale"] = r(scale)
    if t:
        n["transform"] = t
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def mesh(shape, size, color, smooth=0.3, emission=None, rounding=None, segments=None, unlit=False):
    m = {"Shape": shape, "Size": r(size)}
    if rounding is not None:
        m["Rounding"] = rounding
    if segments is not None:
        m["Segments"] = segments
    mat = {"BaseColor": color, "Smoothness": smooth}
    if emission:
        mat["Emission"] = emission
    if unlit:
        mat["Unlit"] = True
    return {"type": "MeshRenderer", "Mesh": m, "Material": mat}


def solid(name, center, size, color, smooth=0.2, layer=None, tag=None, extra=None, shape="Box",
          render=True, rot=None):
    comps = []
    if render:
        comps.append(mesh(shape, size, color, smooth))
    comps.append({"type": "BoxCollider", "Size": r(size)})
    comps += extra or []
    kw = {}
    if layer is not None:
        kw["layer"] = layer
    if tag is not None:
        kw["tag"] = tag
    return node(name, center, rot=rot, components=comps, **kw)


def trigger(name, center, size, comps):
    return node(name, center, components=[{"type": "BoxCollider", "IsTrigger": True,
                                           "Size": r(size)}] + comps)


def span(z0, z1, y0, y1, x0=-2.5, x1=2.5):
    """Centre and size of the box between the bounds."""
    return [(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2], [x1 - x0, y1 - y0, z1 - z0]


def floor(name, z0, z1, color, top=0.0, x0=-2.5, x1=2.5):
    c, s = span(z0, z1, top - 0.5, top, x0, x1)
    return solid(name, c, s, color)


def dead(name, z0, z1, y0, y1, x0, x1):
    c, s = span(z0, z1, y0, y1, x0, x1)
    return trigger(name, c, s, [{"type": "DeadArea"}])


def resurgence():
    return node("ResurgencePoint", [0, 0, 2])


def scenery(kind):
    return {"template": "Prefabs/Track/Scenery/" + kind, "name": "Scenery"}


def water(z0, z1, y=-5.0):
    c, s = span(z0, z1, y - 0.2, y, -6, 6)
    return node("Water", c, components=[mesh("Box", s, "#3aa7e0", 0.85, "#0b3550")])


def wind(length):
    """Streaks blowing past the runner from the far end of a dash."""
    return node("Wind", [0, 1.5, length + 2], rot=[-90, 0, 0], components=[{
        "type": "ParticleSystem", "PlayOnAwake": False, "Looping": False, "Duration": 3.5,
        "RateOverTime": 70, "MaxParticles": 260, "Shape": "Box", "BoxSize": [7, 0.5, 2.6],
        "StartSpeed": [22, 30], "StartLifetime": [0.9, 1.3], "StartSize": [0.05, 0.11],
        "SizeOverLifetime": [1, 0.6], "Blend": "Additive", "Sprite": "Soft",
        "ColorOverLifetime": {"Keys": [{"Time": 0, "Color": "#ffffff00"},
                                        {"Time": 0.2, "Color": "#ffffffb0"},
                                        {"Time": 1, "Color": "#d8f0ff00"}]}}])


# [SECTION] People

PEOPLE = [
    # shirt, trousers, skin, hair
    ("#e8453c", "#2d3f73", "#f2c7a5", "#3b2417"),
    ("#2f7fe0", "#3a3a46", "#d9a27c", "#111111"),
    ("#f5c02e", "#24477a", "#f6d3b8", "#b5652b"),
    ("#39b86a", "#4a3a2c", "#a8724f", "#1d1510"),
    ("#9b59d0", "#2b2b36", "#e8b896", "#d8c27a"),
    ("#ff8a2b", "#1f5e63", "#c48a62", "#5a2e1a"),
]


def person(i):
    shirt, pants, skin, hair = PEOPLE[i]
    parts = [
        node("LegL", [-0.11, 0.36, 0], components=[mesh("Cylinder", [0.15, 0.72, 0.15], pants, 0.2)]),
        node("LegR", [0.11, 0.36, 0], components=[mesh("Cylinder", [0.15, 0.72, 0.15], pants, 0.2)]),
        node("Torso", [0, 0.99, 0], components=[mesh("RoundedBox", [0.44, 0.56, 0.27], shirt, 0.25,
                                                     rounding=0.08)]),
        node("ArmL", [-0.29, 0.97, 0], rot=[0, 0, -9],
             components=[mesh("Cylinder", [0.11, 0.56, 0.11], shirt, 0.25)]),
        node("ArmR", [0.29, 0.97, 0], rot=[0, 0, 9],
             components=[mesh("Cylinder", [0.11, 0.56, 0.11], shirt, 0.25)]),
        node("HandL", [-0.33, 0.68, 0], components=[mesh("Sphere", [0.11, 0.11, 0.11], skin, 0.2)]),
        node("HandR", [0.33, 0.68, 0], components=[mesh("Sphere", [0.11, 0.11, 0.11], skin, 0.2)]),
        node("Head", [0, 1.44, 0], components=[mesh("Sphere", [0.3, 0.32, 0.3], skin, 0.25)]),
        node("Hair", [0, 1.55, -0.02], components=[mesh("Sphere", [0.32, 0.17, 0.32], hair, 0.3)]),
        node("EyeL", [-0.06, 1.46, 0.14], components=[mesh("Sphere", [0.045, 0.05, 0.02], "#1a1a1a", 0.6)]),
        node("EyeR", [0.06, 1.46, 0.14], components=[mesh("Sphere", [0.045, 0.05, 0.02], "#1a1a1a", 0.6)]),
    ]
    return {
        "type": "Template", "name": "Person%d" % (i + 1),
        "components": [
            {"type": "Rigidbody", "Mass": 14, "UseGravity": True, "Constraints": ["FreezeRotation"]},
            {"type": "CapsuleCollider", "Center": [0, 0.8, 0], "Radius": 0.3, "Height": 1.6},
            {"type": "BlobShadow", "Radius": 0.4, "Opacity": 0.35},
            {"type": "ScorePeopleItem"},
        ],
        "children": [node("Figure", [0, 0, 0], components=[{"type": "PeopleIdle"}], children=parts)],
    }


def crowd(name, rows):
    """rows: (z, [x...]); everyone faces the runner."""
    kids = []
    k = 0
    for z, xs in rows:
        for x in xs:
            kids.append({"template": "Prefabs/Track/People/Person%d" % (k % 6 + 1),
                         "name": "Person %d" % (k + 1),
                         "transform": {"position": r([x, 0, z]), "rotation": [0, 180, 0]}})
            k += 1
    return {"type": "Template", "name": name, "children": kids}


# [SECTION] Modules

def slide():
    gap0, gap1 = 8.0, 22.0
    # The rails meet the bar at its running height; hanging from raised arms, the runner's feet
    # are then half a unit below the floor, and a lip at the far side lifts them back onto it.
    rail_top, rail_x = 1.50, 2.15
    kids = [
        floor("Floor", 0, gap0, "#9EC5F0"),
        floor("FloorEnd", gap1, 30, "#9EC5F0"),
        node("EdgeNear", [0, 0.005, gap0 - 0.2], components=[mesh("Box", [5, 0.01, 0.4], "#ffcc33", 0.3)]),
        node("EdgeFar", [0, 0.005, gap1 + 0.2], components=[mesh("Box", [5, 0.01, 0.4], "#ffcc33", 0.3)]),
        resurgence(),
    ]
    for side, x in (("L", -rail_x), ("R", rail_x)):
        kids.append(solid("Rail" + side, [x, rail_top - 0.07, 14], [0.14, 0.14, 18], "#c9d1da",
                          0.85, tag="Slider", extra=[{"type": "SliderItem"}], shape="RoundedBox"))
        for i, z in enumerate((5.0, 14.0, 23.0)):
            px = x + (0.45 if x > 0 else -0.45)
            bottom = 0.0 if z < gap0 or z > gap1 else -5.0
            kids.append(node("Post%s%d" % (side, i), [px, (bottom + rail_top + 0.1) / 2, z],
                             components=[mesh("Cylinder", [0.12, rail_top + 0.1 - bottom, 0.12],
                                              "#e04f5f", 0.4)]))
            kids.append(node("Arm%s%d" % (side, i), [(x + px) / 2, rail_top - 0.05, z],
                             components=[mesh("Box", [0.5, 0.08, 0.1], "#e04f5f", 0.4)]))
    lip0, lip1, drop = gap1 - 1.8, gap1 + 0.3, 0.65
    slope = math.atan2(drop, lip1 - lip0)
    mid = [0, -drop / 2, (lip0 + lip1) / 2]
    normal = [0, math.cos(slope), -math.sin(slope)]
    kids.append(solid("Lip", [mid[i] - normal[i] * 0.1 for i in range(3)],
                      [4.2, 0.2, math.hypot(drop, lip1 - lip0)], "#9EC5F0", 0.2,
                      rot=[-math.degrees(slope), 0, 0]))
    c, s = span(5, 24, 0, 3, -3, 3)
    kids.append(trigger("SliderArea", c, s, [{"type": "SliderArea"}]))
    kids.append(dead("DeadArea", gap0, gap1, -4, -0.8, -4, 4))
    kids.append(water(gap0, gap1))
    kids.append(scenery("SideA"))
    return {"type": "Template", "name": "Slide", "children": kids}


def bridge():
    z0, z1 = 6.0, 24.0
    plank_w = 1.0
    kids = [
        floor("Floor", 0, z0, "#C9B3E8"),
        floor("FloorEnd", z1, 30, "#C9B3E8"),
        resurgence(),
    ]
    c, s = span(z0, z0 + 3, -0.2, 0, -plank_w / 2, plank_w / 2)
    kids.append(solid("PlankStart", c, s, "#b8844f", 0.15,
                      extra=[{"type": "SingleBridgeArea", "AreaType": "SinglePlankBridge"}]))
    c, s = span(z0 + 3, z1, -0.2, 0, -plank_w / 2, plank_w / 2)
    kids.append(solid("Plank", c, s, "#a8743f", 0.15,
                      extra=[{"type": "SpecialArea", "AreaType": "SinglePlankBridge"}]))
    for i in range(1, 6):
        z = z0 + i * (z1 - z0) / 6
        kids.append(node("Seam%d" % i, [0, 0.002, z], components=[mesh("Box", [plank_w, 0.004, 0.04],
                                                                      "#6e4a28", 0.1)]))
    for side, sx in (("L", -1), ("R", 1)):
        x0, x1 = (0.85, 4.0) if sx > 0 else (-4.0, -0.85)
        kids.append(dead("DeadEdge" + side, z0, z1, -3, -0.6, x0, x1))
        for i, z in enumerate((z0 + 0.15, z1 - 0.15)):
            kids.append(node("Post%s%d" % (side, i), [sx * 0.62, 0.4, z],
                             components=[mesh("Cylinder", [0.14, 0.8, 0.14], "#7a4f2a", 0.2)]))
    kids.append(dead("DeadBelow", z0, z1, -4, -1.2, -0.85, 0.85))
    kids.append(water(z0, z1))
    kids.append(scenery("SideB"))
    return {"type": "Template", "name": "Bridge", "children": kids}


def dash():
    length = 30.0
    kids = [
        floor("Floor", 0, length, "#F0A3BC"),
        resurgence(),
    ]
    for i in range(6):
        z = 3 + i * 4.5
        kids.append(node("Chevron%d" % i, [0, 0.006, z], rot=[0, 0, 0],
                         components=[mesh("Box", [3.6, 0.01, 0.35], "#ffffff", 0.3)]))
    c, s = span(0.5, 1.5, 0, 3, -3, 3)
    kids.append(node("DashStart", c, components=[
        {"type": "BoxCollider", "IsTrigger": True, "Size": r(s)},
        {"type": "DashStartArea", "WindParticle": {"ref": "DashStart/Wind"}}],
        children=[wind(length - 1)]))
    mats = []
    for side, sx in (("L", -1), ("R", 1)):
        mats.append(solid("Mat" + side, [sx * 5.5, -0.4, 18], [3, 0.2, 20], "#3d6ee0", 0.25))
        mats.append(node("MatStripe" + side, [sx * 5.5, -0.295, 18],
                         components=[mesh("Box", [2.6, 0.01, 19.6], "#5f8cf2", 0.25)]))
    kids += mats
    kids.append(node("DashArea", [0, 0, 0], components=[{
        "type": "DashArea",
        "CrowdPfbs": ["Prefabs/Track/Crowds/Crowd8", "Prefabs/Track/Crowds/Crowd12",
                      "Prefabs/Track/Crowds/Crowd16"],
        "CrowdPointTrans": {"ref": "DashArea/CrowdPoint"},
        "LeftPointTrans": {"ref": "DashArea/LeftPoint"},
        "RightPointTrans": {"ref": "DashArea/RightPoint"}}],
        children=[node("CrowdPoint", [0, 0, 8]), node("LeftPoint", [-5.5, -0.3, 19]),
                  node("RightPoint", [5.5, -0.3, 19])]))
    c, s = span(27.5, 28.5, 0, 3, -3, 3)
    kids.append(trigger("DashEnd", c, s, [{"type": "DashEndArea"}]))
    kids.append(scenery("SideB"))
    return {"type": "Template", "name": "Dash", "children": kids}


SCORE_COLORS = ["#3ee07a", "#2ec5ff", "#ffb21e", "#ff4fa3", "#b26bff",
                "#ff5a3c", "#ffe14a", "#19e0c8", "#7f8cff", "#ff2d55"]
# Steps 1-5 show x1-x2, 6-9 x2-x3, the top step x4: about x20 for one person a step.
SCORE_RANGES = [(1, 2)] * 5 + [(2, 3)] * 4 + [(4, 4)]
# Where the people of each step stand (x).
STEP_PEOPLE = [[-0.65, 0.65], [0.9], [-0.65, 0.65], [-0.9], [-0.65, 0.65],
               [0.0], [-0.65, 0.65], [0.9], [-0.65, 0.65], [0.0]]
STEP_COLORS = ["#fff3d6", "#ffe7b8"]


def finish_person(step, k, x, z, y):
    name = "Person %d" % (k + 1)
    path = "Steps/Step%d/%s" % (step, name)
    return {"template": "Prefabs/Track/People/Person%d" % ((step * 2 + k) % 6 + 1), "name": name,
            "transform": {"position": r([x, y, z]), "rotation": [0, 180, 0]},
            "components": [{"type": "ScorePeopleItem", "ScoreType": step,
                            "FinishParticle": {"ref": path + "/Burst"}}],
            "children": [
                node("Label", [0, 2.15, 0], components=[
                    {"type": "TextMesh", "Text": "x1", "Size": 0.62, "RasterSize": 96,
                     "Billboard": True}]),
                node("Burst", [0, 1.0, 0], components=[{
                    "type": "ParticleSystem", "PlayOnAwake": False, "Looping": False,
                    "Duration": 0.2, "RateOverTime": 0, "Bursts": [{"Time": 0, "Count": 36}],
                    "Shape": "Sphere", "Radius": 0.3, "StartSpeed": [3, 7],
                    "StartLifetime": [0.4, 0.8], "StartSize": [0.12, 0.24],
                    "GravityModifier": 0.6, "Drag": 1.5, "SizeOverLifetime": [1, 0.2],
                    "Blend": "Additive", "Sprite": "Soft", "SimulationSpace": "World",
                    "ColorOverLifetime": {"Keys": [{"Time": 0, "Color": "#ffffff"},
                                                    {"Time": 1, "Color": "#ffffff00"}]}}])]}


def confetti_cannon():
    return {
        "type": "Template", "name": "ConfettiCannon",
        "components": [
            {"type": "ParticleSystem", "PlayOnAwake": False, "Looping": False, "Duration": 0.4,
             "RateOverTime": 0, "Bursts": [{"Time": 0, "Count": 70}, {"Time": 0.25, "Count": 40}],
             "MaxParticles": 140, "Shape": "Cone", "Radius": 0.15, "Angle": 22,
             "StartSpeed": [7, 12], "StartLifetime": [1.6, 2.2], "StartSize": [0.13, 0.22],
             "GravityModifier": 0.55, "Drag": 1.6, "SimulationSpace": "World",
             "StartColors": ["#ff3b6b", "#ffd23f", "#3bd16f", "#2ec5ff", "#b26bff", "#ff8a2b",
                             "#ffffff", "#ff4fa3"],
             "StartRotation": [0, 360], "RotationSpeed": [-600, 600], "Flutter": True,
             "Blend": "Alpha", "Sprite": "Square",
             "ColorOverLifetime": {"Keys": [{"Time": 0, "Color": "#ffffff"},
                                             {"Time": 0.8, "Color": "#ffffff"},
                                             {"Time": 1, "Color": "#ffffff00"}]}},
            {"type": "ColouredEf"},
        ],
        "children": [
            node("Barrel", [0, 0.1, 0], components=[mesh("Cylinder", [0.3, 0.5, 0.3], "#2b2f3a", 0.6)]),
            node("Rim", [0, 0.36, 0], components=[mesh("Cylinder", [0.36, 0.06, 0.36], "#ffcc33", 0.7)]),
        ],
    }


def finish():
    kids = [floor("Floor", 0, STEP_START, "#F2C65A"), resurgence()]
    c, s = span(0.5, 1.5, 0, 3, -3, 3)
    kids.append(node("DashStart", c, components=[
        {"type": "BoxCollider", "IsTrigger": True, "Size": r(s)},
        {"type": "DashStartArea", "IsFinishArea": True, "WindParticle": {"ref": "DashStart/Wind"}}],
        children=[wind(STEP_START + STEP_COUNT * STEP_LENGTH)]))
    steps = []
    slope = math.atan2(STEP_RISE, STEP_LENGTH)
    for s in range(1, STEP_COUNT + 1):
        z0 = STEP_START + (s - 1) * STEP_LENGTH
        z1 = z0 + STEP_LENGTH
        top = s * STEP_RISE
        zc = (z0 + z1) / 2
        step_kids = [node("Number", [0, top - STEP_RISE / 2, z0 - 0.01], components=[
            {"type": "TextMesh", "Text": str(s), "Size": 0.3, "RasterSize": 64,
             "Color": "#c07a2c"}])]
        for k, x in enumerate(STEP_PEOPLE[s - 1]):
            step_kids.append(finish_person(s, k, x, zc - 0.3, top))
        # The step itself stands on the layer the runner passes through; the runner climbs
        # the ramp under it. People stand on the step.
        c0, s0 = span(z0, z1, -0.5, top)
        steps.append(node("Step%d" % s, [0, 0, 0], children=[
            solid("Block", c0, s0, STEP_COLORS[s % 2], 0.25, layer=16)] + step_kids))
    # The ramp the runner climbs: one slab a step, its top from the step's foot to its top.
    length = math.hypot(STEP_LENGTH, STEP_RISE)
    for s in range(1, STEP_COUNT + 1):
        z0 = STEP_START + (s - 1) * STEP_LENGTH
        mid_top = [0, (s - 0.5) * STEP_RISE, z0 + STEP_LENGTH / 2]
        normal = [0, math.cos(slope), -math.sin(slope)]
        centre = [mid_top[i] - normal[i] * 0.15 for i in range(3)]
        steps.append(solid("Ramp%d" % s, centre, [5, 0.3, length], "#000000", render=False,
                           rot=[-math.degrees(slope), 0, 0]))
    kids.append(node("Steps", [0, 0, 0], components=[{
        "type": "FinishDashArea", "ScoreColors": SCORE_COLORS,
        "ScoreRangeStructs": [{"MinScore": a, "MaxScore": b} for a, b in SCORE_RANGES]}],
        children=steps))
    top = STEP_COUNT * STEP_RISE
    plateau0 = STEP_START + STEP_COUNT * STEP_LENGTH
    kids.append(floor("Top", plateau0, 40, "#F2C65A", top))
    c, s = span(plateau0 + 1, plateau0 + 3.5, top, top + 3, -3, 3)
    kids.append(trigger("DiamondZone", c, s, [{"type": "FinishDiamondArea"}]))
    for i, (x, z) in enumerate(((-1.6, 1.4), (1.6, 1.6), (-0.9, 2.8), (0.9, 2.6), (0, 1.9))):
        kids.append(node("Gem%d" % i, [x, top + 0.05, plateau0 + z], components=[
            mesh("Gem", [0.35, 0.35, 0.35], "#35d6ff", 0.9, "#0a4a66")]))
    kids.append(node("DiamondPanel", [0, top + 0.004, plateau0 + 2.25], components=[
        mesh("Box", [4.6, 0.008, 2.5], "#8fe9ff", 0.8, "#0c4a5e")]))
    podium_z = 36.5
    kids.append(trigger("FinishLine", [0, top + 1.5, plateau0 + 5], [6, 3, 1],
                        [{"type": "FinishArea", "FinishPointTrans": {"ref": "Podium/FinishPoint"}}]))
    kids.append(node("Arch", [0, top, plateau0 + 5], children=[
        node("PostL", [-2.6, 1.6, 0], components=[mesh("Cylinder", [0.2, 3.2, 0.2], "#ffffff", 0.5)]),
        node("PostR", [2.6, 1.6, 0], components=[mesh("Cylinder", [0.2, 3.2, 0.2], "#ffffff", 0.5)]),
        node("Banner", [0, 3.1, 0], components=[mesh("Box", [5.4, 0.5, 0.08], "#ff4f6d", 0.4)]),
        node("Checks", [0, 3.1, -0.05], children=[
            node("Check%d%d" % (i, j), [-2.55 + i * 0.3 + 0.15, 0.125 - j * 0.25, 0], components=[
                mesh("Box", [0.3, 0.25, 0.02], "#ffffff" if (i + j) % 2 else "#1e1e24", 0.3)])
            for i in range(17) for j in range(2)])]))
    kids.append(node("Podium", [0, top, podium_z], components=[
        mesh("Cylinder", [2.4, 0.3, 2.4], "#ffcf3f", 0.6, rounding=0.05),
        {"type": "BoxCollider", "Center": [0, 0.15, 0], "Size": [2.2, 0.3, 2.2]}],
        children=[node("Star", [0, 0.152, 0], components=[
            mesh("Cylinder", [1.7, 0.01, 1.7], "#fff1b0", 0.6)]),
                  node("FinishPoint", [0, 0.3, 0])]))
    cannons = []
    for s in (2, 5, 8):
        z = STEP_START + (s - 0.5) * STEP_LENGTH
        for sx in (-1, 1):
            cannons.append({"template": "Prefabs/Track/Confetti", "name": "Cannon%d%s" % (s, "LR"[sx > 0]),
                            "transform": {"position": r([sx * 3.1, s * STEP_RISE - 0.5, z]),
                                          "rotation": [0, 0, sx * 14]}})
    for sx in (-1, 1):
        cannons.append({"template": "Prefabs/Track/Confetti", "name": "CannonPodium" + "LR"[sx > 0],
                        "transform": {"position": r([sx * 1.9, top, podium_z + 0.6]),
                                      "rotation": [0, 0, sx * 10]}})
    kids.append(node("Cannons", [0, 0, 0], children=cannons))
    kids.append(scenery("Long"))
    return {"type": "Template", "name": "Finish", "children": kids}


def main():
    for i in range(6):
        write("People/Person%d.json" % (i + 1), person(i))
    write("Crowds/Crowd8.json", crowd("Crowd8", [(0, [-1.8, -0.6, 0.6, 1.8]),
                                                 (4, [-1.5, -0.5, 0.5, 1.5])]))
    write("Crowds/Crowd12.json", crowd("Crowd12", [(0, [-1.8, -0.6, 0.6, 1.8]),
                                                   (3.5, [-1.5, -0.5, 0.5, 1.5]),
                                                   (7, [-1.8, -0.6, 0.6, 1.8])]))
    write("Crowds/Crowd16.json", crowd("Crowd16", [(0, [-1.8, -0.6, 0.6, 1.8]),
                                                   (3, [-1.5, -0.5, 0.5, 1.5]),
                                                   (6, [-1.8, -0.6, 0.6, 1.8]),
                                                   (9, [-1.5, -0.5, 0.5, 1.5])]))
    write("Confetti.json", confetti_cannon())
    write("Slide.json", slide())
    write("Bridge.json", bridge())
    write("Dash.json", dash())
    write("Finish.json", finish())


if __name__ == "__main__":
    main()
