/*
 * Checks the thin upright band that LineMesh draws between two transforms. StartDraw creates a
 * root object named "Line" with a fresh mesh, UpdateDraw moves the vertices of that mesh, and
 * EndDraw removes the object while the component keeps the mesh. The component remembers just the
 * latest line, which decides what a repeated start or a call out of order can reach.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/challenges/LineMesh.h"

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "tests/support/GameFixture.h"

namespace {

using cf::Vec3;

class LineMeshTest : public cftest::GameFixture {
 protected:
  LineMeshTest() {
    line = &scene().createObject("Level").addComponent<LineMesh>();
    silk = std::make_shared<cf::Material>();
    line->material = silk;
    start = &point("Start", {0, 1, 0});
    end = &point("End", {2, 1, 0});
  }
  cf::Transform& point(const char* name, Vec3 p) {
    cf::GameObject& g = scene().createObject(name);
    g.transform().setPosition(p);
    return g.transform();
  }
  // Objects marked for removal stay among the roots until a frame passes, so they are left out. A
  // line parented to something else would not be found either.
  std::vector<cf::GameObject*> lines() {
    std::vector<cf::GameObject*> found;
    for (const auto& r : scene().roots())
      if (r->name == "Line" && !r->isMarked()) found.push_back(r.get());
    return found;
  }
  // The size check comes first because the loop indexes both lists. A gtest ASSERT needs a void
  // function and leaves this helper alone, not the calling test.
  static void expectNear(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[i][a], want[i][a], 1e-5f) << "vertex " << i << " axis " << a;
  }

  LineMesh* line = nullptr;
  std::shared_ptr<cf::Material> silk;
  cf::Transform* start = nullptr;
  cf::Transform* end = nullptr;
};

TEST_F(LineMeshTest, BandHangsVerticallyBetweenTheEndsWithNineIndices) {
  log().clear();
  line->StartDraw(*start, *end);

  // Each end gives two vertices, 0.02 below and above its position. The order runs round the band:
  // start bottom, start top, end top, end bottom.
  expectNear(line->mesh->positions(), {{0, 0.98f, 0}, {0, 1.02f, 0}, {2, 1.02f, 0}, {2, 0.98f, 0}});
  // Three triangles: 0,1,3 and 2,3,1 cover the two halves of the band, while 1,2,2 repeats a
  // vertex and has no area.
  EXPECT_EQ(line->mesh->indices(), (std::vector<uint32_t>{0, 1, 3, 1, 2, 2, 2, 3, 1}));
  EXPECT_EQ(log().texts(), (std::vector<std::string>{"22", "22"}));
  EXPECT_EQ(line->startTrs.get(), start);
  EXPECT_EQ(line->endTrs.get(), end);
  EXPECT_TRUE(line->mesh->uvs().empty());
  EXPECT_NEAR(line->mesh->bounds().min.y, 0.98f, 1e-5f);
  EXPECT_NEAR(line->mesh->bounds().max.x, 2.0f, 1e-5f);
}

TEST_F(LineMeshTest, LineObjectSitsAtTheRootWithTheMeshAndMaterial) {
  line->gameObject().transform().setPosition({5, 5, 5});  // the level's pose must not matter
  line->StartDraw(*start, *end);

  ASSERT_EQ(lines().size(), 1u);
  cf::GameObject& box = *line->box;
  EXPECT_EQ(box.name, "Line");
  EXPECT_EQ(box.parent(), nullptr);
  EXPECT_EQ(box.transform().localPosition, Vec3(0));
  EXPECT_EQ(box.transform().localScale, Vec3(1));
  EXPECT_EQ(box.getComponent<cf::MeshFilter>()->mesh, line->mesh);
  EXPECT_EQ(box.getComponent<cf::MeshRenderer>()->material, silk);
  EXPECT_EQ(box.getComponent<cf::MeshRenderer>()->drawMesh(), line->mesh.get());
}

TEST_F(LineMeshTest, UpdateMovesOnlyTheVerticesOfTheEndThatMoved) {
  line->StartDraw(*start, *end);
  const std::vector<uint32_t> indices = line->mesh->indices();
  log().clear();

  // Moving one end must leave the other pair alone: vertices 2 and 3 go to y 3 plus and minus
  // 0.02, while 0 and 1 keep their values.
  end->setPosition({2, 3, 4});
  line->UpdateDraw(*start, *end);
  expectNear(line->mesh->positions(), {{0, 0.98f, 0}, {0, 1.02f, 0}, {2, 3.02f, 4}, {2, 2.98f, 4}});
  EXPECT_EQ(log().texts(), (std::vector<std::string>{"Update", "22"}));

  start->setPosition({-1, 0, 0});
  line->UpdateDraw(*start, *end);
  expectNear(line->mesh->positions(), {{-1, -0.02f, 0}, {-1, 0.02f, 0}, {2, 3.02f, 4}, {2, 2.98f, 4}});
  EXPECT_EQ(line->mesh->indices(), indices);
  // The bounds must follow the vertices; the highest point is now the end's upper vertex.
  EXPECT_NEAR(line->mesh->bounds().max.y, 3.02f, 1e-5f);
}

TEST_F(LineMeshTest, UpdateUsesItsArgumentsNotTheRecordedEnds) {
  line->StartDraw(*start, *end);
  cf::Transform& other = point("Other", {7, 0, 0});
  line->UpdateDraw(*start, other);
  EXPECT_NEAR(line->mesh->positions()[2].x, 7.0f, 1e-5f);
  // Drawing to another transform does not change the recorded end.
  EXPECT_EQ(line->endTrs.get(), end);
}

TEST_F(LineMeshTest, DegenerateEndsDrawNothingVisible) {
  struct Case {
    const char* what;
    Vec3 s, e;
  };
  for (const Case& c : {Case{"same point", {1, 1, 1}, {1, 1, 1}}, Case{"start above end", {1, 3, 1}, {1, 1, 1}},
                        Case{"start below end", {1, 1, 1}, {1, 3, 1}}}) {
    start->setPosition(c.s);
    end->setPosition(c.e);
    line->StartDraw(*start, *end);
    const auto& v = line->mesh->positions();
    // All four vertices on one vertical segment: every triangle has zero area.
    for (const Vec3& p : v) {
      EXPECT_NEAR(p.x, 1.0f, 1e-5f) << c.what;
      EXPECT_NEAR(p.z, 1.0f, 1e-5f) << c.what;
    }
    const auto& idx = line->mesh->indices();
    for (size_t t = 0; t < idx.size(); t += 3) {
      // The length of this cross product is twice the triangle's area, so zero means there is
      // nothing to see.
      const Vec3 n = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
      EXPECT_NEAR(glm::length(n), 0.0f, 1e-6f) << c.what << " triangle " << t / 3;
    }
    // Needed between cases, since another StartDraw would not remove the previous line.
    line->EndDraw();
  }
}

TEST_F(LineMeshTest, EndDrawRemovesTheLineAndKeepsTheMesh) {
  line->StartDraw(*start, *end);
  std::shared_ptr<cf::Mesh> mesh = line->mesh;
  line->EndDraw();
  stepFrames(1);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(line->box.get(), nullptr);
  EXPECT_EQ(line->mesh, mesh);
}

TEST_F(LineMeshTest, SecondStartLeavesTheFirstLineBehind) {
  line->StartDraw(*start, *end);
  cf::GameObject* first = line->box.get();
  std::shared_ptr<cf::Mesh> firstMesh = line->mesh;
  // Replaces both box and mesh, so the component can no longer reach the first line. The update
  // below therefore moves the new band to x 9 and leaves the old one at 2.
  line->StartDraw(*start, *end);
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_NE(line->box.get(), first);

  end->setPosition({9, 1, 0});
  line->UpdateDraw(*start, *end);
  EXPECT_NEAR(firstMesh->positions()[2].x, 2.0f, 1e-5f);
  EXPECT_NEAR(line->mesh->positions()[2].x, 9.0f, 1e-5f);

  line->EndDraw();
  stepFrames(1);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], first);
}

TEST_F(LineMeshTest, CallsOutOfOrderDoNothingHarmful) {
  // With no earlier StartDraw there is neither mesh nor object, so both calls have to return
  // without touching either.
  line->UpdateDraw(*start, *end);
  line->EndDraw();
  stepFrames(1);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(line->mesh, nullptr);
}

TEST(LineMeshIndices, FollowTheOneRuleForAnyPointCount) {
  EXPECT_TRUE(LineMesh::BandIndices(0).empty());
  EXPECT_TRUE(LineMesh::BandIndices(1).empty());
  EXPECT_EQ(LineMesh::BandIndices(2), (std::vector<uint32_t>{0, 1, 1}));
  // For n points, triangle i is (i, i+1, n-1-i), with i running from 0 to n-2. Five points give
  // 0,1,4, then 1,2,3, then 2,3,2, then 3,4,1; fewer than two points give nothing.
  EXPECT_EQ(LineMesh::BandIndices(5), (std::vector<uint32_t>{0, 1, 4, 1, 2, 3, 2, 3, 2, 3, 4, 1}));
}

}  // namespace
