/*
 * Pins how screen height divided by width selects a device class, and which strings serve as
 * settings keys. The parameterised suite sets one screen size per case and compares the class,
 * while a separate test changes the size midway to show that no earlier result is kept.
 */
#include "game/flow/Data.h"

#include <gtest/gtest.h>

#include "tests/support/GameFixture.h"

namespace {

struct DeviceCase {
  int width, height;
  Data::DeviceType expected;
};

class DataDeviceTest : public cftest::GameFixture, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DataDeviceTest, ScreenRatioPicksDeviceClass) {
  const DeviceCase& c = GetParam();
  setScreen(c.width, c.height);
  EXPECT_EQ(Data::CurrentDevice(), c.expected) << c.width << "x" << c.height;
}

using D = Data::DeviceType;
// Range ends are exclusive: 2048/1536 is about 1.33 and gives iPad, yet exactly 1.3 and exactly
// 1.4 both give Normal. In the same way 2.1 and 2.2 on either side of iPhoneX are Normal, while
// 2.201 is already SuperNarrow. A 0x0 screen has no ratio and must still give Normal.
INSTANTIATE_TEST_SUITE_P(Ratios, DataDeviceTest,
                         ::testing::Values(DeviceCase{1536, 2048, D::iPad},         // 3:4
                                           DeviceCase{1080, 1920, D::Normal},       // 9:16
                                           DeviceCase{1080, 2160, D::AndroidNarrow},  // 9:18
                                           DeviceCase{1080, 2340, D::iPhoneX},      // 9:19.5
                                           DeviceCase{1080, 2400, D::SuperNarrow},  // 9:20
                                           DeviceCase{1000, 1500, D::Normal},       // 2:3
                                           DeviceCase{1920, 1080, D::Normal},       // landscape
                                           DeviceCase{10, 13, D::Normal},           // exactly 1.3
                                           DeviceCase{10, 14, D::Normal},           // exactly 1.4
                                           DeviceCase{10, 17, D::Normal},           // exactly 1.7
                                           DeviceCase{5, 9, D::Normal},             // exactly 1.8
                                           DeviceCase{10, 21, D::Normal},           // exactly 2.1
                                           DeviceCase{5, 11, D::Normal},            // exactly 2.2
                                           DeviceCase{1000, 1801, D::AndroidNarrow},
                                           DeviceCase{1000, 2201, D::SuperNarrow},
                                           DeviceCase{0, 0, D::Normal}));

using DataTest = cftest::GameFixture;

TEST_F(DataTest, DeviceClassIsReadAfreshEachTime) {
  setScreen(1080, 1920);
  EXPECT_EQ(Data::CurrentDevice(), Data::DeviceType::Normal);
  setScreen(1080, 2400);
  EXPECT_EQ(Data::CurrentDevice(), Data::DeviceType::SuperNarrow);
}

// Stored progress is filed under these strings, so changing one would orphan values already saved.
TEST(DataKeys, StoredSettingKeys) {
  EXPECT_STREQ(Data::CURRENTLEVEL, "CurrentLevel");
  EXPECT_STREQ(Data::MONEY, "Money");
}

}  // namespace
