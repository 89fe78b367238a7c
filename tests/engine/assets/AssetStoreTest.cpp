#include "engine/assets/AssetStore.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Primitives.h"
#include "tests/engine/assets/AssetTestTypes.h"

namespace cf {
namespace {

// CF_TEST_DATA has to be supplied by the build as the path of the test data folder.
const std::filesystem::path kGood = std::filesystem::path(CF_TEST_DATA) / "assets/good";

class AssetStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { store.load(kGood); }
  // Returns the shared prototype, not a copy, so tests can check nested overrides without
  // instantiating anything. Problems recorded while loading fail the test here.
  GameObject& level() {
    GameObject* proto = store.loadTemplate("levels/level01.json");
    EXPECT_NE(proto, nullptr);
    EXPECT_EQ(store.problems(), std::vector<std::string>{});
    return *proto;
  }
  static GameObject& at(GameObject& root, std::string_view path) {
    GameObject* g = root.find(path);
    // Throwing ends the test with the missing path in the message, where a null pointer would
    // crash at the caller.
    if (!g) throw std::runtime_error("no " + std::string(path) + " under " + root.name);
    return *g;
  }
  // Must stay above the store: members are built in this order and destroyed in reverse, so the
  // scene exists before the store that uses it and outlives it.
  Scene scene;
  AssetStore store{scene};
};

TEST_F(AssetStoreTest, CopiesOfATemplateAreIndependentAndPointIntoThemselves) {
  GameObject& proto = level();
  GameObject& a = scene.instantiate(proto);
  GameObject& b = scene.instantiate(proto);

  for (GameObject* copy : {&a, &b}) {
    SCOPED_TRACE(copy == &a ? "first copy" : "second copy");
    auto* props = at(*copy, "Props").getComponent<FixtureTable>();
    ASSERT_NE(props, nullptr);
    // A reference left pointing at the prototype or at the other copy would have equal contents,
    // so only the address tells them apart.
    EXPECT_EQ(props->self.get(), &at(*copy, "Hero1/Models/Giant"));
    EXPECT_EQ(props->mover.get(), at(*copy, "Hero2").getComponent<FixtureMover>());
    ASSERT_EQ(props->slots.size(), 3u);
    EXPECT_EQ(props->slots[1].go.get(), &at(*copy, "Hero2/Hat"));
    // References made inside the nested hero follow each copy of it.
    for (const char* hero : {"Hero1", "Hero2"}) {
      GameObject& h = at(*copy, hero);
      EXPECT_EQ(h.getComponent<FixtureMover>()->target.get(), &at(h, "Models/Giant").transform());
      auto* table = h.getComponent<FixtureTable>();
      EXPECT_EQ(table->self.get(), &h);
      EXPECT_EQ(table->mover.get(), h.getComponent<FixtureMover>());
      EXPECT_EQ(table->slots[1].go.get(), &at(h, "Models"));
    }
    // The template reference stays on the prototype.
    EXPECT_EQ(props->prefab.get(), store.loadTemplate("prefabs/hero.json"));
    // A reference to another template is not redirected on copying, unlike references to objects
    // inside the copied tree.
    EXPECT_TRUE(props->prefab->isPrototype());
  }

  auto* moverA = at(a, "Hero1").getComponent<FixtureMover>();
  // A field, a name and an active flag are changed in the first copy; the checks below look for
  // any of them leaking into the second copy or the prototype.
  moverA->speed = 42;
  at(a, "Hero2/Hat").name = "Cap";
  at(a, "Props").setActive(false);
  EXPECT_EQ(at(b, "Hero1").getComponent<FixtureMover>()->speed, 5);
  EXPECT_NE(b.find("Hero2/Hat"), nullptr);
  EXPECT_TRUE(at(b, "Props").activeSelf());
  EXPECT_EQ(at(proto, "Hero1").getComponent<FixtureMover>()->speed, 5);
}

TEST_F(AssetStoreTest, PrototypesAreNeverWokenButCopiesAre) {
  // The counter is static and may hold awakes from earlier tests, so it is cleared before anything
  // loads.
  FixtureMover::awakes = 0;
  GameObject& proto = level();
  EXPECT_EQ(FixtureMover::awakes, 0);
  EXPECT_FALSE(at(proto, "Hero1").getComponent<FixtureMover>()->hasAwoken());
  // The prototype exists by now but is not listed among the scene's roots.
  EXPECT_TRUE(scene.roots().empty());
  GameObject& copy = scene.instantiate(proto);
  // One awake for the mover of each nested hero.
  EXPECT_EQ(FixtureMover::awakes, 2);
  EXPECT_TRUE(at(copy, "Hero1").getComponent<FixtureMover>()->hasAwoken());
}

TEST_F(AssetStoreTest, OverridesChangeOnlyTheirNestedCopy) {
  GameObject& proto = level();
  GameObject& hero1 = at(proto, "Hero1");
  GameObject& hero2 = at(proto, "Hero2");
  GameObject& heroProto = *store.loadTemplate("prefabs/hero.json");

  // The instance's own transform replaces only the position it gives.
  EXPECT_EQ(hero1.transform().localPosition, Vec3(-1, 0, 0));
  EXPECT_EQ(hero1.transform().localScale, Vec3(2));
  EXPECT_EQ(hero2.transform().localPosition, Vec3(0, 1, 0));
  // The layer is not overridden and must come through from the hero template.
  EXPECT_EQ(hero1.layer, heroProto.layer);

  EXPECT_FALSE(at(hero1, "Models/Giant").activeSelf());
  EXPECT_EQ(at(hero1, "Models/Giant").transform().localPosition, Vec3(0, 0, 3));
  EXPECT_TRUE(at(hero2, "Models/Giant").activeSelf());
  EXPECT_EQ(at(hero2, "Models/Giant").transform().localPosition, Vec3(0, 0, 1));

  auto* m1 = hero1.getComponent<FixtureMover>();
  auto* m2 = hero2.getComponent<FixtureMover>();
  // Hero1 overrides the speed to 5, while Hero2 keeps the template's 2 and differs in other
  // fields.
  EXPECT_EQ(m1->speed, 5);
  EXPECT_EQ(m1->material->name, "Glass");
  EXPECT_EQ(m2->speed, 2);
  EXPECT_EQ(m2->mood, FixtureMood::Angry);
  EXPECT_EQ(m2->material->name, "Burnt");

  // Renamed and re-activated in one copy only; the added child sits after the copied ones.
  EXPECT_TRUE(at(hero2, "Models/Spinner").activeSelf());
  // The same child is "Spider" and inactive in Hero1, but "Spinner" and active in Hero2.
  EXPECT_EQ(hero1.find("Models/Spinner"), nullptr);
  EXPECT_FALSE(at(hero1, "Models/Spider").activeSelf());
  ASSERT_EQ(hero2.children().size(), 2u);
  EXPECT_EQ(hero2.children()[1]->name, "Hat");
  EXPECT_EQ(hero1.children().size(), 1u);

  // An override written into the hero template itself, instead of the nested copy, would show up
  // here.
  EXPECT_EQ(heroProto.getComponent<FixtureMover>()->speed, 2);
  EXPECT_TRUE(at(heroProto, "Models/Giant").activeSelf());
  EXPECT_EQ(heroProto.find("Models/Spinner"), nullptr);
}

TEST_F(AssetStoreTest, ObjectPropertiesAndFieldsLoad) {
  GameObject& proto = level();
  GameObject& props = at(proto, "Props");
  EXPECT_TRUE(props.keepAcrossLoads);
  const auto& comps = props.components();
  ASSERT_EQ(comps.size(), 2u);
  // Both components have the same type, so they are told apart by position, which follows the data
  // file.
  auto* table = dynamic_cast<FixtureTable*>(comps[0].get());
  EXPECT_EQ(table->label, "props");
  EXPECT_EQ(table->offset, Vec3(1, 2, 3));
  EXPECT_TRUE(comps[0]->enabled);
  EXPECT_FALSE(comps[1]->enabled);
  GameObject& giant = at(*store.loadTemplate("prefabs/hero.json"), "Models/Giant");
  // The angle is recovered from the stored rotation, so it is compared with a tolerance.
  EXPECT_NEAR(giant.transform().localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(at(proto, "Hero1").layer, 5);  // "Texture"
  EXPECT_EQ(proto.getComponent<FixtureLevel>()->number, 1);
}

TEST_F(AssetStoreTest, EachTemplateAndAssetIsLoadedOnce) {
  GameObject& proto = level();
  // The path is normalized before lookup; otherwise this spelling would load the file a second
  // time and give another prototype.
  EXPECT_EQ(store.loadTemplate("./levels//level01.json"), &proto);
  GameObject* scene1 = store.loadTemplate("scene.json");
  ASSERT_NE(scene1, nullptr);
  auto* manager = at(*scene1, "Manager").getComponent<FixtureTable>();
  ASSERT_EQ(manager->levels.size(), 2u);
  // A reference to a component in another template leads to that template's own prototype, the one
  // already loaded by level().
  EXPECT_EQ(manager->levels[0].get(), proto.getComponent<FixtureLevel>());
  EXPECT_EQ(manager->levels[1]->number, 2);
  EXPECT_EQ(store.templateCount(), 4);  // level01 and its hero, scene.json, level02

  auto* t1 = dynamic_cast<FixtureTable*>(at(proto, "Props").components()[0].get());
  auto* t2 = dynamic_cast<FixtureTable*>(at(proto, "Props").components()[1].get());
  // Equal pointers, not just equal contents: both components share one mesh.
  EXPECT_EQ(t1->mesh, t2->mesh);
  EXPECT_EQ(t1->mesh, store.get<Mesh>("box"));
  EXPECT_EQ(t1->mesh->vertexCount(), makePrimitive(PrimitiveType::Box).vertexCount());
  EXPECT_EQ(store.get<Material>("Burnt"), store.get<Material>("Burnt"));
  EXPECT_EQ(store.problems(), std::vector<std::string>{});
}

TEST_F(AssetStoreTest, AssetsOfEveryKind) {
  auto burnt = store.get<Material>("Burnt");
  ASSERT_NE(burnt, nullptr);
  // 0x33 is 51, and 51 / 255 gives 0.2 for the red channel.
  EXPECT_NEAR(burnt->colour.r, 0x33 / 255.0f, 1e-6);
  EXPECT_EQ(burnt->colour.a, 1.0f);
  EXPECT_EQ(burnt->rimColour, glm::vec3(1, 0.5f, 0));
  EXPECT_FLOAT_EQ(burnt->rimStrength, 0.4f);
  auto glass = store.get<Material>("Glass");
  EXPECT_EQ(glass->shading, Shading::Transparent);
  EXPECT_TRUE(glass->doubleSided);
  ASSERT_NE(glass->texture, nullptr);
  EXPECT_EQ(glass->texture->width(), 2);
  // The material's texture and a direct request share one image object.
  EXPECT_EQ(glass->texture, store.get<Image>("dot"));
  auto sky = store.get<Material>("Sky");
  EXPECT_EQ(sky->gradientTop, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(sky->gradientBottom, glm::vec4(1));

  auto tri = store.get<Mesh>("tri");
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->triangleCount(), 1u);
  EXPECT_EQ(tri->blendShapeIndex("Stretch"), 0);
  EXPECT_EQ(tri->normals().size(), 3u);
  EXPECT_EQ(store.get<FixtureThing>("big")->size, 7);
  EXPECT_NE(store.get<Mesh>("Sphere"), nullptr);

  // Covers unknown names, an unknown kind and names holding "../", which must not be followed as
  // paths.
  for (auto [kind, name] : {std::pair{"material", "Nope"}, {"mesh", "nope"}, {"sprite", "nope"}, {"fixturekind", "nope"},
                            {"nokind", "big"}, {"sprite", "../sprites/dot"}, {"fixturekind", "../fixturekinds/big"}}) {
    EXPECT_EQ(store.find(kind, name), nullptr) << kind << ":" << name;
  }
  // A failed find is an ordinary answer and records no problem, unlike the refused template path
  // in the next test.
  EXPECT_EQ(store.problems(), std::vector<std::string>{});
}

TEST_F(AssetStoreTest, PathsOutsideTheFolderAreRefused) {
  for (const char* p : {"", ".", "..", "../good/scene.json", "/etc/passwd", "a/../../x.json"}) {
    EXPECT_EQ(dataRelativePath(p), "") << p;
  }
  EXPECT_EQ(dataRelativePath("./prefabs//hero.json"), "prefabs/hero.json");
  // Names already in their one spelling come back as they are; the others normalised.
  for (auto [path, spelled] : {std::pair{"prefabs/hero.json", "prefabs/hero.json"}, {"x", "x"}, {"..a/b.", "..a/b."},
                               {".hidden/x..y", ".hidden/x..y"}, {"a/./b", "a/b"}, {"a//b", "a/b"}, {"a/b/", "a/b"},
                               {"a/b/..", "a"}, {"a/../b", "b"}, {"./a", "a"}, {"a/.", "a"}}) {
    EXPECT_EQ(dataRelativePath(path), spelled) << path;
  }
  EXPECT_EQ(store.loadTemplate("../good/scene.json"), nullptr);
  ASSERT_EQ(store.problems().size(), 1u);
  EXPECT_EQ(store.problems()[0], "../good/scene.json: -: -: \"../good/scene.json\" is not a template path inside the data folder");
}

}  // namespace
}  // namespace cf
