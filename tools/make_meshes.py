#!/usr/bin/env python3
"""Bakes the meshes under Assets/meshes/ (shapes with their size, colours and blend
shapes baked in; the game's primitives cover the rest). It writes only those files.
Run it after changing a shape here; --check compares instead of writing."""
import math

from generated import Output


def r4(v):
    return round(v, 4)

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

def main():
    out = Output(__doc__)
    build_meshes()
    MESHES["big_mouth"] = mouth_mesh()
    for name, data in MESHES.items():
        out.add_json("meshes/%s.json" % name, data)
    out.finish()


if __name__ == "__main__":
    main()
