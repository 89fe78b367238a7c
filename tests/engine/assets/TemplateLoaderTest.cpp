/*
 * Feeds small JSON templates to an AssetStore as text and checks the problem lines and the object
 * tree that come out. A test builds its own Scene and store, loads a data folder so that prefabs
 * and materials can be referred to, and then loads the template under the made-up name t.json. A
 * table of faulty templates covers the error messages one by one; the tests after it cover
 * recovery, limits, references, variants and cycles. Problems gather in the store, so a fresh
 * store is what makes the counts exact.
 */
#include "engine/assets/TemplateLoader.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/assets/AssetTestTypes.h"

namespace cf {
namespace {

// Supplies what the inline templates refer to, such as prefabs/hero.json and the material Burnt.
// Changing the hero's object names or components can break rows of the table and the variant test
// below.
const std::filesystem::path kGood = std::filesystem::path(CF_TEST_DATA) / "assets/good";

// One row of the table. For a speed of 0 in FixtureRules, where is "t.json: R:
// components[FixtureRules].speed" and message is the text about being out of range; the test joins
// neither, but looks for the first at the start of the problem line and the second anywhere in it.
struct BadCase {
  // Printed when the number of problems is wrong, to tell the rows apart; it takes no part in the
  // comparison.
  const char* what;
  // In the raw literals a \n stays two characters, so the JSON parser turns it into a line break,
  // not the C++ compiler. A FixtureRules needs an anchor, a material and at least one slot to be
  // valid: a row about another rule has to set all three, or it yields extra problems and fails
  // the count of one.
  const char* json;
  // Object paths start with the root's own name, as in R/C for a child C. A fault of the file as a
  // whole, such as invalid JSON, has "-" for object and field. Control characters appear escaped,
  // so a name with a line break still gives a one-line problem.
  const char* where;    // "<file>: <object>: <field>"
  // May be any stretch of the message, which lets a row leave out a long tail: the null anchor row
  // checks just "not set".
  const char* message;  // part of the message
};

// Each template holds exactly one fault; the loader names it and goes on.
const BadCase kBadCases[] = {
    {"unknown component type", R"({"name":"R","components":[{"type":"Nope"}]})", "t.json: R: components[Nope]",
     "unknown component type \"Nope\""},
    {"component without type", R"({"name":"R","components":[{"speed":1}]})", "t.json: R: components[0].type", "missing"},
    {"unknown field", R"({"name":"R","components":[{"type":"FixtureMover","sped":1}]})",
     "t.json: R: components[FixtureMover].sped", "unknown field of FixtureMover (known: enabled, speed, mood"},
    {"wrong value type", R"({"name":"R","components":[{"type":"FixtureMover","speed":"fast"}]})",
     "t.json: R: components[FixtureMover].speed", "expects a number, got a string"},
    {"wrong enabled type", R"({"name":"R","components":[{"type":"FixtureMover","enabled":1}]})",
     "t.json: R: components[FixtureMover].enabled", "expects a bool"},
    {"unknown enum name", R"({"name":"R","children":[{"name":"C","components":[{"type":"FixtureMover","mood":"Furious"}]}]})",
     "t.json: R/C: components[FixtureMover].mood", "unknown FixtureMood \"Furious\" (known: Calm, Angry, Sleepy)"},
    {"enum in a record in a list",
     R"({"name":"R","components":[{"type":"FixtureTable","slots":[{},{},{"mood":"Hungry"}]}]})",
     "t.json: R: components[FixtureTable].slots[2].mood", "unknown FixtureMood \"Hungry\""},
    {"unknown record field", R"({"name":"R","components":[{"type":"FixtureTable","slots":[{"colour":1}]}]})",
     "t.json: R: components[FixtureTable].slots[0].colour", "unknown field of"},
    {"dangling path", R"({"name":"R","components":[{"type":"FixtureTable","slots":[{"go":"@A/B"}]}],"children":[{"name":"A"}]})",
     "t.json: R: components[FixtureTable].slots[0].go", "no object \"A/B\" in this template"},
    {"no component of the wanted type", R"({"name":"R","components":[{"type":"FixtureTable","mover":"@A"}],"children":[{"name":"A"}]})",
     "t.json: R: components[FixtureTable].mover", "no FixtureMover on \"A\""},
    {"named component missing",
     R"({"name":"R","components":[{"type":"FixtureTable","mover":"@#FixtureMover"}]})",
     "t.json: R: components[FixtureTable].mover", "no FixtureMover component on the template root"},
    {"component of another type",
     R"({"name":"R","components":[{"type":"FixtureLevel"},{"type":"FixtureTable","mover":"@#FixtureLevel"}]})",
     "t.json: R: components[FixtureTable].mover", "FixtureLevel on the template root is not a FixtureMover"},
    {"component where an object is wanted",
     R"({"name":"R","components":[{"type":"FixtureMover"},{"type":"FixtureTable","self":"@#FixtureMover"}]})",
     "t.json: R: components[FixtureTable].self", "names a component but the field wants a GameObject"},
    {"reference without @", R"({"name":"R","components":[{"type":"FixtureTable","self":"Hero"}]})",
     "t.json: R: components[FixtureTable].self", "expects a reference \"@Path\""},
    {"reference of the wrong json type", R"({"name":"R","components":[{"type":"FixtureTable","self":3}]})",
     "t.json: R: components[FixtureTable].self", "expects a reference string, got an integer"},
    {"missing template reference", R"({"name":"R","components":[{"type":"FixtureTable","prefab":"template:prefabs/none.json"}]})",
     "t.json: R: components[FixtureTable].prefab", "no template file prefabs/none.json"},
    {"template reference to a template without the component",
     R"({"name":"R","components":[{"type":"FixtureTable","levels":["template:prefabs/hero.json"]}]})",
     "t.json: R: components[FixtureTable].levels[0]", "no FixtureLevel on the root of prefabs/hero.json"},
    {"unknown material", R"({"name":"R","components":[{"type":"FixtureMover","material":"material:Charred"}]})",
     "t.json: R: components[FixtureMover].material", "unknown material \"Charred\""},
    {"asset of another kind", R"({"name":"R","components":[{"type":"FixtureMover","material":"mesh:box"}]})",
     "t.json: R: components[FixtureMover].material", "expects \"material:Name\", got \"mesh:box\""},
    {"unknown mesh", R"({"name":"R","components":[{"type":"FixtureTable","mesh":"mesh:teapot"}]})",
     "t.json: R: components[FixtureTable].mesh", "unknown mesh \"teapot\""},
    {"unknown sprite", R"({"name":"R","components":[{"type":"FixtureTable","sprite":"sprite:nope"}]})",
     "t.json: R: components[FixtureTable].sprite", "unknown sprite \"nope\""},
    {"unknown registered asset", R"({"name":"R","components":[{"type":"FixtureTable","thing":"fixturekind:small"}]})",
     "t.json: R: components[FixtureTable].thing", "unknown fixturekind \"small\""},
    {"invalid json", "{\"name\": \"R\",\n  \"children\": [}", "t.json: -: -", "invalid JSON: parse error at line 2, column 16"},
    {"not an object", "[1, 2]", "t.json: -: -", "a template file holds one object, got a list"},
    {"unknown layer", R"({"name":"R","layer":"Lava"})", "t.json: R: layer", "unknown layer \"Lava\""},
    {"unknown object key", R"({"name":"R","colour":1})", "t.json: R: colour", "unknown key"},
    {"schema pointer below the root", R"({"$schema":"s.json","name":"R","children":[{"name":"C","$schema":"s.json"}]})",
     "t.json: R/C: $schema", "unknown key"},
    {"line break in a text", R"({"name":"R\nS","components":[{"type":"No\npe"}]})", "t.json: R\\nS: components[No\\npe]",
     "unknown component type \"No\\npe\""},
    {"bad name", R"({"name":"R","children":[{"name":7}]})", "t.json: R/GameObject: name", "expects a string, got an integer"},
    {"child not an object", R"({"name":"R","children":[{},3]})", "t.json: R: children[1]", "expects an object, got an integer"},
    {"short position", R"({"name":"R","transform":{"position":[1,2]}})", "t.json: R: transform.position",
     "expects a list of 3 numbers"},
    {"unknown transform key", R"({"name":"R","transform":{"pos":[1,2,3]}})", "t.json: R: transform.pos", "unknown key"},
    {"overrides without template", R"({"name":"R","overrides":{}})", "t.json: R: overrides", "only an object with a \"template\""},
    {"missing nested template", R"({"name":"R","children":[{"template":"prefabs/none.json","name":"X"}]})", "t.json: R/X: template",
     "no template file prefabs/none.json"},
    {"override path not found", R"({"name":"R","children":[{"template":"prefabs/hero.json","overrides":{"Models/Dragon":{"active":false}}}]})",
     "t.json: R/Hero: overrides[Models/Dragon]", "no object \"Models/Dragon\" in the nested template"},
    {"override of a missing component",
     R"({"name":"R","children":[{"template":"prefabs/hero.json","overrides":{"Models":{"components":{"FixtureMover":{"speed":1}}}}}]})",
     "t.json: R/Hero: overrides[Models].components[FixtureMover]", "no FixtureMover component on \"Models\""},
    {"override field error",
     R"({"name":"R","children":[{"template":"prefabs/hero.json","name":"H","overrides":{".":{"components":{"FixtureMover":{"mood":"Bored"}}}}}]})",
     "t.json: R/H: overrides[.].components[FixtureMover].mood", "unknown FixtureMood \"Bored\""},
    {"override unknown key", R"({"name":"R","children":[{"template":"prefabs/hero.json","overrides":{"":{"speed":1}}}]})",
     "t.json: R/Hero: overrides[].speed", "unknown key"},
    // Field rules: one broken rule at a time on an otherwise valid FixtureRules.
    {"required link missing", R"({"name":"R","components":[{"type":"FixtureRules","material":"material:Burnt","slots":[{}]}]})",
     "t.json: R: components[FixtureRules].anchor", "not set; expects a reference to Transform"},
    {"required link null", R"({"name":"R","components":[{"type":"FixtureRules","anchor":null,"material":"material:Burnt","slots":[{}]}]})",
     "t.json: R: components[FixtureRules].anchor", "not set"},
    {"required asset missing", R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","slots":[{}]}]})",
     "t.json: R: components[FixtureRules].material", "not set; expects \"material:Name\""},
    {"empty list", R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[]}]})",
     "t.json: R: components[FixtureRules].slots", "empty; expects at least one entry"},
    {"too many entries",
     R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"weights":[0,0,0,0]}]})",
     "t.json: R: components[FixtureRules].weights", "4 entries; expects at most 3"},
    {"duplicated entry",
     R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{"mood":"Angry"},{"mood":"Calm"},{"mood":"Angry"}]}]})",
     "t.json: R: components[FixtureRules].slots[2].mood", "mood Angry again (first in entry [0])"},
    {"zero where above 0 is wanted",
     R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"speed":0}]})",
     "t.json: R: components[FixtureRules].speed", "0 is out of range; expects a number above 0 and at most 10"},
    {"negative", R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"speed":-1}]})",
     "t.json: R: components[FixtureRules].speed", "-1 is out of range"},
    {"exclusive upper bound", R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"angle":180}]})",
     "t.json: R: components[FixtureRules].angle", "expects a number above 0 and below 180"},
    {"count above its bound", R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"count":2147483647}]})",
     "t.json: R: components[FixtureRules].count", "expects a number from 0 to 100"},
    {"list element out of range",
     R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"weights":[0,1,1.5]}]})",
     "t.json: R: components[FixtureRules].weights[2]", "1.5 is out of range"},
    {"float beyond float", R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"speed":1e39}]})",
     "t.json: R: components[FixtureRules].speed", "does not fit a number field"},
    {"integer beyond int", R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"count":99999999999}]})",
     "t.json: R: components[FixtureRules].count", "99999999999 does not fit an integer field (expects -2147483648 to 2147483647)"},
    {"unsigned beyond int", R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"count":18446744073709551615}]})",
     "t.json: R: components[FixtureRules].count", "18446744073709551615 does not fit an integer field"},
    {"integer beyond a small type", R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"small":-129}]})",
     "t.json: R: components[FixtureRules].small", "-129 does not fit an integer field (expects -128 to 127)"},
    {"vector component beyond float", R"({"name":"R","transform":{"position":[0,1e39,0]}})", "t.json: R: transform.position[1]",
     "does not fit a number field"},
    {"link to an object without the wanted component",
     R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"mover":"@A"}],"children":[{"name":"A"}]})",
     "t.json: R: components[FixtureRules].mover", "links to R/A, which has no FixtureMover; expects an object that carries a FixtureMover"},
    {"override breaking a rule",
     R"({"name":"R","children":[{"template":"prefabs/hero.json","name":"H","overrides":{".":{"components":{"FixtureMover":{"speed":1}}}}},
         {"name":"S","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt","slots":[{}],"speed":11}]}]})",
     "t.json: R/S: components[FixtureRules].speed", "11 is out of range"},
    {"slash in a name", R"({"name":"R","children":[{"name":"A/B"}]})", "t.json: R/A/B: name", "contains '/'"},
    {"NUL in a name", "{\"name\":\"R\",\"children\":[{\"name\":\"A\\u0000B\"}]}", "t.json: R/A\\x00B: name", "NUL character"},
};

// Adds nothing to the base class; it gives TEST_P a suite name and access to the row through
// GetParam. Scene and store are created in the test body, so rows share no state.
class TemplateErrors : public ::testing::TestWithParam<BadCase> {};

// Loads the row's text and checks the single problem it leaves behind. The return value of the
// load is ignored, since rows range from text that cannot be parsed to one wrong value in a usable
// tree, and what survives a fault is the matter of the next test.
TEST_P(TemplateErrors, NamesFileObjectAndField) {
  const BadCase& c = GetParam();
  Scene scene;
  AssetStore store(scene);
  store.load(kGood);
  store.loadTemplateText(c.json, "t.json");
  const auto problems = store.problems();
  // Exactly one problem means that a fault is found and also that it causes no follow-up messages.
  // A speed of "fast", for example, must give the type error and no second complaint about the
  // value. It is an ASSERT because problems[0] is read below.
  ASSERT_EQ(problems.size(), 1u) << c.what << "\n" << ::testing::PrintToString(problems);
  // rfind from position 0 can match at the start alone, so this is a prefix test. The added ": "
  // makes the field end there: a where ending in "slots" would not accept a problem in
  // "slots[2].mood".
  EXPECT_EQ(problems[0].rfind(std::string(c.where) + ": ", 0), 0u) << problems[0];
  EXPECT_NE(problems[0].find(c.message), std::string::npos) << problems[0];
}

// Makes a separate test of each row, so one failing row does not hide the others. ValuesIn copies
// the rows, which is cheap and sound because their pointers lead to string literals that last for
// the whole program.
INSTANTIATE_TEST_SUITE_P(Cases, TemplateErrors, ::testing::ValuesIn(kBadCases));

// Puts several faults in one template, spread over the root and both children, to show that
// loading continues within a component, on to the next component and on to the next child.
TEST(TemplateLoader, KeepsGoingAfterEveryFault) {
  Scene scene;
  AssetStore store(scene);
  store.load(kGood);
  GameObject* root = store.loadTemplateText(R"({"name":"R","components":[{"type":"Nope"},{"type":"FixtureMover","speed":"x","mood":"Calm"}],
      "children":[{"name":"A","layer":"Lava","components":[{"type":"FixtureLevel","number":3}]},{"name":"B","transform":{"scale":"big"}}]})",
                                            "t.json");
  ASSERT_NE(root, nullptr);
  // The four are the type Nope, the speed "x", the layer Lava and the scale "big". The valid mood
  // and number in between must add nothing.
  EXPECT_EQ(store.problems().size(), 4u) << ::testing::PrintToString(store.problems());
  // What was right is loaded; the bad values keep their defaults.
  ASSERT_NE(root->getComponent<FixtureMover>(), nullptr);
  // 1 is the member's initial value, so the rejected text left the field untouched.
  EXPECT_EQ(root->getComponent<FixtureMover>()->speed, 1);
  // A has an unknown layer, yet its component is still read.
  EXPECT_EQ(root->find("A")->getComponent<FixtureLevel>()->number, 3);
  EXPECT_EQ(root->find("B")->transform().localScale, Vec3(1));
}

// The counterpart of the range rows in the table: values at or just inside a limit must pass.
// Speed 10 meets "at most 10", angle 179.9 stays under the excluded 180, count 0 and the weights 0
// and 1 are included ends, and -128 is the lowest value of an int8_t. The three slots use each
// mood once, and M carries the FixtureMover that the mover link demands.
TEST(TemplateLoader, ValuesOnTheBoundsOfTheirRulesLoad) {
  Scene scene;
  AssetStore store(scene);
  store.load(kGood);
  GameObject* root = store.loadTemplateText(R"({"name":"R","components":[{"type":"FixtureRules","anchor":"@","material":"material:Burnt",
      "mover":"@M","slots":[{"mood":"Calm"},{"mood":"Angry"},{"mood":"Sleepy"}],"speed":10,"angle":179.9,"count":0,"weights":[0,1],"small":-128}],
      "children":[{"name":"M","components":[{"type":"FixtureMover"}]}]})",
                                            "t.json");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(store.problems(), std::vector<std::string>{});
  // Read back to show that the lowest value arrives unchanged and does not wrap.
  EXPECT_EQ(root->getComponent<FixtureRules>()->small, -128);
}

// The root's components come before its children in the text, so these references name objects
// that have not been read yet. Resolving each one on sight would fail; it has to wait until the
// tree is built.
TEST(TemplateLoader, ReferencesResolveToObjectsDefinedLaterInTheFile) {
  Scene scene;
  AssetStore store(scene);
  store.load(kGood);
  // Three spellings are used: "@" for the template root, "@Late/Deep" for an object by its path,
  // and "@Late#FixtureMover" for a named component on an object.
  GameObject* root = store.loadTemplateText(R"({"name":"R","components":[{"type":"FixtureTable","self":"@Late/Deep","mover":"@Late#FixtureMover"}],
      "children":[{"name":"Late","components":[{"type":"FixtureMover","target":"@"}],"children":[{"name":"Deep"}]}]})",
                                            "t.json");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(store.problems(), std::vector<std::string>{});
  auto* table = root->getComponent<FixtureTable>();
  EXPECT_EQ(table->self.get(), root->find("Late/Deep"));
  EXPECT_EQ(table->mover.get(), root->find("Late")->getComponent<FixtureMover>());
  // The reference stands on Late but leads to the root, so paths count from the template root and
  // not from the object that holds them.
  EXPECT_EQ(table->mover->target.get(), &root->transform());
}

// A template whose root is itself a nested template gives a changed copy of that template. The
// test checks the copy and then the source, as a change that reached the shared hero would alter
// its other users too.
TEST(TemplateLoader, NestedTemplateAtTheRootMakesAVariant) {
  Scene scene;
  AssetStore store(scene);
  store.load(kGood);
  // The empty override path means the root of the nested template; a row in the table uses "." for
  // the same object.
  GameObject* root = store.loadTemplateText(
      R"({"template":"prefabs/hero.json","name":"BigHero","overrides":{"":{"components":{"FixtureMover":{"speed":9}}}}})", "t.json");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(store.problems(), std::vector<std::string>{});
  // Loading gives a template, not a live object, even when the root comes from another file.
  EXPECT_TRUE(root->isPrototype());
  EXPECT_EQ(root->name, "BigHero");
  EXPECT_EQ(root->getComponent<FixtureMover>()->speed, 9);
  // The hero's own reference has to lead to Giant inside this copy. If it still led into the hero
  // template, the variant would act on an object outside its own tree.
  EXPECT_EQ(root->getComponent<FixtureMover>()->target.get(), &root->find("Models/Giant")->transform());
  // The hero keeps its speed of 2, so the override's 9 went to the copy alone.
  EXPECT_EQ(store.loadTemplate("prefabs/hero.json")->getComponent<FixtureMover>()->speed, 2);
}

// Here prefabs/a.json nests b, and b nests a again. The load must end, report the loop once and
// still return a tree.
TEST(TemplateLoader, CyclesOfNestedTemplatesAreReportedNotFollowed) {
  Scene scene;
  AssetStore store(scene);
  store.load(std::filesystem::path(CF_TEST_DATA) / "assets/cycle");
  GameObject* a = store.loadTemplate("prefabs/a.json");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(store.problems().size(), 1u) << ::testing::PrintToString(store.problems());
  // The problem is placed in b.json, the file whose link closes the loop, although loading began
  // with a.json. The chain names the repeated template at both ends.
  EXPECT_EQ(store.problems()[0],
            "prefabs/b.json: B/BackToA: template: cycle of nested templates: prefabs/a.json -> prefabs/b.json -> prefabs/a.json");
  // The rest of the tree is still there, with an empty object where the cycle was cut.
  GameObject* back = a->find("Holder/B/BackToA");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->children().empty());
}

// Enters the same loop from outside, through a template that is not part of it. The way is t.json,
// b, a and then b again, so the link that closes the loop now lies in a.json.
TEST(TemplateLoader, ATemplateNestingItselfIsACycle) {
  Scene scene;
  AssetStore store(scene);
  store.load(std::filesystem::path(CF_TEST_DATA) / "assets/cycle");
  store.loadTemplateText(R"({"name":"R","children":[{"template":"prefabs/b.json"}]})", "t.json");
  const auto problems = store.problems();
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  // The chain starts at the template that repeats and leaves t.json out. The cut object is listed
  // as b, after its file, whereas the test above finds it as B where prefabs/b.json could be
  // loaded.
  EXPECT_EQ(problems[0],
            "prefabs/a.json: A/Holder/b: template: cycle of nested templates: prefabs/b.json -> prefabs/a.json -> prefabs/b.json");
}

// Checks the path lookup on a live tree R/A/B without a store or JSON. Paths are relative to the
// object passed in, so they do not contain the name R.
TEST(TemplateLoader, FindRelativeTakesRootSpellings) {
  Scene scene;
  GameObject& root = scene.createObject("R");
  GameObject& a = scene.createObject("A", &root);
  GameObject& b = scene.createObject("B", &a);
  EXPECT_EQ(findRelative(root, ""), &root);
  EXPECT_EQ(findRelative(root, "."), &root);
  // A leading "./" and a trailing slash are both accepted and change nothing.
  EXPECT_EQ(findRelative(root, "./A/B/"), &b);
  // An empty part in the middle is not skipped, so the doubled slash finds nothing, unlike the
  // slash at the end.
  EXPECT_EQ(findRelative(root, "A//B"), nullptr);
  // B exists, but as a grandchild; the lookup follows the path step by step and does not search
  // deeper levels for a name.
  EXPECT_EQ(findRelative(root, "B"), nullptr);
}

}  // namespace
}  // namespace cf
