/*
 * Assembles one schema document whose parts sit under "definitions" and point to each other by
 * "$ref", which lets objects nest to any depth. Each component type that can be created gives two
 * definitions from the same field list: "component.X" for an entry of an object's list and
 * "fields.X" for an override. A field's schema starts from what its own schema function writes and
 * is then narrowed by the field's rules.
 */
#include "engine/assets/TemplateSchema.h"

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"

namespace cf {

namespace {

Json defRef(const std::string& def) { return {{"$ref", "#/definitions/" + def}}; }

// Bounds of a number field hold for every number inside it (list entries, vector parts).
void applyBounds(Json& s, const FieldRules& r) {
  if (!s.is_object()) return;
  if (s.contains("type") && (s["type"] == "number" || s["type"] == "integer")) {
    if (r.min) {
      // A plain minimum already there goes first, or it would stand beside an exclusive one. With
      // an exclusive min of 0, {"type": "number", "minimum": -5} becomes {"type": "number",
      // "exclusiveMinimum": 0}.
      s.erase("minimum");
      s[r.minExclusive ? "exclusiveMinimum" : "minimum"] = *r.min;
    }
    if (r.max) {
      s.erase("maximum");
      s[r.maxExclusive ? "exclusiveMaximum" : "maximum"] = *r.max;
    }
  }
  // A list has no bound of its own: for a list of numbers with min 1, the schema of its items gets
  // "minimum": 1. Alternatives under "anyOf" are narrowed one by one in the same way.
  if (s.contains("items")) applyBounds(s["items"], r);
  if (s.contains("anyOf"))
    for (auto& alt : s["anyOf"]) applyBounds(alt, r);
}

// A required link or asset may not be null (for a list, no entry may be).
void forbidNull(Json& s) {
  if (!s.is_object()) return;
  if (s.contains("items") && s.value("type", Json()) == "array") return forbidNull(s["items"]);
  // A list of types such as ["string", "null"] shrinks to "string"; a schema with a single type
  // name or a "$ref" stays as it is.
  if (s.contains("type") && s["type"].is_array()) s["type"] = "string";
}

void describe(Json& s, const std::string& more) {
  // Draft-07 ignores keywords that stand beside "$ref", so the reference moves into an "allOf"
  // where the description still counts.
  if (s.contains("$ref")) s = {{"allOf", {s}}};
  const std::string d = s.value("description", std::string());
  s["description"] = d.empty() ? more : d + "; " + more;
}

Json fieldSchema(const FieldInfo& f) {
  Json s = Json::object();
  f.schema(s);
  // A "$ref" schema gets no type name here, as the text would be ignored beside the reference.
  if (!s.contains("description") && !s.contains("$ref")) s["description"] = f.typeName;
  const FieldRules& r = f.rules;
  applyBounds(s, r);
  if (r.required) forbidNull(s);
  if (s.value("type", Json()) == "array") {
    if (r.nonEmpty) s["minItems"] = 1;
    if (r.maxCount) s["maxItems"] = *r.maxCount;
  }
  // Draft-07 has no keyword for either of these two rules, so they are only told to the reader in
  // the description. When both are set, the second text is appended after "; ".
  if (!r.uniqueKey.empty()) describe(s, "no two entries share their " + r.uniqueKey);
  if (!r.carries.empty()) describe(s, "the object it names carries a " + r.carries);
  return s;
}

// The fields of a component or record; `withType` adds the "type" key a component
// entry of an object's list carries.
Json fieldsObject(const std::vector<FieldInfo>& fields, const std::string& typeName, bool withType, bool component) {
  // Called with three combinations of flags: both true for a component entry, only `component` for
  // the fields of an override, and neither for a record, which then has no "type" or "enabled"
  // key.
  Json props = Json::object();
  if (withType) props["type"] = {{"const", typeName}};
  if (component) props["enabled"] = {{"type", "boolean"}, {"description", "false: the component starts disabled"}};
  Json required = Json::array();
  if (withType) required.push_back("type");
  for (const auto& f : fields) {
    props[f.name] = fieldSchema(f);
    // Entries and records must set their required links; an override changes what is there.
    if ((withType || !component) && f.rules.required) required.push_back(f.name);
  }
  Json out = {{"type", "object"}, {"title", typeName}, {"properties", props}, {"additionalProperties", false}};
  if (!required.empty()) out["required"] = required;
  return out;
}

Json transformSchema() {
  Json vec3;
  codecSchema<Vec3>(vec3);
  // A copy, so the description of the angles does not show up on position or scale.
  Json rotation = vec3;
  rotation["description"] = "Euler angles in degrees: yaw (y), then pitch (x), then roll (z)";
  return {{"type", "object"},
          {"properties",
           {{"position", vec3}, {"rotation", rotation}, {"scale", {{"anyOf", {{{"type", "number"}}, vec3}}}}}},
          {"additionalProperties", false}};
}

Json layerSchema() {
  Json names = Json::array();
  // The first empty name ends the list, so layer numbers have to run from 0 without a gap for
  // every name to be offered.
  for (int i = 0; !layers::name(i).empty(); ++i) names.push_back(layers::name(i));
  return {{"enum", names}};
}

// The keys an object and an override share.
Json commonProperties() {
  return {{"name", {{"type", "string"}}},
          {"active", {{"type", "boolean"}}},
          {"layer", layerSchema()},
          {"keepAcrossLoads", {{"type", "boolean"}}},
          {"transform", defRef("transform")}};
}

Json objectSchema(bool root) {
  Json props = commonProperties();
  props["components"] = {{"type", "array"}, {"items", defRef("component")}};
  props["children"] = {{"type", "array"}, {"items", defRef("object")}};
  props["template"] = {{"type", "string"},
                       {"pattern", "\\.json$"},
                       {"description", "a template to nest here, relative to the data folder (\"prefabs/hero.json\")"}};
  // Overrides make sense only on a nested template, so the "dependencies" entry below rejects an
  // object that has "overrides" but no "template".
  props["overrides"] = {{"type", "object"},
                        {"description", "changes to objects of the nested template, by path (\".\" is its root)"},
                        {"additionalProperties", defRef("override")}};
  // Unknown keys are rejected, so the top object of a file needs this one allowed to name its
  // schema; child objects use the definition without it.
  if (root) props["$schema"] = {{"type", "string"}};
  return {{"type", "object"},
          {"properties", props},
          {"additionalProperties", false},
          {"dependencies", {{"overrides", {"template"}}}}};
}

Json overrideSchema(const std::vector<const ComponentType*>& types) {
  // An override names components by key, as in {"components": {"X": {...}}}, while an object lists
  // them as entries with a "type".
  Json comps = Json::object();
  for (const ComponentType* t : types) comps[t->name] = defRef("fields." + t->name);
  Json props = commonProperties();
  props["components"] = {{"type", "object"}, {"properties", comps}, {"additionalProperties", false}};
  return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

// An entry of "components": its "type" picks the definition its fields follow.
Json componentSchema(const std::vector<const ComponentType*>& types) {
  Json names = Json::array();
  Json cases = Json::array();
  for (const ComponentType* t : types) {
    names.push_back(t->name);
    // An entry of type X passes only the "if" of X and is checked against "component.X"; the other
    // cases then ask nothing. Without a "type" every "if" would hold, but "required" already
    // rejects such an entry.
    cases.push_back(Json{{"if", {{"properties", {{"type", {{"const", t->name}}}}}}}, {"then", defRef("component." + t->name)}});
  }
  return {{"type", "object"},
          {"required", {"type"}},
          {"properties", {{"type", {{"enum", names}}}}},
          {"allOf", cases}};
}

}  // namespace

Json templateSchema() {
  std::vector<const ComponentType*> types;
  for (const ComponentType* t : TypeRegistry::instance().all())
    if (t->create) types.push_back(t);
  // The enum of names and the list of cases follow this order, so sorting keeps them independent
  // of the order of the registry.
  std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });

  Json defs = Json::object();
  defs["object"] = objectSchema(false);
  defs["transform"] = transformSchema();
  defs["override"] = overrideSchema(types);
  defs["component"] = componentSchema(types);
  for (const ComponentType* t : types) {
    defs["component." + t->name] = fieldsObject(t->fields, t->name, true, true);
    defs["fields." + t->name] = fieldsObject(t->fields, t->name, false, true);
  }
  for (const auto& [name, fields] : recordTypes()) defs["record." + name] = fieldsObject(*fields, name, false, false);

  Json root = objectSchema(true);
  Json schema = {{"$schema", "http://json-schema.org/draft-07/schema#"},
                 {"title", "CritterFusion template"},
                 {"description", "A level, prefab or scene file: a tree of objects with components. "
                                 "Made by `critter-fusion schema` from the component registry."}};
  // Merges the root object's keys into the top level, so the file itself is checked as an object.
  // The two sets of keys do not overlap; "$schema" in the root is a property under "properties".
  schema.update(root);
  schema["definitions"] = defs;
  return schema;
}

std::string templateSchemaText() { return templateSchema().dump(1) + "\n"; }

}  // namespace cf
