"""Builds a small hippo creature in Blender and exports it as glTF binary, for
`critter-fusion import`. Run headless from the repository root:

    blender -b --factory-startup --python tools/blender/make_creature.py -- tools/blender/hippo.glb

The model has a node hierarchy (Model > Body > Head > Ears, Eyes), vertex
colours, a shape key ("Open": the mouth opens) and one animation ("idle": the
head nods and the body breathes), so every part of the import is exercised."""
import math
import sys

import bpy

out = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else "hippo.glb"

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
scene.render.fps = 30


def paint(obj, colour, lower=None, split_z=None):
    """Vertex colours: `colour`, or `lower` below `split_z` (a belly, a muzzle)."""
    mesh = obj.data
    layer = mesh.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    for v in mesh.vertices:
        c = lower if lower is not None and v.co.z < split_z else colour
        layer.data[v.index].color = (*c, 1.0)


def sphere(name, parent, location, scale, colour, lower=None, split_z=None, segments=20, rings=12):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=1, location=(0, 0, 0))
    obj = bpy.context.active_object
    obj.name = obj.data.name = name
    for v in obj.data.vertices:
        v.co.x *= scale[0]
        v.co.y *= scale[1]
        v.co.z *= scale[2]
    bpy.ops.object.shade_smooth()
    paint(obj, colour, lower, split_z)
    obj.parent = parent
    obj.location = location
    return obj


root = bpy.data.objects.new("Model", None)
scene.collection.objects.link(root)

purple, belly, pink, white, dark = (0.55, 0.45, 0.8), (0.78, 0.72, 0.92), (1.0, 0.6, 0.7), (1, 1, 1), (0.1, 0.05, 0.15)
# Blender is z-up; the glTF exporter turns it into y-up with the front toward +z.
body = sphere("Body", root, (0, 0, 0.4), (0.42, 0.46, 0.3), purple, belly, -0.1)
head = sphere("Head", body, (0, -0.32, 0.22), (0.3, 0.28, 0.24), purple, pink, -0.05)
for side in (-1, 1):
    sphere("Ear" + ("L" if side < 0 else "R"), head, (0.17 * side, 0.05, 0.22), (0.07, 0.05, 0.08), pink, segments=10, rings=6)
    eye = sphere("Eye" + ("L" if side < 0 else "R"), head, (0.12 * side, -0.22, 0.1), (0.065, 0.05, 0.065), white,
                 segments=12, rings=8)
    sphere("Pupil" + ("L" if side < 0 else "R"), eye, (0, -0.04, 0), (0.035, 0.02, 0.035), dark, segments=10, rings=6)

# A shape key on the head: the muzzle (the lower front) drops open.
head.shape_key_add(name="Basis")
opened = head.shape_key_add(name="Open")
for i, v in enumerate(head.data.vertices):
    if v.co.z < -0.05 and v.co.y < 0:
        opened.data[i].co.z = v.co.z - 0.08

# idle: two seconds, the head nods and the body breathes.
head.rotation_mode = "QUATERNION"
for frame, angle in ((1, 0), (16, 8), (31, 0), (46, -5), (61, 0)):
    head.rotation_quaternion = (math.cos(math.radians(angle) / 2), math.sin(math.radians(angle) / 2), 0, 0)
    head.keyframe_insert("rotation_quaternion", frame=frame)
for frame, s in ((1, 1.0), (31, 1.04), (61, 1.0)):
    body.scale = (s, s, 2 - s)
    body.keyframe_insert("scale", frame=frame)
scene.frame_start, scene.frame_end = 1, 61
action = head.animation_data.action
action.name = "idle"
# One clip: the body's keys join the head's action under the same name.
body.animation_data.action.name = "idle"

bpy.ops.export_scene.gltf(filepath=out, export_format="GLB", export_colors=True, export_morph=True,
                          export_animations=True, export_nla_strips=False, export_apply=False, export_force_sampling=False)
print("wrote", out)
