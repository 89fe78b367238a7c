#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace cf {

namespace {

constexpr float kPi = glm::pi<float>();

// Collects vertices; triangles are wound so that their face agrees with the
// vertex normals, which each shape computes exactly (pointing outwards).
struct Builder {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;

  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    positions.push_back(p);
    normals.push_back(glm::normalize(n));
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
  }

  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    const glm::vec3 along = normals[a] + normals[b] + normals[c];
    if (glm::dot(face, along) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }

  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

  Mesh finish(const char* name) {
    Mesh mesh;
    mesh.name = name;
    mesh.setPositions(positions);
    mesh.setNormals(normals);
    mesh.setUvs(uvs);
    mesh.setIndices(indices);
    return mesh;
  }
};

// Rows of vertices around the y axis joined into bands; the first and last rows
// may be poles (every vertex at one point), whose degenerate halves are skipped.
struct Row {
  float y;
  float radius;
  float normalY;      // normal = (radial * normalRadial, normalY)
  float normalRadial;
  float v;
};

void lathe(Builder& b, const std::vector<Row>& rows, int segments) {
  const auto base = static_cast<std::uint32_t>(b.positions.size());
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (const Row& row : rows) {
    for (int j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float theta = u * 2.0f * kPi;
      const glm::vec3 radial(std::cos(theta), 0.0f, std::sin(theta));
      const glm::vec3 normal = radial * row.normalRadial + glm::vec3(0.0f, row.normalY, 0.0f);
      b.vertex(radial * row.radius + glm::vec3(0.0f, row.y, 0.0f), normal, {u, row.v});
    }
  }
  for (std::uint32_t i = 0; i + 1 < rows.size(); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = base + i * stride + j, d = a + 1;
      const std::uint32_t bb = a + stride, c = bb + 1;
      if (rows[i + 1].radius > 0.0f) b.triangle(a, bb, c);
      if (rows[i].radius > 0.0f) b.triangle(a, c, d);
    }
  }
}

// Flat disc at height y facing up (+1) or down (-1).
void cap(Builder& b, float y, float radius, float facing, int segments) {
  const glm::vec3 n(0.0f, facing, 0.0f);
  const std::uint32_t centre = b.vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
  const std::uint32_t first = centre + 1;
  for (int j = 0; j <= segments; ++j) {
    const float theta = static_cast<float>(j) / static_cast<float>(segments) * 2.0f * kPi;  // as lathe() does
    const glm::vec2 c(std::cos(theta), std::sin(theta));
    b.vertex({c.x * radius, y, c.y * radius}, n, c * 0.5f + 0.5f);
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) b.triangle(centre, first + j, first + j + 1);
}

// Rows from pole (phi0) to phi1 of a sphere of `radius` whose centre sits at `y`.
void hemisphereRows(std::vector<Row>& rows, float radius, float y, float phi0, float phi1, int steps, float v0,
                    float v1) {
  for (int k = 0; k <= steps; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(steps);
    const float phi = phi0 + (phi1 - phi0) * t;
    const float s = std::sin(phi), c = std::cos(phi);
    rows.push_back({y + c * radius, std::abs(s) < 1e-6f ? 0.0f : s * radius, c, s, v0 + (v1 - v0) * t});
  }
}

}  // namespace

namespace primitives {

Mesh box(glm::vec3 size) {
  struct Face {
    glm::vec3 n, u, v;
  };
  static constexpr std::array<Face, 6> faces{{
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  }};
  const glm::vec3 half = size * 0.5f;
  Builder b;
  for (const Face& f : faces) {
    std::array<std::uint32_t, 4> corner{};
    constexpr std::array<glm::vec2, 4> ab{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (int k = 0; k < 4; ++k) {
      corner[k] = b.vertex((f.n + f.u * ab[k].x + f.v * ab[k].y) * half, f.n, ab[k] * 0.5f + 0.5f);
    }
    b.quad(corner[0], corner[1], corner[2], corner[3]);
  }
  return b.finish("Box");
}

Mesh sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Row> rows;
  hemisphereRows(rows, radius, 0.0f, 0.0f, kPi, rings, 1.0f, 0.0f);
  Builder b;
  lathe(b, rows, segments);
  return b.finish("Sphere");
}

Mesh cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  Builder b;
  lathe(b, {{h, radius, 0.0f, 1.0f, 1.0f}, {-h, radius, 0.0f, 1.0f, 0.0f}}, segments);
  cap(b, h, radius, 1.0f, segments);
  cap(b, -h, radius, -1.0f, segments);
  return b.finish("Cylinder");
}

Mesh cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  // The slant's normal leans up by the cone's half-angle.
  const glm::vec2 slant = glm::normalize(glm::vec2(height, radius));
  Builder b;
  for (int j = 0; j < segments; ++j) {
    const float u0 = static_cast<float>(j) / static_cast<float>(segments);
    const float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
    auto sideVertex = [&](float u, float y, float r) {
      const float theta = u * 2.0f * kPi;
      const glm::vec3 radial(std::cos(theta), 0.0f, std::sin(theta));
      return b.vertex(radial * r + glm::vec3(0.0f, y, 0.0f), radial * slant.x + glm::vec3(0.0f, slant.y, 0.0f),
                      {u, y > 0.0f ? 1.0f : 0.0f});
    };
    // One apex vertex per segment, normal taken mid-segment, keeps the shading smooth.
    const std::uint32_t apex = sideVertex((u0 + u1) * 0.5f, h, 0.0f);
    const std::uint32_t a = sideVertex(u0, -h, radius);
    const std::uint32_t c = sideVertex(u1, -h, radius);
    b.triangle(apex, a, c);
  }
  cap(b, -h, radius, -1.0f, segments);
  return b.finish("Cone");
}

Mesh capsule(float radius, float height, int segments, int ringsPerCap) {
  segments = std::max(segments, 3);
  ringsPerCap = std::max(ringsPerCap, 1);
  const float straight = std::max(height - 2.0f * radius, 0.0f) * 0.5f;
  std::vector<Row> rows;
  hemisphereRows(rows, radius, straight, 0.0f, kPi * 0.5f, ringsPerCap, 1.0f, 0.5f);
  hemisphereRows(rows, radius, -straight, kPi * 0.5f, kPi, ringsPerCap, 0.5f, 0.0f);
  Builder b;
  lathe(b, rows, segments);
  return b.finish("Capsule");
}

Mesh torus(float majorRadius, float minorRadius, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  Builder b;
  const auto stride = static_cast<std::uint32_t>(sides + 1);
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float theta = u * 2.0f * kPi;
    const glm::vec3 radial(std::cos(theta), 0.0f, std::sin(theta));
    for (int j = 0; j <= sides; ++j) {
      const float v = static_cast<float>(j) / static_cast<float>(sides);
      const float phi = v * 2.0f * kPi;
      const glm::vec3 normal = radial * std::cos(phi) + glm::vec3(0.0f, std::sin(phi), 0.0f);
      b.vertex(radial * majorRadius + normal * minorRadius, normal, {u, v});
    }
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
      const std::uint32_t a = i * stride + j;
      b.quad(a, a + stride, a + stride + 1, a + 1);
    }
  }
  return b.finish("Torus");
}

Mesh plane(glm::vec2 size, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  const auto stride = static_cast<std::uint32_t>(subdivisions + 1);
  Builder b;
  for (int i = 0; i <= subdivisions; ++i) {
    for (int j = 0; j <= subdivisions; ++j) {
      const glm::vec2 t(static_cast<float>(j) / static_cast<float>(subdivisions),
                        static_cast<float>(i) / static_cast<float>(subdivisions));
      b.vertex({(t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y}, {0.0f, 1.0f, 0.0f}, t);
    }
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(subdivisions); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(subdivisions); ++j) {
      const std::uint32_t a = i * stride + j;
      b.quad(a, a + 1, a + stride + 1, a + stride);
    }
  }
  return b.finish("Plane");
}

}  // namespace primitives

namespace {
constexpr std::array<std::string_view, 7> kNames{"Box", "Sphere", "Cylinder", "Cone", "Capsule", "Torus", "Plane"};
}

Mesh makePrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return primitives::box();
    case PrimitiveType::Sphere: return primitives::sphere();
    case PrimitiveType::Cylinder: return primitives::cylinder();
    case PrimitiveType::Cone: return primitives::cone();
    case PrimitiveType::Capsule: return primitives::capsule();
    case PrimitiveType::Torus: return primitives::torus();
    case PrimitiveType::Plane: return primitives::plane();
  }
  return primitives::box();
}

namespace {

// Below these screen radii (largest half-extent, in pixels) a silhouette with
// 4, 8, 12 and 16 segments strays from the true curve by under a pixel. Small
// triangles are what a software rasteriser pays most for (eyes and flowers are
// often two or three pixels across in a scaled scene).
constexpr std::array<float, 4> kLodBelowPixels = {3.0f, 12.0f, 28.0f, 48.0f};

Mesh lodOf(PrimitiveType type, int level) {
  static constexpr int kSegments[] = {4, 8, 12, 16};
  const int n = kSegments[level];
  switch (type) {
    // Even ring and side counts keep a row of vertices on the widest line, so the bounds stay whole.
    case PrimitiveType::Sphere: return primitives::sphere(0.5f, n, n / 2 + 2);
    case PrimitiveType::Cylinder: return primitives::cylinder(0.5f, 1.0f, n);
    case PrimitiveType::Cone: return primitives::cone(0.5f, 1.0f, n);
    case PrimitiveType::Capsule: return primitives::capsule(0.5f, 2.0f, n, n / 3);
    case PrimitiveType::Torus: return primitives::torus(0.4f, 0.1f, std::max(8, n * 3 / 2), n / 2 + 2);
    case PrimitiveType::Box:
    case PrimitiveType::Plane: break;
  }
  return {};
}

}  // namespace

Mesh makePrimitiveWithLods(PrimitiveType type) {
  Mesh mesh = makePrimitive(type);
  for (int level = 0; level < int(kLodBelowPixels.size()); ++level) {
    Mesh lod = lodOf(type, level);
    if (lod.indices().empty()) break;
    mesh.lods.push_back({kLodBelowPixels[std::size_t(level)], std::make_shared<const Mesh>(std::move(lod))});
  }
  return mesh;
}

std::optional<PrimitiveType> primitiveFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<PrimitiveType>(i);
  }
  return std::nullopt;
}

std::string_view primitiveName(PrimitiveType type) { return kNames.at(static_cast<std::size_t>(type)); }

}  // namespace cf
