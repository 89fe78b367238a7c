/*
 * Builds a Mesh from parsed JSON, or returns nullptr after reporting why not. The lists are read
 * into local vectors first and reach the mesh only when all of them loaded. The mesh then checks
 * itself, gets computed normals if none were given, and takes its blend shapes last, because their
 * length is compared with its vertex count.
 */
#include "engine/assets/MeshFile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/FileContext.h"

namespace cf {

namespace {

template <class V>
bool readList(const Json& data, const char* key, std::vector<V>& out, FileContext& ctx) {
  auto it = data.find(key);
  // An absent key counts as success and leaves the list empty; the caller decides whether empty is
  // acceptable.
  if (it == data.end()) return true;
  FieldScope f(ctx, std::string(".") + key);
  const size_t before = ctx.errorCount();
  Codec<std::vector<V>>::load(*it, out, ctx);
  // Success is judged by the error count, since the codec reports its errors through the context.
  return ctx.errorCount() == before;
}

bool readBlendShape(const Json& j, Mesh& mesh, FileContext& ctx) {
  if (!j.is_object()) {
    ctx.error("expects an object with name and positions, got " + detail::jsonTypeName(j));
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "name" && it.key() != "positions" && it.key() != "normals") {
      // An unknown key is reported but does not reject the shape.
      FieldScope f(ctx, "." + it.key());
      ctx.error("unknown key (known: name, positions, normals)");
    }
  auto n = j.find("name");
  if (n == j.end() || !n->is_string()) {
    FieldScope f(ctx, ".name");
    ctx.error("expects the shape's name");
    return false;
  }
  std::vector<glm::vec3> positions, normals;
  if (!readList(j, "positions", positions, ctx) || !readList(j, "normals", normals, ctx)) return false;
  const size_t count = mesh.vertexCount();
  // With 4 vertices a shape needs exactly 4 position deltas, and either 4 normal deltas or none.
  if (positions.size() != count || (!normals.empty() && normals.size() != count)) {
    ctx.error("needs one delta per vertex (" + std::to_string(count) + ")");
    return false;
  }
  mesh.addBlendShape(n->get<std::string>(), positions, normals);
  return true;
}

bool readShapes(const Json& data, Mesh& mesh, FileContext& ctx) {
  auto it = data.find("blendShapes");
  if (it == data.end()) return true;
  FieldScope f(ctx, ".blendShapes");
  if (!it->is_array()) {
    ctx.error("expects a list, got " + detail::jsonTypeName(*it));
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < it->size(); ++i) {
    FieldScope e(ctx, "[" + std::to_string(i) + "]");
    // The call stands left of && so that a bad shape does not keep the later ones from being read
    // and reported.
    ok = readBlendShape((*it)[i], mesh, ctx) && ok;
  }
  return ok;
}

}  // namespace

std::shared_ptr<Mesh> readMesh(const Json& data, const std::string& name, FileContext& ctx) {
  if (!data.is_object()) {
    ctx.error("a mesh file holds one object, got " + detail::jsonTypeName(data));
    return nullptr;
  }
  for (auto it = data.begin(); it != data.end(); ++it) {
    static const std::vector<std::string> known{"positions", "indices", "normals", "uvs", "colours", "blendShapes"};
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
      FieldScope f(ctx, it.key());
      ctx.error("unknown key (known: positions, indices, normals, uvs, colours, blendShapes)");
    }
  }
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colours;
  std::vector<std::uint32_t> indices;
  bool ok = readList(data, "positions", positions, ctx) && readList(data, "indices", indices, ctx);
  // Reading comes before "&& ok" here and below, so these lists are still checked after an earlier
  // one failed.
  ok = readList(data, "normals", normals, ctx) && ok;
  ok = readList(data, "uvs", uvs, ctx) && ok;
  ok = readList(data, "colours", colours, ctx) && ok;
  if (!ok) return nullptr;
  if (positions.empty()) {
    FieldScope f(ctx, ".positions");
    ctx.error("empty; a mesh needs the positions of its vertices");
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->setPositions(positions);
  mesh->setIndices(indices);
  mesh->setUvs(uvs);
  mesh->setColours(colours);
  mesh->setNormals(normals);
  // Checked before computing normals, which walks the indices.
  if (const std::string p = mesh->problem(); !p.empty()) {
    ctx.error(p);
    return nullptr;
  }
  if (normals.empty()) mesh->recalculateNormals();
  // One bad shape rejects the whole mesh, not just that shape.
  if (!readShapes(data, *mesh, ctx)) return nullptr;
  return mesh;
}

}  // namespace cf
