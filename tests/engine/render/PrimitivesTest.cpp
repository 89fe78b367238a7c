#include "engine/render/Primitives.h"

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

namespace cf {
namespace {

constexpr float kPi = glm::pi<float>();

struct Case {
  const char* name;
  std::function<Mesh()> make;
  glm::vec3 min, max;
  // Also decides which suites a row joins: closedCases drops rows whose volume is exactly 0.
  float volume;  // of the ideal shape; 0 for the open plane
  // The point of the shape's core nearest p: outward normals point away from it.
  std::function<glm::vec3(glm::vec3)> core;
};

glm::vec3 origin(glm::vec3) { return glm::vec3(0.0f); }

const std::vector<Case>& cases() {
  // Built on the first call and shared afterwards. Volumes follow from the default sizes: a sphere
  // of radius 0.5 has 4/3 pi x 0.125 = pi / 6, and the torus has 2 pi^2 R r^2 with R = 0.4 and r =
  // 0.1.
  static const std::vector<Case> all{
      {"Box", [] { return primitives::box(); }, glm::vec3(-0.5f), glm::vec3(0.5f), 1.0f, origin},
      {"Sphere", [] { return primitives::sphere(); }, glm::vec3(-0.5f), glm::vec3(0.5f), kPi / 6.0f, origin},
      {"Cylinder", [] { return primitives::cylinder(); }, glm::vec3(-0.5f), glm::vec3(0.5f), kPi / 4.0f, origin},
      {"Cone", [] { return primitives::cone(); }, glm::vec3(-0.5f), glm::vec3(0.5f), kPi / 12.0f, origin},
      {"Capsule", [] { return primitives::capsule(); }, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f},
       kPi / 4.0f + kPi / 6.0f, [](glm::vec3 p) { return glm::vec3(0.0f, glm::clamp(p.y, -0.5f, 0.5f), 0.0f); }},
      {"Torus", [] { return primitives::torus(); }, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f},
       2.0f * kPi * kPi * 0.4f * 0.01f,
       [](glm::vec3 p) {
         const glm::vec2 flat(p.x, p.z);
         // The core of a torus is the circle of radius 0.4 in the XZ plane. A point on the axis is
         // equally near to all of it and cannot be normalised, so a fixed point is taken.
         const glm::vec2 ring = glm::length(flat) > 0.0f ? glm::normalize(flat) * 0.4f : glm::vec2(0.4f, 0.0f);
         return glm::vec3(ring.x, 0.0f, ring.y);
       }},
      {"Plane", [] { return primitives::plane(); }, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, 0.0f,
       [](glm::vec3 p) { return glm::vec3(p.x, -1.0f, p.z); }},
  };
  return all;
}

class PrimitivesTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitivesTest, IsWellFormedWithUnitNormals) {
  const Mesh mesh = GetParam().make();
  EXPECT_EQ(mesh.problem(), "");
  EXPECT_EQ(mesh.name, GetParam().name);
  EXPECT_EQ(mesh.normals().size(), mesh.vertexCount());
  EXPECT_EQ(mesh.uvs().size(), mesh.vertexCount());
  EXPECT_GT(mesh.triangleCount(), 0u);
  for (const glm::vec3& n : mesh.normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

TEST_P(PrimitivesTest, BoundsAreCentredUnitSize) {
  const Mesh mesh = GetParam().make();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh.bounds().min[axis], GetParam().min[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(mesh.bounds().max[axis], GetParam().max[axis], 1e-4f) << "axis " << axis;
  }
}

// Each triangle's winding, its vertex normals and the outward direction agree.
TEST_P(PrimitivesTest, FacesAndNormalsPointOutwards) {
  const Mesh mesh = GetParam().make();
  const auto& p = mesh.positions();
  const auto& n = mesh.normals();
  const auto& idx = mesh.indices();
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 a = p[idx[t]], b = p[idx[t + 1]], c = p[idx[t + 2]];
    // Follows the winding by the right-hand rule, and its length is twice the triangle's area, so
    // a length near zero means collapsed corners.
    const glm::vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << t / 3;
    const glm::vec3 centroid = (a + b + c) / 3.0f;
    const glm::vec3 outward = centroid - GetParam().core(centroid);
    ASSERT_GT(glm::dot(face, outward), 0.0f) << "triangle " << t / 3 << " faces inwards";
    for (std::size_t k = 0; k < 3; ++k) {
      const glm::vec3 vertex = p[idx[t + k]];
      // Compared with a little below zero to leave room for rounding.
      ASSERT_GT(glm::dot(n[idx[t + k]], vertex - GetParam().core(vertex)), -1e-5f) << "vertex " << idx[t + k];
      // Catches a vertex normal that points outwards but belongs to the far side of a sharp edge.
      ASSERT_GT(glm::dot(n[idx[t + k]], face), 0.0f) << "triangle " << t / 3 << " against its normals";
    }
  }
}

// Closed shapes: every edge is met once in each direction, and the enclosed
// volume (divergence theorem) is close to the ideal solid's.
class ClosedPrimitivesTest : public PrimitivesTest {};

TEST_P(ClosedPrimitivesTest, AreWatertightWithTheRightVolume) {
  const Mesh mesh = GetParam().make();
  const auto& p = mesh.positions();
  const auto& idx = mesh.indices();
  using Key = std::tuple<int, int, int>;
  // Compares vertices by position instead of index, since seams may repeat a vertex with another
  // normal or uv. Rounding to 1/10000 merges tiny differences: 0.49999 and 0.50001 both become
  // 5000.
  auto key = [](glm::vec3 v) {
    const glm::ivec3 q(glm::round(v * 1.0e4f));
    return Key{q.x, q.y, q.z};
  };
  std::map<std::pair<Key, Key>, int> edges;
  float volume = 0.0f;
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    // Counts directed edges: a triangle 0, 1, 2 adds 0-1, 1-2 and, through the modulo, 2-0. A
    // neighbour with the same winding runs along the shared edge the other way.
    for (std::size_t k = 0; k < 3; ++k) ++edges[{key(p[idx[t + k]]), key(p[idx[t + (k + 1) % 3]])}];
    // Signed volume of the tetrahedron between the triangle and the origin. Faces turned towards
    // the origin subtract, so the sum holds wherever the origin lies.
    volume += glm::dot(p[idx[t]], glm::cross(p[idx[t + 1]], p[idx[t + 2]])) / 6.0f;
  }
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    ASSERT_TRUE(reverse != edges.end() && reverse->second == count) << "open or mis-wound edge";
  }
  // Flat facets only approximate a curved surface, hence 5 percent: about 0.026 for the sphere's
  // 0.524.
  EXPECT_NEAR(volume, GetParam().volume, GetParam().volume * 0.05f);
}

// Row names become part of the test names, so they must be unique and made of letters, digits or
// underscores. They must also equal the mesh names.
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

std::vector<Case> closedCases() {
  // A copy, because the erase below must not touch the shared table.
  std::vector<Case> closed = cases();
  std::erase_if(closed, [](const Case& c) { return c.volume == 0.0f; });
  return closed;
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitivesTest, ::testing::ValuesIn(cases()), caseName);
INSTANTIATE_TEST_SUITE_P(Shapes, ClosedPrimitivesTest, ::testing::ValuesIn(closedCases()), caseName);

TEST(PrimitivesByNameTest, NamesRoundTripAndSizesApply) {
  for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Cone,
                             PrimitiveType::Capsule, PrimitiveType::Torus, PrimitiveType::Plane}) {
    EXPECT_EQ(primitiveFromName(primitiveName(type)), type);
    EXPECT_EQ(makePrimitive(type).name, primitiveName(type));
  }
  EXPECT_EQ(primitiveFromName("Teapot"), std::nullopt);
  // Sizes are full extents around the centre, so a depth of 6 ends at z = 3.
  const Mesh box = primitives::box({2.0f, 4.0f, 6.0f});
  EXPECT_NEAR(box.bounds().max.z, 3.0f, 1e-5f);
  const Mesh shortCapsule = primitives::capsule(0.5f, 0.5f);  // shorter than its width: a sphere
  EXPECT_NEAR(shortCapsule.bounds().max.y, 0.5f, 1e-5f);
}

// Curved shapes carry coarser stand-ins of the same size; drawing picks by screen radius.
TEST(PrimitivesByNameTest, CurvedShapesComeWithCoarserStandIns) {
  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Cone,
                             PrimitiveType::Capsule, PrimitiveType::Torus}) {
    SCOPED_TRACE(std::string(primitiveName(type)));
    const Mesh full = makePrimitiveWithLods(type);
    ASSERT_EQ(full.lods.size(), 4u);
    std::size_t coarser = 0;
    float below = 0.0f;
    for (const MeshLod& lod : full.lods) {
      ASSERT_TRUE(lod.mesh);
      EXPECT_TRUE(lod.mesh->problem().empty()) << lod.mesh->problem();
      EXPECT_GT(lod.belowPixels, below);
      EXPECT_GT(lod.mesh->triangleCount(), coarser) << "each stand-in finer than the one before";
      EXPECT_LT(lod.mesh->triangleCount(), full.triangleCount());
      EXPECT_NEAR(glm::length(lod.mesh->bounds().size() - full.bounds().size()), 0.0f, 0.05f);
      below = lod.belowPixels;
      coarser = lod.mesh->triangleCount();
    }
    EXPECT_EQ(&full.forScreenRadius(0.5f), full.lods[0].mesh.get());
    EXPECT_EQ(&full.forScreenRadius(full.lods[0].belowPixels), full.lods[1].mesh.get());
    EXPECT_EQ(&full.forScreenRadius(full.lods[3].belowPixels), &full);
  }
  EXPECT_TRUE(makePrimitiveWithLods(PrimitiveType::Box).lods.empty());
  EXPECT_TRUE(makePrimitiveWithLods(PrimitiveType::Plane).lods.empty());
}

}  // namespace
}  // namespace cf
