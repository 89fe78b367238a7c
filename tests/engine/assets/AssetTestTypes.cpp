/*
 * Binds the fixture types' members to the keys that templates use for them, attaches rules to some
 * of those fields, and registers one asset kind with its own JSON reader. The registrations make
 * the types loadable by name, so the tests can write templates as plain text and inspect the typed
 * members afterwards. A field's rules sit next to its key, and the expected messages in the tests
 * depend on both.
 */
#include "tests/engine/assets/AssetTestTypes.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

CF_RECORD(FixtureSlot) {
  t.field("mood", &FixtureSlot::mood);
  t.field("go", &FixtureSlot::go);
}

CF_COMPONENT(FixtureMover) {
  t.field("speed", &FixtureMover::speed);
  t.field("mood", &FixtureMover::mood);
  t.field("target", &FixtureMover::target);
  t.field("material", &FixtureMover::material);
}

CF_COMPONENT(FixtureLevel) { t.field("number", &FixtureLevel::number); }

CF_COMPONENT(FixtureTable) {
  t.field("label", &FixtureTable::label);
  t.field("offset", &FixtureTable::offset);
  t.field("slots", &FixtureTable::slots);
  t.field("self", &FixtureTable::self);
  t.field("mover", &FixtureTable::mover);
  t.field("levels", &FixtureTable::levels);
  t.field("prefab", &FixtureTable::prefab);
  t.field("mesh", &FixtureTable::mesh);
  t.field("sprite", &FixtureTable::sprite);
  t.field("thing", &FixtureTable::thing);
}

CF_COMPONENT(FixtureRules) {
  t.field("anchor", &FixtureRules::anchor).required();
  t.field("mover", &FixtureRules::mover).carries("FixtureMover");
  t.field("slots", &FixtureRules::slots).nonEmpty().uniqueBy("mood");
  t.field("speed", &FixtureRules::speed).above(0).atMost(10);
  t.field("angle", &FixtureRules::angle).above(0).below(180);
  t.field("count", &FixtureRules::count).range(0, 100);
  // The count rule applies to the list and the range to its elements: [0,0,0,0] has too many
  // entries, while [0,1,1.5] fails at weights[2].
  t.field("weights", &FixtureRules::weights).maxCount(3).range(0, 1);
  t.field("material", &FixtureRules::material).required();
  t.field("small", &FixtureRules::small);
}

namespace {
[[maybe_unused]] const bool kThingKind = cf::registerAssetKind(
    {"fixturekind", "fixturekinds", [](const nlohmann::json& data, const std::string&, const cf::AssetReport& report) {
       auto size = data.find("size");
       // On a value that is not an object, find returns end(), so calling it before the type check
       // is harmless.
       if (!data.is_object() || size == data.end() || !size->is_number_integer()) {
         report("", "size", "expects an integer");
         // Both returns name std::shared_ptr<void>, because a lambda without a declared return
         // type needs them to agree.
         return std::shared_ptr<void>();
       }
       auto thing = std::make_shared<FixtureThing>();
       thing->size = size->get<int>();
       return std::shared_ptr<void>(thing);
     }});
}  // namespace
