#!/usr/bin/env python3
"""Writes the first version of the editor data under Assets/: creature and hero
models built from primitives, their animators, and the six level templates.

The JSON it writes is the data the game loads and the level designer edits;
run this again only to start over from these defaults (it overwrites)."""
import json, math, os, sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets")

# ---------------------------------------------------------------- helpers

def O(name, comps=None, children=None, pos=None, rot=None, scale=None, active=True, layer=None):
    o = {"name": name}
    if not active: o["active"] = False
    if layer: o["layer"] = layer
    t = {}
    if pos is not None: t["position"] = [round(v, 4) for v in pos]
    if rot is not None: t["rotation"] = [round(v, 4) for v in rot]
    if scale is not None: t["scale"] = scale if isinstance(scale, (int, float)) else [round(v, 4) for v in scale]
    if t: o["transform"] = t
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def M(name, mesh, mat, pos=(0, 0, 0), scale=None, rot=None, extra=None, children=None, active=True):
    comps = [{"type": "MeshFilter", "mesh": "mesh:" + mesh}, {"type": "MeshRenderer", "material": "material:" + mat}]
    if extra: comps += extra
    return O(name, comps, children, pos=pos, rot=rot, scale=scale, active=active)

def nested(name, path, pos=None, rot=None, scale=None, active=True, overrides=None):
    o = {"template": path, "name": name}
    if not active: o["active"] = False
    t = {}
    if pos is not None: t["position"] = list(pos)
    if rot is not None: t["rotation"] = list(rot)
    if scale is not None: t["scale"] = scale
    if t: o["transform"] = t
    if overrides: o["overrides"] = overrides
    return o

def look_euler(eye, target):
    d = [target[i] - eye[i] for i in range(3)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return [pitch, yaw, 0]

def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")

def limb(name, pos, length, radius, mat, rot=None):
    """A limb whose origin is its joint; the mesh hangs below it."""
    return O(name, children=[M("Mesh", "capsule", mat, pos=(0, -length / 2, 0), scale=[radius * 2, length / 2, radius * 2])],
             pos=pos, rot=rot)

# ---------------------------------------------------------------- creatures

KINDS = ["Orangutan", "Spider", "Hippo", "Butterfly", "Giraffe", "Fire"]

def eyes(y, z, spread=0.09, size=0.07, mat="Eye"):
    return [M("EyeL", "sphere", mat, pos=(-spread, y, z), scale=size), M("EyeR", "sphere", mat, pos=(spread, y, z), scale=size)]

def creature(kind):
    """The creature's look; its root carries the main renderer."""
    if kind == "Orangutan":
        return M("Model", "sphere", "Orangutan", pos=(0, 0.28, 0), scale=[0.46, 0.42, 0.4], children=[
            M("Head", "sphere", "Orangutan", pos=(0, 0.62, 0.02), scale=[0.78, 0.7, 0.78], children=[
                M("Face", "sphere", "OrangutanFace", pos=(0, -0.08, 0.32), scale=[0.72, 0.6, 0.4])] + eyes(0.08, 0.45, 0.14, 0.14)),
            M("ArmL", "capsule", "Orangutan", pos=(-0.55, -0.1, 0.05), scale=[0.26, 0.55, 0.26], rot=(0, 0, -20)),
            M("ArmR", "capsule", "Orangutan", pos=(0.55, -0.1, 0.05), scale=[0.26, 0.55, 0.26], rot=(0, 0, 20))])
    if kind == "Spider":
        legs = []
        for i, a in enumerate([-55, -20, 20, 55]):
            for side in (-1, 1):
                legs.append(M("Leg%d%s" % (i, "L" if side < 0 else "R"), "capsule", "Spider",
                              pos=(side * 0.42, -0.1, 0.22 * math.sin(math.radians(a))),
                              scale=[0.07, 0.42, 0.07], rot=(0, -a * side, side * 60)))
        return M("Model", "sphere", "Spider", pos=(0, 0.26, 0), scale=[0.5, 0.36, 0.56], children=[
            M("Back", "sphere", "SpiderRed", pos=(0, 0.35, -0.08), scale=[0.6, 0.3, 0.6]),
            M("Head", "sphere", "Spider", pos=(0, 0.05, 0.5), scale=[0.5, 0.5, 0.45], children=eyes(0.12, 0.4, 0.2, 0.26, "White"))] + legs)
    if kind == "Hippo":
        return M("Model", "sphere", "Hippo", pos=(0, 0.3, 0), scale=[0.62, 0.46, 0.7], children=[
            M("Head", "sphere", "Hippo", pos=(0, 0.35, 0.55), scale=[0.7, 0.62, 0.6], children=[
                M("Snout", "sphere", "HippoPink", pos=(0, -0.2, 0.38), scale=[0.8, 0.5, 0.5]),
                M("EarL", "sphere", "HippoPink", pos=(-0.3, 0.42, -0.1), scale=0.2),
                M("EarR", "sphere", "HippoPink", pos=(0.3, 0.42, -0.1), scale=0.2)] + eyes(0.2, 0.36, 0.2, 0.15)),
            M("LegFL", "cylinder", "Hippo", pos=(-0.28, -0.45, 0.3), scale=[0.22, 0.35, 0.22]),
            M("LegFR", "cylinder", "Hippo", pos=(0.28, -0.45, 0.3), scale=[0.22, 0.35, 0.22])])
    if kind == "Butterfly":
        wing = lambda n, x, y, s, r: M(n, "sphere", "ButterflyWing", pos=(x, y, -0.02), scale=[s, s * 0.8, 0.05], rot=(0, 0, r))
        return M("Model", "capsule", "Butterfly", pos=(0, 0.35, 0), scale=[0.14, 0.22, 0.14], children=[
            wing("WingUL", -1.9, 0.5, 2.6, 20), wing("WingUR", 1.9, 0.5, 2.6, -20),
            wing("WingLL", -1.5, -0.6, 1.8, -25), wing("WingLR", 1.5, -0.6, 1.8, 25),
            M("Head", "sphere", "Butterfly", pos=(0, 1.25, 0), scale=1.2, children=eyes(0.1, 0.4, 0.22, 0.3))])
    if kind == "Giraffe":
        spots = [M("Spot%d" % i, "sphere", "GiraffeSpot", pos=p, scale=0.22) for i, p in
                 enumerate([(-0.4, 0.3, 0.3), (0.42, 0.1, -0.2), (0.1, 0.45, -0.35), (-0.3, -0.1, -0.4)])]
        return M("Model", "sphere", "Giraffe", pos=(0, 0.38, 0), scale=[0.42, 0.3, 0.55], children=spots + [
            M("Neck", "cylinder", "Giraffe", pos=(0, 1.3, 0.35), scale=[0.3, 1.3, 0.3], rot=(15, 0, 0)),
            M("Head", "sphere", "Giraffe", pos=(0, 2.35, 0.7), scale=[0.55, 0.5, 0.8], children=[
                M("HornL", "cylinder", "GiraffeSpot", pos=(-0.2, 0.6, -0.2), scale=[0.12, 0.4, 0.12]),
                M("HornR", "cylinder", "GiraffeSpot", pos=(0.2, 0.6, -0.2), scale=[0.12, 0.4, 0.12])] + eyes(0.15, 0.35, 0.25, 0.22)),
            M("LegFL", "cylinder", "Giraffe", pos=(-0.28, -0.9, 0.3), scale=[0.16, 0.8, 0.16]),
            M("LegFR", "cylinder", "Giraffe", pos=(0.28, -0.9, 0.3), scale=[0.16, 0.8, 0.16])])
    if kind == "Fire":
        return M("Model", "cone", "Fire", pos=(0, 0.3, 0), scale=[0.5, 0.7, 0.5], children=[
            M("Core", "cone", "FireCore", pos=(0, -0.1, 0.05), scale=[0.6, 0.7, 0.6]),
            M("Base", "sphere", "Fire", pos=(0, -0.4, 0), scale=[1.0, 0.55, 1.0]),
            M("Tip", "cone", "FireCore", pos=(0.18, 0.2, 0.0), scale=[0.3, 0.5, 0.3], rot=(0, 0, -25))] + eyes(-0.2, 0.42, 0.16, 0.14))
    raise ValueError(kind)

for k in KINDS:
    write("prefabs/creatures/%s.json" % k.lower(), creature(k))

# ---------------------------------------------------------------- heroes

FORMS = ["Giant", "FireGiant", "SpiderMan", "FireSpider", "BigBaby", "Spirit", "StripMan"]

def humanoid(size, skin, shirt, pants, head_scale=1.0, extras=None, head_extra=None, head_mesh="sphere"):
    s = size
    head_children = eyes(0.05 * s, 0.2 * s * head_scale, 0.08 * s * head_scale, 0.07 * s * head_scale) + (head_extra or [])
    return O("Model", children=[
        M("Body", "capsule", shirt, pos=(0, 0.95 * s, 0), scale=[0.48 * s, 0.42 * s, 0.34 * s]),
        M("Head", head_mesh, skin, pos=(0, 1.55 * s, 0), scale=0.46 * s * head_scale, children=head_children),
        limb("ArmL", (-0.3 * s, 1.3 * s, 0), 0.55 * s, 0.08 * s, skin, rot=(0, 0, -8)),
        limb("ArmR", (0.3 * s, 1.3 * s, 0), 0.55 * s, 0.08 * s, skin, rot=(0, 0, 8)),
        limb("LegL", (-0.12 * s, 0.62 * s, 0), 0.6 * s, 0.1 * s, pants),
        limb("LegR", (0.12 * s, 0.62 * s, 0), 0.6 * s, 0.1 * s, pants)] + (extras or []))

def flames(s, where):
    return [M("Flame%d" % i, "cone", "Fire", pos=p, scale=[0.22 * s, 0.35 * s, 0.22 * s],
              extra=[]) for i, p in enumerate(where)]

def hero_model(form):
    if form == "Default":
        return humanoid(1.0, "Skin", "HeroShirt", "HeroPants", head_extra=[M("Hair", "sphere", "Dark", pos=(0, 0.3, -0.05), scale=[1.02, 0.6, 1.0])])
    if form == "Giant":
        return humanoid(1.45, "GiantSkin", "GiantSkin", "GiantWood", extras=[M("Belt", "cylinder", "GiantWood", pos=(0, 0.78 * 1.45, 0), scale=[0.52 * 1.45, 0.06, 0.38 * 1.45])])
    if form == "FireGiant":
        s = 1.45
        return humanoid(s, "GiantSkin", "Fire", "GiantWood", extras=flames(s, [(-0.35 * s, 1.5 * s, 0), (0.35 * s, 1.5 * s, 0), (0, 1.95 * s, 0)]))
    if form == "SpiderMan":
        return humanoid(1.05, "SpiderRed", "SpiderRed", "HeroShirt", head_extra=[M("Mask", "sphere", "White", pos=(0, 0.05, 0.3), scale=[0.6, 0.3, 0.3])],
                        extras=[O("Shoot", pos=(0.35, 1.2, 0.3))])
    if form == "FireSpider":
        s = 1.05
        return humanoid(s, "Spider", "Spider", "Fire", head_extra=[M("Mask", "sphere", "Fire", pos=(0, 0.05, 0.3), scale=[0.6, 0.3, 0.3])],
                        extras=flames(s, [(-0.3, 1.45, 0), (0.3, 1.45, 0)]) + [O("Shoot", pos=(0.35, 1.2, 0.3))])
    if form == "BigBaby":
        s = 1.1
        return O("Model", children=[
            M("Body", "sphere", "Skin", pos=(0, 0.55 * s, 0), scale=[0.8 * s, 0.75 * s, 0.7 * s]),
            M("Diaper", "sphere", "White", pos=(0, 0.32 * s, 0), scale=[0.82 * s, 0.4 * s, 0.72 * s]),
            O("Head", pos=(0, 1.35 * s, 0), children=[
                M("Skull", "sphere", "Skin", scale=1.0 * s),
                {"name": "Mouth", "transform": {"position": [0, -0.18 * s, 0.42 * s], "scale": 0.5 * s},
                 "components": [{"type": "SkinnedMeshRenderer", "material": "material:Mouth", "mesh": "mesh:big_mouth"}]},
                M("Curl", "torus", "Dark", pos=(0, 0.5 * s, 0), scale=0.5, rot=(90, 0, 0))] + eyes(0.1 * s, 0.42 * s, 0.18 * s, 0.13 * s)),
            limb("ArmL", (-0.42 * s, 0.8 * s, 0), 0.4 * s, 0.1 * s, "Skin", rot=(0, 0, -20)),
            limb("ArmR", (0.42 * s, 0.8 * s, 0), 0.4 * s, 0.1 * s, "Skin", rot=(0, 0, 20)),
            limb("LegL", (-0.2 * s, 0.3 * s, 0), 0.3 * s, 0.12 * s, "Skin"),
            limb("LegR", (0.2 * s, 0.3 * s, 0), 0.3 * s, 0.12 * s, "Skin")])
    if form == "Spirit":
        return O("Model", children=[
            M("Body", "cone", "ButterflyWing", pos=(0, 0.9, 0), scale=[0.7, 1.1, 0.7]),
            M("Head", "sphere", "Butterfly", pos=(0, 1.6, 0), scale=0.5, children=eyes(0.05, 0.22, 0.1, 0.09)),
            M("Halo", "torus", "FireCore", pos=(0, 2.0, 0), scale=0.6),
            limb("ArmL", (-0.28, 1.3, 0), 0.5, 0.07, "Butterfly", rot=(0, 0, -30)),
            limb("ArmR", (0.28, 1.3, 0), 0.5, 0.07, "Butterfly", rot=(0, 0, 30)),
            O("LegL", pos=(-0.1, 0.5, 0)), O("LegR", pos=(0.1, 0.5, 0))])
    if form == "StripMan":
        stripes = [M("Stripe%d" % i, "cylinder", "White" if i % 2 else "SpiderRed", pos=(0, 0.75 + 0.12 * i, 0), scale=[0.36, 0.06, 0.36]) for i in range(6)]
        return humanoid(1.0, "Skin", "Dark", "Dark", extras=stripes)
    raise ValueError(form)

write("prefabs/heroes/default.json", hero_model("Default"))
for f in FORMS:
    write("prefabs/heroes/%s.json" % f.lower(), hero_model(f))

# the big baby's mouth: a disc whose blend shape 1 opens it wide
def mouth_mesh():
    pos, idx = [[0, 0, 0]], []
    n = 16
    for i in range(n):
        a = 2 * math.pi * i / n
        pos.append([0.5 * math.cos(a), 0.2 * math.sin(a), 0])
    for i in range(n):
        idx += [0, 1 + i, 1 + (i + 1) % n]
    smile = [[0, 0, 0]] + [[0, -0.1 if p[1] < 0 else 0, 0] for p in pos[1:]]
    wide = [[0, 0, 0]] + [[p[0] * 0.3, p[1] * 2.5, 0] for p in pos[1:]]
    return {"positions": pos, "indices": idx, "blendShapes": [{"name": "Smile", "positions": smile}, {"name": "Open", "positions": wide}]}
write("meshes/big_mouth.json", mouth_mesh())

# ---------------------------------------------------------------- animators

def track(path, rotation=None, position=None, scale=None):
    t = {"path": path}
    if rotation: t["rotation"] = rotation
    if position: t["position"] = position
    if scale: t["scale"] = scale
    return t

def swing(path, amp, length, axis=0, base=(0, 0, 0), phase=0):
    """Keys of a back-and-forth swing about one axis."""
    keys = []
    for i in range(5):
        t = length * i / 4
        v = list(base)
        v[axis] += amp * math.sin(2 * math.pi * (i / 4) + phase)
        keys.append([round(t, 4), [round(x, 3) for x in v]])
    return track(path, rotation=keys)

def walk_clip(length=0.7):
    return {"length": length, "loop": True, "tracks": [
        swing("Model/LegL", 30, length), swing("Model/LegR", 30, length, phase=math.pi),
        swing("Model/ArmL", 25, length, phase=math.pi), swing("Model/ArmR", 25, length),
        track("Model", position=[[0, [0, 0, 0]], [length / 4, [0, 0.06, 0]], [length / 2, [0, 0, 0]], [3 * length / 4, [0, 0.06, 0]], [length, [0, 0, 0]]])]}

def idle_clip():
    return {"length": 2.0, "loop": True, "tracks": [
        track("Model", scale=[[0, [1, 1, 1]], [1.0, [1.02, 0.98, 1.02]], [2.0, [1, 1, 1]]]),
        track("Model/ArmL", rotation=[[0, [0, 0, -8]], [1.0, [0, 0, -14]], [2.0, [0, 0, -8]]]),
        track("Model/ArmR", rotation=[[0, [0, 0, 8]], [1.0, [0, 0, 14]], [2.0, [0, 0, 8]]])]}

def strike_clip(length, events, arm="Model/ArmR", lift=-150):
    hit = min(e[0] for e in events)
    return {"length": length, "loop": True, "events": [{"time": t, "function": f} for t, f in events], "tracks": [
        track(arm, rotation=[[0, [0, 0, 8]], [hit * 0.7, [lift, 0, 10]], [hit, [-20, 0, 8]], [length, [0, 0, 8]]]),
        track("Model", rotation=[[0, [0, 0, 0]], [hit * 0.7, [-8, 0, 0]], [hit, [10, 0, 0]], [length, [0, 0, 0]]])]}

def cast_clip(length, events):
    return {"length": length, "loop": True, "events": [{"time": t, "function": f} for t, f in events], "tracks": [
        track("Model/ArmL", rotation=[[0, [0, 0, -30]], [length * 0.4, [-160, 0, -30]], [length, [0, 0, -30]]]),
        track("Model/ArmR", rotation=[[0, [0, 0, 30]], [length * 0.4, [-160, 0, 30]], [length, [0, 0, 30]]]),
        track("Model", position=[[0, [0, 0.3, 0]], [length / 2, [0, 0.5, 0]], [length, [0, 0.3, 0]]])]}

def eat_clip(length, events):
    return {"length": length, "loop": True, "events": [{"time": t, "function": f} for t, f in events], "tracks": [
        track("Model/ArmR", rotation=[[0, [0, 0, 8]], [length * 0.3, [-120, 0, 20]], [length * 0.6, [-120, 0, 20]], [length, [0, 0, 8]]]),
        track("Model/Head", scale=[[0, [1, 1, 1]], [length * 0.5, [1.08, 0.94, 1.08]], [length, [1, 1, 1]]])]}

def win_clip():
    return {"length": 0.8, "loop": True, "tracks": [
        track("Model", position=[[0, [0, 0, 0]], [0.4, [0, 0.5, 0]], [0.8, [0, 0, 0]]]),
        track("Model/ArmL", rotation=[[0, [0, 0, -160]], [0.4, [0, 0, -140]], [0.8, [0, 0, -160]]]),
        track("Model/ArmR", rotation=[[0, [0, 0, 160]], [0.4, [0, 0, 140]], [0.8, [0, 0, 160]]])]}

def lose_clip():
    return {"length": 1.0, "loop": False, "tracks": [
        track("Model", rotation=[[0, [0, 0, 0]], [1.0, [25, 0, 0]]], position=[[0, [0, 0, 0]], [1.0, [0, -0.2, 0]]]),
        track("Model/Head", rotation=[[0, [0, 0, 0]], [1.0, [35, 0, 0]]])]}

def dead_clip():
    return {"length": 0.8, "loop": False, "tracks": [
        track("Model", rotation=[[0, [0, 0, 0]], [0.8, [-85, 0, 0]]], position=[[0, [0, 0, 0]], [0.8, [0, 0.2, 0]]])]}

def shock_clip():
    keys = [[round(i * 0.05, 3), [0, 0, (6 if i % 2 else -6)]] for i in range(9)]
    return {"length": 0.4, "loop": True, "tracks": [track("Model", rotation=keys),
            track("Model/ArmL", rotation=[[0, [0, 0, -60]], [0.2, [0, 0, -90]], [0.4, [0, 0, -60]]]),
            track("Model/ArmR", rotation=[[0, [0, 0, 60]], [0.2, [0, 0, 90]], [0.4, [0, 0, 60]]])]}

def show_clip():
    return {"length": 1.2, "loop": False, "tracks": [
        track("Model", scale=[[0, [0.6, 0.6, 0.6]], [0.3, [1.15, 1.15, 1.15]], [0.5, [1, 1, 1]], [1.2, [1, 1, 1]]]),
        track("Model/ArmL", rotation=[[0, [0, 0, -8]], [0.4, [0, 0, -150]], [0.9, [0, 0, -150]], [1.2, [0, 0, -8]]]),
        track("Model/ArmR", rotation=[[0, [0, 0, 8]], [0.4, [0, 0, 150]], [0.9, [0, 0, 150]], [1.2, [0, 0, 8]]])]}

# Per form: the duel clip (length, events), the coconut "Get" events, the eating clip.
DUEL = {
    "Giant": strike_clip(0.4, [(0.25, "Attack")]),
    "FireGiant": strike_clip(0.9, [(0.4, "Attack")]),
    "SpiderMan": strike_clip(0.9, [(0.3, "SpiderAttack")], lift=-90),
    "FireSpider": strike_clip(0.9, [(0.3, "SpiderAttack")], lift=-90),
    "BigBaby": strike_clip(0.6, [(0.1, "BigMouthAttackStart"), (0.35, "Attack"), (0.5, "BigMouthAttackEnd")]),
    "Spirit": cast_clip(1.0, [(0.1, "SpiritStartSkill"), (0.8, "SpiritEndSkill")]),
    "StripMan": strike_clip(0.7, [(0.3, "Attack")]),
}
GET_EVENTS = {
    "Giant": [(1.0, "Attack")], "FireGiant": [(1.0, "Attack")], "StripMan": [(1.0, "Attack")],
    "BigBaby": [(0.5, "ShowBigMouth"), (1.0, "Attack"), (1.6, "CloseBigMouth")],
    "Spirit": [(1.0, "Attack")], "SpiderMan": [(1.0, "SpiderAttack")], "FireSpider": [(1.0, "SpiderAttack")],
}
EAT = {f: eat_clip(2.0, [(0.3, "EatStart"), (1.5, "EatEnd")]) for f in FORMS}
EAT["BigBaby"] = eat_clip(2.4, [(0.2, "EatStart"), (0.3, "ShowBigMouth"), (1.4, "EatEnd"), (1.5, "CloseBigMouth")])

def hero_controller(form):
    params = {"Speed": {"type": "float", "default": 0}, "IsShow": {"type": "trigger"}, "IsShock": {"type": "bool", "default": False},
              "Attack": {"type": "bool", "default": False}, "Win": {"type": "trigger"}, "Lose": {"type": "trigger"},
              "IsDead": {"type": "trigger"}, "Get": {"type": "bool", "default": False}, "Eat": {"type": "bool", "default": False},
              "EatLose": {"type": "bool", "default": False}}
    get_clip = {"length": 2.0, "loop": False, "events": [{"time": t, "function": f} for t, f in GET_EVENTS.get(form, [])],
                "tracks": [track("Model/ArmL", rotation=[[0, [0, 0, -8]], [0.8, [-170, 0, -10]], [1.2, [-170, 0, -10]], [2.0, [0, 0, -8]]]),
                           track("Model/ArmR", rotation=[[0, [0, 0, 8]], [0.8, [-170, 0, 10]], [1.2, [-170, 0, 10]], [2.0, [0, 0, 8]]])]}
    base = {"name": "Base", "weight": 1, "default": "Idle", "states": {
        "Idle": {"clip": "idle"}, "Walk": {"clip": "walk"}, "Show": {"clip": "show"}, "Shock": {"clip": "shock"},
        "Attack": {"clip": "attack"}, "Eat": {"clip": "eat"}, "EatLose": {"clip": "lose"},
        "Win": {"clip": "win"}, "Lose": {"clip": "lose"}, "Dead": {"clip": "dead"}},
        "transitions": [
            {"from": "any", "to": "Dead", "conditions": [["IsDead"]]},
            {"from": "any", "to": "Win", "conditions": [["Win"]]},
            {"from": "any", "to": "Lose", "conditions": [["Lose"]]},
            {"from": "any", "to": "Show", "conditions": [["IsShow"]]},
            {"from": "Idle", "to": "Shock", "conditions": [["IsShock", True]]},
            {"from": "Show", "to": "Idle", "exitTime": 1.0},
            {"from": "Idle", "to": "Attack", "conditions": [["Attack", True]]},
            {"from": "Walk", "to": "Attack", "conditions": [["Attack", True]]},
            {"from": "Attack", "to": "Walk", "conditions": [["Attack", False], ["Speed", ">", 0.1]]},
            {"from": "Attack", "to": "Idle", "conditions": [["Attack", False]]},
            {"from": "Idle", "to": "Walk", "conditions": [["Speed", ">", 0.1]]},
            {"from": "Walk", "to": "Idle", "conditions": [["Speed", "<", 0.1]]},
            {"from": "Idle", "to": "Eat", "conditions": [["Eat", True]]},
            {"from": "Eat", "to": "EatLose", "conditions": [["EatLose", True]]},
            {"from": "Eat", "to": "Idle", "conditions": [["Eat", False]]}]}
    get = {"name": "Get", "weight": 0, "default": "Wait", "states": {
        "Wait": {}, "Get": {"clip": "get", "behaviours": ["OnGetExit"]}, "Done": {}},
        "transitions": [{"from": "Wait", "to": "Get", "conditions": [["Get", True]]},
                        {"from": "Get", "to": "Done", "exitTime": 1.0}]}
    return {"parameters": params, "layers": [base, get], "clips": {
        "idle": idle_clip(), "walk": walk_clip(), "show": show_clip(), "shock": shock_clip(), "attack": DUEL[form],
        "eat": EAT[form], "win": win_clip(), "lose": lose_clip(), "dead": dead_clip(), "get": get_clip}}

for f in FORMS:
    write("animators/hero_%s.json" % f.lower(), hero_controller(f))

write("animators/hero_default.json", {
    "parameters": {"Speed": {"type": "float", "default": 0}, "IsShock": {"type": "bool", "default": False}, "IsShow": {"type": "trigger"}},
    "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": {"Idle": {"clip": "idle"}, "Shock": {"clip": "shock"}},
                "transitions": [{"from": "Idle", "to": "Shock", "conditions": [["IsShock", True]]}]}],
    "clips": {"idle": idle_clip(), "shock": shock_clip()}})

def giant_controller():
    s = 1.0
    attack = {"length": 1.2, "loop": True, "events": [{"time": 0.7, "function": "EnemyAttack"}, {"time": 0.5, "function": "AttackEffect"}],
              "tracks": [track("Model/ArmR", rotation=[[0, [0, 0, 10]], [0.5, [-160, 0, 10]], [0.7, [-30, 0, 10]], [1.2, [0, 0, 10]]]),
                         track("Model", rotation=[[0, [0, 0, 0]], [0.5, [-8, 0, 0]], [0.7, [12, 0, 0]], [1.2, [0, 0, 0]]])]}
    shield = {"length": 0.8, "loop": False, "events": [{"time": 0.3, "function": "LostShield"}],
              "tracks": [track("Model", rotation=[[0, [0, 0, 0]], [0.3, [-15, 0, 0]], [0.8, [0, 0, 0]]])]}
    lost = {"length": 1.2, "loop": False, "events": [{"time": 0.4, "function": "LostWeaponAndDead"}],
            "tracks": [track("Model", rotation=[[0, [0, 0, 0]], [0.4, [-20, 0, 0]], [1.2, [-85, 0, 0]]], position=[[0, [0, 0, 0]], [1.2, [0, 0.3, 0]]])]}
    return {"parameters": {"Speed": {"type": "float", "default": 0}, "Attack": {"type": "bool", "default": False},
                           "Shield": {"type": "trigger"}, "lostWeapon": {"type": "trigger"}, "IsDead": {"type": "trigger"}, "Win": {"type": "trigger"}},
            "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": {
                "Idle": {"clip": "idle"}, "Walk": {"clip": "walk"}, "Attack": {"clip": "attack"}, "Shield": {"clip": "shield"},
                "LostWeapon": {"clip": "lost"}, "Dead": {"clip": "dead"}, "Win": {"clip": "win"}},
                "transitions": [
                    {"from": "any", "to": "LostWeapon", "conditions": [["lostWeapon"]]},
                    {"from": "any", "to": "Dead", "conditions": [["IsDead"]]},
                    {"from": "any", "to": "Win", "conditions": [["Win"]]},
                    {"from": "any", "to": "Shield", "conditions": [["Shield"]]},
                    {"from": "Shield", "to": "Attack", "exitTime": 1.0, "conditions": [["Attack", True]]},
                    {"from": "Shield", "to": "Idle", "exitTime": 1.0},
                    {"from": "Idle", "to": "Attack", "conditions": [["Attack", True]]},
                    {"from": "Walk", "to": "Attack", "conditions": [["Attack", True]]},
                    {"from": "Attack", "to": "Walk", "conditions": [["Attack", False], ["Speed", ">", 0.1]]},
                    {"from": "Attack", "to": "Idle", "conditions": [["Attack", False]]},
                    {"from": "Idle", "to": "Walk", "conditions": [["Speed", ">", 0.1]]}]}],
            "clips": {"idle": idle_clip(), "walk": walk_clip(1.0), "attack": attack, "shield": shield, "lost": lost,
                      "dead": dead_clip(), "win": win_clip()}}
write("animators/giant.json", giant_controller())

def eater_controller():
    eat = {"length": 2.2, "loop": True, "events": [{"time": 0.3, "function": "EatStart"}, {"time": 1.6, "function": "EatEnd"}],
           "tracks": [track("Model/ArmR", rotation=[[0, [0, 0, 8]], [0.6, [-130, 0, 20]], [1.6, [-130, 0, 20]], [2.2, [0, 0, 8]]]),
                      track("Model/Head", scale=[[0, [1, 1, 1]], [1.1, [1.1, 0.92, 1.1]], [2.2, [1, 1, 1]]])]}
    return {"parameters": {"Eat": {"type": "bool", "default": False}, "Win": {"type": "trigger"}},
            "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": {"Idle": {"clip": "idle"}, "Eat": {"clip": "eat"}, "Win": {"clip": "win"}},
                        "transitions": [{"from": "any", "to": "Win", "conditions": [["Win"]]},
                                        {"from": "Idle", "to": "Eat", "conditions": [["Eat", True]]},
                                        {"from": "Eat", "to": "Idle", "conditions": [["Eat", False]]}]}],
            "clips": {"idle": idle_clip(), "eat": eat, "win": win_clip()}}
write("animators/eater.json", eater_controller())

# ---------------------------------------------------------------- levels

CAM_POS = (0, 3.7, -5.9)
CAM_LOOK = (0, 0.9, -0.6)
HERO_POS = (0, 0, 0.7)
ROW_Z, ROW_Y, ROW_GAP = -3.6, 0.85, 0.78
FORM_FILE = {f: f.lower() for f in FORMS}

def anchor(name, pos, rot=None):
    return O(name, pos=pos, rot=rot)

def row_item(kind, x, sel):
    return O(kind, [
        {"type": "SelectObj", "materialType": kind, "isY": True,
         "modelRenderer": "@Fusion/Strip/%s/Model#MeshRenderer" % kind},
        {"type": "BoxCollider", "size": [0.62, 0.62, 0.62], "center": [0, 0.31, 0]},
        {"type": "Outline", "colour": [1, 1, 1, 1], "width": 0.035}],
        [nested("Model", "prefabs/creatures/%s.json" % kind.lower(), scale=0.62)],
        pos=(x, 0, 0))

def table(name, x, kinds):
    models = [O(k, [{"type": "PropObj", "materialType": k}, {"type": "BoxCollider", "size": [0.6, 0.7, 0.6], "center": [0, 0.3, 0]}],
                [nested("Model", "prefabs/creatures/%s.json" % k.lower(), scale=0.5)], pos=(0, 0.78, 0), rot=(0, 180, 0), active=False)
              for k in kinds]
    return O(name, [{"type": "PropTable", "selectPropMaterials": [{"materialType": k, "go": "@Fusion/%s/%s" % (name, k)} for k in kinds]}],
             [M("Top", "cylinder", "TableTop", pos=(0, 0.7, 0), scale=[0.95, 0.08, 0.95]),
              M("Leg", "cylinder", "TableWood", pos=(0, 0.35, 0), scale=[0.18, 0.35, 0.18]),
              M("Foot", "cylinder", "TableWood", pos=(0, 0.03, 0), scale=[0.6, 0.03, 0.6])] + models,
             pos=(x, 0, -1.55))

def pot(name, x, kinds, left):
    # `go` is the pot's look, outside the pot object, which the merge destroys.
    return O(name, [{"type": "Pot", "go": "@Fusion/%sLook" % name, "targetTrs": "@Fusion/%sTarget" % name, "isLeft": left,
                     "propMaterials": [{"materialType": k, "go": "@Fusion/%s/%s" % (name, k)} for k in kinds]}],
             [O(k, children=[nested("Model", "prefabs/creatures/%s.json" % k.lower(), scale=0.35)], pos=(0, 0.55, 0), active=False) for k in kinds],
             pos=(x, 0, -0.45))

def pot_look(name, x):
    return O(name + "Look", children=[
        M("Pot", "cylinder", "PotMetal", pos=(0, 0.3, 0), scale=[0.7, 0.3, 0.7]),
        M("Rim", "torus", "PotMetal", pos=(0, 0.6, 0), scale=[0.85, 0.85, 0.85]),
        M("Brew", "cylinder", "PotLiquid", pos=(0, 0.58, 0), scale=[0.6, 0.02, 0.6])], pos=(x, 0, -0.45))

def hero_forms(kind, lvl):
    """The hero root with the default model and one model per form."""
    models = [O("Default", [{"type": "Animator", "controller": "animator:hero_default"}],
                [nested("Model", "prefabs/heroes/default.json")], rot=(0, 180, 0))]
    for f in FORMS:
        comps = [{"type": "Animator", "controller": "animator:hero_%s" % FORM_FILE[f]}]
        extra_children = []
        if kind == "Attack":
            ev = {"type": "AnimationEvent", "playerMove": "@Hero#PlayerMove"}
            if f in ("SpiderMan", "FireSpider"):
                ev.update({"shootTrs": "@Hero/%s/Model/Shoot" % f, "web": "template:prefabs/web.json"})
            if f == "BigBaby":
                ev["bigMouthRender"] = "@Hero/%s/Model/Head/Mouth#SkinnedMeshRenderer" % f
            comps.append(ev)
        elif kind == "GetCoconut":
            ev = {"type": "AnimationEvent02", "playerMove": "@Hero#PlayerMove", "treeTrs": "@Tree", "coconutGo": "@Tree/Coconut",
                  "fiantGo": "@Hero/%s/Faint" % f, "circleWeb": "@Tree/CircleWeb", "cwTrs": "@Tree/CircleWeb",
                  "web": "template:prefabs/web.json"}
            if f in ("SpiderMan", "FireSpider"):
                ev["shootTrs"] = "@Hero/%s/Model/Shoot" % f
            else:
                ev["shootTrs"] = "@Hero/%s/Hand" % f
            if f == "BigBaby":
                ev["bigMouthRender"] = "@Hero/%s/Model/Head/Mouth#SkinnedMeshRenderer" % f
            comps.append(ev)
            extra_children.append(O("Faint", children=[M("Star%d" % i, "sphere", "FireCore", pos=(0.3 * math.cos(i * 2.1), 2.1, 0.3 * math.sin(i * 2.1)), scale=0.12) for i in range(3)], active=False))
            extra_children.append(anchor("Hand", (0.35, 1.3, 0.35)))
        elif kind == "EatFood":
            ev = {"type": "AnimationEvent03", "level": "@", "foods": ["@Race/HeroPlate/Food%d" % i for i in range(4)],
                  "renderers": ["@Race/HeroPlate/Food%d#MeshRenderer" % i for i in range(4)], "material": "material:Burnt",
                  "handTrs": "@Hero/%s/Hand" % f, "panziTrs": "@Hero/%s/PlateHold" % f, "panziGo": "@Race/HeroPlate",
                  "fireGo": "@Race/HeroPlate/Fire", "eatEfectTrs": "@Hero/%s/Hand" % f}
            if f == "BigBaby":
                ev["bigMouthRender"] = "@Hero/%s/Model/Head/Mouth#SkinnedMeshRenderer" % f
            comps.append(ev)
            extra_children.append(anchor("Hand", (0.2, 1.2, 0.45)))
            extra_children.append(anchor("PlateHold", (0, 1.25, 0.55)))
        models.append(O(f, comps, [nested("Model", "prefabs/heroes/%s.json" % FORM_FILE[f])] + extra_children,
                        rot=(0, 180, 0), active=False))
    return O("Hero", [
        {"type": "SelectPlayer", "selectMan": [{"playerType": f, "go": "@Hero/%s" % f} for f in FORMS],
         "defaultGo": "@Hero/Default", "spiritCB": "@Hero/Spirit#Animator"},
        {"type": "PlayerMove", "level": "@", "data": {"playerHP": lvl.get("heroHP", 60)}, "ani": "@Hero/Default#Animator"}],
        models, pos=HERO_POS)

def fusion(lvl):
    kinds = lvl["kinds"]
    xs = [(i - 1) * ROW_GAP for i in range(len(kinds))]
    sel = []
    for k in kinds:
        others = [o for o in kinds if o != k and o != "Fire"]
        if k == "Fire":
            hide = [o for o in lvl.get("fireHides", []) if o in kinds]
        else:
            # a kind that may not pair with Fire hides Fire too, whichever is picked first
            hide = others + (["Fire"] if k in lvl.get("fireHides", []) else [])
        sel.append({"materialType": k, "hideMaterialList": hide, "go": "@Fusion/Strip/%s" % k})
    recipes = [{"materialType": k, "mixPlayerType": f} for k, f in lvl["recipes"]]
    doubles = [{"firstType": "Fire", "secondType": k, "mixPlayerType": "FireGiant" if k == "Orangutan" else "FireSpider"}
               for k in kinds if k != "Fire"]
    last = xs[-1] - 1.0 * ROW_GAP  # rightmost position the strip may bring to the centre
    stops = [[-max(0.0, last - 0.0), 0, 0], [-max(0.0, last) / 2, 0, 0], [0, 0, 0]]
    stops = sorted({round(s[0], 3) for s in stops})
    strip = O("Strip", [{"type": "PropSlider", "fixedPoint": [[s, 0, 0] for s in stops]},
                        # a shelf under the models: taps reach them, drags still find the strip,
                        # and it stays out of the way of the merge button behind it
                        {"type": "BoxCollider", "size": [ROW_GAP * len(kinds) + 2.5, 0.05, 1.0], "center": [ROW_GAP * (len(kinds) - 3) / 2, -0.03, 0]}],
              [row_item(k, x, sel) for k, x in zip(kinds, xs)] +
              [M("Shelf", "box", "StripVisible", pos=(ROW_GAP * (len(kinds) - 3) / 2, -0.05, 0), scale=[ROW_GAP * len(kinds) + 0.4, 0.06, 0.8])],
              pos=(0, ROW_Y, ROW_Z), layer="Texture")
    return O("Fusion", [{"type": "SelectProp", "selectMaterials": sel, "syntheticsList": recipes, "doubleSyntheticsList": doubles,
                         "firstPropTable": "@Fusion/Table1#PropTable", "secondPropTable": "@Fusion/Table2#PropTable",
                         "firstPot": "@Fusion/Pot1#Pot", "secondPot": "@Fusion/Pot2#Pot", "level": "@", "hideMaterial": "material:Hidden"}],
             [strip, table("Table1", -0.95, kinds), table("Table2", 0.95, kinds),
              pot("Pot1", -1.75, kinds, True), pot("Pot2", 1.75, kinds, False), pot_look("Pot1", -1.75), pot_look("Pot2", 1.75),
              anchor("Pot1Target", (-0.55, 0, 0.45)), anchor("Pot2Target", (0.55, 0, 0.45))])

def merge_button():
    return O("MergeButton", [{"type": "MeshFilter", "mesh": "mesh:cylinder"}, {"type": "MeshRenderer", "material": "material:ButtonOff"},
                             {"type": "MergeButton", "clickMaterial": "material:ButtonOn", "level": "@"},
                             {"type": "BoxCollider", "size": [1, 1, 1]}],
             [O("Base", children=[M("Mesh", "cylinder", "ButtonBase", pos=(0, -0.55, 0), scale=[1.25, 0.25, 1.25])])],
             pos=(0, 0.42, -1.55), scale=[0.5, 0.12, 0.5])

def ground(mat, extra=None):
    return O("Ground", [{"type": "MeshFilter", "mesh": "mesh:box"}, {"type": "MeshRenderer", "material": "material:" + mat},
                        {"type": "BoxCollider", "size": [1, 1, 1]}], extra, pos=(0, -0.1, 6), scale=[30, 0.2, 40])

def scenery(lvl):
    """Some props around the play area, different per level."""
    out = []
    for i, (x, z, s) in enumerate(lvl.get("bushes", [])):
        out.append(M("Bush%d" % i, "sphere", "Leaf", pos=(x, 0.3 * s, z), scale=[s, 0.7 * s, s]))
    for i, (x, z, h) in enumerate(lvl.get("rocks", [])):
        out.append(M("Rock%d" % i, "sphere", "GroundStone", pos=(x, 0.2 * h, z), scale=[h, 0.6 * h, h * 0.8]))
    return out

def duel_parts(lvl):
    giant = O("Giant", [{"type": "Animator", "controller": "animator:giant"},
                        {"type": "Enemy", "level": "@", "maxHp": lvl.get("giantHp", 100), "attackDis": 2.1, "moveSpeed": 0.9,
                         "hitTrs": "@Giant/Hit", "shield": "@Giant/Model/ArmL/Shield", "weapon": "@Giant/Model/ArmR/Weapon",
                         "helmet": "@Giant/Model/Head/Helmet", "attackEffect": "@Giant/Model/ArmR/Weapon/Glow",
                         "spiderWeb": "@Giant/SpiderWeb"}],
              [nested("Model", "prefabs/giant.json"), anchor("Hit", (0, 1.8, 0.4)),
               O("SpiderWeb", children=[M("Web", "torus", "Web", scale=[1.2, 1.2, 0.3], rot=(0, 0, 0)),
                                        M("Web2", "torus", "Web", scale=[0.6, 0.6, 0.3])], pos=(0, 1.9, 0.55), active=False)],
              pos=(0, 0, 11.5), rot=(0, 180, 0))
    return [giant]

def giant_model():
    s = 2.0
    m = humanoid(s, "GiantSkin", "GiantArmour", "GiantWood")
    for c in m["children"]:
        if c["name"] == "Head":
            c["children"].append(O("Helmet", [{"type": "RigidBody", "mass": 1, "useGravity": False}],
                                   [M("Mesh", "sphere", "GiantArmour", pos=(0, 0, 0), scale=[1.1, 0.7, 1.1])], pos=(0, 0.25, 0)))
        if c["name"] == "ArmL":
            c["children"].append(O("Shield", [{"type": "RigidBody", "mass": 1, "useGravity": False}],
                                   [M("Mesh", "cylinder", "GiantArmour", scale=[0.7, 0.05, 0.7], rot=(90, 0, 0))], pos=(-0.1, -0.8, 0.25)))
        if c["name"] == "ArmR":
            c["children"].append(O("Weapon", [{"type": "RigidBody", "mass": 1, "useGravity": False}],
                                   [M("Handle", "cylinder", "GiantWood", scale=[0.12, 0.6, 0.12]),
                                    M("Club", "sphere", "GiantWood", pos=(0, 0.65, 0), scale=[0.35, 0.5, 0.35]),
                                    O("Glow", [{"type": "ParticleSystem", "rate": 12, "lifetime": 0.6, "speed": 0.3, "startSize": 0.15, "endSize": 0.02,
                                                "startColour": [1, 0.6, 0.2, 1], "endColour": [1, 0.2, 0.1, 0], "shapeRadius": 0.25, "maxParticles": 16}],
                                      pos=(0, 0.65, 0))],
                                   pos=(0, -1.0, 0.15), rot=(80, 0, 0)))
    return m

write("prefabs/giant.json", giant_model())
write("prefabs/web.json", O("Web", children=[M("Ring", "torus", "Web", scale=[1, 1, 0.3]), M("Cross", "box", "Web", scale=[1.4, 0.05, 0.05])]))

def coconut_parts(lvl):
    tree = O("Tree", children=[
        M("Trunk", "cylinder", "Trunk", pos=(0, 1.6, 0), scale=[0.35, 1.6, 0.35], rot=(0, 0, 4)),
        M("Leaves", "sphere", "Leaf", pos=(0, 3.4, 0), scale=[2.2, 0.6, 2.2]),
        M("Leaves2", "cone", "Leaf", pos=(0.2, 3.75, 0), scale=[1.4, 0.6, 1.4]),
        M("Coconut", "sphere", "Coconut", pos=(0.35, 2.95, -0.35), scale=0.42),
        M("Coconut2", "sphere", "Coconut", pos=(-0.35, 3.0, 0.1), scale=0.38),
        O("CircleWeb", children=[M("Ring", "torus", "Web", scale=[0.7, 0.7, 0.2])], pos=(0.35, 2.95, -0.6), active=False)],
        pos=(0, 0, 9.2))
    fires = [O("Fire%d" % i, [{"type": "ParticleSystem", "rate": 30, "lifetime": 0.8, "speed": 1.0, "gravity": -1.5, "startSize": 0.35, "endSize": 0.05,
                                "startColour": [1, 0.7, 0.2, 1], "endColour": [1, 0.1, 0, 0], "shapeRadius": 0.3, "maxParticles": 48}],
                pos=p, active=False) for i, p in enumerate([(0, 1.0, 9.2), (0, 2.4, 9.2), (0.35, 2.95, 8.85), (-0.3, 3.3, 9.2)])]
    return [tree, O("Burns", children=fires)]

def eating_parts(lvl):
    def plate(name, x, n):
        foods = [M("Food%d" % i, "sphere", "Food" if i % 2 else "FoodRed", pos=(0.16 * math.cos(i * 1.6), 0.12, 0.16 * math.sin(i * 1.6)), scale=0.17) for i in range(n)]
        return M(name, "cylinder", "Plate", pos=(x, 0.82, 10.35), scale=[1, 1, 1], children=foods + [
            O("Fire", [{"type": "ParticleSystem", "rate": 25, "lifetime": 0.7, "speed": 0.8, "gravity": -1, "startSize": 0.3, "endSize": 0.05,
                        "startColour": [1, 0.7, 0.2, 1], "endColour": [1, 0.1, 0, 0], "shapeRadius": 0.2, "maxParticles": 40}], pos=(0, 0.2, 0), active=False)])
    eater_plate = plate("EaterPlate", -0.75, 4)
    for c in eater_plate["children"]:
        pass
    # the eater's food: the first bite takes two pieces, the rest goes at the second
    eater_plate["children"] = [c for c in eater_plate["children"] if not c["name"].startswith("Food")] + [
        M("FirstFood0", "sphere", "Food", pos=(0.15, 0.12, 0), scale=0.17), M("FirstFood1", "sphere", "FoodRed", pos=(-0.15, 0.12, 0), scale=0.17),
        O("AllFood", children=[M("Rest%d" % i, "sphere", "Food", pos=(0.1 * (i - 1), 0.14, 0.15), scale=0.15) for i in range(3)])]
    hero_plate = plate("HeroPlate", 0.75, 4)
    hero_plate["transform"]["scale"] = [0.55, 0.04, 0.55]
    eater_plate["transform"]["scale"] = [0.55, 0.04, 0.55]
    for p in (hero_plate, eater_plate):
        for c in p["children"]:  # undo the plate's flat scale for what sits on it
            t = c.setdefault("transform", {})
            pos = t.get("position", [0, 0, 0])
            t["position"] = [pos[0] / 0.55, pos[1] / 0.04, pos[2] / 0.55]
            sc = t.get("scale", 1)
            sc = [sc, sc, sc] if isinstance(sc, (int, float)) else sc
            t["scale"] = [sc[0] / 0.55, sc[1] / 0.04, sc[2] / 0.55]
    eater = O("Eater", [{"type": "Animator", "controller": "animator:eater"},
                        {"type": "AI", "level": "@", "handFood": "@Race/Eater/Hand/Morsel", "panZi": "@Race/EaterPlate", "panZiTrs": "@Race/EaterPlate",
                         "firstFood": ["@Race/EaterPlate/FirstFood0", "@Race/EaterPlate/FirstFood1"], "allFood": "@Race/EaterPlate/AllFood",
                         "eatEffectTrs": "@Race/Eater/Hand"}],
              [nested("Model", "prefabs/eater.json"),
               O("Hand", children=[M("Morsel", "sphere", "Food", scale=0.18, active=False)], pos=(0.2, 1.3, 0.45))],
              pos=(-0.75, 0, 10.95), rot=(0, 180, 0))
    table_ = O("Table", children=[M("Top", "box", "TableTop", pos=(0, 0.76, 0), scale=[2.6, 0.1, 1.2]),
                                  M("LegL", "box", "TableWood", pos=(-1.1, 0.36, 0), scale=[0.12, 0.72, 1.0]),
                                  M("LegR", "box", "TableWood", pos=(1.1, 0.36, 0), scale=[0.12, 0.72, 1.0])], pos=(0, 0, 10.35))
    return [O("Race", children=[table_, hero_plate, eater_plate, eater])]

write("prefabs/eater.json", humanoid(1.15, "Eater", "HippoPink", "Dark", head_scale=1.2))

LEVEL_KIND_ACTION = {"Attack": "Action01", "GetCoconut": "Action02", "EatFood": "Action03"}

def level(n, lvl):
    kind = lvl["kind"]
    pk_pos, pk_look = lvl["pk"]
    points = {
        "electricShockTrs": ("ElectricShock", (HERO_POS[0], 0.9, HERO_POS[2])),
        "materialMixPoint": ("MaterialMix", (0, 1.0, -1.0)),
        "cameraTrsOnPlayerMove": ("CameraOnWalk", (0, 2.5, -2.8)),
        "TargetPointToPlayerMove": ("WalkTarget", lvl.get("walkTo", (0, 0, 6.5))),
        "PKCameraPoint": ("PKCamera", pk_pos, look_euler(pk_pos, pk_look)),
        "hitEffectTrs": ("HitEffect", (0, 1.2, 8.0)),
        "endPoint": ("EndPoint", lvl.get("end", (3.2, 2.6, 7.0))),
        "secondMoveTrs": ("SecondMove", lvl.get("second", (0.45, 0, 8.3))),
        "flyTargetTrs": ("FlyTarget", (0.35, 2.1, 8.45)),
        "coconutPlaneTrs": ("CoconutPlane", (1.0, 0.2, 8.3)),
        "spiritCocountTrs": ("SpiritCoconut", (0.3, 2.6, 8.6)),
        "targetPointPlayerSecond": ("SeatApproach", (2.2, 0, 9.2)),
    }
    anchors = [anchor(v[0], v[1], v[2] if len(v) > 2 else None) for v in points.values()]
    action = {"type": LEVEL_KIND_ACTION[kind]}
    if kind == "Attack":
        action.update({"EnemyTrs": "@Giant", "AttackDis": 1.9, "player": "@Hero", "moveSpeed": 1.0})
    elif kind == "GetCoconut":
        action.update({"coconut": "@Tree/Coconut#Coconut", "material": "material:Burnt",
                       "renderers": ["@Tree/Trunk#MeshRenderer", "@Tree/Leaves#MeshRenderer", "@Tree/Coconut#MeshRenderer"],
                       "effect": ["@Burns/Fire%d" % i for i in range(4)]})
    elif kind == "EatFood":
        action.update({"aI": "@Race/Eater#AI"})
    parts = {"Attack": duel_parts, "GetCoconut": coconut_parts, "EatFood": eating_parts}[kind](lvl)
    if kind == "GetCoconut":
        for c in parts[0]["children"]:
            if c["name"] == "Coconut":
                c["components"].append({"type": "Coconut", "level": "@"})
    root = O("Level%02d" % n, [
        {"type": "Level", "levelType": kind, "selectProp": "@Fusion#SelectProp", "mergeButton": "@MergeButton#MergeButton",
         "targetPoint": "@#TargetPoint", "selectPlayer": "@Hero#SelectPlayer"},
        dict({"type": "TargetPoint"}, **{k: "@Points/" + v[0] for k, v in points.items()}),
        action, {"type": "LineMesh", "material": "material:Line"}],
        [O("Main Camera", [{"type": "Camera", "fieldOfView": 60}, {"type": "CameraFollow"}], pos=CAM_POS, rot=look_euler(CAM_POS, CAM_LOOK)),
         ground(lvl["ground"], scenery(lvl)), O("Stage", children=[M("Disc", "cylinder", "Stage", pos=(0, 0.01, -1.2), scale=[5.5, 0.02, 3.2])]),
         fusion(lvl), merge_button(), hero_forms(kind, lvl), O("Points", children=anchors)] + parts)
    # scenery sits at the root so it is not stretched by the ground's scale
    root["children"][1].pop("children", None)
    root["children"] += scenery(lvl)
    write("levels/level%02d.json" % n, root)

ALL_RECIPES = [("Orangutan", "Giant"), ("Spider", "SpiderMan"), ("Hippo", "BigBaby"), ("Butterfly", "Spirit"), ("Giraffe", "StripMan")]
LEVELS = [
    dict(kind="Attack", kinds=["Orangutan", "Fire", "Spider", "Hippo", "Butterfly"], recipes=ALL_RECIPES, heroHP=60, giantHp=100,
         pk=((5.0, 3.2, 7.2), (0, 1.3, 9.2)), ground="Ground", bushes=[(-4, 3, 1.2), (4.5, 6, 1.5), (-5, 12, 2)], rocks=[(3.5, 12, 1)]),
    dict(kind="GetCoconut", kinds=["Spider", "Orangutan", "Fire", "Hippo", "Giraffe", "Butterfly"], recipes=ALL_RECIPES, fireHides=["Giraffe"],
         pk=((4.2, 3.2, 4.8), (0, 1.8, 8.6)), ground="GroundSand", bushes=[(-3.5, 9, 1.4), (4, 11, 1.2)], rocks=[(-2.5, 5, 0.8)]),
    dict(kind="EatFood", kinds=["Hippo", "Fire", "Orangutan", "Spider", "Giraffe"], recipes=ALL_RECIPES,
         pk=((0, 2.7, 7.0), (0, 1.0, 10.4)), walkTo=(0, 0, 6.0), second=(0.75, 0, 10.95), ground="GroundStone", bushes=[(-3, 12, 1.5), (3, 12.5, 1.3)]),
    dict(kind="Attack", kinds=["Butterfly", "Orangutan", "Giraffe", "Fire", "Spider"], recipes=ALL_RECIPES, heroHP=45, giantHp=100,
         pk=((-5.0, 3.0, 7.0), (0, 1.3, 9.2)), end=(-3.2, 2.6, 7.0), ground="GroundSand", rocks=[(-4, 4, 1.2), (4, 9, 1.4), (-3, 13, 1.0)]),
    dict(kind="GetCoconut", kinds=["Butterfly", "Fire", "Spider", "Giraffe", "Orangutan"], recipes=ALL_RECIPES,
         pk=((-4.2, 3.2, 4.8), (0, 1.8, 8.6)), ground="Ground", bushes=[(4, 8, 1.6), (-4, 12, 1.4), (2.5, 13, 1.0)]),
    dict(kind="EatFood", kinds=["Giraffe", "Hippo", "Fire", "Spider", "Butterfly", "Orangutan"], recipes=ALL_RECIPES, fireHides=["Butterfly"],
         pk=((0, 2.7, 7.0), (0, 1.0, 10.4)), walkTo=(0, 0, 6.0), second=(0.75, 0, 10.95), ground="Ground", rocks=[(-3.5, 11, 1.2), (3.6, 12, 1.1)]),
]
for i, l in enumerate(LEVELS):
    level(i + 1, l)
