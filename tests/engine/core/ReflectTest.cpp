/*
 * Checks the descriptions that make component types known by name, with their fields and events,
 * and the copying of such fields by instantiate(). The ReflectTest types are registered at file
 * scope, while the two Late types are registered inside a test, because there the order of
 * registration is the point.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "tests/engine/core/RuntimeFixture.h"

namespace cf {
namespace {

struct ReflectTestEntry : Record {
  Ref<GameObject> go;
  int n = 0;
};
CF_RECORD(ReflectTestEntry) { t.field("go", &ReflectTestEntry::go).field("n", &ReflectTestEntry::n); }

class ReflectTestBase : public Component {
 public:
  int baseValue = 0;
  int hits = 0;
  void hit() { ++hits; }
};
CF_COMPONENT(ReflectTestBase) { t.field("baseValue", &ReflectTestBase::baseValue).event("Hit", &ReflectTestBase::hit); }

class ReflectTestDerived : public ReflectTestBase {
 public:
  std::vector<ReflectTestEntry> entries;
  int baseValue2 = 0;
};
// Naming the base brings in its field and its event; with baseValue in front the type has three
// fields.
CF_COMPONENT(ReflectTestDerived) {
  t.base<ReflectTestBase>().field("entries", &ReflectTestDerived::entries).field("baseValue2", &ReflectTestDerived::baseValue2);
}

class ReflectTest : public test::RuntimeFixture {};

class LateBase : public Component {
 public:
  int early = 0;
};
class LateDerived : public LateBase {
 public:
  int own = 0;
};

TEST_F(ReflectTest, ABaseRegisteredAfterItsDerivedTypeWasLookedUpStillLendsItsFields) {
  TypeRegistry::add<LateDerived>("ReflectTestLateDerived", [](TypeBuilder<LateDerived>& t) {
    t.base<LateBase>().field("own", &LateDerived::own);
  });
  // Looks the type up while its base is still unregistered, which is the state the rest of the
  // test must recover from.
  ASSERT_NE(TypeRegistry::instance().find("ReflectTestLateDerived"), nullptr);
  TypeRegistry::add<LateBase>("ReflectTestLateBase", [](TypeBuilder<LateBase>& t) { t.field("early", &LateBase::early); });
  TypeRegistry::instance().find("ReflectTestLateBase");
  const ComponentType* d = TypeRegistry::instance().find("ReflectTestLateDerived");
  // One field from the late base and one of its own, the base's first.
  ASSERT_EQ(d->fields.size(), 2u);
  EXPECT_EQ(d->fields[0].name, "early");
}

TEST_F(ReflectTest, ADerivedTypeInheritsTheFieldsAndEventsOfItsBase) {

  const ComponentType* t = TypeRegistry::instance().find("ReflectTestDerived");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(TypeRegistry::instance().of<ReflectTestDerived>(), t);
  ASSERT_EQ(t->fields.size(), 3u);
  EXPECT_EQ(t->fields[0].name, "baseValue");  // base fields first
  EXPECT_EQ(t->fields[1].name, "entries");
  EXPECT_EQ(t->fields[1].typeName, "list of ReflectTestEntry");
  ASSERT_TRUE(t->events.count("Hit"));
  GameObject& g = world().createObject("G");
  auto& d = g.addComponent<ReflectTestDerived>();
  // The event was registered on the base for a base method, yet it is called here with the derived
  // component and raises its hits.
  t->events.find("Hit")->second(d);
  EXPECT_EQ(d.hits, 1);
  EXPECT_EQ(d.typeName(), "ReflectTestDerived");
}

TEST_F(ReflectTest, InstantiateCopiesRecordListsAndRemapsTheReferencesInThem) {
  GameObject& outside = world().createObject("Outside");
  GameObject& proto = world().createPrototype("P");
  GameObject& kid = world().createObject("Kid", &proto);
  auto& d = proto.addComponent<ReflectTestDerived>();
  d.baseValue = 9;
  d.entries.resize(2);
  // One entry points inside the prototype's tree and one outside it. In the copy the first must
  // lead to the copy's own Kid, or it would still act on the prototype, while the second keeps its
  // target.
  d.entries[0].go = kid;
  d.entries[0].n = 4;
  d.entries[1].go = outside;
  GameObject& copy = world().instantiate(proto);
  auto* c = copy.getComponent<ReflectTestDerived>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->baseValue, 9);
  ASSERT_EQ(c->entries.size(), 2u);
  EXPECT_EQ(c->entries[0].go.get(), copy.find("Kid"));
  EXPECT_EQ(c->entries[0].n, 4);
  EXPECT_EQ(c->entries[1].go.get(), &outside);
}

}  // namespace
}  // namespace cf
