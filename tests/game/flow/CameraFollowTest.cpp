/*
 * Covers the field of view a level's camera ends up with. The mapping from device class to degrees
 * is checked directly, then the whole path: a template is copied under a given screen size and the
 * copy's camera is read back. The last case covers an object that has no camera.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/CameraFollow.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/support/GameFixture.h"

namespace {

using D = Data::DeviceType;

TEST(CameraFollowFov, FieldOfViewPerDeviceClass) {
  EXPECT_EQ(CameraFollow::FieldOfViewFor(D::iPad), 60);
  EXPECT_EQ(CameraFollow::FieldOfViewFor(D::Normal), 60);
  EXPECT_EQ(CameraFollow::FieldOfViewFor(D::AndroidNarrow), 66);
  EXPECT_EQ(CameraFollow::FieldOfViewFor(D::iPhoneX), 68);
  EXPECT_EQ(CameraFollow::FieldOfViewFor(D::SuperNarrow), 68);
}

class CameraFollowTest : public cftest::GameFixture {
 protected:
  float levelCameraFov() {
    cf::GameObject& tpl = makeLevelTemplate("Level01");
    // 45 is none of the expected results, so a 60 or 68 on the copy must have been set during
    // instantiation.
    tpl.find("Main Camera")->getComponent<cf::Camera>()->fieldOfView = 45;
    cf::GameObject& copy = scene().instantiate(tpl);
    return copy.find("Main Camera")->getComponent<cf::Camera>()->fieldOfView;
  }
};

TEST_F(CameraFollowTest, LevelCameraOnNarrowScreenIs68) {
  setScreen(1080, 2400);
  EXPECT_EQ(levelCameraFov(), 68);
}

TEST_F(CameraFollowTest, LevelCameraOnNormalScreenIs60) {
  setScreen(1080, 1920);
  EXPECT_EQ(levelCameraFov(), 60);
}

TEST_F(CameraFollowTest, WithoutCameraLogsAnErrorAndGoesOn) {
  cf::GameObject& go = scene().createObject("NoCamera");
  go.addComponent<CameraFollow>();
  EXPECT_EQ(log().count("NoCamera: CameraFollow needs a Camera on its own object"), 1u);
}

}  // namespace
