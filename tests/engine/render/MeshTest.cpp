#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include "engine/io/Log.h"

namespace cf {
namespace {

// Unit quad in the xz plane, wound counter-clockwise seen from above.
Mesh quad() {
  Mesh mesh;
  mesh.name = "Quad";
  mesh.setPositions(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, -1}, {1, 0, -1}, {1, 0, 0}});
  mesh.setIndices(std::vector<std::uint32_t>{0, 3, 2, 0, 2, 1});
  return mesh;
}

void expectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(MeshTest, RecalculateNormalsOfQuadPointsUp) {
  Mesh mesh = quad();
  mesh.recalculateNormals();
  ASSERT_EQ(mesh.normals().size(), 4u);
  for (const glm::vec3& n : mesh.normals()) expectNear(n, {0, 1, 0});
}

TEST(MeshTest, RecalculateNormalsWeighsFacesByArea) {
  // A big face up and a small face towards -x share vertex 0.
  Mesh mesh;
  mesh.setPositions(std::vector<glm::vec3>{{0, 0, 0}, {4, 0, 0}, {0, 0, -4}, {0, 1, 0}, {0, 0, 1}});
  mesh.setIndices(std::vector<std::uint32_t>{0, 1, 2, 0, 4, 3});
  mesh.recalculateNormals();
  const glm::vec3 shared = mesh.normals()[0];
  EXPECT_GT(shared.y, 0.9f);
  EXPECT_LT(shared.x, 0.0f);  // the small face leans it towards -x, a little
  EXPECT_NEAR(glm::length(shared), 1.0f, 1e-5f);
}

TEST(MeshTest, BoundsFollowPositions) {
  Mesh mesh = quad();
  expectNear(mesh.bounds().min, {0, 0, -1});
  expectNear(mesh.bounds().max, {1, 0, 0});
  expectNear(mesh.bounds().centre(), {0.5f, 0, -0.5f});
}

TEST(MeshTest, EveryChangeBumpsVersionAndCopiesGetNewIds) {
  Mesh mesh = quad();
  const auto before = mesh.version();
  mesh.setUvs(std::vector<glm::vec2>(4, glm::vec2(0)));
  EXPECT_GT(mesh.version(), before);
  const Mesh copy = mesh;
  EXPECT_NE(copy.id(), mesh.id());
  EXPECT_EQ(copy.positions(), mesh.positions());
  const auto id = mesh.id();
  Mesh moved = std::move(mesh);
  EXPECT_EQ(moved.id(), id);
  EXPECT_NE(mesh.id(), id);  // NOLINT(bugprone-use-after-move): the source is a fresh, empty mesh
  EXPECT_EQ(mesh.vertexCount(), 0u);
}

TEST(MeshTest, CopiesShareStandInsAndClearDropsThem) {
  Mesh mesh = quad();
  auto coarse = std::make_shared<const Mesh>(quad());
  mesh.lods.push_back({10.0f, coarse});
  const Mesh copy = mesh;
  ASSERT_EQ(copy.lods.size(), 1u);
  EXPECT_EQ(copy.lods[0].mesh, coarse);
  EXPECT_EQ(&copy.forScreenRadius(9.0f), coarse.get());
  EXPECT_EQ(&copy.forScreenRadius(10.0f), &copy);
  mesh.clear();
  EXPECT_TRUE(mesh.lods.empty());
  EXPECT_EQ(&mesh.forScreenRadius(1.0f), &mesh);
}

TEST(MeshTest, ProblemNamesMismatchedArraysAndBadIndices) {
  Mesh mesh = quad();
  EXPECT_EQ(mesh.problem(), "");
  mesh.setNormals(std::vector<glm::vec3>(3, glm::vec3(0, 1, 0)));
  EXPECT_EQ(mesh.problem(), "3 normals for 4 positions");
  mesh.setNormals(std::vector<glm::vec3>{});
  mesh.setIndices(std::vector<std::uint32_t>{0, 1, 7});
  EXPECT_EQ(mesh.problem(), "index 7 out of range of 4 positions");
  mesh.setIndices(std::vector<std::uint32_t>{0, 1});
  EXPECT_EQ(mesh.problem(), "2 indices is not a whole number of triangles");
}

class MeshBlendShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mesh = quad();
    mesh.recalculateNormals();
    lift = mesh.addBlendShape("Lift", std::vector<glm::vec3>(4, glm::vec3(0, 2, 0)));
    const std::vector<glm::vec3> moveFirst{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const std::vector<glm::vec3> tiltNormals(4, glm::vec3(1, 0, 0));
    tilt = mesh.addBlendShape("Tilt", moveFirst, tiltNormals);
  }
  Mesh mesh;
  int lift = -1, tilt = -1;
};

TEST_F(MeshBlendShapeTest, WeightsAddScaledDeltasToBase) {
  EXPECT_EQ(mesh.blendShapeIndex("Tilt"), tilt);
  EXPECT_EQ(mesh.blendShapeIndex("Nope"), -1);
  ASSERT_TRUE(mesh.setBlendShapeWeight(lift, 50.0f));
  expectNear(mesh.positions()[1], {0, 1, -1});
  ASSERT_TRUE(mesh.setBlendShapeWeight(tilt, 100.0f));
  expectNear(mesh.positions()[0], {1, 1, 0});
  expectNear(mesh.normals()[0], glm::normalize(glm::vec3(1, 1, 0)));
  expectNear(mesh.basePositions()[0], {0, 0, 0});
  mesh.setBlendShapeWeight(lift, 0.0f);
  mesh.setBlendShapeWeight(tilt, 0.0f);
  EXPECT_EQ(mesh.positions(), mesh.basePositions());
  EXPECT_EQ(mesh.normals(), mesh.baseNormals());
}

TEST_F(MeshBlendShapeTest, WeightIsClampedAndUnchangedWeightDoesNotReblend) {
  mesh.setBlendShapeWeight(lift, 250.0f);
  EXPECT_EQ(mesh.blendShapeWeight(lift), 100.0f);
  expectNear(mesh.positions()[2], {1, 2, -1});
  const auto version = mesh.version();
  mesh.setBlendShapeWeight(lift, 100.0f);
  EXPECT_EQ(mesh.version(), version);
  mesh.setBlendShapeWeight(lift, -5.0f);
  EXPECT_EQ(mesh.blendShapeWeight(lift), 0.0f);
  EXPECT_GT(mesh.version(), version);
}

TEST_F(MeshBlendShapeTest, BadIndexWarnsOnceAndChangesNothing) {
  log::Capture capture;
  const auto version = mesh.version();
  EXPECT_FALSE(mesh.setBlendShapeWeight(5, 10.0f));
  EXPECT_FALSE(mesh.setBlendShapeWeight(-1, 10.0f));
  EXPECT_EQ(mesh.version(), version);
  EXPECT_EQ(capture.count("mesh 'Quad': no blend shape 5 (it has 2)"), 1u);
  EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(MeshBlendShapeTest, ShapeWithWrongVertexCountIsLeftOut) {
  const int broken = mesh.addBlendShape("Short", std::vector<glm::vec3>(2, glm::vec3(5, 5, 5)));
  mesh.setBlendShapeWeight(broken, 100.0f);
  mesh.setBlendShapeWeight(lift, 100.0f);
  expectNear(mesh.positions()[0], {0, 2, 0});
}

TEST_F(MeshBlendShapeTest, NewBasePositionsAreBlendedToo) {
  mesh.setBlendShapeWeight(lift, 100.0f);
  mesh.setPositions(std::vector<glm::vec3>{{0, 1, 0}, {0, 1, -1}, {1, 1, -1}, {1, 1, 0}});
  expectNear(mesh.positions()[0], {0, 3, 0});
  EXPECT_NEAR(mesh.bounds().min.y, 3.0f, 1e-5f);
}

}  // namespace
}  // namespace cf
