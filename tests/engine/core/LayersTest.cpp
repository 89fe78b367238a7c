/*
 * Checks that layer names keep their index and combine into bit masks.
 */
#include "engine/core/Layers.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(LayersTest, NamedLayersHaveStableIndexesAndMasks) {
  EXPECT_EQ(layers::find("Default"), 0);
  const int texture = layers::find("Texture");
  ASSERT_GE(texture, 0);
  EXPECT_EQ(layers::name(texture), "Texture");
  // index() adds a name it does not know; find() only looks and gives -1. mask() skips unknown
  // names, so they set no bit.
  const int added = layers::index("LayersTestExtra");
  EXPECT_EQ(layers::index("LayersTestExtra"), added);
  EXPECT_EQ(layers::find("LayersTestExtra"), added);
  EXPECT_EQ(layers::mask({"Texture", "LayersTestExtra", "Unknown"}), (1u << texture) | (1u << added));
  EXPECT_EQ(layers::find("Unknown"), -1);
  EXPECT_EQ(layers::name(99), "");
}

}  // namespace
}  // namespace cf
