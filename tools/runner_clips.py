#!/usr/bin/env python3
"""Writes the runner's animation clips (assets/Animations/Runner/*.json).

The clips are authored here as poses of the runner's biped rig sampled from a few smooth
functions of time, so that a change of stride or of the barbell's grip is one edit. The rig's
bones rest with no rotation (x right, y up, z forward; the runner faces +z); keys are local
Euler degrees, applied z, then x, then y. Positive x turns a leg backwards and leans the spine
forwards; positive z raises the right arm sideways (negative the left one). A pose maps a
bone's path to its rotation, or "path@pos" to its local position.

Run from the repository root:  python3 tools/runner_clips.py
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "Animations", "Runner")

B = "Bip001"
PELVIS = B + "/Bip001 Pelvis"
SPINE = PELVIS + "/Bip001 Spine"
SPINE1 = SPINE + "/Bip001 Spine1"
SPINE2 = SPINE1 + "/Bip001 Spine2"
NECK = SPINE2 + "/Bip001 Neck"
HEAD = NECK + "/Bip001 Head"
PROP = B + "/Bip001 Prop1"


def arm(side):
    clav = NECK + "/Bip001 %s Clavicle" % side
    upper = clav + "/Bip001 %s UpperArm" % side
    fore = upper + "/Bip001 %s Forearm" % side
    return upper, fore, fore + "/Bip001 %s Hand" % side


def leg(side):
    thigh = PELVIS + "/Bip001 %s Thigh" % side
    calf = thigh + "/Bip001 %s Calf" % side
    foot = calf + "/Bip001 %s Foot" % side
    return thigh, calf, foot


L_UPPER, L_FORE, L_HAND = arm("L")
R_UPPER, R_FORE, R_HAND = arm("R")
L_THIGH, L_CALF, L_FOOT = leg("L")
R_THIGH, R_CALF, R_FOOT = leg("R")

HIP_HEIGHT = 0.98          # Bip001's rest height
PROP_REST = (0.0, 0.55, -0.13)  # the bar across the shoulders, behind the neck


def sin01(phase):
    return math.sin(2 * math.pi * phase)


def carry(bob=0.0, spread=0.0):
    """Both hands on the bar across the shoulders."""
    return {
        R_UPPER: (0, 24, 45 + spread), R_FORE: (0, 0, 110 - spread), R_HAND: (0, 0, -15),
        L_UPPER: (0, -24, -45 - spread), L_FORE: (0, 0, -110 + spread), L_HAND: (0, 0, 15),
        PROP + "@pos": (PROP_REST[0], PROP_REST[1] + bob, PROP_REST[2]),
    }


def overhead(lift=0.0):
    """The bar held up over the head, arms straight."""
    return {
        R_UPPER: (0, 0, 165), R_FORE: (0, 0, 10), R_HAND: (0, 0, 0),
        L_UPPER: (0, 0, -165), L_FORE: (0, 0, -10), L_HAND: (0, 0, 0),
        PROP + "@pos": (0.0, 0.98 + lift, 0.0),
    }


def forward(push=0.0):
    """The bar held out in front of the chest, as a ram."""
    return {
        R_UPPER: (-75, 0, 20), R_FORE: (-35, 0, 0), R_HAND: (0, 0, 0),
        L_UPPER: (-75, 0, -20), L_FORE: (-35, 0, 0), L_HAND: (0, 0, 0),
        PROP + "@pos": (0.0, 0.30, 0.38 + push),
    }


def stride(phase, swing, knee, lift):
    """Legs of a running or walking cycle at `phase` (0..1); the right leg leads at 0."""
    pose = {}
    for thigh, calf, foot, offset in ((R_THIGH, R_CALF, R_FOOT, 0.0),
                                      (L_THIGH, L_CALF, L_FOOT, 0.5)):
        p = phase + offset
        # Thigh forward (negative x) at p = 0, back at 0.5; the knee folds while the leg comes
        # forward again.
        pose[thigh] = (-swing * math.cos(2 * math.pi * p), 0, 0)
        pose[calf] = (10 + knee * max(0.0, math.sin(2 * math.pi * (p - 0.5))) + lift, 0, 0)
        pose[foot] = (-10 * math.cos(2 * math.pi * p), 0, 0)
    return pose


def merge(*poses):
    out = {}
    for p in poses:
        out.update(p)
    return out


def clip(name, length, loop, pose_at, keys):
    """Samples pose_at(t) at `keys` evenly spaced times (and at the end) into a clip file."""
    times = [length * k / keys for k in range(keys + 1)]
    channels = {}
    for t in times:
        for bone, value in pose_at(t).items():
            if bone.endswith("@pos"):
                channels.setdefault((bone[:-4], "Position"), []).append([t] + list(value))
            else:
                channels.setdefault((bone, "Rotation"), []).append([t] + list(value))
    curves = {}
    for (bone, channel), ks in channels.items():
        curves.setdefault(bone, {"Path": bone})[channel] = [
            [round(v, 4) for v in k] for k in ks]
    # One key per line: readable diffs when a pose changes.
    lines = ['{', '  "type": "AnimationClip",', '  "Length": %s,' % json.dumps(length),
             '  "Loop": %s,' % json.dumps(loop), '  "Curves": [']
    ordered = sorted(curves.values(), key=lambda c: c["Path"])
    for i, c in enumerate(ordered):
        lines.append('    {"Path": %s,' % json.dumps(c["Path"]))
        chans = [ch for ch in ("Position", "Rotation") if ch in c]
        for j, ch in enumerate(chans):
            lines.append('     "%s": [' % ch)
            lines += ['       %s%s' % (json.dumps(k), "," if n + 1 < len(c[ch]) else "")
                      for n, k in enumerate(c[ch])]
            lines.append('     ]%s' % ("," if j + 1 < len(chans) else ""))
        lines.append('    }%s' % ("," if i + 1 < len(ordered) else ""))
    lines += ['  ]', '}']
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write("\n".join(lines) + "\n")


def hips(y=0.0, x=0.0, z=0.0, rot=(0, 0, 0)):
    return {B + "@pos": (x, HIP_HEIGHT + y, z), PELVIS: rot}


def idle(t):
    b = sin01(t / 2.0)
    return merge(hips(y=-0.01 + 0.008 * b), carry(bob=0.006 * b), {
        SPINE1: (2 + 1.5 * b, 0, 0), HEAD: (-2 * b, 0, 0),
        R_THIGH: (0, 0, 4), L_THIGH: (0, 0, -4), R_CALF: (3, 0, 0), L_CALF: (3, 0, 0),
        R_FOOT: (0, 0, -4), L_FOOT: (0, 0, 4)})


def run(t, length=0.6, swing=38.0, knee=75.0, lean=10.0, sway=6.0):
    p = t / length
    bob = abs(sin01(p)) * 0.045
    return merge(hips(y=bob - 0.02, rot=(0, sway * sin01(p), 0)),
                 stride(p, swing, knee, 0),
                 carry(bob=bob * 0.3),
                 {SPINE1: (lean, -sway * sin01(p), 0), HEAD: (-lean * 0.6, 0, 0)})


def slider(t):
    p = t / 1.0
    s = sin01(p)
    return merge(hips(y=0.05, rot=(0, 0, 0)), overhead(lift=0.02 * s), {
        SPINE1: (-6 + 4 * s, 0, 0), HEAD: (5, 0, 0),
        R_THIGH: (-65 + 8 * s, 0, 6), L_THIGH: (-65 - 8 * s, 0, -6),
        R_CALF: (85, 0, 0), L_CALF: (85, 0, 0), R_FOOT: (20, 0, 0), L_FOOT: (20, 0, 0)})


def no_ground(t):
    p = t / 0.8
    s, c = sin01(p), math.cos(2 * math.pi * p)
    return merge(hips(y=0.02), overhead(lift=0.03 * s), {
        R_UPPER: (0, 0, 150 + 12 * s), L_UPPER: (0, 0, -150 + 12 * s),
        SPINE1: (-8, 0, 4 * c), HEAD: (-10, 0, 0),
        R_THIGH: (-35 * s - 10, 0, 12), L_THIGH: (35 * s - 10, 0, -12),
        R_CALF: (40 + 25 * c, 0, 0), L_CALF: (40 - 25 * c, 0, 0)})


def bridge(t):
    # Careful steps that still lift the swinging foot clear of the plank.
    p = t / 0.8
    sway = sin01(p)
    return merge(hips(y=abs(sin01(p)) * 0.02 - 0.03, x=0.02 * sway, rot=(0, 4 * sway, 3 * sway)),
                 stride(p, 34.0, 70.0, 4),
                 carry(bob=0.01 * sway, spread=6),
                 {SPINE1: (4, 0, -5 * sway), HEAD: (6, 0, 2 * sway)})


def ease(a, b, t):
    t = max(0.0, min(1.0, t))
    t = t * t * (3 - 2 * t)
    return a + (b - a) * t


def blend_pose(a, b, t):
    """Per-bone blend of two poses (rotations by Euler components, which stay small here)."""
    out = {}
    for bone in set(a) | set(b):
        va, vb = a.get(bone, b.get(bone)), b.get(bone, a.get(bone))
        out[bone] = tuple(ease(x, y, t) for x, y in zip(va, vb))
    return out


def stand(lean=0.0):
    return merge(hips(), {SPINE1: (lean, 0, 0), HEAD: (0, 0, 0),
                          R_THIGH: (0, 0, 5), L_THIGH: (0, 0, -5), R_CALF: (10, 0, 0),
                          L_CALF: (10, 0, 0), R_FOOT: (0, 0, 0), L_FOOT: (0, 0, 0)})


def dash_throw(t):
    # From the shoulders up over the head (the throw, at 0.4 of the clip) and down in front.
    length = 0.7
    p = t / length
    start = merge(stand(5), carry())
    up = merge(stand(-8), overhead(lift=0.12), {R_CALF: (25, 0, 0), L_CALF: (25, 0, 0),
                                               B + "@pos": (0, HIP_HEIGHT - 0.06, 0)})
    end = merge(run(0, 0.4, 48, 90, 22, 3), forward())
    if p < 0.45:
        return blend_pose(start, up, p / 0.45)
    return blend_pose(up, end, (p - 0.45) / 0.55)


def dash(t):
    p = t / 0.4
    return merge(run(t, 0.4, 48, 90, 22, 3), forward(push=0.02 * sin01(2 * p)))


def dash_end(t):
    length = 0.8
    p = t / length
    start = merge(run(0, 0.4, 48, 90, 22, 3), forward())
    slow = merge(stand(-6), forward(push=-0.05), {R_THIGH: (-25, 0, 4), R_CALF: (30, 0, 0),
                                                 L_THIGH: (20, 0, -4), L_CALF: (15, 0, 0)})
    end = merge(run(0), carry())
    if p < 0.4:
        return blend_pose(start, slow, p / 0.4)
    return blend_pose(slow, end, (p - 0.4) / 0.6)


def roll(t):
    # A forward roll through a brick wall: the whole rig turns once about x, curled up low.
    length = 0.7
    p = t / length
    turn = 360.0 * ease(0.0, 1.0, p)
    curl = math.sin(math.pi * p)
    return merge(carry(), {
        B + "@pos": (0, HIP_HEIGHT - 0.4 * curl, 0.25 * curl), B: (turn % 360.0, 0, 0),
        PELVIS: (0, 0, 0), SPINE1: (40 * curl, 0, 0), HEAD: (30 * curl, 0, 0),
        R_THIGH: (-100 * curl, 0, 4), L_THIGH: (-100 * curl, 0, -4),
        R_CALF: (10 + 120 * curl, 0, 0), L_CALF: (10 + 120 * curl, 0, 0)})


def dance(t):
    p = t / 1.2
    s, s2 = sin01(p), sin01(2 * p)
    pose = merge(hips(y=-0.04 + 0.04 * s2, x=0.06 * s, rot=(0, 15 * s, 8 * s)),
                 overhead(lift=0.06 * s2), {
                     R_UPPER: (0, 0, 160 + 10 * s2), L_UPPER: (0, 0, -160 + 10 * s2),
                     SPINE1: (0, -10 * s, -6 * s), HEAD: (0, 12 * s, 8 * s),
                     R_THIGH: (-20 * max(0.0, s), 0, 8), L_THIGH: (20 * min(0.0, s), 0, -8),
                     R_CALF: (10 + 35 * max(0.0, s), 0, 0), L_CALF: (10 - 35 * min(0.0, s), 0, 0)})
    return pose


def attack(t):
    length = 0.5
    p = t / length
    hit = math.sin(math.pi * min(1.0, p / 0.7))
    return merge(run(t, 0.4, 48, 90, 22 + 12 * hit, 3), forward(push=0.25 * hit),
                 {R_UPPER: (-80 - 10 * hit, 0, 20), L_UPPER: (-80 - 10 * hit, 0, -20),
                  R_FORE: (-35 + 30 * hit, 0, 0), L_FORE: (-35 + 30 * hit, 0, 0)})


def main():
    os.makedirs(OUT, exist_ok=True)
    clips = [
        ("Idle", 2.0, True, idle, 8),
        ("Run", 0.6, True, run, 12),
        ("Slider", 1.0, True, slider, 8),
        ("NoGround", 0.8, True, no_ground, 8),
        ("SinglePlankBridge", 0.8, True, bridge, 12),
        ("DashThrow", 0.7, False, dash_throw, 14),
        ("Dash", 0.4, True, dash, 8),
        ("DashEnd", 0.8, False, dash_end, 16),
        ("Roll", 0.7, False, roll, 14),
        ("Dance", 1.2, True, dance, 12),
        ("Attack", 0.5, False, attack, 10),
    ]
    for name, length, loop, pose_at, keys in clips:
        clip(name, length, loop, pose_at, keys)
    print("wrote %d clips to %s" % (len(clips), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
