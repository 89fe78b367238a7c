// critter-fusion schema: the shipped schema is the one the registry makes now.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/app/AppProcess.h"

namespace apptest {
namespace {

TEST(SchemaCommandTest, ShippedSchemaIsCurrent) {
  const AppResult r = runApp({"schema"});
  ASSERT_TRUE(r.cleanExit()) << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(shippedAssets() / "schema/template.schema.json", std::ios::binary);
  std::stringstream shipped;
  shipped << in.rdbuf();
  EXPECT_TRUE(r.out == shipped.str())
      << "Assets/schema/template.schema.json is stale: run critter-fusion schema --out Assets/schema/template.schema.json";

  // Every component of the registry is there, with its fields.
  const auto schema = nlohmann::json::parse(r.out);
  const auto& level = schema["definitions"]["component.Level"]["properties"];
  EXPECT_EQ(level["levelType"]["enum"], nlohmann::json({"Attack", "GetCoconut", "EatFood"}));
  EXPECT_EQ(level["selectProp"]["pattern"], "^(@|template:)");
  EXPECT_TRUE(schema["definitions"].contains("record.SelectMaterial"));
}

}  // namespace
}  // namespace apptest
