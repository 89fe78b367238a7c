#!/usr/bin/env python3
"""Writes the editor data under Assets/: the models of the creatures, hero forms,
giant, eater and props (primitives plus a few baked meshes), their materials and
animators, the six level templates with their scenery, and the scene with its UI.

The JSON it writes is the data the game loads and the level designer edits;
run it again after changing the looks here (it overwrites every file it writes).
Names, animation events and their times, and the numbers the challenges run on
are the game's: keep them when changing the looks."""
import json, math, os, sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets")

# ---------------------------------------------------------------- helpers

def r4(v):
    return round(v, 4)

def O(name, comps=None, children=None, pos=None, rot=None, scale=None, active=True, layer=None):
    o = {"name": name}
    if not active: o["active"] = False
    if layer: o["layer"] = layer
    t = {}
    if pos is not None: t["position"] = [r4(v) for v in pos]
    if rot is not None: t["rotation"] = [r4(v) for v in rot]
    if scale is not None: t["scale"] = r4(scale) if isinstance(scale, (int, float)) else [r4(v) for v in scale]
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

def write(rel, data, compact=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if compact:
            json.dump(data, f, separators=(",", ":"), ensure_ascii=False)
        else:
            json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")

def particles(name, pos=(0, 0, 0), active=True, **fields):
    return O(name, [dict({"type": "ParticleSystem"}, **fields)], pos=pos, active=active)

# ---------------------------------------------------------------- baked meshes
# Each is written to meshes/<name>.json and used as "mesh:<name>". Normals are left
# to the loader (smooth); winding is counter-clockwise seen from outside.

class Geo:
    def __init__(self):
        self.p, self.i, self.c = [], [], []

    def vert(self, p, colour=None):
        self.p.append([r4(v) for v in p])
        self.c.append(list(colour) if colour else [1, 1, 1, 1])
        return len(self.p) - 1

    def tri(self, a, b, c):
        self.i += [a, b, c]

    def add(self, other, offset=(0, 0, 0), scale=(1, 1, 1), yaw=0.0, pitch=0.0, roll=0.0):
        base = len(self.p)
        for p, c in zip(other.p, other.c):
            x, y, z = p[0] * scale[0], p[1] * scale[1], p[2] * scale[2]
            # roll about z, pitch about x, then yaw about y
            cr, sr = math.cos(math.radians(roll)), math.sin(math.radians(roll))
            x, y = x * cr - y * sr, x * sr + y * cr
            cp, sp = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
            y, z = y * cp - z * sp, y * sp + z * cp
            cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
            x, z = x * cy + z * sy, -x * sy + z * cy
            self.vert((x + offset[0], y + offset[1], z + offset[2]), c)
        flip = (scale[0] * scale[1] * scale[2]) < 0
        for k in range(0, len(other.i), 3):
            a, b, c = other.i[k:k + 3]
            if flip: b, c = c, b
            self.tri(base + a, base + b, base + c)
        return self

    def data(self, colours=True):
        d = {"positions": self.p, "indices": self.i}
        if colours and any(c != [1, 1, 1, 1] for c in self.c):
            d["colours"] = [[r4(v) for v in c] for c in self.c]
        return d

def lathe(profile, seg=20, sx=1.0, sz=1.0, colour=None, wobble=None):
    """Revolves (radius, y) points, bottom to top, about y. colour(i, j) or a tuple;
    wobble(theta, y) scales the radius (flame tongues, lumps)."""
    g = Geo()
    rows = []
    for i, (r, y) in enumerate(profile):
        col = colour(i, None) if callable(colour) else colour
        if r <= 1e-6:
            rows.append([g.vert((0, y, 0), col)] * seg)
            continue
        row = []
        for j in range(seg):
            th = 2 * math.pi * j / seg
            w = wobble(th, y) if wobble else 1.0
            row.append(g.vert((r * w * math.cos(th) * sx, y, r * w * math.sin(th) * sz), colour(i, j) if callable(colour) else col))
        rows.append(row)
    for i in range(len(rows) - 1):
        for j in range(seg):
            a, b = rows[i][j], rows[i + 1][j]
            c, d = rows[i][(j + 1) % seg], rows[i + 1][(j + 1) % seg]
            if a != c: g.tri(a, b, c)
            if b != d: g.tri(c, b, d)
    return g

def ellipsoid(rx, ry, rz, centre=(0, 0, 0), seg=20, rings=12, colour=None):
    prof = [(math.sin(math.pi * k / rings), -math.cos(math.pi * k / rings)) for k in range(rings + 1)]
    g = lathe([(r * rx, y * ry) for r, y in prof], seg, 1.0, rz / rx, colour)
    return Geo().add(g, offset=centre)

def tube(points, radii, seg=10, colour=None, caps=True):
    """A tube along a polyline; radius per point; round-ish caps."""
    g = Geo()
    n = len(points)
    def sub(a, b): return [a[k] - b[k] for k in range(3)]
    def norm(a):
        l = math.sqrt(sum(x * x for x in a)) or 1.0
        return [x / l for x in a]
    def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    tangents = []
    for k in range(n):
        a = points[max(k - 1, 0)]; b = points[min(k + 1, n - 1)]
        tangents.append(norm(sub(b, a)))
    up = [0, 0, 1] if abs(tangents[0][2]) < 0.9 else [1, 0, 0]
    N = norm(cross(up, tangents[0]))
    rows = []
    for k in range(n):
        T = tangents[k]
        # parallel transport: remove the tangent part of the last normal
        d = sum(N[q] * T[q] for q in range(3))
        N = norm([N[q] - d * T[q] for q in range(3)])
        B = cross(N, T)
        row = []
        for j in range(seg):
            th = 2 * math.pi * j / seg
            off = [radii[k] * (math.cos(th) * N[q] + math.sin(th) * B[q]) for q in range(3)]
            col = colour(k, j) if callable(colour) else colour
            row.append(g.vert([points[k][q] + off[q] for q in range(3)], col))
        rows.append(row)
    for k in range(n - 1):
        for j in range(seg):
            a, b = rows[k][j], rows[k + 1][j]
            c, d = rows[k][(j + 1) % seg], rows[k + 1][(j + 1) % seg]
            g.tri(a, b, c); g.tri(c, b, d)
    if caps:
        for k, sgn in ((0, -1), (n - 1, 1)):
            T = tangents[k]
            col = colour(k, 0) if callable(colour) else colour
            tip = g.vert([points[k][q] + sgn * T[q] * radii[k] * 0.6 for q in range(3)], col)
            for j in range(seg):
                a, c = rows[k][j], rows[k][(j + 1) % seg]
                if sgn > 0: g.tri(a, tip, c)
                else: g.tri(c, tip, a)
    return g

def flat_shape(outline, z=0.0, colour=None, centre=None):
    """A flat fan in the xy plane facing +z (use a double-sided material)."""
    g = Geo()
    cx = sum(p[0] for p in outline) / len(outline) if centre is None else centre[0]
    cy = sum(p[1] for p in outline) / len(outline) if centre is None else centre[1]
    mid = g.vert((cx, cy, z), colour(cx, cy, True) if callable(colour) else colour)
    ids = [g.vert((x, y, z), colour(x, y, False) if callable(colour) else colour) for x, y in outline]
    for k in range(len(ids)):
        g.tri(mid, ids[k], ids[(k + 1) % len(ids)])
    return g

def quad_strip(a, b, width, z=0.0, colour=None):
    """A flat bar from a to b in the xy plane."""
    g = Geo()
    dx, dy = b[0] - a[0], b[1] - a[1]
    l = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / l * width / 2, dx / l * width / 2
    v = [g.vert((a[0] + nx, a[1] + ny, z), colour), g.vert((a[0] - nx, a[1] - ny, z), colour),
         g.vert((b[0] - nx, b[1] - ny, z), colour), g.vert((b[0] + nx, b[1] + ny, z), colour)]
    g.tri(v[0], v[1], v[2]); g.tri(v[0], v[2], v[3])
    return g

MESHES = {}

def mesh(name, geo, colours=True):
    MESHES[name] = geo.data(colours)
    return name

def mix(c1, c2, t):
    return [c1[k] + (c2[k] - c1[k]) * t for k in range(len(c1))]

def hexc(h, a=1.0):
    h = h.lstrip("#")
    return [int(h[k:k + 2], 16) / 255 for k in (0, 2, 4)] + [a]

def build_meshes():
    # smooth spheres: the built-in one is fine; these are shapes with their size baked in
    mesh("orangutan_body", ellipsoid(0.34, 0.3, 0.29, (0, 0.4, 0)))
    mesh("spider_body", ellipsoid(0.3, 0.25, 0.34, (0, 0.42, -0.14)))
    mesh("hippo_body", ellipsoid(0.4, 0.29, 0.44, (0, 0.4, 0)))
    mesh("giraffe_body", ellipsoid(0.2, 0.16, 0.3, (0, 0.56, 0)))
    mesh("butterfly_body", tube([(0, 0.22, 0), (0, 0.4, 0.01), (0, 0.58, 0.02), (0, 0.72, 0.02)], [0.04, 0.075, 0.08, 0.06], 12))

    # flame: a teardrop with tongues that twist toward the tip
    def flame_profile(h=1.0, r=0.34):
        pts = []
        for k in range(13):
            t = k / 12
            rad = r * math.sin(math.pi * min(1.0, t * 1.15) ** 0.8) * (1 - t) ** 0.35 if t < 1 else 0
            pts.append((max(rad, 0.0), t * h))
        pts[0] = (0, 0.0)
        pts[-1] = (0, h)
        return pts
    wob = lambda th, y: 1 + 0.22 * math.sin(4 * th + y * 5) * min(1, y * 1.6)
    mesh("flame", lathe(flame_profile(0.95, 0.39), 24, wobble=wob))
    mesh("flame_small", lathe(flame_profile(1.0, 0.3), 14, wobble=lambda th, y: 1 + 0.15 * math.sin(3 * th + y * 6)))

    # butterfly wings: rounded shapes with a colour gradient and spots (material White)
    def wing(points, inner, outer, spot, spot_at, spot_r):
        def col(x, y, centre):
            d = math.hypot(x, y) / max(math.hypot(px, py) for px, py in points)
            c = mix(inner, outer, min(1, d * 1.1))
            if math.hypot(x - spot_at[0], y - spot_at[1]) < spot_r: c = spot
            return c
        g = Geo()
        # a fan with one inner ring so the gradient and the spot show
        mid = g.vert((0, 0, 0), inner)
        ring1, ring2 = [], []
        for x, y in points:
            ring1.append(g.vert((x * 0.55, y * 0.55, 0), col(x * 0.55, y * 0.55, False)))
            ring2.append(g.vert((x, y, 0), col(x, y, False)))
        n = len(points)
        for k in range(n):
            a, b = ring1[k], ring1[(k + 1) % n]
            g.tri(mid, a, b)
            c, d = ring2[k], ring2[(k + 1) % n]
            g.tri(a, c, d); g.tri(a, d, b)
        return g
    up = [(0.44 * math.cos(a) ** 1 * (1 + 0.25 * math.sin(a * 2)), 0.4 * math.sin(a)) for a in
          [math.radians(d) for d in range(-40, 120, 10)]]
    up = [(0, 0)] + [(x, y + 0.05) for x, y in up] + [(0.02, 0.02)]
    lo = [(0.3 * math.cos(a), 0.3 * math.sin(a) - 0.04) for a in [math.radians(d) for d in range(-110, 10, 12)]]
    lo = [(0, 0)] + lo + [(0.02, -0.01)]
    pink, violet, gold = hexc("#ff7ad9"), hexc("#7a4dff"), hexc("#ffe14d")
    mesh("wing_upper", wing(up, gold, pink, violet, (0.28, 0.2), 0.07))
    mesh("wing_lower", wing(lo, gold, violet, pink, (0.15, -0.2), 0.06))
    sky, white, lilac = hexc("#8ff3ff", 0.9), hexc("#ffffff", 0.9), hexc("#c59bff", 0.9)
    mesh("spirit_wing", wing([(x * 1.3, y * 1.5) for x, y in up], white, sky, lilac, (0.35, 0.3), 0.09))

    # spider web: spokes and rings, in the xy plane, one unit across
    web = Geo()
    spokes = 12
    for k in range(spokes):
        a = 2 * math.pi * k / spokes
        web.add(quad_strip((0, 0), (0.5 * math.cos(a), 0.5 * math.sin(a)), 0.025))
    for ring in (0.12, 0.22, 0.32, 0.42, 0.5):
        for k in range(spokes):
            a, b = 2 * math.pi * k / spokes, 2 * math.pi * (k + 1) / spokes
            sag = 0.88 if ring < 0.5 else 0.95
            m = (a + b) / 2
            p0 = (ring * math.cos(a), ring * math.sin(a)); p2 = (ring * math.cos(b), ring * math.sin(b))
            p1 = (ring * sag * math.cos(m), ring * sag * math.sin(m))
            web.add(quad_strip(p0, p1, 0.02)); web.add(quad_strip(p1, p2, 0.02))
    mesh("web", web)

    # palm: a curved trunk with rings, a crown of fronds (one mesh each: the burnt
    # material then covers the whole crown)
    trunk_pts = [(0.08 * math.sin(t * 1.4) ** 2, 3.3 * t, 0.03 * t) for t in [k / 10 for k in range(11)]]
    rings = lambda k, j: hexc("#b07a45") if k % 2 else hexc("#8c5a2e")
    mesh("palm_trunk", tube(trunk_pts, [0.26 - 0.1 * (k / 10) + (0.025 if k % 2 else 0) for k in range(11)], 12, rings))
    crown = Geo()
    def frond(length, droop, width):
        g = Geo()
        n = 9
        for k in range(n):
            t0, t1 = k / n, (k + 1) / n
            for t in (t0,):
                pass
        # a curved strip with a fold along its spine, leaflets as a zigzag edge
        spine = []
        for k in range(n + 1):
            t = k / n
            spine.append((0, length * t * (1 - 0.15 * t), -droop * t * t))
        light, dark = hexc("#7be05a"), hexc("#2f9e44")
        for k in range(n):
            (x0, y0, z0), (x1, y1, z1) = spine[k], spine[k + 1]
            w0 = width * math.sin(math.pi * (k / n) ** 0.7) + 0.02
            w1 = width * math.sin(math.pi * ((k + 1) / n) ** 0.7) + 0.02
            jag = 0.75 if k % 2 else 1.0
            a = g.vert((x0, y0, z0 + 0.04), light); b = g.vert((x1, y1, z1 + 0.04), light)
            l0 = g.vert((-w0, y0, z0 - 0.03), dark); l1 = g.vert((-w1 * jag, y1 + 0.05, z1 - 0.05), dark)
            r0 = g.vert((w0, y0, z0 - 0.03), dark); r1 = g.vert((w1 * jag, y1 + 0.05, z1 - 0.05), dark)
            g.tri(a, l0, l1); g.tri(a, l1, b)
            g.tri(a, r1, r0); g.tri(a, b, r1)
        return g
    for k in range(9):
        yaw = k * 40 + 10
        f = frond(1.9 if k % 2 else 1.6, 0.9, 0.32)
        # lay the frond out horizontally (its length along -z after pitch), then turn it about y
        crown.add(f, offset=(0, 0, 0), pitch=-80 + (k % 3) * 12, yaw=yaw)
    for k in range(4):
        f = frond(1.1, 0.2, 0.24)
        crown.add(f, pitch=-20, yaw=k * 90 + 45)
    mesh("palm_crown", crown)

    # coconut: a little egg with the three dark "eyes" at its top in vertex colour
    def coco_col(i, j):
        return hexc("#5a3417") if i > 9 and j is not None and j % 7 == 0 else hexc("#8a5a2b")
    mesh("coconut", ellipsoid(0.5, 0.46, 0.5, seg=21, rings=12, colour=None))

    # cauldron, plate, button cap, stage, hill, mesa, cloud: lathes
    mesh("cauldron", lathe([(0, 0.02), (0.3, 0.03), (0.5, 0.15), (0.58, 0.35), (0.55, 0.52), (0.46, 0.62), (0.5, 0.66),
                            (0.53, 0.7), (0.47, 0.72), (0.43, 0.62), (0.4, 0.58), (0, 0.58)], 28))
    plate_c = lambda i, j: hexc("#4d96ff") if i in (4, 5) else hexc("#ffffff")
    mesh("plate", lathe([(0, 0.0), (0.28, 0.0), (0.34, 0.02), (0.4, 0.05), (0.48, 0.075), (0.5, 0.08), (0.47, 0.07),
                         (0.4, 0.045), (0.3, 0.03), (0, 0.03)], 28, colour=plate_c))
    mesh("button_cap", lathe([(0, -0.5), (0.5, -0.5), (0.5, 0.05), (0.47, 0.3), (0.38, 0.45), (0.2, 0.52), (0, 0.54)], 28))
    mesh("dome", lathe([(math.cos(math.pi / 2 * k / 8), math.sin(math.pi / 2 * k / 8)) for k in range(9)], 24))
    mesh("mesa", lathe([(0, 0), (1.0, 0), (0.95, 0.3), (0.82, 0.33), (0.8, 0.7), (0.7, 0.75), (0.68, 1.0), (0, 1.0)], 9,
                       colour=lambda i, j: hexc("#ffb48a") if i in (3, 4) else hexc("#ffffff")))
    mesh("pine", lathe([(0, 0), (0.5, 0.15), (0.2, 0.3), (0.42, 0.45), (0.15, 0.6), (0.32, 0.72), (0, 1.0)], 14))
    mesh("cup_base", lathe([(0, 0), (0.36, 0), (0.42, 0.4), (0, 0.4)], 16,
                           colour=lambda i, j: hexc("#ffffff") if j is None or j % 2 else hexc("#ffd6e8")))
    mesh("swirl", lathe([(0, 0), (0.5, 0.02), (0.46, 0.18), (0.36, 0.22), (0.38, 0.34), (0.25, 0.4), (0.26, 0.52),
                         (0.1, 0.6), (0, 0.7)], 20))
    # a drumstick for the food: a bone with a round end
    mesh("drumstick", Geo().add(ellipsoid(0.5, 0.42, 0.42, (0, 0, 0), 14, 9, hexc("#c8742c")))
         .add(tube([(0.35, 0, 0), (0.75, 0, 0)], [0.09, 0.08], 8, hexc("#fff6e0")))
         .add(ellipsoid(0.1, 0.12, 0.12, (0.8, 0.06, 0), 8, 6, hexc("#fff6e0")))
         .add(ellipsoid(0.1, 0.12, 0.12, (0.8, -0.06, 0), 8, 6, hexc("#fff6e0"))))
    # a star for the faint and the decorations
    star = [(0.5 * (1 if k % 2 == 0 else 0.45) * math.sin(math.pi * k / 5), 0.5 * (1 if k % 2 == 0 else 0.45) * math.cos(math.pi * k / 5))
            for k in range(10)]
    mesh("star", Geo().add(flat_shape(star, 0.06)).add(flat_shape(list(reversed(star)), -0.06)))
    # the giant's club: a wooden lathe, thicker at the end
    mesh("club", lathe([(0, -0.6), (0.07, -0.6), (0.08, -0.2), (0.14, 0.2), (0.22, 0.5), (0.24, 0.7), (0.18, 0.85), (0, 0.9)], 14))
    mesh("shield", lathe([(0, -0.06), (0.5, -0.06), (0.5, 0.02), (0.42, 0.05), (0.2, 0.07), (0.12, 0.14), (0, 0.16)], 28,
                         colour=lambda i, j: hexc("#ffd166") if i in (1, 2) or i >= 5 else (hexc("#d62828") if j is None or (j // 7) % 2 else hexc("#fcf6e6"))))
    mesh("helmet", lathe([(0.55, -0.05), (0.58, 0.0), (0.52, 0.2), (0.44, 0.36), (0.3, 0.47), (0.12, 0.52), (0, 0.53)], 24))
    mesh("horn", tube([(0, 0, 0), (0.08, 0.12, 0), (0.1, 0.26, 0.0), (0.06, 0.38, 0)], [0.08, 0.065, 0.04, 0.01], 10))
    mesh("robe", lathe([(0, 0.0), (0.52, 0.0), (0.55, 0.04), (0.45, 0.3), (0.34, 0.7), (0.26, 1.05), (0.22, 1.2), (0, 1.25)], 24,
                       wobble=lambda th, y: 1 + (0.06 * math.sin(6 * th) if y < 0.05 else 0),
                       colour=lambda i, j: mix(hexc("#5fd8ff"), hexc("#e6c8ff"), min(1, i / 6))))
    mesh("hair_curl", tube([(0, 0, 0), (0.05, 0.08, 0), (0.0, 0.16, 0.02), (-0.07, 0.12, 0.02), (-0.04, 0.05, 0.0)],
                           [0.05, 0.045, 0.04, 0.03, 0.02], 8))
    mesh("antenna", tube([(0, 0, 0), (0.03, 0.1, 0.02), (0.09, 0.18, 0.04)], [0.012, 0.01, 0.008], 6))
    mesh("spider_leg", tube([(0, 0, 0), (0.18, 0.16, 0), (0.3, 0.1, 0), (0.42, -0.38, 0)], [0.035, 0.032, 0.028, 0.014], 8))
    mesh("back_leg", tube([(0, 0, 0), (0.2, 0.35, 0), (0.45, 0.4, 0), (0.6, 0.1, 0)], [0.04, 0.035, 0.03, 0.012], 8))
    mesh("tail", tube([(0, 0, 0), (0, -0.1, -0.08), (0, -0.22, -0.1)], [0.025, 0.02, 0.015], 6))
    mesh("smile", tube([(-0.5 * math.cos(a), -0.35 * math.sin(a), 0) for a in [math.radians(d) for d in range(20, 161, 20)]],
                       [0.07] * 8, 6))
    mesh("brow", tube([(-0.5, -0.1, 0), (0, 0.1, 0), (0.5, 0.05, 0)], [0.12, 0.14, 0.1], 6))
    mesh("lollipop", Geo().add(tube([(0, 0, 0), (0, 1.4, 0)], [0.04, 0.04], 6, hexc("#ffffff")))
         .add(Geo().add(lathe([(0, -0.08), (0.4, -0.06), (0.42, 0.0), (0.4, 0.06), (0, 0.08)], 20,
                              colour=lambda i, j: hexc("#ff5fa2") if j is None or (j // 3) % 2 else hexc("#fff3a0")), pitch=90),
              offset=(0, 1.7, 0)))
    mesh("fence", Geo().add(tube([(-1, 0.55, 0), (1, 0.55, 0)], [0.04, 0.04], 6)).add(tube([(-1, 0.3, 0), (1, 0.3, 0)], [0.04, 0.04], 6))
         .add(tube([(-0.9, 0, 0), (-0.9, 0.75, 0)], [0.06, 0.05], 6)).add(tube([(0, 0, 0), (0, 0.75, 0)], [0.06, 0.05], 6))
         .add(tube([(0.9, 0, 0), (0.9, 0.75, 0)], [0.06, 0.05], 6)))
    mesh("cactus", Geo().add(tube([(0, 0, 0), (0, 1.2, 0)], [0.22, 0.2], 10))
         .add(tube([(0.15, 0.5, 0), (0.45, 0.55, 0), (0.48, 0.9, 0)], [0.11, 0.1, 0.09], 8))
         .add(tube([(-0.15, 0.7, 0), (-0.38, 0.72, 0), (-0.4, 1.0, 0)], [0.1, 0.09, 0.08], 8)))
    mesh("mouth_o", ellipsoid(0.5, 0.5, 0.2, seg=16, rings=8))

# ---------------------------------------------------------------- materials
# The sun comes from behind the play area, so faces turned to the camera see
# mostly the ambient light: lit colours are lifted by LIFT and given a soft rim.
LIFT = 1.22
WARM_RIM = [1, 0.93, 0.8]

def lit(hexcol, rim=0.45, rim_colour=None, lift=LIFT, alpha=1.0, double=False):
    c = hexc(hexcol)
    m = {"colour": [r4(min(v * lift, 1.6)) for v in c[:3]] + [alpha], "rim": rim_colour or WARM_RIM, "rimStrength": rim}
    if double: m["doubleSided"] = True
    return m

def unlit(hexcol, alpha=1.0, double=False):
    m = {"colour": hexcol if alpha == 1.0 else hexc(hexcol, alpha), "shading": "Unlit"}
    if double: m["doubleSided"] = True
    return m

def clear(hexcol, alpha, double=True, rim=0.0):
    m = {"colour": hexc(hexcol, alpha)[:3] + [alpha], "shading": "Transparent"}
    if rim: m.update({"rim": [1, 1, 1], "rimStrength": rim})
    if double: m["doubleSided"] = True
    return m

def sky(top, bottom):
    return {"colour": bottom, "shading": "Unlit", "gradientTop": top, "gradientBottom": bottom}

MATERIALS = {
    # one sky per level: a gradient from the top of the screen to the horizon
    "Sky01": sky("#3d9bff", "#d9f3ff"),   # sunny meadow
    "Sky02": sky("#ff7e5f", "#ffe3a3"),   # sunset beach
    "Sky03": sky("#2ec4b6", "#e9fff4"),   # garden picnic
    "Sky04": sky("#5b3cc4", "#ffc6a8"),   # dusk canyon
    "Sky05": sky("#0096c7", "#caf7ff"),   # lagoon
    "Sky06": sky("#ff6fae", "#fff0d6"),   # candy party

    # flat ground is lit from above, so it is darkened rather than lifted
    "Ground":       lit("#6cc24a", 0.05, lift=0.78),
    "GroundSand":   lit("#f7cf7c", 0.05, lift=0.8),
    "GroundStone":  lit("#b9a8d6", 0.05, lift=0.75),
    "GroundCanyon": lit("#e08a52", 0.05, lift=0.78),
    "GroundJungle": lit("#3fb36a", 0.05, lift=0.78),
    "GroundCandy":  lit("#ff9ccc", 0.05, lift=0.75),
    "Path":         lit("#e6b772", 0.05, lift=0.75),
    "PathStone":    lit("#d8d2e6", 0.05, lift=0.75),
    "PathCandy":    lit("#fff0a8", 0.05, lift=0.75),
    "Water":        {"colour": [0.35, 0.8, 1.0, 0.85], "shading": "Transparent", "rim": [1, 1, 1], "rimStrength": 0.6},
    # the fusion stage of each level
    "Stage":        lit("#f2e6cf", 0.1, lift=0.72),
    "StageRim":     lit("#ff8fab", 0.3),
    "StageWood":    lit("#d9a066", 0.1, lift=0.75),
    "StageSand":    lit("#f6e3c2", 0.1, lift=0.72),
    "StageTile":    lit("#e8e2f2", 0.1, lift=0.72),
    "StageRock":    lit("#f0c08f", 0.1, lift=0.72),
    "StageBamboo":  lit("#d6d98a", 0.1, lift=0.72),
    "StageCandy":   lit("#fff1f6", 0.1, lift=0.72),
    "RimBlue":      lit("#4dabf7", 0.3),
    "RimGreen":     lit("#51cf66", 0.3),
    "RimPurple":    lit("#9775fa", 0.3),
    "RimTeal":      lit("#20c997", 0.3),
    "StageGlow":    unlit("#ffe8a3"),
    "Strip":        {"colour": "#ffffff", "shading": "Transparent", "rim": [1, 1, 1]},
    "StripVisible": {"colour": [1, 1, 1, 0.45], "shading": "Transparent", "rim": [1, 1, 1], "rimStrength": 0.5},
    "Pedestal":     lit("#ffd36b", 0.5, [1, 1, 1]),
    "Shadow":       {"colour": [0.05, 0.03, 0.12, 0.28], "shading": "Transparent"},

    "TableWood":    lit("#b8743a", 0.25),
    "TableTop":     lit("#f2b266", 0.3, lift=0.9),
    "TableCloth":   lit("#ff6b6b", 0.3, lift=0.85),
    "ClothWhite":   lit("#fff8ee", 0.25),
    "PotMetal":     lit("#55607a", 0.6, [0.8, 0.9, 1]),
    "PotLiquid":    unlit("#63f5c0"),
    "ButtonBase":   lit("#3d4257", 0.35),
    "ButtonOff":    lit("#a08a9e", 0.5, [1, 1, 1]),
    "ButtonOn":     {"colour": [1.0, 0.25, 0.4, 1], "rim": [1, 0.85, 0.9], "rimStrength": 0.9},
    "Hidden":       {"colour": "#8a8a96", "rim": [0.5, 0.5, 0.55], "rimStrength": 0.2},
    "Line":         {"colour": "#ffffff", "shading": "Unlit", "doubleSided": True},
    "Burnt":        {"colour": "#2b2220", "rim": [1, 0.4, 0.1], "rimStrength": 0.6},

    # faces: eyes are flat so they read at any light
    "Eye":          unlit("#1b1530"),
    "EyeWhite":     unlit("#ffffff"),
    "EyeGlow":      unlit("#fff27a"),
    "Mouth":        unlit("#ffffff"),          # the big mouth is vertex-coloured
    "MouthDark":    unlit("#7a1030"),
    "Blush":        unlit("#ff9eb5"),
    "Tooth":        unlit("#fffdf5"),

    "Skin":         lit("#ffcfa8", 0.35),
    "SkinDark":     lit("#c98b5e", 0.35),
    "HeroShirt":    lit("#3f7cff", 0.4),
    "HeroPants":    lit("#2b3f73", 0.3),
    "Shoe":         lit("#ff5d5d", 0.3),
    "Dark":         lit("#2d2838", 0.3, [0.8, 0.8, 1]),
    "White":        lit("#ffffff", 0.25),
    "SpiritRobe":   {"colour": [1.25, 1.25, 1.3, 1], "rim": [0.8, 1, 1], "rimStrength": 0.8},
    "Gold":         lit("#ffc83d", 0.7, [1, 1, 0.8]),

    "Orangutan":    lit("#e8741f", 0.45),
    "OrangutanDark":lit("#a94b12", 0.35),
    "OrangutanFace":lit("#ffd2a6", 0.3),
    "Spider":       lit("#4a3680", 0.6, [0.8, 0.7, 1]),
    "SpiderRed":    lit("#ff2e4d", 0.45, [1, 0.85, 0.85]),
    "SpiderBlue":   lit("#2f6bff", 0.4),
    "Hippo":        lit("#a89be0", 0.45, [1, 1, 1]),
    "HippoPink":    lit("#ffa8c8", 0.35),
    "Butterfly":    lit("#3ccdf2", 0.5, [1, 1, 1]),
    "ButterflyWing":unlit("#ffffff", double=True),
    "Giraffe":      lit("#ffc93c", 0.45, [1, 1, 0.85]),
    "GiraffeSpot":  lit("#b0612a", 0.25),
    "Hoof":         lit("#5c3a21", 0.2),
    "Fire":         unlit("#ff7a1a"),
    "FireCore":     unlit("#ffe45c"),
    "FireRed":      unlit("#ff3d2e"),
    "Magma":        lit("#7a2e1f", 0.8, [1, 0.55, 0.2]),

    "GiantSkin":    lit("#86c06c", 0.4),
    "GiantArmour":  lit("#98a2b3", 0.8, [0.9, 0.95, 1]),
    "GiantWood":    lit("#8b5a2b", 0.25),
    "GiantLeather": lit("#6e4526", 0.25),
    "Ape":          lit("#d9651c", 0.45),
    "ApeFace":      lit("#ffd9b3", 0.3),
    "Trunk":        {"colour": [1.15, 1.1, 1.05, 1], "rim": [1, 0.9, 0.7], "rimStrength": 0.25},
    "Leaf":         {"colour": [1.1, 1.15, 1.05, 1], "rim": [0.9, 1, 0.8], "rimStrength": 0.35, "doubleSided": True},
    "Bush":         lit("#4cbf4f", 0.4, [0.9, 1, 0.8]),
    "BushDark":     lit("#2f9a47", 0.4, [0.9, 1, 0.8]),
    "Pine":         lit("#2f9a6a", 0.35, [0.9, 1, 0.8]),
    "Coconut":      lit("#8a5429", 0.35),
    "Plate":        {"colour": [1.2, 1.2, 1.2, 1], "rim": [0.8, 0.9, 1], "rimStrength": 0.4},
    "Food":         lit("#ffad3b", 0.4),
    "FoodRed":      lit("#ff4757", 0.4),
    "FoodGreen":    lit("#7bd850", 0.35),
    "Meat":         {"colour": [1.2, 1.2, 1.2, 1], "rim": [1, 0.9, 0.8], "rimStrength": 0.35},
    "Eater":        lit("#9b5de5", 0.45),
    "EaterApron":   lit("#fffaf0", 0.3),
    "Web":          {"colour": [1, 1, 1, 0.92], "shading": "Transparent", "doubleSided": True, "rim": [1, 1, 1], "rimStrength": 0.3},

    # scenery
    "Rock":         lit("#a7a3b8", 0.3),
    "RockWarm":     lit("#d98a5b", 0.3),
    "Mesa":         lit("#e07a4f", 0.2),
    "Hill01":       lit("#6cc35a", 0.1),
    "Hill02":       lit("#f0b978", 0.1),
    "Hill03":       lit("#5fbf8f", 0.1),
    "Hill04":       lit("#9a6bc7", 0.1),
    "Hill05":       lit("#39b5a4", 0.1),
    "Hill06":       lit("#ff9ac8", 0.1),
    "Cloud":        unlit("#ffffff"),
    "FlowerRed":    unlit("#ff5d73"),
    "FlowerYellow": unlit("#ffd23f"),
    "FlowerWhite":  unlit("#ffffff"),
    "FlowerBlue":   unlit("#6c8cff"),
    "Cactus":       lit("#5cb85c", 0.35),
    "Candy":        {"colour": [1.1, 1.1, 1.1, 1], "rim": [1, 1, 1], "rimStrength": 0.45},
    "CandyPink":    lit("#ff7eb6", 0.45, [1, 1, 1]),
    "CandyMint":    lit("#7ff0c9", 0.45, [1, 1, 1]),
    "CandyCream":   lit("#fff1c9", 0.3),
    "Balloon":      lit("#ff4d6d", 0.7, [1, 1, 1]),
    "BalloonBlue":  lit("#4d9bff", 0.7, [1, 1, 1]),
    "BalloonYellow":lit("#ffd23f", 0.7, [1, 1, 1]),
    "Fence":        lit("#fff1dc", 0.2),
    "Lantern":      unlit("#ffdf7a"),
    "Shell":        lit("#ffd1dc", 0.4),
    "Bunting1":     unlit("#ff5d73", double=True),
    "Bunting2":     unlit("#ffd23f", double=True),
    "Bunting3":     unlit("#4dc3ff", double=True),
}

# ---------------------------------------------------------------- faces

def eye(name, pos, r, look=(0, 0), glow=False, lid=None):
    """A flat white eye with a big pupil and a glint, looking along +z (yaw, pitch)."""
    kids = [M("White", "sphere", "EyeGlow" if glow else "EyeWhite", scale=2 * r),
            M("Pupil", "sphere", "Eye", pos=(0, -0.05 * r, 0.62 * r), scale=[1.15 * r, 1.25 * r, 0.8 * r]),
            M("Glint", "sphere", "EyeWhite", pos=(0.28 * r, 0.3 * r, 1.02 * r), scale=0.42 * r)]
    if glow: kids = kids[:1]
    if lid: kids.append(M("Lid", "sphere", lid, pos=(0, 0.45 * r, 0.1 * r), scale=[2.15 * r, 1.1 * r, 2.1 * r], rot=(-15, 0, 0)))
    return O(name, children=kids, pos=pos, rot=(-look[1], look[0], 0))

def eyes(y, z, spread, r, look_out=8, **kw):
    return [eye("EyeL", (-spread, y, z), r, (-look_out, 0), **kw), eye("EyeR", (spread, y, z), r, (look_out, 0), **kw)]

def smile(pos, width, mat="MouthDark", thick=1.0):
    return M("Smile", "smile", mat, pos=pos, scale=[width, width, width * thick])

def cheeks(y, z, spread, r):
    return [M("CheekL", "sphere", "Blush", pos=(-spread, y, z), scale=[r * 2, r * 1.2, r * 0.6]),
            M("CheekR", "sphere", "Blush", pos=(spread, y, z), scale=[r * 2, r * 1.2, r * 0.6])]

def seg(name, a, b, r, mat, mesh_name="capsule"):
    """A capsule from a to b (both in the parent's space)."""
    d = [b[k] - a[k] for k in range(3)]
    l = math.sqrt(sum(x * x for x in d)) or 1e-6
    mid = [(a[k] + b[k]) / 2 for k in range(3)]
    # capsule runs along y: tip it over about x then turn it about y
    pitch = math.degrees(math.acos(max(-1, min(1, d[1] / l))))
    yaw = math.degrees(math.atan2(d[0], d[2]))
    return O(name, children=[M("Mesh", mesh_name, mat, rot=(pitch, 0, 0), scale=[2 * r, l / 2 if mesh_name == "capsule" else l, 2 * r])],
             pos=mid, rot=(0, yaw, 0))

# ---------------------------------------------------------------- creatures
# Each creature is about one unit tall, feet at y 0, facing +z. Its root carries
# the main renderer (greyed when the row hides it) and its Head the second one.

KINDS = ["Orangutan", "Spider", "Hippo", "Butterfly", "Giraffe", "Fire"]
# how big each creature stands in the row, on the tables and in the pots
KIND_SCALE = {"Orangutan": 1.0, "Spider": 1.05, "Hippo": 0.95, "Butterfly": 1.1, "Giraffe": 0.85, "Fire": 1.0}
SECOND = {"Orangutan": "Head/Skull", "Spider": "Head", "Hippo": "Head/Skull", "Butterfly": "WingUL", "Giraffe": "Neck",
          "Fire": "Core"}

def creature(kind):
    if kind == "Orangutan":
        head = O("Head", pos=(0, 0.84, 0.04), children=[
            M("Skull", "sphere", "Orangutan", scale=[0.56, 0.5, 0.5]),
            M("Tuft", "sphere", "OrangutanDark", pos=(0, 0.24, -0.02), scale=[0.16, 0.1, 0.14]),
            M("Tuft2", "sphere", "OrangutanDark", pos=(-0.07, 0.22, -0.03), scale=[0.1, 0.08, 0.1], rot=(0, 0, 30)),
            M("Tuft3", "sphere", "OrangutanDark", pos=(0.07, 0.22, -0.03), scale=[0.1, 0.08, 0.1], rot=(0, 0, -30)),
            M("Face", "sphere", "OrangutanFace", pos=(0, -0.03, 0.15), scale=[0.42, 0.34, 0.24]),
            M("Muzzle", "sphere", "OrangutanFace", pos=(0, -0.1, 0.23), scale=[0.28, 0.17, 0.16]),
            M("EarL", "sphere", "OrangutanFace", pos=(-0.26, 0.0, 0.02), scale=[0.1, 0.13, 0.07]),
            M("EarR", "sphere", "OrangutanFace", pos=(0.26, 0.0, 0.02), scale=[0.1, 0.13, 0.07]),
            smile((0, -0.12, 0.3), 0.12)] + eyes(0.04, 0.25, 0.085, 0.062))
        arm = lambda n, sx: O(n, pos=(sx * 0.3, 0.6, 0.02), rot=(0, 0, sx * 18), children=[
            M("Mesh", "capsule", "Orangutan", pos=(0, -0.25, 0), scale=[0.15, 0.27, 0.15]),
            M("Hand", "sphere", "OrangutanFace", pos=(0, -0.52, 0.02), scale=[0.14, 0.12, 0.14])])
        leg = lambda n, sx: M(n, "capsule", "OrangutanDark", pos=(sx * 0.14, 0.12, 0.02), scale=[0.14, 0.12, 0.15])
        return M("Model", "orangutan_body", "Orangutan", children=[
            M("Belly", "sphere", "OrangutanFace", pos=(0, 0.36, 0.17), scale=[0.36, 0.38, 0.2]),
            head, arm("ArmL", -1), arm("ArmR", 1), leg("LegL", -1), leg("LegR", 1)])
    if kind == "Spider":
        legs = []
        for i, a in enumerate([50, 18, -14, -46]):
            for side in (-1, 1):
                legs.append(M("Leg%d%s" % (i, "L" if side < 0 else "R"), "spider_leg", "Spider",
                              pos=(side * 0.16, 0.38, 0.1 + 0.06 * math.sin(math.radians(a))), rot=(0, (-a if side > 0 else 180 + a), 0)))
        head = M("Head", "sphere", "Spider", pos=(0, 0.36, 0.2), scale=0.44, children=[
            # children of a scaled head: in its unit space (radius 0.5)
            O("Face", scale=1 / 0.44, children=eyes(0.07, 0.17, 0.09, 0.08, 12) + [
                eye("EyeS1", (-0.05, 0.16, 0.13), 0.035, (-5, -15)), eye("EyeS2", (0.05, 0.16, 0.13), 0.035, (5, -15)),
                M("FangL", "cone", "White", pos=(-0.04, -0.07, 0.19), scale=[0.04, 0.08, 0.04], rot=(180, 0, 0)),
                M("FangR", "cone", "White", pos=(0.04, -0.07, 0.19), scale=[0.04, 0.08, 0.04], rot=(180, 0, 0))])])
        return M("Model", "spider_body", "Spider", children=[
            M("Mark", "sphere", "SpiderRed", pos=(0, 0.62, -0.16), scale=[0.22, 0.08, 0.3]),
            M("Stripe", "sphere", "SpiderRed", pos=(0, 0.55, -0.44), scale=[0.12, 0.1, 0.1]),
            head] + legs)
    if kind == "Hippo":
        head = O("Head", pos=(0, 0.58, 0.34), children=[
            M("Skull", "sphere", "Hippo", scale=[0.5, 0.42, 0.42]),
            M("Snout", "sphere", "HippoPink", pos=(0, -0.1, 0.2), scale=[0.52, 0.32, 0.34]),
            M("NoseL", "sphere", "Dark", pos=(-0.09, -0.02, 0.36), scale=[0.06, 0.04, 0.03]),
            M("NoseR", "sphere", "Dark", pos=(0.09, -0.02, 0.36), scale=[0.06, 0.04, 0.03]),
            M("ToothL", "box", "Tooth", pos=(-0.08, -0.23, 0.33), scale=[0.05, 0.06, 0.03]),
            M("ToothR", "box", "Tooth", pos=(0.08, -0.23, 0.33), scale=[0.05, 0.06, 0.03]),
            M("EarL", "sphere", "HippoPink", pos=(-0.17, 0.21, -0.06), scale=[0.08, 0.1, 0.05], rot=(0, 0, 25)),
            M("EarR", "sphere", "HippoPink", pos=(0.17, 0.21, -0.06), scale=[0.08, 0.1, 0.05], rot=(0, 0, -25))]
            + eyes(0.15, 0.1, 0.11, 0.06, 10) + cheeks(-0.04, 0.29, 0.19, 0.04))
        legs = [M(n, "cylinder", "Hippo", pos=(x, 0.1, z), scale=[0.16, 0.2, 0.16]) for n, x, z in
                [("LegFL", -0.2, 0.22), ("LegFR", 0.2, 0.22), ("LegBL", -0.2, -0.22), ("LegBR", 0.2, -0.22)]]
        return M("Model", "hippo_body", "Hippo", children=[
            M("Belly", "sphere", "HippoPink", pos=(0, 0.3, 0.12), scale=[0.56, 0.36, 0.56]), head,
            M("Tail", "tail", "Hippo", pos=(0, 0.45, -0.42))] + legs)
    if kind == "Butterfly":
        def wing(n, mesh_name, side, pos, yaw, roll):
            return M(n, mesh_name, "ButterflyWing", pos=pos, scale=[side * 1.25, 1.25, 1.25], rot=(0, yaw, roll))
        head = O("Head", pos=(0, 0.8, 0.03), children=[
            M("Skull", "sphere", "Butterfly", scale=0.24),
            M("AntennaL", "antenna", "Dark", pos=(-0.04, 0.09, 0), scale=[-1, 1, 1]),
            M("AntennaR", "antenna", "Dark", pos=(0.04, 0.09, 0)),
            M("BobL", "sphere", "SpiderRed", pos=(-0.13, 0.27, 0.04), scale=0.05),
            M("BobR", "sphere", "SpiderRed", pos=(0.13, 0.27, 0.04), scale=0.05),
            smile((0, -0.05, 0.11), 0.05)] + eyes(0.02, 0.08, 0.055, 0.045, 10))
        return M("Model", "butterfly_body", "Butterfly", children=[
            wing("WingUL", "wing_upper", -1, (-0.03, 0.55, -0.04), -28, 0), wing("WingUR", "wing_upper", 1, (0.03, 0.55, -0.04), 28, 0),
            wing("WingLL", "wing_lower", -1, (-0.03, 0.5, -0.04), -22, 0), wing("WingLR", "wing_lower", 1, (0.03, 0.5, -0.04), 22, 0),
            head])
    if kind == "Giraffe":
        spots = []
        for i, (a, y, sz) in enumerate([(20, 0.62, 0.08), (80, 0.6, 0.07), (140, 0.58, 0.08), (200, 0.62, 0.07), (260, 0.6, 0.08),
                                         (320, 0.58, 0.07), (0, 0.7, 0.06), (180, 0.7, 0.06)]):
            th = math.radians(a)
            x, z = 0.19 * math.sin(th), 0.29 * math.cos(th)
            spots.append(M("Spot%d" % i, "sphere", "GiraffeSpot", pos=(x, y, z), scale=[sz, sz * 0.8, sz], rot=(0, a, 0)))
        legs = [O(n, pos=(x, 0.46, z), children=[M("Mesh", "cylinder", "Giraffe", pos=(0, -0.22, 0), scale=[0.07, 0.44, 0.07]),
                                                  M("Hoof", "cylinder", "Hoof", pos=(0, -0.43, 0), scale=[0.08, 0.06, 0.08])])
                for n, x, z in [("LegFL", -0.11, 0.18), ("LegFR", 0.11, 0.18), ("LegBL", -0.11, -0.18), ("LegBR", 0.11, -0.18)]]
        neck = M("Neck", "cylinder", "Giraffe", pos=(0, 0.86, 0.24), scale=[0.11, 0.56, 0.11], rot=(18, 0, 0), children=[
            M("NSpot%d" % i, "sphere", "GiraffeSpot", pos=(0.45 * math.sin(a), y, 0.45 * math.cos(a)), scale=[0.35, 0.08, 0.35])
            for i, (a, y) in enumerate([(0.3, -0.25), (2.4, -0.05), (-1.8, 0.15), (1.0, 0.32)])])
        head = O("Head", pos=(0, 1.16, 0.34), children=[
            M("Skull", "sphere", "Giraffe", scale=[0.2, 0.18, 0.26]),
            M("Muzzle", "sphere", "OrangutanFace", pos=(0, -0.03, 0.12), scale=[0.15, 0.12, 0.14]),
            O("HornL", pos=(-0.05, 0.1, -0.05), children=[M("Mesh", "cylinder", "Giraffe", pos=(0, 0.04, 0), scale=[0.03, 0.08, 0.03]),
                                                          M("Tip", "sphere", "GiraffeSpot", pos=(0, 0.09, 0), scale=0.05)]),
            O("HornR", pos=(0.05, 0.1, -0.05), children=[M("Mesh", "cylinder", "Giraffe", pos=(0, 0.04, 0), scale=[0.03, 0.08, 0.03]),
                                                         M("Tip", "sphere", "GiraffeSpot", pos=(0, 0.09, 0), scale=0.05)]),
            M("EarL", "sphere", "Giraffe", pos=(-0.1, 0.06, -0.06), scale=[0.09, 0.04, 0.05], rot=(0, 0, 25)),
            M("EarR", "sphere", "Giraffe", pos=(0.1, 0.06, -0.06), scale=[0.09, 0.04, 0.05], rot=(0, 0, -25))]
            + eyes(0.04, 0.07, 0.06, 0.04, 20))
        return M("Model", "giraffe_body", "Giraffe", children=spots + legs + [neck, head, M("Tail", "tail", "Giraffe", pos=(0, 0.62, -0.28))])
    if kind == "Fire":
        return M("Model", "flame", "Fire", scale=None, children=[
            M("Core", "flame", "FireCore", pos=(0, 0.02, 0.13), scale=[0.7, 0.62, 0.72]),
            M("TongueL", "flame_small", "Fire", pos=(-0.22, 0.12, 0.0), scale=[0.35, 0.45, 0.35], rot=(0, 0, 30)),
            M("TongueR", "flame_small", "FireRed", pos=(0.2, 0.1, -0.05), scale=[0.3, 0.4, 0.3], rot=(0, 0, -28)),
            smile((0, 0.29, 0.36), 0.08)] + eyes(0.43, 0.31, 0.1, 0.08, 10) + cheeks(0.3, 0.32, 0.19, 0.03) + [
            particles("Embers", (0, 0.7, 0), rate=5, lifetime=0.9, speed=0.35, gravity=-0.6, startSize=0.07, endSize=0.01,
                      startColour=[1, 0.85, 0.3, 1], endColour=[1, 0.3, 0.1, 0], shapeRadius=0.15, maxParticles=8)])
    raise ValueError(kind)

# ---------------------------------------------------------------- figures
# The hero forms, the giant and the eater share one rig: Model/Body, Model/Head,
# Model/ArmL|ArmR (joint at the shoulder, the arm hangs along -y) and
# Model/LegL|LegR (joint at the hip); the clips animate those by name.

ARM_REST = 10   # degrees the arms hang away from the body

def sc(v, s):
    return [x * s for x in v] if isinstance(v, (list, tuple)) else v * s

def figure(s, skin, shirt, pants, shoe, hip=0.8, leg_r=0.1, body=None, shoulder=(0.28, 1.32), arm_len=0.62, arm_r=0.075,
           sleeve=None, hand=None, hand_r=0.085, head_y=1.62, head_r=0.26, head_mat=None, face=None, head_extra=None,
           body_extra=None, body_scaled=None, arm_extra=(None, None), extras=None, eye_cfg=None, feet=True, no_eyes=False):
    """A standing figure about 1.75 units tall at s = 1; every length is scaled by s."""
    sleeve = sleeve or shirt
    hand = hand or skin
    body = body or ("capsule", 1.08, [0.46, 0.31, 0.32])
    mesh_name, by, bsize = body
    ey, ez, espread, er = eye_cfg or (0.05, 0.86, 0.36, 0.22)   # fractions of head_r
    head_children = [M("Skull", "sphere", head_mat or skin, scale=2 * head_r * s)]
    if not no_eyes:
        head_children += eyes(ey * head_r * s, ez * head_r * s, espread * head_r * s, er * head_r * s, 8)
    if face is None:
        head_children.append(smile((0, -0.42 * head_r * s, 0.9 * head_r * s), 0.28 * head_r * s))
    else:
        head_children += face
    head_children += head_extra or []

    def arm(name, side, extra):
        kids = [M("Mesh", "capsule", sleeve, pos=sc((0, -arm_len / 2, 0), s), scale=sc([2 * arm_r, arm_len / 2, 2 * arm_r], s)),
                M("Hand", "sphere", hand, pos=sc((0, -arm_len - hand_r * 0.3, 0), s), scale=2 * hand_r * s)]
        if extra: kids += extra
        return O(name, children=kids, pos=sc((side * shoulder[0], shoulder[1], 0), s), rot=(0, 0, side * ARM_REST))

    def leg(name, side):
        kids = [M("Mesh", "capsule", pants, pos=sc((0, -hip / 2 + 0.02, 0), s), scale=sc([2 * leg_r, hip / 2, 2 * leg_r], s))]
        if feet:
            kids.append(M("Shoe", "sphere", shoe, pos=sc((0, -hip + 0.05, 0.05), s), scale=sc([0.17, 0.11, 0.27], s)))
        return O(name, children=kids, pos=sc((side * 0.12, hip, 0), s))

    body_kids = (body_scaled or []) + ([unscaled(sc(bsize, s), body_extra)] if body_extra else [])
    children = [M("Body", mesh_name, shirt, pos=sc((0, by, 0), s), scale=sc(bsize, s), children=body_kids or None),
                O("Head", children=head_children, pos=sc((0, head_y, 0), s)),
                arm("ArmL", -1, arm_extra[0]), arm("ArmR", 1, arm_extra[1]), leg("LegL", -1), leg("LegR", 1)]
    return O("Model", children=children + (extras or []))

def unscaled(parent_scale, children):
    """Children placed in real units under a scaled mesh."""
    inv = [1 / v for v in parent_scale] if isinstance(parent_scale, (list, tuple)) else 1 / parent_scale
    return O("Parts", scale=inv, children=children)

def flames(s, where, small=False):
    return [M("Flame%d" % i, "flame_small" if small else "flame", "Fire", pos=sc(p, s), scale=sc([0.3, 0.42, 0.3], s), rot=r,
              children=[M("Core", "flame_small", "FireCore", pos=(0, 0.02, 0.05), scale=[0.6, 0.6, 0.6])])
            for i, (p, r) in enumerate(where)]

def hero_model(form):
    if form == "Default":
        return figure(1.0, "Skin", "HeroShirt", "HeroPants", "Shoe",
                      head_extra=[M("Hair", "sphere", "Dark", pos=(0, 0.07, -0.04), scale=[0.56, 0.46, 0.54]),
                                  M("Fringe", "sphere", "Dark", pos=(0.05, 0.16, 0.14), scale=[0.36, 0.14, 0.22], rot=(-20, 0, -10))],
                      body_extra=[M("Badge", "sphere", "Gold", pos=(0, 0.08, 0.15), scale=[0.12, 0.12, 0.06]),
                                  M("Collar", "torus", "White", pos=(0, 0.3, 0), scale=[0.34, 0.5, 0.28])])
    if form in ("Giant", "FireGiant"):
        s = 1.45
        fire = form == "FireGiant"
        fur, face = ("Magma", "Fire") if fire else ("Ape", "ApeFace")
        fists = [M("Fist", "sphere", face if not fire else "FireCore", pos=sc((0, -0.66, 0.02), s), scale=0.28 * s)]
        head_extra = [M("Brow", "brow", "Dark" if not fire else "FireRed", pos=sc((0, 0.12, 0.225), s), scale=sc([0.16, 0.05, 0.06], s)),
                      M("Muzzle", "sphere", face if not fire else "Magma", pos=sc((0, -0.08, 0.17), s), scale=sc([0.3, 0.2, 0.16], s)),
                      M("EarL", "sphere", face, pos=sc((-0.24, 0.02, 0), s), scale=sc([0.1, 0.14, 0.08], s)),
                      M("EarR", "sphere", face, pos=sc((0.24, 0.02, 0), s), scale=sc([0.1, 0.14, 0.08], s))]
        if fire:
            head_extra += flames(s, [((0, 0.2, -0.02), (0, 0, 0)), ((-0.12, 0.16, 0), (0, 0, 25)), ((0.12, 0.16, 0), (0, 0, -25))])
        extras = []
        if fire:
            extras += flames(s, [((-0.34, 1.42, 0), (0, 0, 20)), ((0.34, 1.42, 0), (0, 0, -20))], True)
            extras.append(particles("Embers", sc((0, 1.5, 0), s), rate=14, lifetime=0.8, speed=0.6, gravity=-1.2, startSize=0.12,
                                    endSize=0.02, startColour=[1, 0.8, 0.2, 1], endColour=[1, 0.2, 0.05, 0], shapeRadius=0.35,
                                    maxParticles=16))
        return figure(s, fur, fur, "GiantLeather", "GiantLeather", hip=0.7, leg_r=0.13,
                      body=("sphere", 1.05, [0.72, 0.78, 0.55]), shoulder=(0.36, 1.3), arm_len=0.6, arm_r=0.11, hand_r=0.01,
                      head_y=1.62, head_r=0.24, eye_cfg=(0.12, 0.84, 0.34, 0.2), face=[smile(sc((0, -0.13, 0.25), s), 0.08 * s)] if not fire else [
                          M("Grin", "smile", "FireCore", pos=sc((0, -0.13, 0.25), s), scale=0.08 * s)],
                      head_extra=head_extra, arm_extra=(fists, fists),
                      body_extra=[
                          M("Chest", "sphere", face if not fire else "FireCore", pos=sc((0, 0.06, 0.2), s), scale=sc([0.38, 0.36, 0.22], s)),
                          M("Belt", "cylinder", "GiantWood" if not fire else "Dark", pos=sc((0, -0.22, 0), s), scale=sc([0.68, 0.08, 0.52], s)),
                          M("Buckle", "box", "Gold", pos=sc((0, -0.22, 0.26), s), scale=sc([0.12, 0.1, 0.03], s))],
                      extras=extras)
    if form in ("SpiderMan", "FireSpider"):
        s = 1.05
        fire = form == "FireSpider"
        suit, side, lens = ("Dark", "Fire", "EyeGlow") if fire else ("SpiderRed", "SpiderBlue", "EyeWhite")
        head_extra = [M("LensL", "sphere", lens, pos=sc((-0.1, 0.03, 0.2), s), scale=sc([0.15, 0.2, 0.08], s), rot=(0, -20, -25)),
                      M("LensR", "sphere", lens, pos=sc((0.1, 0.03, 0.2), s), scale=sc([0.15, 0.2, 0.08], s), rot=(0, 20, 25)),
                      M("RimL", "sphere", "Eye", pos=sc((-0.1, 0.03, 0.19), s), scale=sc([0.18, 0.23, 0.08], s), rot=(0, -20, -25)),
                      M("RimR", "sphere", "Eye", pos=sc((0.1, 0.03, 0.19), s), scale=sc([0.18, 0.23, 0.08], s), rot=(0, 20, 25))]
        emblem = [M("Emblem", "sphere", "Eye" if not fire else "FireCore", pos=sc((0, 0.1, 0.16), s), scale=sc([0.07, 0.1, 0.04], s))] + [
            M("EmblemLeg%d" % i, "capsule", "Eye" if not fire else "FireCore", pos=sc((0.05 * sx, 0.1 + dy, 0.16), s),
              scale=sc([0.015, 0.06, 0.015], s), rot=(0, 0, sx * 60 + dy * 200)) for i, (sx, dy) in
            enumerate([(-1, 0.03), (1, 0.03), (-1, -0.03), (1, -0.03)])]
        extras = [O("Shoot", pos=(0.35, 1.2, 0.3))]
        if fire:
            head_extra += flames(s, [((0, 0.22, -0.04), (-15, 0, 0)), ((-0.1, 0.18, -0.06), (-10, 0, 25)),
                                     ((0.1, 0.18, -0.06), (-10, 0, -25))], True)
            extras += [M("BackLeg%d" % i, "back_leg", "Dark", pos=sc((0.08 * sx, 1.25 + dy, -0.12), s), scale=[sx * s, s, s],
                         rot=(0, sx * 30, 0)) for i, (sx, dy) in enumerate([(-1, 0.1), (1, 0.1), (-1, -0.12), (1, -0.12)])]
            extras.append(particles("Embers", (0, 1.9, 0), rate=8, lifetime=0.7, speed=0.5, gravity=-1, startSize=0.09, endSize=0.02,
                                    startColour=[1, 0.8, 0.2, 1], endColour=[1, 0.2, 0.05, 0], shapeRadius=0.2, maxParticles=10))
        return figure(s, suit, suit, side, suit, sleeve=suit, hand=suit, face=[], head_extra=head_extra, leg_r=0.09, no_eyes=True,
                      body=("capsule", 1.08, [0.42, 0.3, 0.28]),
                      body_extra=emblem + [
                          M("SideL", "capsule", side, pos=sc((-0.16, -0.02, 0), s), scale=sc([0.1, 0.24, 0.24], s)),
                          M("SideR", "capsule", side, pos=sc((0.16, -0.02, 0), s), scale=sc([0.1, 0.24, 0.24], s))],
                      extras=extras)
    if form == "BigBaby":
        s = 1.1
        head = O("Head", pos=(0, 1.35 * s, 0), children=[
            M("Skull", "sphere", "Skin", scale=1.0 * s),
            {"name": "Mouth", "transform": {"position": [0, r4(-0.17 * s), r4(0.45 * s)], "scale": r4(0.5 * s)},
             "components": [{"type": "SkinnedMeshRenderer", "material": "material:Mouth", "mesh": "mesh:big_mouth"}]},
            M("Curl", "hair_curl", "Dark", pos=(0, 0.52 * s, 0.05), scale=1.4 * s, rot=(0, 0, 0)),
            M("EarL", "sphere", "Skin", pos=(-0.5 * s, 0, 0), scale=[0.12 * s, 0.2 * s, 0.12 * s]),
            M("EarR", "sphere", "Skin", pos=(0.5 * s, 0, 0), scale=[0.12 * s, 0.2 * s, 0.12 * s])]
            + eyes(0.1 * s, 0.41 * s, 0.17 * s, 0.1 * s, 8) + cheeks(-0.08 * s, 0.4 * s, 0.3 * s, 0.07 * s))
        limbs = lambda n, x, y, l, r, rot: O(n, pos=(x * s, y * s, 0), rot=rot, children=[
            M("Mesh", "capsule", "Skin", pos=(0, -l / 2 * s, 0), scale=[2 * r * s, l / 2 * s, 2 * r * s]),
            M("Hand", "sphere", "Skin", pos=(0, -l * s, 0.02), scale=2.3 * r * s)])
        return O("Model", children=[
            M("Body", "sphere", "Skin", pos=(0, 0.58 * s, 0), scale=[0.8 * s, 0.78 * s, 0.7 * s]),
            M("Diaper", "sphere", "White", pos=(0, 0.36 * s, 0), scale=[0.84 * s, 0.44 * s, 0.74 * s], children=[
                M("Pin", "sphere", "Gold", pos=(0, 0.1, 0.5), scale=[0.12, 0.2, 0.08])]),
            head,
            limbs("ArmL", -0.4, 0.82, 0.38, 0.1, (0, 0, -20)), limbs("ArmR", 0.4, 0.82, 0.38, 0.1, (0, 0, 20)),
            limbs("LegL", -0.2, 0.3, 0.26, 0.12, None), limbs("LegR", 0.2, 0.3, 0.26, 0.12, None)])
    if form == "Spirit":
        wing = lambda n, side: M(n, "spirit_wing", "ButterflyWing", pos=(side * 0.05, 1.25, -0.2), scale=[side * 1.1, 1.1, 1.1],
                                 rot=(0, side * 40, 0))
        head = O("Head", pos=(0, 1.58, 0), children=[
            M("Skull", "sphere", "Butterfly", scale=0.5),
            M("AntennaL", "antenna", "Gold", pos=(-0.06, 0.2, 0), scale=[-2, 2, 2]),
            M("AntennaR", "antenna", "Gold", pos=(0.06, 0.2, 0), scale=2),
            smile((0, -0.1, 0.22), 0.07)] + eyes(0.03, 0.19, 0.09, 0.07, 8) + cheeks(-0.05, 0.21, 0.15, 0.03))
        arm = lambda n, side: O(n, pos=(side * 0.22, 1.3, 0), rot=(0, 0, side * 30), children=[
            M("Mesh", "capsule", "Butterfly", pos=(0, -0.22, 0), scale=[0.12, 0.24, 0.12]),
            M("Hand", "sphere", "White", pos=(0, -0.46, 0), scale=0.13)])
        return O("Model", children=[
            M("Body", "robe", "SpiritRobe", pos=(0, 0.25, 0), scale=[0.9, 1.0, 0.9]),
            head,
            M("Halo", "torus", "FireCore", pos=(0, 2.02, 0), scale=[0.5, 0.5, 0.5], rot=(-15, 0, 0)),
            wing("WingL", -1), wing("WingR", 1), arm("ArmL", -1), arm("ArmR", 1),
            O("LegL", pos=(-0.1, 0.5, 0)), O("LegR", pos=(0.1, 0.5, 0)),
            particles("Sparkles", (0, 1.0, 0), rate=10, lifetime=1.2, speed=0.25, gravity=-0.3, startSize=0.1, endSize=0.01,
                      startColour=[0.8, 1, 1, 1], endColour=[1, 0.6, 1, 0], shapeRadius=0.6, maxParticles=16)])
    if form == "StripMan":
        s = 1.0
        stripes = [M("Stripe%d" % i, "torus", "GiraffeSpot", pos=(0, -0.75 + 0.3 * i, 0), scale=[1.05, 0.9, 1.05]) for i in range(6)]
        neck = M("Neck", "cylinder", "Giraffe", pos=(0, 1.62, 0), scale=[0.14, 0.42, 0.14], children=[
            M("NSpot%d" % i, "sphere", "GiraffeSpot", pos=(0.5 * math.sin(a), y, 0.5 * math.cos(a)), scale=[0.4, 0.12, 0.4])
            for i, (a, y) in enumerate([(0.4, -0.3), (2.6, -0.05), (-1.6, 0.2), (1.2, 0.35)])])
        horns = [O("Horn%s" % n, pos=(x, 0.2, -0.04), children=[M("Mesh", "cylinder", "Giraffe", pos=(0, 0.05, 0), scale=[0.04, 0.1, 0.04]),
                                                                 M("Tip", "sphere", "GiraffeSpot", pos=(0, 0.11, 0), scale=0.07)])
                 for n, x in (("L", -0.08), ("R", 0.08))]
        return figure(s, "Giraffe", "Giraffe", "Dark", "Hoof", hip=0.92, leg_r=0.08, body=("capsule", 1.2, [0.4, 0.3, 0.28]),
                      shoulder=(0.25, 1.42), arm_len=0.72, arm_r=0.06, head_y=1.98, head_r=0.22,
                      head_extra=horns + [M("Muzzle", "sphere", "OrangutanFace", pos=(0, -0.07, 0.15), scale=[0.26, 0.18, 0.18]),
                                          M("EarL", "sphere", "Giraffe", pos=(-0.22, 0.08, -0.02), scale=[0.14, 0.06, 0.07], rot=(0, 0, 25)),
                                          M("EarR", "sphere", "Giraffe", pos=(0.22, 0.08, -0.02), scale=[0.14, 0.06, 0.07], rot=(0, 0, -25))],
                      body_scaled=stripes, extras=[neck])
    raise ValueError(form)

FORMS = ["Giant", "FireGiant", "SpiderMan", "FireSpider", "BigBaby", "Spirit", "StripMan"]

# the big baby's mouth: blend shape 1 ("Open") opens it wide; the colours paint lips,
# the dark inside, the tongue and two teeth
def mouth_mesh():
    g = Geo()
    n = 20
    lip, inside, tongue, tooth = hexc("#e0305a"), hexc("#5a0f24"), hexc("#ff7a9a"), hexc("#ffffff")
    rest, opened = [], []
    def ring(rx, ry, curve, open_rx, open_ry, col, drop=0.0):
        ids = []
        for k in range(n):
            a = 2 * math.pi * k / n
            x, y = math.cos(a), math.sin(a)
            # closed: a thin smile that bends up at the corners
            p = (rx * x, ry * y - curve * (1 - x * x) + 0.0, -0.08 * x * x)
            q = (open_rx * x, open_ry * y - drop, -0.08 * x * x)
            c = col(x, y) if callable(col) else col
            ids.append(g.vert(p, c)); rest.append(p); opened.append(q)
        return ids
    centre = g.vert((0, -0.12, -0.02), inside); rest.append((0, -0.12, -0.02)); opened.append((0, -0.25, -0.02))
    inner = ring(0.36, 0.03, 0.12, 0.32, 0.36, lambda x, y: tongue if y < -0.3 else (tooth if y > 0.7 and abs(x) < 0.45 else inside), 0.05)
    outer = ring(0.5, 0.07, 0.14, 0.42, 0.48, lip, 0.05)
    for k in range(n):
        g.tri(centre, inner[k], inner[(k + 1) % n])
        a, b, c, d = inner[k], outer[k], inner[(k + 1) % n], outer[(k + 1) % n]
        g.tri(a, b, c); g.tri(c, b, d)
    smile_d = [[0, 0, 0] for _ in rest]
    for k, p in enumerate(rest):
        if p[1] < -0.05: smile_d[k] = [0, -0.05, 0]
    open_d = [[r4(opened[k][q] - rest[k][q]) for q in range(3)] for k in range(len(rest))]
    d = g.data()
    d["blendShapes"] = [{"name": "Smile", "positions": smile_d}, {"name": "Open", "positions": open_d}]
    return d

# ---------------------------------------------------------------- animators
# Clips key whole poses: every key is the part's rotation (Euler degrees), position
# or scale, not an offset. `rest` holds each form's arm angle so poses start from it.

def track(path, rotation=None, position=None, scale=None):
    t = {"path": path}
    if rotation: t["rotation"] = [[r4(k), [r4(x) for x in v]] for k, v in rotation]
    if position: t["position"] = [[r4(k), [r4(x) for x in v]] for k, v in position]
    if scale: t["scale"] = [[r4(k), [r4(x) for x in v]] for k, v in scale]
    return t

def wave(length, n, fn):
    """n + 1 keys over the clip of fn(phase 0..1)."""
    return [(length * i / n, fn(i / n)) for i in range(n + 1)]

def sin2(p, k=1):
    return math.sin(2 * math.pi * p * k)

def arms(a, rest, x, z=0.0, y=0.0):
    """The pose of both arms: x swings forward (negative) / back, z lifts them out."""
    return (track("Model/ArmL", rotation=[(t, [xl, -yl, -(rest + zl)]) for t, xl, zl, yl in a]),
            track("Model/ArmR", rotation=[(t, [xr, yr, rest + zr]) for t, xr, zr, yr in x]))

def both(keys, rest):
    """keys: (time, x, z) applied to both arms mirrored."""
    l = track("Model/ArmL", rotation=[(t, [x, 0, -(rest + z)]) for t, x, z in keys])
    r = track("Model/ArmR", rotation=[(t, [x, 0, rest + z]) for t, x, z in keys])
    return [l, r]

def arm(side, keys, rest):
    """keys: (time, x, z) for one arm."""
    sgn = -1 if side == "L" else 1
    return track("Model/Arm" + side, rotation=[(t, [x, 0, sgn * (rest + z)]) for t, x, z in keys])

def walk_clip(rest, length=0.7, stride=34, bob=0.07, heavy=False):
    legs = [track("Model/LegL", rotation=wave(length, 8, lambda p: [stride * sin2(p), 0, 0])),
            track("Model/LegR", rotation=wave(length, 8, lambda p: [-stride * sin2(p), 0, 0]))]
    armsw = [track("Model/ArmL", rotation=wave(length, 8, lambda p: [-stride * 0.9 * sin2(p), 0, -rest])),
             track("Model/ArmR", rotation=wave(length, 8, lambda p: [stride * 0.9 * sin2(p), 0, rest]))]
    lean = 8 if heavy else 5
    body = track("Model", position=wave(length, 8, lambda p: [0, bob * abs(math.sin(2 * math.pi * p)), 0]),
                 rotation=wave(length, 8, lambda p: [lean, 0, (4 if heavy else 3) * sin2(p)]))
    head = track("Model/Head", rotation=wave(length, 8, lambda p: [-lean, 0, -3 * sin2(p)]))
    return {"length": length, "loop": True, "tracks": legs + armsw + [body, head]}

def idle_clip(rest, float_y=0.0):
    tracks = [track("Model", scale=[(0, [1, 1, 1]), (1.0, [1.025, 0.975, 1.025]), (2.0, [1, 1, 1])]),
              track("Model/Head", rotation=[(0, [0, 0, 0]), (0.5, [0, 0, 4]), (1.0, [3, 0, 0]), (1.5, [0, 0, -4]), (2.0, [0, 0, 0])])]
    tracks += both([(0, 0, 0), (1.0, -6, 6), (2.0, 0, 0)], rest)
    if float_y:
        tracks[0]["position"] = [[0, [0, float_y, 0]], [1.0, [0, float_y + 0.12, 0]], [2.0, [0, float_y, 0]]]
    return {"length": 2.0, "loop": True, "tracks": tracks}

def events(evs):
    return [{"time": t, "function": f} for t, f in evs]

def strike_clip(length, evs, rest, lift=-150, shoot=False):
    """Wind up, swing through at the first event, follow through and recover."""
    hit = min(e[0] for e in evs)
    up, end = hit * 0.6, min(length, hit + (length - hit) * 0.6)
    if shoot:
        # point the arm at the target and kick back as the silk leaves
        r = arm("R", [(0, 0, 0), (up, -80, -10), (hit, -95, -12), (hit + 0.06, -70, -12), (end, -85, -10), (length, 0, 0)], rest)
        l = arm("L", [(0, 0, 0), (up, -30, 20), (hit, -30, 25), (length, 0, 0)], rest)
        body = track("Model", rotation=[(0, [0, 0, 0]), (up, [0, -25, 0]), (hit, [-6, -30, 0]), (hit + 0.06, [4, -28, 0]), (length, [0, 0, 0])],
                     position=[(0, [0, 0, 0]), (hit, [0, 0, 0]), (hit + 0.06, [0, 0, -0.08]), (length, [0, 0, 0])])
        legs = [track("Model/LegL", rotation=[(0, [0, 0, 0]), (up, [-20, 0, -8]), (end, [-20, 0, -8]), (length, [0, 0, 0])]),
                track("Model/LegR", rotation=[(0, [0, 0, 0]), (up, [15, 0, 8]), (end, [15, 0, 8]), (length, [0, 0, 0])])]
    else:
        r = arm("R", [(0, 0, 0), (up, lift, 15), (hit, -40, 5), (end, 10, 0), (length, 0, 0)], rest)
        l = arm("L", [(0, 0, 0), (up, 30, 25), (hit, -60, 10), (length, 0, 0)], rest)
        body = track("Model", rotation=[(0, [0, 0, 0]), (up, [-12, 20, 0]), (hit, [16, -15, 0]), (end, [8, -8, 0]), (length, [0, 0, 0])],
                     position=[(0, [0, 0, 0]), (up, [0, 0.05, -0.05]), (hit, [0, -0.04, 0.18]), (length, [0, 0, 0])])
        legs = [track("Model/LegL", rotation=[(0, [0, 0, 0]), (hit, [-30, 0, 0]), (length, [0, 0, 0])]),
                track("Model/LegR", rotation=[(0, [0, 0, 0]), (hit, [20, 0, 0]), (length, [0, 0, 0])])]
    return {"length": length, "loop": True, "events": events(evs), "tracks": [r, l, body] + legs}

def chomp_clip(length, evs, rest):
    """The big baby lunges with its mouth at the Attack event."""
    hit = [t for t, f in evs if f == "Attack"][0]
    body = track("Model", position=[(0, [0, 0, 0]), (hit * 0.7, [0, 0.1, -0.15]), (hit, [0, 0.05, 0.45]), (length, [0, 0, 0])],
                 rotation=[(0, [0, 0, 0]), (hit * 0.7, [-10, 0, 0]), (hit, [20, 0, 0]), (length, [0, 0, 0])])
    head = track("Model/Head", scale=[(0, [1, 1, 1]), (hit * 0.7, [1.05, 0.95, 1.05]), (hit, [1.25, 1.25, 1.25]), (length, [1, 1, 1])])
    return {"length": length, "loop": True, "events": events(evs),
            "tracks": [body, head] + both([(0, 0, 0), (hit * 0.7, 20, 40), (hit, -80, 20), (length, 0, 0)], rest)}

def cast_clip(length, evs, rest):
    start, stop = evs[0][0], evs[-1][0]
    tracks = both([(0, 0, 20), (start + 0.1, -150, 30), (stop - 0.1, -165, 40), (stop, -120, 30), (length, 0, 20)], rest)
    tracks.append(track("Model", position=[(0, [0, 0.3, 0]), (length / 2, [0, 0.6, 0]), (length, [0, 0.3, 0])],
                        rotation=[(0, [0, 0, 0]), (length / 2, [-10, 0, 0]), (length, [0, 0, 0])]))
    tracks.append(track("Model/Head", rotation=[(0, [0, 0, 0]), (length / 2, [-20, 0, 0]), (length, [0, 0, 0])]))
    return {"length": length, "loop": True, "events": events(evs), "tracks": tracks}

def eat_clip(length, evs, rest, big=False):
    """Hand to mouth at the start, chew, hand back down as it ends."""
    s, e = evs[0][0], [t for t, f in evs if f == "EatEnd"][0]
    chew = [(0, [1, 1, 1])]
    k = s
    while k + 0.2 < e:
        chew += [(k + 0.1, [1.1, 0.9, 1.1]), (k + 0.2, [1, 1.04, 1])]
        k += 0.2
    chew.append((length, [1, 1, 1]))
    tracks = [arm("R", [(0, 0, 0), (s, -125, -25), (e - 0.2, -130, -25), (e, -60, 0), (length, 0, 0)], rest),
              arm("L", [(0, 0, 0), (s, -45, 10), (e, -45, 10), (length, 0, 0)], rest),
              track("Model/Head", scale=chew, rotation=[(0, [0, 0, 0]), (s, [-12, 0, 0]), (e, [-8, 0, 0]), (length, [0, 0, 0])]),
              track("Model", rotation=[(0, [0, 0, 0]), (s, [6, 0, 0]), (e, [6, 0, 0]), (length, [0, 0, 0])])]
    if big:
        tracks[0] = arm("R", [(0, 0, 0), (s, -100, 10), (e, -100, 10), (length, 0, 0)], rest)
        tracks[1] = arm("L", [(0, 0, 0), (s, -100, 10), (e, -100, 10), (length, 0, 0)], rest)
    return {"length": length, "loop": True, "events": events(evs), "tracks": tracks}

def win_clip(rest, length=0.8):
    h = length / 2
    return {"length": length, "loop": True, "tracks": [
        track("Model", position=[(0, [0, 0, 0]), (h * 0.8, [0, 0.55, 0]), (h, [0, 0.6, 0]), (length * 0.9, [0, 0.05, 0]), (length, [0, 0, 0])],
              scale=[(0, [1.08, 0.9, 1.08]), (h * 0.4, [0.95, 1.08, 0.95]), (h, [1, 1, 1]), (length * 0.95, [1.08, 0.9, 1.08]), (length, [1.08, 0.9, 1.08])]),
        track("Model/Head", rotation=[(0, [-10, 0, 0]), (h, [-20, 0, 8]), (length, [-10, 0, 0])]),
        track("Model/LegL", rotation=[(0, [0, 0, 0]), (h, [-25, 0, -10]), (length, [0, 0, 0])]),
        track("Model/LegR", rotation=[(0, [0, 0, 0]), (h, [10, 0, 10]), (length, [0, 0, 0])])]
        + both([(0, 0, 150), (h, 0, 125), (length, 0, 150)], rest)}

def lose_clip(rest):
    return {"length": 1.0, "loop": False, "tracks": [
        track("Model", rotation=[(0, [0, 0, 0]), (0.5, [20, 0, 4]), (1.0, [28, 0, 0])], position=[(0, [0, 0, 0]), (1.0, [0, -0.22, 0])],
              scale=[(0, [1, 1, 1]), (1.0, [1.03, 0.94, 1.03])]),
        track("Model/Head", rotation=[(0, [0, 0, 0]), (0.6, [35, 0, -10]), (1.0, [40, 0, 8])]),
        track("Model/LegL", rotation=[(0, [0, 0, 0]), (1.0, [-25, 0, 0])]),
        track("Model/LegR", rotation=[(0, [0, 0, 0]), (1.0, [-25, 0, 0])])]
        + both([(0, 0, 0), (1.0, -12, -rest + 2)], rest)}

def dead_clip(rest):
    return {"length": 0.8, "loop": False, "tracks": [
        track("Model", rotation=[(0, [0, 0, 0]), (0.15, [10, 0, 0]), (0.8, [-88, 0, 6])],
              position=[(0, [0, 0, 0]), (0.15, [0, 0.15, 0]), (0.8, [0, 0.22, -0.2])]),
        track("Model/Head", rotation=[(0, [0, 0, 0]), (0.8, [-25, 0, 15])]),
        track("Model/LegL", rotation=[(0, [0, 0, 0]), (0.8, [-40, 0, -15])]),
        track("Model/LegR", rotation=[(0, [0, 0, 0]), (0.8, [-10, 0, 15])])]
        + both([(0, 0, 0), (0.3, -150, 40), (0.8, -170, 70)], rest)}

def shock_clip(rest):
    jit = [(round(i * 0.05, 3), [(-4 if i % 2 else 4), 0, (7 if i % 2 else -7)]) for i in range(9)]
    jit[-1] = (0.4, jit[0][1])
    sz = [(round(i * 0.05, 3), [1.06, 0.96, 1.06] if i % 2 else [0.97, 1.05, 0.97]) for i in range(9)]
    sz[-1] = (0.4, sz[0][1])
    return {"length": 0.4, "loop": True, "tracks": [
        track("Model", rotation=jit, scale=sz),
        track("Model/Head", rotation=[(0, [-15, 0, -10]), (0.1, [-15, 0, 10]), (0.2, [-15, 0, -10]), (0.3, [-15, 0, 10]), (0.4, [-15, 0, -10])]),
        track("Model/LegL", rotation=[(0, [0, 0, -12]), (0.2, [0, 0, -18]), (0.4, [0, 0, -12])]),
        track("Model/LegR", rotation=[(0, [0, 0, 12]), (0.2, [0, 0, 18]), (0.4, [0, 0, 12])])]
        + both([(0, -20, 70), (0.1, -10, 100), (0.2, -20, 80), (0.3, -10, 105), (0.4, -20, 70)], rest)}

def show_clip(rest, float_y=0.0):
    """The new form pops in, spins once and strikes a pose."""
    y = float_y
    return {"length": 1.2, "loop": False, "tracks": [
        track("Model", scale=[(0, [0.4, 0.4, 0.4]), (0.25, [1.2, 1.2, 1.2]), (0.4, [0.92, 1.08, 0.92]), (0.55, [1.04, 0.96, 1.04]),
                              (0.7, [1, 1, 1]), (1.2, [1, 1, 1])],
              rotation=[(0, [0, -180, 0]), (0.45, [0, 0, 0]), (1.2, [0, 0, 0])],
              position=[(0, [0, y, 0]), (0.25, [0, y + 0.45, 0]), (0.5, [0, y, 0]), (1.2, [0, y, 0])]),
        track("Model/Head", rotation=[(0, [0, 0, 0]), (0.6, [-15, 0, 10]), (1.0, [-15, 0, 10]), (1.2, [0, 0, 0])]),
        track("Model/LegL", rotation=[(0, [0, 0, 0]), (0.5, [0, 0, -18]), (1.0, [0, 0, -18]), (1.2, [0, 0, 0])]),
        track("Model/LegR", rotation=[(0, [0, 0, 0]), (0.5, [0, 0, 18]), (1.0, [0, 0, 18]), (1.2, [0, 0, 0])])]
        + both([(0, 0, 0), (0.4, 0, 150), (0.6, 0, 95), (0.65, -90, 80), (1.0, -95, 85), (1.2, 0, 0)], rest)}

def get_clip(evs, rest, kind):
    """Reach for the coconut (jump and grab; spiders aim and shoot; spirits cast)."""
    if kind == "shoot":
        tracks = [arm("R", [(0, 0, 0), (0.6, -150, -5), (1.0, -160, -5), (1.1, -140, -5), (1.6, -150, -5), (2.0, 0, 0)], rest),
                  arm("L", [(0, 0, 0), (0.6, -40, 20), (1.6, -40, 20), (2.0, 0, 0)], rest)]
    elif kind == "cast":
        tracks = both([(0, 0, 20), (0.7, -160, 30), (1.0, -175, 40), (1.4, -160, 30), (2.0, 0, 20)], rest)
    else:
        tracks = both([(0, 0, 0), (0.7, -170, 10), (1.0, -175, 0), (1.3, -170, 10), (2.0, 0, 0)], rest)
        tracks.append(track("Model", position=[(0, [0, 0, 0]), (0.6, [0, -0.08, 0]), (0.9, [0, 0.45, 0]), (1.2, [0, 0.1, 0]),
                                               (1.4, [0, 0, 0]), (2.0, [0, 0, 0])]))
    return {"length": 2.0, "loop": False, "events": events(evs), "tracks": tracks}

REST = {"Default": ARM_REST, "Giant": ARM_REST, "FireGiant": ARM_REST, "SpiderMan": ARM_REST, "FireSpider": ARM_REST,
        "BigBaby": 20, "Spirit": 30, "StripMan": ARM_REST}

# Per form: the duel clip (length, events), the coconut "Get" events, the eating clip.
# The events and their times are what the challenges run on.
def duel(form):
    r = REST[form]
    return {
        "Giant": lambda: strike_clip(0.4, [(0.25, "Attack")], r),
        "FireGiant": lambda: strike_clip(0.9, [(0.4, "Attack")], r),
        "SpiderMan": lambda: strike_clip(0.9, [(0.3, "SpiderAttack")], r, shoot=True),
        "FireSpider": lambda: strike_clip(0.9, [(0.3, "SpiderAttack")], r, shoot=True),
        "BigBaby": lambda: chomp_clip(0.6, [(0.1, "BigMouthAttackStart"), (0.35, "Attack"), (0.5, "BigMouthAttackEnd")], r),
        "Spirit": lambda: cast_clip(1.0, [(0.1, "SpiritStartSkill"), (0.8, "SpiritEndSkill")], r),
        "StripMan": lambda: strike_clip(0.7, [(0.3, "Attack")], r),
    }[form]()

GET_EVENTS = {
    "Giant": [(1.0, "Attack")], "FireGiant": [(1.0, "Attack")], "StripMan": [(1.0, "Attack")],
    "BigBaby": [(0.5, "ShowBigMouth"), (1.0, "Attack"), (1.6, "CloseBigMouth")],
    "Spirit": [(1.0, "Attack")], "SpiderMan": [(1.0, "SpiderAttack")], "FireSpider": [(1.0, "SpiderAttack")],
}
GET_KIND = {"SpiderMan": "shoot", "FireSpider": "shoot", "Spirit": "cast"}

def eat(form):
    if form == "BigBaby":
        return eat_clip(2.4, [(0.2, "EatStart"), (0.3, "ShowBigMouth"), (1.4, "EatEnd"), (1.5, "CloseBigMouth")], REST[form], big=True)
    return eat_clip(2.0, [(0.3, "EatStart"), (1.5, "EatEnd")], REST[form])

def hero_controller(form):
    r = REST[form]
    fy = 0.25 if form == "Spirit" else 0.0
    params = {"Speed": {"type": "float", "default": 0}, "IsShow": {"type": "trigger"}, "IsShock": {"type": "bool", "default": False},
              "Attack": {"type": "bool", "default": False}, "Win": {"type": "trigger"}, "Lose": {"type": "trigger"},
              "IsDead": {"type": "trigger"}, "Get": {"type": "bool", "default": False}, "Eat": {"type": "bool", "default": False},
              "EatLose": {"type": "bool", "default": False}}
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
    walk = walk_clip(r, heavy=form in ("Giant", "FireGiant"))
    if form == "Spirit":  # glides: no steps, a float and a sway
        walk = {"length": 0.7, "loop": True, "tracks": [
            track("Model", position=wave(0.7, 4, lambda p: [0, fy + 0.1 * math.sin(2 * math.pi * p), 0]),
                  rotation=wave(0.7, 4, lambda p: [12, 0, 4 * sin2(p)]))] + both([(0, 20, 30), (0.35, 30, 40), (0.7, 20, 30)], r)}
    return {"parameters": params, "layers": [base, get], "clips": {
        "idle": idle_clip(r, fy), "walk": walk, "show": show_clip(r, fy), "shock": shock_clip(r), "attack": duel(form),
        "eat": eat(form), "win": win_clip(r), "lose": lose_clip(r), "dead": dead_clip(r),
        "get": get_clip(GET_EVENTS.get(form, []), r, GET_KIND.get(form))}}

def default_controller():
    return {"parameters": {"Speed": {"type": "float", "default": 0}, "IsShock": {"type": "bool", "default": False}, "IsShow": {"type": "trigger"}},
            "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": {"Idle": {"clip": "idle"}, "Shock": {"clip": "shock"}},
                        "transitions": [{"from": "Idle", "to": "Shock", "conditions": [["IsShock", True]]}]}],
            "clips": {"idle": idle_clip(ARM_REST), "shock": shock_clip(ARM_REST)}}

def giant_controller():
    r = ARM_REST
    attack = {"length": 1.2, "loop": True, "events": events([(0.7, "EnemyAttack"), (0.5, "AttackEffect")]), "tracks": [
        arm("R", [(0, 0, 0), (0.5, -175, 10), (0.62, -110, 5), (0.7, -35, 0), (0.9, -30, 0), (1.2, 0, 0)], r),
        arm("L", [(0, -20, 10), (0.5, -40, 20), (0.7, -50, 15), (1.2, -20, 10)], r),
        track("Model", rotation=[(0, [0, 0, 0]), (0.5, [-14, 10, 0]), (0.7, [16, -6, 0]), (0.9, [12, -4, 0]), (1.2, [0, 0, 0])],
              position=[(0, [0, 0, 0]), (0.5, [0, 0.1, 0]), (0.7, [0, -0.1, 0.2]), (1.2, [0, 0, 0])]),
        track("Model/Head", rotation=[(0, [0, 0, 0]), (0.5, [-15, 0, 0]), (0.7, [10, 0, 0]), (1.2, [0, 0, 0])]),
        track("Model/LegL", rotation=[(0, [0, 0, 0]), (0.7, [-25, 0, 0]), (1.2, [0, 0, 0])]),
        track("Model/LegR", rotation=[(0, [0, 0, 0]), (0.7, [15, 0, 0]), (1.2, [0, 0, 0])])]}
    shield = {"length": 0.8, "loop": False, "events": events([(0.3, "LostShield")]), "tracks": [
        track("Model", rotation=[(0, [0, 0, 0]), (0.3, [-18, 12, 0]), (0.8, [0, 0, 0])], position=[(0, [0, 0, 0]), (0.3, [0, 0, -0.25]), (0.8, [0, 0, -0.2])]),
        arm("L", [(0, -30, 10), (0.3, -60, 80), (0.8, 0, 0)], r),
        track("Model/Head", rotation=[(0, [0, 0, 0]), (0.3, [-20, 0, 10]), (0.8, [0, 0, 0])])]}
    lost = {"length": 1.2, "loop": False, "events": events([(0.4, "LostWeaponAndDead")]), "tracks": [
        track("Model", rotation=[(0, [0, 0, 0]), (0.4, [-20, 0, -8]), (0.7, [-10, 0, 5]), (1.2, [-88, 0, 0])],
              position=[(0, [0, 0, 0]), (0.4, [0, 0, -0.2]), (1.2, [0, 0.35, -0.3])]),
        arm("R", [(0, 0, 0), (0.4, -120, 60), (1.2, -170, 80)], r),
        arm("L", [(0, 0, 0), (0.4, -100, 50), (1.2, -170, 80)], r),
        track("Model/Head", rotation=[(0, [0, 0, 0]), (0.4, [-30, 0, 0]), (1.2, [-20, 0, 20])])]}
    win = {"length": 1.0, "loop": True, "tracks": [
        track("Model", position=[(0, [0, 0, 0]), (0.5, [0, 0.3, 0]), (1.0, [0, 0, 0])]),
        track("Model/Head", rotation=[(0, [-10, 0, 0]), (0.5, [-25, 0, 0]), (1.0, [-10, 0, 0])]),
        arm("R", [(0, -160, 20), (0.5, -175, 30), (1.0, -160, 20)], r), arm("L", [(0, -20, 120), (0.5, -20, 140), (1.0, -20, 120)], r)]}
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
            "clips": {"idle": idle_clip(r), "walk": walk_clip(r, 1.0, 26, 0.1, heavy=True), "attack": attack, "shield": shield, "lost": lost,
                      "dead": dead_clip(r), "win": win}}

def eater_controller():
    r = ARM_REST
    eat = eat_clip(2.2, [(0.3, "EatStart"), (1.6, "EatEnd")], r)
    return {"parameters": {"Eat": {"type": "bool", "default": False}, "Win": {"type": "trigger"}},
            "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": {"Idle": {"clip": "idle"}, "Eat": {"clip": "eat"}, "Win": {"clip": "win"}},
                        "transitions": [{"from": "any", "to": "Win", "conditions": [["Win"]]},
                                        {"from": "Idle", "to": "Eat", "conditions": [["Eat", True]]},
                                        {"from": "Eat", "to": "Idle", "conditions": [["Eat", False]]}]}],
            "clips": {"idle": idle_clip(r), "eat": eat, "win": win_clip(r)}}

# ---------------------------------------------------------------- giant, eater, web

def giant_model():
    s = 2.0
    face = [M("Brow", "brow", "Dark", pos=sc((0, 0.07, 0.2), s), scale=sc([0.15, 0.05, 0.06], s), rot=(0, 0, 0)),
            M("Nose", "sphere", "GiantSkin", pos=sc((0, -0.02, 0.22), s), scale=sc([0.08, 0.07, 0.08], s)),
            M("Mouth", "box", "MouthDark", pos=sc((0, -0.1, 0.2), s), scale=sc([0.12, 0.025, 0.03], s)),
            M("TuskL", "cone", "Tooth", pos=sc((-0.045, -0.08, 0.205), s), scale=sc([0.03, 0.05, 0.03], s)),
            M("TuskR", "cone", "Tooth", pos=sc((0.045, -0.08, 0.205), s), scale=sc([0.03, 0.05, 0.03], s))]
    m = figure(s, "GiantSkin", "GiantArmour", "GiantLeather", "GiantLeather", hip=0.75, leg_r=0.12,
               body=("sphere", 1.1, [0.66, 0.7, 0.48]), shoulder=(0.36, 1.35), arm_len=0.6, arm_r=0.1, hand_r=0.1,
               head_y=1.66, head_r=0.23, eye_cfg=(0.02, 0.84, 0.36, 0.2), face=face,
               body_extra=[M("Plate", "sphere", "GiantArmour", pos=sc((0, 0.1, 0.12), s), scale=sc([0.6, 0.42, 0.3], s)),
                           M("Belt", "cylinder", "GiantWood", pos=sc((0, -0.2, 0), s), scale=sc([0.64, 0.08, 0.46], s)),
                           M("Buckle", "box", "Gold", pos=sc((0, -0.2, 0.235), s), scale=sc([0.1, 0.09, 0.03], s))],
               extras=[M("PadL", "sphere", "GiantArmour", pos=sc((-0.36, 1.38, 0), s), scale=sc([0.26, 0.18, 0.26], s)),
                       M("PadR", "sphere", "GiantArmour", pos=sc((0.36, 1.38, 0), s), scale=sc([0.26, 0.18, 0.26], s))])
    for c in m["children"]:
        if c["name"] == "Head":
            c["children"].append(O("Helmet", [{"type": "RigidBody", "mass": 1, "useGravity": False}], [
                M("Mesh", "helmet", "GiantArmour", scale=sc([0.5, 0.48, 0.5], s), pos=sc((0, 0.03, 0), s)),
                M("Crest", "box", "Gold", pos=sc((0, 0.25, 0), s), scale=sc([0.04, 0.07, 0.4], s)),
                M("HornL", "horn", "White", pos=sc((-0.22, 0.1, 0), s), scale=[-s, s, s], rot=(0, 0, 10)),
                M("HornR", "horn", "White", pos=sc((0.22, 0.1, 0), s), scale=[s, s, s], rot=(0, 0, -10))], pos=sc((0, 0.06, 0), s)))
        if c["name"] == "ArmL":
            c["children"].append(O("Shield", [{"type": "RigidBody", "mass": 1, "useGravity": False}],
                                   [M("Mesh", "shield", "White", scale=sc([0.62, 0.62, 0.62], s), rot=(90, 0, 0))],
                                   pos=sc((-0.06, -0.45, 0.16), s)))
        if c["name"] == "ArmR":
            c["children"].append(O("Weapon", [{"type": "RigidBody", "mass": 1, "useGravity": False}],
                                   [M("Club", "club", "GiantWood", pos=(0, 0.35, 0), scale=1.4),
                                    M("Band", "cylinder", "GiantArmour", pos=(0, 0.9, 0), scale=[0.5, 0.08, 0.5]),
                                    M("Spike0", "cone", "White", pos=(0.3, 1.2, 0), scale=[0.1, 0.2, 0.1], rot=(0, 0, -90)),
                                    M("Spike1", "cone", "White", pos=(-0.3, 1.2, 0), scale=[0.1, 0.2, 0.1], rot=(0, 0, 90)),
                                    M("Spike2", "cone", "White", pos=(0, 1.2, 0.3), scale=[0.1, 0.2, 0.1], rot=(90, 0, 0)),
                                    M("Spike3", "cone", "White", pos=(0, 1.2, -0.3), scale=[0.1, 0.2, 0.1], rot=(-90, 0, 0)),
                                    M("Spike4", "cone", "White", pos=(0, 1.62, 0), scale=[0.1, 0.2, 0.1]),
                                    O("Glow", [{"type": "ParticleSystem", "rate": 18, "lifetime": 0.6, "speed": 0.4, "startSize": 0.3, "endSize": 0.04,
                                                "startColour": [1, 0.6, 0.2, 1], "endColour": [1, 0.2, 0.1, 0], "shapeRadius": 0.35, "maxParticles": 24}],
                                      pos=(0, 1.2, 0))],
                                   pos=sc((0, -0.68, 0.05), s), rot=(80, 0, 0)))
    return m

def eater_model():
    s = 1.15
    return figure(s, "Skin", "Eater", "Dark", "Dark", body=("sphere", 0.98, [0.66, 0.7, 0.56]), shoulder=(0.3, 1.24),
                  head_y=1.6, head_r=0.29, eye_cfg=(0.12, 0.84, 0.34, 0.22),
                  face=[M("Moustache", "brow", "Dark", pos=sc((0, -0.1, 0.27), s), scale=sc([0.16, -0.06, 0.06], s)),
                        M("Mouth", "mouth_o", "MouthDark", pos=sc((0, -0.17, 0.255), s), scale=sc([0.1, 0.07, 0.06], s))]
                  + cheeks(-0.06 * s, 0.22 * s, 0.17 * s, 0.035 * s),
                  head_extra=[M("Hat", "cylinder", "EaterApron", pos=sc((0, 0.3, 0), s), scale=sc([0.42, 0.2, 0.42], s)),
                              M("Puff", "sphere", "EaterApron", pos=sc((0, 0.46, 0), s), scale=sc([0.62, 0.3, 0.62], s))],
                  body_extra=[M("Apron", "sphere", "EaterApron", pos=sc((0, -0.05, 0.1), s), scale=sc([0.5, 0.56, 0.4], s)),
                              M("Button0", "sphere", "Gold", pos=sc((0, 0.12, 0.3), s), scale=0.05 * s),
                              M("Button1", "sphere", "Gold", pos=sc((0, -0.02, 0.33), s), scale=0.05 * s)])

def web_prefab():
    # thrown with a scale of 0.01 growing to 0.1: about half a unit across in flight
    return O("Web", children=[M("Net", "web", "Web", scale=[5.5, 5.5, 5.5]),
                              M("Knot", "sphere", "Web", scale=[0.5, 0.5, 0.2])])

# ---------------------------------------------------------------- levels

CAM_POS = (0, 3.7, -5.9)
CAM_LOOK = (0, 0.9, -0.6)
HERO_POS = (0, 0, 0.7)
# the row: just above the Start button, about three and a half creatures across a phone
ROW_Z, ROW_Y, ROW_GAP = -3.4, 0.9, 0.58
ROW_SCALE, TABLE_SCALE, POT_SCALE = 0.26, 0.42, 0.3
FORM_FILE = {f: f.lower() for f in FORMS}

def anchor(name, pos, rot=None):
    return O(name, pos=pos, rot=rot)

def shadow(size, pos=(0, 0.02, 0)):
    return M("Shadow", "cylinder", "Shadow", pos=pos, scale=[size, 0.005, size * 0.85])

def creature_at(kind, scale, tilt=0):
    """A creature; `tilt` leans it back so a camera above sees its face."""
    return nested("Model", "prefabs/creatures/%s.json" % kind.lower(), scale=r4(scale * KIND_SCALE[kind]),
                  rot=(-tilt, 0, 0) if tilt else None)

def row_item(kind, x, sel):
    return O(kind, [
        {"type": "SelectObj", "materialType": kind, "isY": True,
         "modelRenderer": "@Fusion/Strip/%s/Model#MeshRenderer" % kind,
         "secondRender": "@Fusion/Strip/%s/Model/%s#MeshRenderer" % (kind, SECOND[kind])},
        # a little more than the model, so a quick tap still lands
        {"type": "BoxCollider", "size": [0.44, 0.42, 0.44], "center": [0, 0.19, 0]},
        {"type": "Outline", "colour": [1, 1, 1, 1], "width": 0.012}],
        [creature_at(kind, ROW_SCALE, 14), M("Pedestal", "cylinder", "Pedestal", pos=(0, -0.012, 0), scale=[0.34, 0.025, 0.34])],
        pos=(x, 0, 0), rot=(0, 180, 0))

def table(name, x, kinds):
    models = [O(k, [{"type": "PropObj", "materialType": k}, {"type": "BoxCollider", "size": [0.6, 0.7, 0.6], "center": [0, 0.3, 0]}],
                [creature_at(k, TABLE_SCALE)], pos=(0, 0.78, 0), rot=(0, 180, 0), active=False)
              for k in kinds]
    return O(name, [{"type": "PropTable", "selectPropMaterials": [{"materialType": k, "go": "@Fusion/%s/%s" % (name, k)} for k in kinds]}],
             [M("Top", "cylinder", "TableTop", pos=(0, 0.7, 0), scale=[0.95, 0.08, 0.95]),
              M("Cloth", "cylinder", "TableCloth", pos=(0, 0.745, 0), scale=[0.7, 0.015, 0.7]),
              M("Rim", "torus", "TableWood", pos=(0, 0.7, 0), scale=[1.12, 0.5, 1.12]),
              M("Leg", "cylinder", "TableWood", pos=(0, 0.35, 0), scale=[0.16, 0.35, 0.16]),
              M("Foot", "cylinder", "TableWood", pos=(0, 0.03, 0), scale=[0.55, 0.03, 0.55])] + models,
             pos=(x, 0, -1.55))

def pot(name, x, kinds, left):
    # `go` is the pot's look, outside the pot object, which the merge destroys.
    return O(name, [{"type": "Pot", "go": "@Fusion/%sLook" % name, "targetTrs": "@Fusion/%sTarget" % name, "isLeft": left,
                     "propMaterials": [{"materialType": k, "go": "@Fusion/%s/%s" % (name, k)} for k in kinds]}],
             [O(k, children=[creature_at(k, POT_SCALE)], pos=(0, 0.55, 0), active=False) for k in kinds],
             pos=(x, 0, -0.45))

def pot_look(name, x):
    return O(name + "Look", children=[
        M("Pot", "cauldron", "PotMetal", pos=(0, 0.06, 0), scale=[0.8, 0.8, 0.8]),
        M("Brew", "cylinder", "PotLiquid", pos=(0, 0.52, 0), scale=[0.66, 0.02, 0.66]),
        M("FootL", "sphere", "PotMetal", pos=(-0.26, 0.05, 0.15), scale=0.13), M("FootR", "sphere", "PotMetal", pos=(0.26, 0.05, 0.15), scale=0.13),
        M("FootB", "sphere", "PotMetal", pos=(0, 0.05, -0.3), scale=0.13),
        particles("Bubbles", (0, 0.54, 0), rate=5, lifetime=0.9, speed=0.25, gravity=-0.2, startSize=0.09, endSize=0.02,
                  startColour=[0.6, 1, 0.85, 0.9], endColour=[0.8, 1, 1, 0], shapeRadius=0.3, maxParticles=8),
        shadow(1.2, (0, 0.015, 0))], pos=(x, 0, -0.45))

def hero_forms(kind, lvl):
    """The hero root with the default model and one model per form."""
    models = [O("Default", [{"type": "Animator", "controller": "animator:hero_default"}],
                [nested("Model", "prefabs/heroes/default.json"), shadow(0.7)], rot=(0, 180, 0))]
    for f in FORMS:
        comps = [{"type": "Animator", "controller": "animator:hero_%s" % FORM_FILE[f]}]
        extra_children = [shadow({"Giant": 1.2, "FireGiant": 1.2, "BigBaby": 1.0}.get(f, 0.75))]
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
            top = {"Giant": 2.7, "FireGiant": 2.7, "StripMan": 2.45, "BigBaby": 2.2}.get(f, 2.1)
            extra_children.append(O("Faint", children=[
                M("Star%d" % i, "star", "FireCore", pos=(0.32 * math.cos(i * 2.1), top + 0.05 * (i % 2), 0.32 * math.sin(i * 2.1)),
                  scale=0.22, rot=(0, i * 40, 15)) for i in range(3)], active=False))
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
            hide = others
        sel.append({"materialType": k, "hideMaterialList": hide, "go": "@Fusion/Strip/%s" % k})
    recipes = [{"materialType": k, "mixPlayerType": f} for k, f in lvl["recipes"]]
    doubles = [{"firstType": "Fire", "secondType": k, "mixPlayerType": "FireGiant" if k == "Orangutan" else "FireSpider"}
               for k in kinds if k != "Fire"]
    last = xs[-1] - 1.0 * ROW_GAP  # rightmost position the strip may bring to the centre
    stops = [[-max(0.0, last - 0.0), 0, 0], [-max(0.0, last) / 2, 0, 0], [0, 0, 0]]
    stops = sorted({round(s[0], 3) for s in stops})
    mid = ROW_GAP * (len(kinds) - 3) / 2
    strip = O("Strip", [{"type": "PropSlider", "fixedPoint": [[s, 0, 0] for s in stops]},
                        # a shelf under the models: taps reach them, drags still find the strip,
                        # and it stays out of the way of the merge button behind it
                        {"type": "BoxCollider", "size": [ROW_GAP * len(kinds) + 2.5, 0.05, 0.6], "center": [mid, -0.03, 0]}],
              [row_item(k, x, sel) for k, x in zip(kinds, xs)] +
              [M("Shelf", "box", "StripVisible", pos=(mid, -0.045, 0), scale=[ROW_GAP * len(kinds) + 0.2, 0.04, 0.5])],
              pos=(0, ROW_Y, ROW_Z), layer="Texture")
    return O("Fusion", [{"type": "SelectProp", "selectMaterials": sel, "syntheticsList": recipes, "doubleSyntheticsList": doubles,
                         "firstPropTable": "@Fusion/Table1#PropTable", "secondPropTable": "@Fusion/Table2#PropTable",
                         "firstPot": "@Fusion/Pot1#Pot", "secondPot": "@Fusion/Pot2#Pot", "level": "@", "hideMaterial": "material:Hidden"}],
             [strip, table("Table1", -0.95, kinds), table("Table2", 0.95, kinds),
              pot("Pot1", -1.75, kinds, True), pot("Pot2", 1.75, kinds, False), pot_look("Pot1", -1.75), pot_look("Pot2", 1.75),
              anchor("Pot1Target", (-0.55, 0, 0.45)), anchor("Pot2Target", (0.55, 0, 0.45))])

def merge_button():
    # the cap (this object's renderer) lights up when a merge is possible
    return O("MergeButton", [{"type": "MeshFilter", "mesh": "mesh:button_cap"}, {"type": "MeshRenderer", "material": "material:ButtonOff"},
                             {"type": "MergeButton", "clickMaterial": "material:ButtonOn", "level": "@"},
                             {"type": "BoxCollider", "size": [1, 1, 1]}],
             [O("Base", children=[M("Mesh", "cylinder", "ButtonBase", pos=(0, -0.7, 0), scale=[1.35, 0.5, 1.35]),
                                  M("Ring", "torus", "Gold", pos=(0, -0.45, 0), scale=[1.55, 0.9, 1.55]),
                                  M("Foot", "cylinder", "ButtonBase", pos=(0, -2.8, 0), scale=[0.6, 3.0, 0.6]),
                                  M("Plinth", "cylinder", "ButtonBase", pos=(0, -3.35, 0), scale=[1.2, 0.4, 1.2])])],
             pos=(0, 0.42, -1.55), scale=[0.5, 0.12, 0.5])

def ground(mat, extra=None):
    return O("Ground", [{"type": "MeshFilter", "mesh": "mesh:box"}, {"type": "MeshRenderer", "material": "material:" + mat},
                        {"type": "BoxCollider", "size": [1, 1, 1]}], extra, pos=(0, -0.1, 10), scale=[70, 0.2, 60])

STAGE_LOOK = {"meadow": ("StageWood", "StageRim", "Path"), "beach": ("StageSand", "RimBlue", "Path"),
              "garden": ("StageTile", "RimPurple", "PathStone"), "canyon": ("StageRock", "StageRim", "Path"),
              "lagoon": ("StageBamboo", "RimTeal", "Path"), "candy": ("StageCandy", "RimPurple", "PathCandy")}

def stage(theme):
    disc, rim, path = STAGE_LOOK[theme]
    return O("Stage", children=[
        M("Disc", "cylinder", disc, pos=(0, 0.01, -1.2), scale=[5.5, 0.02, 3.2]),
        M("Edge", "cylinder", rim, pos=(0, 0.005, -1.2), scale=[5.8, 0.015, 3.45]),
        M("Path", "box", path, pos=(0, 0.006, 5.0), scale=[1.6, 0.01, 9.0])])

def duel_parts(lvl):
    giant = O("Giant", [{"type": "Animator", "controller": "animator:giant"},
                        {"type": "Enemy", "level": "@", "maxHp": lvl.get("giantHp", 100), "attackDis": 2.1, "moveSpeed": 0.9,
                         "hitTrs": "@Giant/Hit", "shield": "@Giant/Model/ArmL/Shield", "weapon": "@Giant/Model/ArmR/Weapon",
                         "helmet": "@Giant/Model/Head/Helmet", "attackEffect": "@Giant/Model/ArmR/Weapon/Glow",
                         "spiderWeb": "@Giant/SpiderWeb"}],
              [nested("Model", "prefabs/giant.json"), anchor("Hit", (0, 1.8, 0.4)), shadow(1.6),
               O("SpiderWeb", children=[M("Web", "web", "Web", scale=[2.0, 2.0, 2.0]),
                                        M("Web2", "web", "Web", scale=[1.1, 1.1, 1.1], rot=(0, 0, 15), pos=(0, 0, 0.03))],
                 pos=(0, 1.9, 0.55), active=False)],
              pos=(0, 0, 11.5), rot=(0, 180, 0))
    return [giant]

def coconut_parts(lvl):
    tree = O("Tree", children=[
        M("Trunk", "palm_trunk", "Trunk"),
        M("Leaves", "palm_crown", "Leaf", pos=(0.1, 3.35, 0.03)),
        M("Coconut", "coconut", "Coconut", pos=(0.35, 2.95, -0.35), scale=0.42),
        M("Coconut2", "coconut", "Coconut", pos=(-0.3, 3.05, 0.1), scale=0.38),
        M("Coconut3", "coconut", "Coconut", pos=(0.05, 3.0, 0.35), scale=0.36),
        M("Sand", "dome", "GroundSand", pos=(0, 0, 0), scale=[1.2, 0.12, 1.2]),
        O("CircleWeb", children=[M("Ring", "web", "Web", scale=[1.1, 1.1, 1.1])], pos=(0.35, 2.95, -0.6), active=False)],
        pos=(0, 0, 9.2))
    fires = [O("Fire%d" % i, [{"type": "ParticleSystem", "rate": 36, "lifetime": 0.8, "speed": 1.0, "gravity": -1.5, "startSize": 0.45, "endSize": 0.05,
                                "startColour": [1, 0.75, 0.2, 1], "endColour": [1, 0.1, 0, 0], "shapeRadius": 0.35, "maxParticles": 56}],
                pos=p, active=False) for i, p in enumerate([(0, 1.0, 9.2), (0, 2.4, 9.2), (0.35, 2.95, 8.85), (-0.3, 3.3, 9.2)])]
    return [tree, O("Burns", children=fires)]

def food(name, i, pos, scale=1.0):
    """Four kinds of food that read at a glance: an apple, an orange, a drumstick, a cake."""
    k = i % 4
    p = pos
    if k == 0:
        return M(name, "sphere", "FoodRed", pos=p, scale=0.17 * scale, children=[
            M("Stem", "cylinder", "GiantWood", pos=(0, 0.55, 0), scale=[0.08, 0.25, 0.08]),
            M("Leaf", "sphere", "FoodGreen", pos=(0.15, 0.55, 0), scale=[0.3, 0.08, 0.15], rot=(0, 0, 20))])
    if k == 1:
        return M(name, "sphere", "Food", pos=p, scale=0.16 * scale, children=[M("Top", "sphere", "FoodGreen", pos=(0, 0.48, 0), scale=0.15)])
    if k == 2:
        return M(name, "drumstick", "Meat", pos=(p[0], p[1] - 0.02, p[2]), scale=0.2 * scale, rot=(0, 30 * i, 10))
    return M(name, "swirl", "CandyPink", pos=(p[0], p[1] - 0.08, p[2]), scale=0.24 * scale, children=[
        M("Cherry", "sphere", "FoodRed", pos=(0, 0.75, 0), scale=0.22)])

def eating_parts(lvl):
    fire = O("Fire", [{"type": "ParticleSystem", "rate": 30, "lifetime": 0.7, "speed": 0.8, "gravity": -1, "startSize": 0.35, "endSize": 0.05,
                       "startColour": [1, 0.75, 0.2, 1], "endColour": [1, 0.1, 0, 0], "shapeRadius": 0.2, "maxParticles": 48}],
             pos=(0, 0.15, 0), active=False)
    hero_plate = M("HeroPlate", "plate", "Plate", pos=(0.75, 0.82, 10.35), scale=0.62, children=[
        food("Food%d" % i, i, (0.2 * math.cos(i * 1.57 + 0.4), 0.16, 0.2 * math.sin(i * 1.57 + 0.4)), 1 / 0.62) for i in range(4)] + [fire])
    # the eater's food: the first bite takes two pieces, the rest goes at the second
    eater_plate = M("EaterPlate", "plate", "Plate", pos=(-0.75, 0.82, 10.35), scale=0.62, children=[
        food("FirstFood0", 0, (0.2, 0.16, 0.05), 1 / 0.62), food("FirstFood1", 1, (-0.2, 0.16, 0.05), 1 / 0.62),
        O("AllFood", children=[food("Rest%d" % i, i + 2, (0.22 * (i - 1), 0.18, -0.2), 0.9 / 0.62) for i in range(3)])])
    eater = O("Eater", [{"type": "Animator", "controller": "animator:eater"},
                        {"type": "AI", "level": "@", "handFood": "@Race/Eater/Hand/Morsel", "panZi": "@Race/EaterPlate", "panZiTrs": "@Race/EaterPlate",
                         "firstFood": ["@Race/EaterPlate/FirstFood0", "@Race/EaterPlate/FirstFood1"], "allFood": "@Race/EaterPlate/AllFood",
                         "eatEffectTrs": "@Race/Eater/Hand"}],
              [nested("Model", "prefabs/eater.json"), shadow(1.0),
               O("Hand", children=[M("Morsel", "sphere", "Food", scale=0.18, active=False)], pos=(0.2, 1.3, 0.45))],
              pos=(-0.75, 0, 10.95), rot=(0, 180, 0))
    table_ = O("Table", children=[M("Top", "box", "TableTop", pos=(0, 0.76, 0), scale=[2.6, 0.1, 1.2]),
                                  M("Cloth", "box", "ClothWhite", pos=(0, 0.8, 0), scale=[2.7, 0.02, 0.9]),
                                  M("Runner", "box", "TableCloth", pos=(0, 0.815, 0), scale=[2.72, 0.012, 0.3]),
                                  M("LegL", "box", "TableWood", pos=(-1.1, 0.36, 0), scale=[0.12, 0.72, 1.0]),
                                  M("LegR", "box", "TableWood", pos=(1.1, 0.36, 0), scale=[0.12, 0.72, 1.0]),
                                  M("Vase", "cylinder", "RimBlue", pos=(0, 0.92, 0.3), scale=[0.1, 0.2, 0.1]),
                                  M("Bloom", "sphere", "FlowerRed", pos=(0, 1.08, 0.3), scale=[0.16, 0.12, 0.16])], pos=(0, 0, 10.35))
    return [O("Race", children=[table_, hero_plate, eater_plate, eater])]

# ---------------------------------------------------------------- scenery
# Props around the play area, per level theme. The play area (the stage, the
# walk and the challenge) stays clear: |x| < 2.4 from z -5 to 12.

def bush(name, x, z, s, mat="Bush"):
    return O(name, pos=(x, 0, z), children=[
        M("A", "sphere", mat, pos=(0, 0.42 * s, 0), scale=[1.0 * s, 0.8 * s, 0.9 * s]),
        M("B", "sphere", mat, pos=(0.45 * s, 0.3 * s, 0.1 * s), scale=[0.7 * s, 0.6 * s, 0.7 * s]),
        M("C", "sphere", "BushDark", pos=(-0.42 * s, 0.28 * s, -0.05 * s), scale=[0.7 * s, 0.55 * s, 0.7 * s])])

def flowers(name, x, z, n=5, spread=0.8, mats=("FlowerRed", "FlowerYellow", "FlowerWhite")):
    kids = []
    for i in range(n):
        a = i * 2.4
        px, pz = spread * math.cos(a) * (0.4 + 0.6 * (i % 3) / 2), spread * math.sin(a) * (0.4 + 0.6 * ((i + 1) % 3) / 2)
        kids.append(O("F%d" % i, pos=(px, 0, pz), children=[
            M("Stem", "cylinder", "Bush", pos=(0, 0.12, 0), scale=[0.03, 0.24, 0.03]),
            M("Bloom", "sphere", mats[i % len(mats)], pos=(0, 0.26, 0), scale=[0.16, 0.09, 0.16]),
            M("Heart", "sphere", "FlowerYellow" if mats[i % len(mats)] != "FlowerYellow" else "FlowerWhite", pos=(0, 0.3, 0), scale=0.06)]))
    return O(name, children=kids, pos=(x, 0, z))

def rock(name, x, z, s, mat="Rock"):
    return O(name, pos=(x, 0, z), children=[
        M("A", "sphere", mat, pos=(0, 0.2 * s, 0), scale=[1.0 * s, 0.6 * s, 0.8 * s], rot=(0, 30, 8)),
        M("B", "sphere", mat, pos=(0.5 * s, 0.1 * s, 0.2 * s), scale=[0.5 * s, 0.35 * s, 0.45 * s])])

def palm(name, x, z, s, lean=0):
    return O(name, pos=(x, 0, z), rot=(0, lean, 0), scale=s, children=[
        M("Trunk", "palm_trunk", "Trunk"), M("Crown", "palm_crown", "Leaf", pos=(0.1, 3.35, 0.03)),
        M("Nut", "coconut", "Coconut", pos=(0.2, 3.05, -0.2), scale=0.32)])

def pine(name, x, z, s):
    return O(name, pos=(x, 0, z), scale=s, children=[
        M("Trunk", "cylinder", "Trunk", pos=(0, 0.3, 0), scale=[0.25, 0.6, 0.25]),
        M("Crown", "pine", "Pine", pos=(0, 0.5, 0), scale=[1.6, 2.6, 1.6])])

def cloud(name, x, y, z, s):
    return O(name, pos=(x, y, z), scale=s, children=[
        M("A", "sphere", "Cloud", scale=[2.2, 1.0, 1.0]), M("B", "sphere", "Cloud", pos=(0.6, 0.35, 0), scale=[1.4, 1.1, 0.9]),
        M("C", "sphere", "Cloud", pos=(-0.7, 0.2, 0), scale=[1.2, 0.8, 0.8])])

def hill(name, x, z, w, h, mat):
    return M(name, "dome", mat, pos=(x, -0.05, z), scale=[w, h, w * 0.6])

def mesa(name, x, z, w, h):
    return M(name, "mesa", "Mesa", pos=(x, 0, z), scale=[w, h, w * 0.7])

def cactus(name, x, z, s, yaw=0):
    return M(name, "cactus", "Cactus", pos=(x, 0, z), scale=s, rot=(0, yaw, 0))

def fence(name, x, z, yaw=0, n=1):
    return O(name, pos=(x, 0, z), rot=(0, yaw, 0), children=[M("P%d" % i, "fence", "Fence", pos=(2 * i, 0, 0)) for i in range(n)])

def lollipop(name, x, z, s, yaw=0):
    return M(name, "lollipop", "Candy", pos=(x, 0, z), scale=s, rot=(0, yaw, 0))

def cupcake(name, x, z, s):
    return O(name, pos=(x, 0, z), scale=s, children=[
        M("Cup", "cup_base", "Candy"), M("Cream", "swirl", "CandyCream", pos=(0, 0.38, 0), scale=[1.0, 1.1, 1.0]),
        M("Cherry", "sphere", "FoodRed", pos=(0, 1.15, 0), scale=0.22)])

def balloon(name, x, y, z, mat):
    return O(name, pos=(x, y, z), children=[
        M("Ball", "sphere", mat, scale=[0.5, 0.6, 0.5]), M("Knot", "cone", mat, pos=(0, -0.33, 0), scale=[0.1, 0.08, 0.1], rot=(180, 0, 0)),
        M("String", "cylinder", "White", pos=(0, -0.9, 0), scale=[0.015, 1.1, 0.015])])

def lantern(name, x, z):
    return O(name, pos=(x, 0, z), children=[
        M("Pole", "cylinder", "Dark", pos=(0, 0.9, 0), scale=[0.06, 1.8, 0.06]),
        M("Lamp", "sphere", "Lantern", pos=(0, 1.9, 0), scale=[0.32, 0.4, 0.32]),
        M("Cap", "cone", "Dark", pos=(0, 2.15, 0), scale=[0.32, 0.14, 0.32])])

def hedge(name, x, z, length, yaw=0):
    return O(name, pos=(x, 0, z), rot=(0, yaw, 0), children=[
        M("Box", "box", "Bush", pos=(0, 0.45, 0), scale=[length, 0.9, 0.7]),
        M("Top", "capsule", "Bush", pos=(0, 0.9, 0), scale=[0.7, length / 2, 0.7], rot=(0, 0, 90))])

def bunting(name, x0, x1, y, z):
    kids = [M("Line", "cylinder", "White", pos=((x0 + x1) / 2, y, z), scale=[0.02, abs(x1 - x0) / 2, 0.02], rot=(0, 0, 90))]
    n = int(abs(x1 - x0) / 0.6)
    for i in range(n):
        x = x0 + (x1 - x0) * (i + 0.5) / n
        kids.append(M("Flag%d" % i, "cone", "Bunting%d" % (i % 3 + 1), pos=(x, y - 0.18, z), scale=[0.3, 0.32, 0.04], rot=(180, 0, 0)))
    return O(name, children=kids)

def water(name, z0, z1, w=70):
    return M(name, "box", "Water", pos=(0, 0.02, (z0 + z1) / 2), scale=[w, 0.02, z1 - z0])

def sun(name, x, y, z, s, mat="FlowerYellow"):
    return M(name, "sphere", mat, pos=(x, y, z), scale=s)

def themed_scenery(theme):
    out = []
    add = out.append
    if theme == "meadow":      # level 1: a sunny meadow with a fence and hills
        for i, (x, z, w, h) in enumerate([(-18, 34, 22, 5), (-2, 38, 26, 7), (16, 34, 22, 6), (30, 30, 16, 5)]):
            add(hill("Hill%d" % i, x, z, w, h, "Hill01"))
        for i, (x, y, z, s) in enumerate([(-9, 6.5, 36, 2.2), (7, 7.5, 38, 2.8), (18, 6, 34, 1.8)]):
            add(cloud("Cloud%d" % i, x, y, z, s))
        for i, (x, z, s) in enumerate([(-4.2, 3, 1.2), (4.6, 5.5, 1.4), (-5.5, 12, 2.0), (5.8, 14, 1.8), (-3.5, -2.5, 0.9), (4.2, -1.5, 0.8)]):
            add(bush("Bush%d" % i, x, z, s))
        for i, (x, z) in enumerate([(-3.2, 6), (3.4, 9), (-3.0, 1), (3.0, 2.5), (-4.5, 15), (2.8, -3)]):
            add(flowers("Flowers%d" % i, x, z))
        add(fence("FenceL", -8, 18, 0, 3)); add(fence("FenceR", 4, 18, 0, 3))
        for i, (x, z, s) in enumerate([(-9, 24, 1.2), (10, 22, 1.4), (-13, 16, 1.1), (13, 12, 1.2)]):
            add(pine("Pine%d" % i, x, z, s))
        add(rock("Rock0", 3.6, 12.5, 1.0))
    elif theme == "beach":     # level 2: a sunset beach by the sea
        add(water("Sea", 17, 60))
        add(sun("Sun", 6, 6, 58, 7, "FlowerYellow"))
        for i, (x, z, s, yaw) in enumerate([(-4.5, 6, 0.9, 30), (4.8, 11, 1.1, -60), (-6, 13, 1.2, 100), (7, 4, 0.8, 200), (-9, 9, 1.0, 0)]):
            add(palm("Palm%d" % i, x, z, s, yaw))
        for i, (x, z, s) in enumerate([(-2.8, 4.8, 0.8), (3.2, 14, 1.0), (-3.5, -2, 0.7), (5.5, 15.5, 1.3)]):
            add(rock("Rock%d" % i, x, z, s, "RockWarm"))
        for i, (x, z) in enumerate([(-2.6, 2.2), (2.9, 7.0), (-3.6, 9.5), (3.1, -2.8)]):
            add(M("Shell%d" % i, "cone", "Shell", pos=(x, 0.08, z), scale=[0.3, 0.16, 0.3], rot=(0, i * 50, 0)))
        for i, (x, y, z, s) in enumerate([(-10, 6.5, 44, 2.6), (12, 8, 46, 3.0)]):
            add(cloud("Cloud%d" % i, x, y, z, s))
    elif theme == "garden":    # level 3: a picnic in a garden square
        for i, (x, z, l, yaw) in enumerate([(-4.2, 6, 8, 90), (4.2, 6, 8, 90), (-6.5, 14, 5, 0), (6.5, 14, 5, 0)]):
            add(hedge("Hedge%d" % i, x, z, l, yaw))
        for i, (x, z) in enumerate([(-3.0, 2), (3.0, 2), (-3.0, 8.5), (3.0, 8.5)]):
            add(lantern("Lantern%d" % i, x, z))
        add(bunting("Bunting0", -3.0, 3.0, 2.3, 13.6))
        for i, (x, z, s) in enumerate([(-3, 14, 1.5), (3, 14.5, 1.3), (-8, 20, 2.4), (8, 22, 2.6), (0, 24, 2.8)]):
            add(bush("Bush%d" % i, x, z, s))
        for i, (x, z) in enumerate([(-3.4, -2), (3.4, -1.8), (-2.8, 4.5), (2.8, 11.5)]):
            add(flowers("Flowers%d" % i, x, z, 6, 0.6, ("FlowerRed", "FlowerBlue", "FlowerWhite")))
        for i, (x, z, s) in enumerate([(-12, 28, 1.6), (12, 28, 1.8), (-16, 20, 1.4), (16, 18, 1.5)]):
            add(pine("Pine%d" % i, x, z, s))
        for i, (x, z, w, h) in enumerate([(-14, 40, 24, 6), (10, 42, 28, 8)]):
            add(hill("Hill%d" % i, x, z, w, h, "Hill03"))
    elif theme == "canyon":    # level 4: a dusk canyon with mesas and cacti
        for i, (x, z, w, h) in enumerate([(-14, 30, 8, 7), (-4, 36, 10, 9), (9, 32, 9, 6), (18, 26, 7, 8), (-20, 20, 6, 5), (20, 14, 5, 4)]):
            add(mesa("Mesa%d" % i, x, z, w, h))
        for i, (x, z, s, yaw) in enumerate([(-4, 4, 1.0, 0), (4.5, 9, 1.3, 90), (-5.5, 13, 1.1, 40), (5, 1.5, 0.8, 10), (-3.6, -2.5, 0.7, 70)]):
            add(cactus("Cactus%d" % i, x, z, s, yaw))
        for i, (x, z, s) in enumerate([(-4, 8.5, 1.2), (4, 13, 1.4), (-3, 15, 1.0), (3.6, 4.5, 0.8), (7, 18, 2)]):
            add(rock("Rock%d" % i, x, z, s, "RockWarm"))
        add(sun("Moon", -8, 11, 40, 3, "FlowerWhite"))
    elif theme == "lagoon":    # level 5: a jungle lagoon
        add(water("Lagoon", 15, 60))
        for i, (x, z, s, yaw) in enumerate([(4.2, 7, 1.1, 20), (-4.5, 11, 1.2, 160), (5.5, 13, 0.9, 80), (-6, 4, 1.0, 250), (8, 16, 1.3, 0),
                                            (-9, 15, 1.4, 40)]):
            add(palm("Palm%d" % i, x, z, s, yaw))
        for i, (x, z, s) in enumerate([(-3.4, 2, 1.2), (3.6, 1, 1.0), (-3.8, 7, 1.4), (2.8, 14, 1.1)]):
            add(bush("Bush%d" % i, x, z, s))
        for i, (x, z) in enumerate([(-2.8, 5), (3.0, 4.5), (-3.2, -2.5), (3.3, 11)]):
            add(flowers("Flowers%d" % i, x, z, 5, 0.7, ("FlowerRed", "FlowerYellow", "FlowerBlue")))
        for i, (x, z, w, h) in enumerate([(-16, 40, 22, 9), (4, 46, 30, 12), (22, 40, 20, 8)]):
            add(hill("Hill%d" % i, x, z, w, h, "Hill05"))
        for i, (x, y, z, s) in enumerate([(-8, 7, 44, 2.4), (10, 8.5, 46, 2.8)]):
            add(cloud("Cloud%d" % i, x, y, z, s))
    elif theme == "candy":     # level 6: a candy party
        for i, (x, z, s, yaw) in enumerate([(-4, 5, 1.2, 0), (4.2, 8, 1.4, 40), (-5, 12, 1.6, 90), (5.5, 14, 1.8, 20), (-3.5, -2, 0.8, 60),
                                            (3.6, -1.5, 0.9, 10)]):
            add(lollipop("Lolly%d" % i, x, z, s, yaw))
        for i, (x, z, s) in enumerate([(-3.4, 1.5, 0.9), (3.4, 3, 1.1), (-3.6, 9, 1.2), (3.2, 12.5, 1.0)]):
            add(cupcake("Cupcake%d" % i, x, z, s))
        for i, (x, y, z, m) in enumerate([(-2.6, 3.2, 13, "Balloon"), (2.8, 3.6, 13.5, "BalloonBlue"), (-3.2, 4.0, 6, "BalloonYellow"),
                                          (3.3, 3.4, 7, "Balloon")]):
            add(balloon("Balloon%d" % i, x, y, z, m))
        for i, (x, z, w, h) in enumerate([(-15, 36, 22, 8), (3, 42, 28, 10), (20, 36, 20, 7)]):
            add(hill("Hill%d" % i, x, z, w, h, "Hill06"))
        for i, (x, y, z, s) in enumerate([(-9, 6.5, 40, 2.2), (9, 7.5, 42, 2.6)]):
            add(cloud("Cloud%d" % i, x, y, z, s))
        add(bunting("Bunting0", -3.0, 3.0, 2.3, 13.6))
    return out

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
         ground(lvl["ground"]), stage(lvl["theme"]),
         fusion(lvl), merge_button(), hero_forms(kind, lvl), O("Points", children=anchors)] + parts)
    # scenery sits at the root so it is not stretched by the ground's scale
    root["children"].append(O("Scenery", children=themed_scenery(lvl["theme"])))
    write("levels/level%02d.json" % n, root)

ALL_RECIPES = [("Orangutan", "Giant"), ("Spider", "SpiderMan"), ("Hippo", "BigBaby"), ("Butterfly", "Spirit"), ("Giraffe", "StripMan")]
LEVELS = [
    dict(kind="Attack", kinds=["Orangutan", "Fire", "Spider", "Hippo", "Butterfly"], recipes=ALL_RECIPES, heroHP=60, giantHp=100,
         pk=((5.0, 3.2, 7.2), (0, 1.3, 9.2)), ground="Ground", theme="meadow"),
    dict(kind="GetCoconut", kinds=["Spider", "Orangutan", "Fire", "Hippo", "Giraffe", "Butterfly"], recipes=ALL_RECIPES, fireHides=["Giraffe"],
         pk=((4.2, 3.2, 4.8), (0, 1.8, 8.6)), ground="GroundSand", theme="beach"),
    dict(kind="EatFood", kinds=["Hippo", "Fire", "Orangutan", "Spider", "Giraffe"], recipes=ALL_RECIPES,
         pk=((0, 2.7, 7.0), (0, 1.0, 10.4)), walkTo=(0, 0, 6.0), second=(0.75, 0, 10.95), ground="GroundStone", theme="garden"),
    dict(kind="Attack", kinds=["Butterfly", "Orangutan", "Giraffe", "Fire", "Spider"], recipes=ALL_RECIPES, heroHP=45, giantHp=100,
         pk=((-5.0, 3.0, 7.0), (0, 1.3, 9.2)), end=(-3.2, 2.6, 7.0), ground="GroundCanyon", theme="canyon"),
    dict(kind="GetCoconut", kinds=["Butterfly", "Fire", "Spider", "Giraffe", "Orangutan"], recipes=ALL_RECIPES,
         pk=((-4.2, 3.2, 4.8), (0, 1.8, 8.6)), ground="GroundJungle", theme="lagoon"),
    dict(kind="EatFood", kinds=["Giraffe", "Hippo", "Fire", "Spider", "Butterfly", "Orangutan"], recipes=ALL_RECIPES, fireHides=["Butterfly"],
         pk=((0, 2.7, 7.0), (0, 1.0, 10.4)), walkTo=(0, 0, 6.0), second=(0.75, 0, 10.95), ground="GroundCandy", theme="candy"),
]

# ---------------------------------------------------------------- scene and UI
# Canvas units are reference pixels of a 1080x1920 screen, matched half by width
# and half by height, so 9:16, 9:19.5 and 3:4 screens keep the same layout.

def rt(amin, amax, size, at, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(at)}

FILL = ((0, 0), (1, 1), (0, 0), (0, 0))

def ui(name, rect, comps=None, children=None, active=True):
    o = {"name": name}
    if not active: o["active"] = False
    o["components"] = [rt(*rect)] + (comps or [])
    if children: o["children"] = children
    return o

def image(colour, shape=0, raycast=False):
    return {"type": "UiImage", "color": colour, "shape": shape, "raycastTarget": raycast}

def text(s, size, colour="#ffffff", outline="#00000099", align="Center", bold=True):
    return {"type": "Text", "text": s, "fontSize": size, "color": colour, "alignment": align, "bold": bold, "outlineColor": outline}

def label(name, s, size, colour="#ffffff", outline="#00000099", rect=FILL):
    return ui(name, rect, [text(s, size, colour, outline)])

def pill(name, rect, face, shade, s, size, extra=None, raycast=True):
    """A chunky button: a clear hit area with a shadow, a face, a shine and a label."""
    w, h = rect[2]
    return ui(name, rect, [image("#00000000", 1, raycast), {"type": "Button"}] if raycast else [image("#00000000", 1)], [
        ui("Shadow", ((0.5, 0.5), (0.5, 0.5), (w, h), (0, -12)), [image(shade, 1)]),
        ui("Face", ((0.5, 0.5), (0.5, 0.5), (w, h - 8), (0, 4)), [image(face, 1)]),
        ui("Shine", ((0.5, 0.5), (0.5, 0.5), (w - 60, h * 0.22), (0, h * 0.24)), [image("#ffffff40", 1)]),
        # the label the game reads (Start/Text etc. stay where they were)
        ui("Text", ((0, 0), (1, 1), (0, 0), (0, 4)), [text(s, size, "#ffffff", "#00000080")])] + (extra or []))

def roundbox(name, rect, colour, radius, children=None):
    """A rounded box with corners of `radius` canvas units, whatever its size."""
    (amin, amax, (w, h), at) = rect
    r = min(radius, w / 2, h / 2)
    parts = [ui("H", ((0.5, 0.5), (0.5, 0.5), (w, h - 2 * r), (0, 0)), [image(colour)]),
             ui("V", ((0.5, 0.5), (0.5, 0.5), (w - 2 * r, h), (0, 0)), [image(colour)])]
    for i, (sx, sy) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        parts.append(ui("C%d" % i, ((0.5, 0.5), (0.5, 0.5), (2 * r, 2 * r), (sx * (w / 2 - r), sy * (h / 2 - r))), [image(colour, 2)]))
    return ui(name, rect, None, parts + (children or []))

def panel(name, kind, banner_colour, banner_shade, title, line, button, button_colour, button_shade, icons):
    return ui(name, FILL, [image("#1a103388", 0, True), {"type": kind}], active=False, children=[
        ui("Glow", ((0.5, 0.5), (0.5, 0.5), (1000, 1000), (0, 150)), [image("#ffffff1c", 2)]),
        roundbox("CardShade", ((0.5, 0.5), (0.5, 0.5), (860, 760), (0, -46)), "#00000040", 60),
        roundbox("Card", ((0.5, 0.5), (0.5, 0.5), (860, 760), (0, -30)), "#fffaf2", 60, [
            ui("Message", ((0.5, 0.5), (0.5, 0.5), (800, 120), (0, 60)), [text(line, 52, "#5a4a78", "#00000000")])]),
        roundbox("Ribbon", ((0.5, 0.5), (0.5, 0.5), (940, 220), (0, 240)), banner_shade, 50),
        roundbox("RibbonFace", ((0.5, 0.5), (0.5, 0.5), (940, 200), (0, 252)), banner_colour, 50),
        ui("Banner", ((0.5, 0.5), (0.5, 0.5), (900, 200), (0, 252)), [image("#00000000", 1)], [
            ui("Text", FILL, [text(title, 116, "#ffffff", "#00000088")])]),
        ui("Badge", ((0.5, 0.5), (0.5, 0.5), (600, 200), (0, 455)), None,
           [ui("Icon%d" % i, ((0.5, 0.5), (0.5, 0.5), (sz, sz), (x, y)), [{"type": "UiImage", "color": "#ffffff", "sprite": "sprite:" + spr,
                                                                          "shape": 0, "raycastTarget": False}])
            for i, (spr, sz, x, y) in enumerate(icons)]),
        pill(button, ((0.5, 0.5), (0.5, 0.5), (560, 180), (0, -250)), button_colour, button_shade, button.upper(), 80)])

def scene():
    coin = ui("Coin", ((0, 1), (0, 1), (320, 104), (200, -86)), [image("#2a1d4acc", 1)], [
        ui("Image", ((0, 0.5), (0, 0.5), (96, 96), (54, 0)), [image("#ffffff", 3)]),
        ui("Text", ((0, 0), (1, 1), (-110, 0), (48, 0)), [text("0", 62, "#ffe27a", "#00000099")])])
    title = ui("Title", ((0.5, 1), (0.5, 1), (560, 120), (0, -215)), [image("#ff8a3dee", 1)], [
        ui("Ribbon", ((0.5, 0), (0.5, 0), (520, 14), (0, 4)), [image("#00000030", 1)]),
        ui("Text", FILL, [text("Level1", 80, "#ffffff", "#7a2e00aa")])])
    # the Start button sits just under the row (a fraction of the screen, as the row is)
    start = pill("Start", ((0.5, 0.12), (0.5, 0.12), (520, 150), (0, 0)), "#ff4f8b", "#b3245c", "START", 80, extra=[
        # a hint under the button; it leaves with it
        ui("Hint", ((0.5, 0.5), (0.5, 0.5), (1000, 70), (0, -118)), [], [
            ui("Text", FILL, [text("Pick 1 or 2 creatures, then press the big button!", 40, "#ffffff", "#000000aa")])])])
    arrows = ui("SliderMove", FILL, None, [
        # a dark disc behind each arrow so it reads over any ground
        ui("left", ((0, 0.215), (0, 0.215), (112, 112), (64, 0)), [image("#2a1d4a99", 2)], [
            ui("Arrow", ((0.5, 0.5), (0.5, 0.5), (62, 84), (-4, 0)), [image("#ffffff", 4)])]),
        ui("right", ((1, 0.215), (1, 0.215), (112, 112), (-64, 0)), [image("#2a1d4a99", 2)], [
            ui("Arrow", ((0.5, 0.5), (0.5, 0.5), (62, 84), (4, 0)), [image("#ffffff", 5)])])])
    main = ui("MainPanel", FILL, [{"type": "MainPanel", "coinTween": "@UIManager/MainPanel/CoinFlight#CoinTweenPanel"}], [
        title, coin, start, arrows,
        ui("CoinAnchor", ((0.5, 0.5), (0.5, 0.5), (10, 10), (0, 0))),
        ui("CoinFlight", FILL, [{"type": "CoinTweenPanel", "coinTweenTemplate": "template:prefabs/ui/coin.json"}], [
            ui("Coins", FILL), ui("TempRect", ((0.5, 0.5), (0.5, 0.5), (10, 10), (0, 0))),
            ui("BezierControlPoint", ((0.5, 0.5), (0.5, 0.5), (10, 10), (0, 250)))])])
    win = panel("WinPanel", "WinPanel", "#ffb020", "#d98a00", "YOU WIN!", "Great fusion! Coins for you", "Next", "#2fc46a", "#1c8a48",
                [("star", 130, -160, -10), ("star", 175, 0, 15), ("star", 130, 160, -10)])
    lose = panel("LosePanel", "LosePanel", "#7a5cff", "#5238c9", "TRY AGAIN", "Not this hero... try another mix!", "Reload", "#ff5c8a",
                 "#c2325f", [("heart", 170, 0, 0)])
    canvas = {"name": "UIManager", "components": [
        {"type": "Canvas", "renderMode": 0, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        rt(*FILL), {"type": "UIManager"}],
        "children": [main, win, lose, ui("EffectPoint", ((0.5, 0.5), (0.5, 0.5), (10, 10), (0, 420)))]}
    return {"name": "Scene", "components": [], "children": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager", "levelList": ["template:levels/level%02d.json" % (i + 1) for i in range(6)]}]},
        {"name": "ChangeSkyBox", "components": [{"type": "ChangeSkyBox", "textures": ["material:Sky%02d" % (i + 1) for i in range(6)]}]},
        {"name": "EffectManager", "components": [{
            "type": "EffectManager", "electricShockGo": "template:prefabs/effects/shock.json",
            "electricShockGo02": "template:prefabs/effects/shock02.json", "materialMixGo": "template:prefabs/effects/mix.json",
            "hitEffect": "template:prefabs/effects/hit.json", "flowing": "template:prefabs/effects/hit.json",
            "fireFlowing": "template:prefabs/effects/celebration.json", "eatEffect": "template:prefabs/effects/eat.json",
            "startEffect": "template:prefabs/effects/spell_start.json", "endEffect": "template:prefabs/effects/spell_end.json"}]},
        canvas]}

# ---------------------------------------------------------------- sprites
# A few UI pictures painted here (antialiased by supersampling) and written as PNG.

import struct, zlib

def write_png(rel, w, h, rows):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    def chunk(t, b):
        return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def paint(size, fn, ss=3):
    """fn(x, y) -> (r, g, b, a) in 0..1 for x, y in -1..1 (y up); averaged over ss*ss samples."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    x = ((px + (sx + 0.5) / ss) / size) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / ss) / size) * 2
                    r, g, b, a = fn(x, y)
                    acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            n = ss * ss
            a = acc[3] / n
            row += [int(255 * min(1, acc[k] / acc[3])) if acc[3] > 0 else 0 for k in range(3)] + [int(255 * a)]
        rows.append(row)
    return rows

def inside(poly, x, y):
    c = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % len(poly)]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c

def edge_distance(poly, x, y):
    best = 9.0
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % len(poly)]
        dx, dy = x2 - x1, y2 - y1
        t = max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
    return best

def star_sprite(x, y):
    poly = [(0.95 * (1 if k % 2 == 0 else 0.46) * math.sin(math.pi * k / 5), 0.95 * (1 if k % 2 == 0 else 0.46) * math.cos(math.pi * k / 5) - 0.05)
            for k in range(10)]
    if not inside(poly, x, y):
        return (0, 0, 0, 0)
    d = edge_distance(poly, x, y)
    if d < 0.09:
        return (0.8, 0.42, 0.05, 1)                      # outline
    shine = 0.25 if (x + 0.1) ** 2 + (y - 0.25) ** 2 < 0.05 else 0
    return (1, 0.82 + shine * 0.6, 0.2 + shine * 2.5, 1)

def heart_sprite(x, y):
    # (x^2 + y^2 - 1)^3 - x^2 y^3 < 0, stretched into the square
    X, Y = x * 1.25, y * 1.3 + 0.15
    v = (X * X + Y * Y - 1) ** 3 - X * X * Y ** 3
    if v > 0:
        return (0, 0, 0, 0)
    crack = [(0.02, 1.0), (-0.12, 0.45), (0.1, 0.1), (-0.08, -0.3), (0.04, -0.9)]
    for (x1, y1), (x2, y2) in zip(crack, crack[1:]):
        if min(y1, y2) <= y <= max(y1, y2):
            cx = x1 + (x2 - x1) * (y - y1) / (y2 - y1)
            if abs(x - cx) < 0.06:
                return (0, 0, 0, 0)
    if v > -0.04:
        return (0.55, 0.05, 0.2, 1)
    shine = (x + 0.35) ** 2 + (y - 0.35) ** 2 < 0.03
    return (1, 0.75, 0.8, 1) if shine else (1, 0.3, 0.45, 1)

def build_sprites():
    write_png("sprites/star.png", 96, 96, paint(96, star_sprite))
    write_png("sprites/heart.png", 96, 96, paint(96, heart_sprite))

# ---------------------------------------------------------------- write everything

INK = [0.13, 0.08, 0.22, 1]

def inked(model, width=0.011):
    """A thin dark outline round every part: figures stay readable on any ground."""
    model.setdefault("components", []).insert(0, {"type": "Outline", "colour": INK, "width": width})
    return model

def main():
    build_sprites()
    build_meshes()
    MESHES["big_mouth"] = mouth_mesh()
    for name, data in MESHES.items():
        write("meshes/%s.json" % name, data, compact=True)
    with open(os.path.join(ROOT, "materials.json"), "w") as f:
        f.write("{\n" + ",\n".join("  %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in MATERIALS.items()) + "\n}\n")
    for k in KINDS:
        write("prefabs/creatures/%s.json" % k.lower(), creature(k))
    write("prefabs/heroes/default.json", inked(hero_model("Default")))
    for f in FORMS:
        write("prefabs/heroes/%s.json" % f.lower(), inked(hero_model(f)))
        write("animators/hero_%s.json" % f.lower(), hero_controller(f))
    write("animators/hero_default.json", default_controller())
    write("animators/giant.json", giant_controller())
    write("animators/eater.json", eater_controller())
    write("prefabs/giant.json", inked(giant_model()))
    write("prefabs/eater.json", inked(eater_model()))
    write("prefabs/web.json", web_prefab())
    for i, l in enumerate(LEVELS):
        level(i + 1, l)
    write("scene.json", scene())

if __name__ == "__main__":
    main()
