#pragma once
// Procedural meshes with normals and uvs, centred at the origin, y up.
// Defaults give unit-sized shapes (a capsule is one wide and two tall).
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace cf {

enum class PrimitiveType { Box, Sphere, Cylinder, Cone, Capsule, Torus, Plane };

namespace primitives {

Mesh box(glm::vec3 size = glm::vec3(1.0f));
Mesh sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// Axis along y, capped at both ends.
Mesh cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
/// Apex at +height/2, base at -height/2.
Mesh cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
/// height is the whole length including both hemispheres.
Mesh capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int ringsPerCap = 8);
/// Ring in the xz plane; majorRadius to the tube's centre line.
Mesh torus(float majorRadius = 0.4f, float minorRadius = 0.1f, int segments = 32, int sides = 16);
/// Flat in xz, facing +y.
Mesh plane(glm::vec2 size = glm::vec2(1.0f), int subdivisions = 1);

}  // namespace primitives

/// The shape with its default sizes.
Mesh makePrimitive(PrimitiveType type);
/// The same, with coarser stand-ins (Mesh::lods) for when it is small on screen.
/// Curved shapes get three; boxes and planes none.
Mesh makePrimitiveWithLods(PrimitiveType type);
/// "Box", "Sphere", ... (as saved in editor data); nullopt for other names.
std::optional<PrimitiveType> primitiveFromName(std::string_view name);
std::string_view primitiveName(PrimitiveType type);

}  // namespace cf
