/*
 * Checks that a Ref follows an object by id and not by address: it reads as empty once the object
 * is gone or when the id belongs to another type. Handles are filled from live objects or given a
 * foreign id, then read, and using an empty one throws MissingReference.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/engine/core/RuntimeFixture.h"

namespace cf {
namespace {

class Health : public Component {
 public:
  int hp = 3;
};

class RefTest : public test::RuntimeFixture {};

TEST_F(RefTest, ReadsAsEmptyOnceItsObjectIsGoneEvenWhenTheSlotIsReused) {
  Ref<GameObject> empty;
  EXPECT_FALSE(empty);
  GameObject& g = world().createObject("G");
  Health& h = g.addComponent<Health>();
  Ref<GameObject> ref(g);
  Ref<Health> health(h);
  Ref<Transform> t(g.transform());
  Ref<Component> asBase(health);
  EXPECT_EQ(ref.get(), &g);
  EXPECT_EQ(health->hp, 3);
  EXPECT_EQ(asBase.get(), &h);
  EXPECT_TRUE(health == &h);

  world().destroy(g);
  // The destroyed objects are removed during a step, so the handles are read after it.
  step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(health);
  EXPECT_FALSE(t);
  EXPECT_EQ(health.get(), nullptr);
  // New objects may take the freed slots; old handles stay empty.
  for (int i = 0; i < 8; ++i) world().createObject("New").addComponent<Health>();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(health);
}

TEST_F(RefTest, AHandleOfTheWrongKindReadsAsEmpty) {
  GameObject& g = world().createObject("G");
  Ref<Health> wrong;
  // An id carries no static type, so the mismatch can only be noticed when the handle is read.
  wrong.setId(g.id());
  EXPECT_FALSE(wrong);
  Ref<GameObject> notAnObject;
  notAnObject.setId(g.transform().id());
  EXPECT_FALSE(notAnObject);
  Ref<Transform> notATransform;
  notATransform.setId(g.addComponent<Health>().id());
  EXPECT_FALSE(notATransform);
}

TEST_F(RefTest, DereferencingAnEmptyOneThrowsMissingReferenceNamingTheType) {
  Ref<Health> none;
  EXPECT_THROW((void)none->hp, MissingReference);
  try {
    (void)none.require("target");
    // Reached only if require() returns without throwing.
    FAIL();
  } catch (const MissingReference& e) {
    EXPECT_NE(std::string(e.what()).find("target"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Health"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace cf
