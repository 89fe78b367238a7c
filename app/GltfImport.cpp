/*
 * Reads a glTF model with tinygltf and turns it into JSON for meshes, a prefab and an animator.
 * runImport works out the output paths and names from the command line, importGltf loads the model
 * and runs a Converter over it, and runImport then writes the result to disk. The Converter
 * handles meshes, then nodes, then animations, because each step reads what an earlier one
 * recorded. A broken model is reported by throwing, and importGltf turns the exception into an
 * error string, so no output is written for it.
 */
#include "app/GltfImport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <tiny_gltf.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/math/Math.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Thrown by the helpers below for a model that cannot be converted. It derives from
// std::exception, so the one catch in importGltf handles it together with what the JSON library
// and vector::at throw.
struct BadModel : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Rounds to four decimals to keep the files short and stable: 0.123456 becomes 1234.56, then 1235,
// then 0.1235. A tiny negative such as -0.00001 rounds to -0, which compares equal to 0 and is
// replaced.
double r4(double v) {
  const double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;  // no "-0" in the files
}

// `v` must point at `n` floats in a row; callers pass the address of a vector's first component or
// a spot inside a flat array.
Json vec(const float* v, int n) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(r4(v[i]));
  return out;
}

// Reads an accessor as floats, `n` per element, whatever its component type;
// every offset is checked against the buffer, so a broken file cannot read past it.
std::vector<float> readFloats(const tinygltf::Model& m, int index, int n, const std::string& what) {
  // glTF uses -1 for an absent reference, so the sign is tested before the cast to size_t would
  // turn it into a huge number.
  if (index < 0 || size_t(index) >= m.accessors.size()) throw BadModel(what + ": no accessor " + std::to_string(index));
  const tinygltf::Accessor& a = m.accessors[size_t(index)];
  if (a.sparse.isSparse) throw BadModel(what + ": sparse accessors are not supported");
  if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) throw BadModel(what + ": no buffer view");
  const tinygltf::BufferView& view = m.bufferViews[size_t(a.bufferView)];
  if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size()) throw BadModel(what + ": no buffer");
  const std::vector<unsigned char>& data = m.buffers[size_t(view.buffer)].data;
  const int comps = tinygltf::GetNumComponentsInType(uint32_t(a.type));
  const int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
  const int stride = a.ByteStride(view);
  // More components than asked for are accepted and the extra ones skipped, since the loop below
  // reads just the first `n` of each element.
  if (comps < n || size <= 0 || stride <= 0) throw BadModel(what + ": unexpected element type");
  const size_t start = view.byteOffset + a.byteOffset;
  // The last element needs only its own bytes, not a full stride: 10 positions of 12 bytes at
  // stride 32 take 32 * 9 + 12 = 300 bytes, not 320. The range must fit both the buffer and the
  // view. An empty accessor skips the test because count - 1 would wrap around, and it yields an
  // empty vector.
  if (a.count > 0 && (start + size_t(stride) * (a.count - 1) + size_t(comps * size) > data.size() ||
                      a.byteOffset + size_t(stride) * (a.count - 1) + size_t(comps * size) > view.byteLength))
    throw BadModel(what + ": the accessor runs past its buffer");
  std::vector<float> out;
  out.reserve(a.count * size_t(n));
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + start + i * size_t(stride);
    for (int c = 0; c < n; ++c) {
      const unsigned char* q = p + c * size;
      float v = 0;
      switch (a.componentType) {
        // The values are copied with memcpy because the bytes come from a char buffer and need not
        // be aligned for a direct read.
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
        // Normalized integers map their full range to 0..1, so a byte of 51 becomes 0.2; other
        // integers keep their value, as indices need.
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *q / 255.0f : *q; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, q, 2);
          v = a.normalized ? s / 65535.0f : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t s;
          std::memcpy(&s, q, 4);
          v = float(s);
          break;
        }
        // Signed bytes and shorts have no case above, so they are refused here too.
        default: throw BadModel(what + ": unsupported component type " + std::to_string(a.componentType));
      }
      // JSON has no way to write NaN or infinity, so such a value stops the import here.
      if (!std::isfinite(v)) throw BadModel(what + ": a value is not a finite number");
      out.push_back(v);
    }
  }
  return out;
}

// Returns indices local to one primitive, each below `vertices`; convertMesh relies on that when
// it adds its base offset. Without an index accessor the vertices are taken in order, as 0, 1, 2
// and so on.
std::vector<uint32_t> readIndices(const tinygltf::Model& m, int index, size_t vertices, const std::string& what) {
  std::vector<uint32_t> out;
  if (index < 0) {  // unindexed triangles
    for (uint32_t i = 0; i < vertices; ++i) out.push_back(i);
    return out;
  }
  // at() throws for an index past the accessors, and importGltf reports that like any other bad
  // model.
  const tinygltf::Accessor& a = m.accessors.at(size_t(index));
  if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) throw BadModel(what + ": indices are not integers");
  // uint32 indices above 2^24 would lose precision as floats; no model of ours is that large.
  for (float f : readFloats(m, index, 1, what)) {
    if (f < 0 || f >= float(vertices)) throw BadModel(what + ": an index is past the vertices");
    out.push_back(uint32_t(f));
  }
  return out;
}

// White stands for a missing material or factor, since the caller multiplies by the result and 1
// changes nothing.
glm::vec4 baseColour(const tinygltf::Model& m, int material) {
  if (material < 0 || size_t(material) >= m.materials.size()) return glm::vec4(1);
  const auto& f = m.materials[size_t(material)].pbrMetallicRoughness.baseColorFactor;
  return f.size() == 4 ? glm::vec4(f[0], f[1], f[2], f[3]) : glm::vec4(1);
}

// glTF has no field of its own for blend shape names; exporters put them in the mesh's extras. The
// list may be missing or shorter than the targets, so the caller has a fallback name for each.
std::vector<std::string> targetNames(const tinygltf::Mesh& mesh) {
  std::vector<std::string> names;
  if (mesh.extras.Has("targetNames")) {
    const auto& list = mesh.extras.Get("targetNames");
    for (size_t i = 0; i < list.ArrayLen(); ++i) names.push_back(list.Get(int(i)).Get<std::string>());
  }
  return names;
}

// Every triangle primitive of the mesh goes into one of our meshes.
Json convertMesh(const tinygltf::Model& m, const tinygltf::Mesh& mesh, std::vector<std::string>& notes) {
  Json positions = Json::array(), normals = Json::array(), colours = Json::array(), indices = Json::array();
  std::vector<Json> shapes;
  const std::vector<std::string> names = targetNames(mesh);
  // Vertices already written by earlier primitives. If the first has 4 vertices, index 0 of the
  // second becomes 4 in the merged mesh. A primitive that is left out does not move it.
  size_t base = 0;
  bool anyNormals = true;
  for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
    const tinygltf::Primitive& p = mesh.primitives[pi];
    const std::string what = "mesh \"" + mesh.name + "\" primitive " + std::to_string(pi);
    if (p.mode != TINYGLTF_MODE_TRIANGLES) {
      notes.push_back(what + ": not triangles, left out");
      continue;
    }
    // Gives the accessor index of an attribute, or -1 when the primitive lacks it.
    auto attr = [&](const char* name) { auto it = p.attributes.find(name); return it == p.attributes.end() ? -1 : it->second; };
    if (attr("POSITION") < 0) throw BadModel(what + ": no POSITION");
    const std::vector<float> pos = readFloats(m, attr("POSITION"), 3, what + " POSITION");
    const size_t count = pos.size() / 3;
    std::vector<float> nor, col;
    if (attr("NORMAL") >= 0) nor = readFloats(m, attr("NORMAL"), 3, what + " NORMAL");
    if (attr("COLOR_0") >= 0) {
      const int comps = tinygltf::GetNumComponentsInType(uint32_t(m.accessors.at(size_t(attr("COLOR_0"))).type));
      col = readFloats(m, attr("COLOR_0"), comps == 4 ? 4 : 3, what + " COLOR_0");
      // Colours without alpha get 1 inserted after each triple. Going from the last vertex to the
      // first keeps the positions still to come valid: two vertices insert at 6, then at 3.
      if (comps != 4)
        for (size_t i = count; i-- > 0;) col.insert(col.begin() + std::ptrdiff_t(i * 3 + 3), 1.0f);
    }
    if ((!nor.empty() && nor.size() != pos.size()) || (!col.empty() && col.size() != count * 4))
      throw BadModel(what + ": attributes of different lengths");
    // Despite its name this stays true only while each triangle primitive has normals. One without
    // them drops the normals of the whole mesh, because the list would be shorter than the
    // positions.
    anyNormals = anyNormals && !nor.empty();
    const glm::vec4 tint = baseColour(m, p.material);
    for (size_t i = 0; i < count; ++i) {
      positions.push_back(vec(&pos[i * 3], 3));
      if (!nor.empty()) normals.push_back(vec(&nor[i * 3], 3));
      // The material colour is multiplied into each vertex, so a factor of 0.5 on a vertex value
      // of 0.8 stores 0.4. Primitives with different materials can then share one mesh and one
      // material.
      glm::vec4 c = col.empty() ? glm::vec4(1) : glm::vec4(col[i * 4], col[i * 4 + 1], col[i * 4 + 2], col[i * 4 + 3]);
      c *= tint;
      colours.push_back(vec(&c.x, 4));
    }
    for (uint32_t i : readIndices(m, p.indices, count, what + " indices")) indices.push_back(base + i);
    if (shapes.empty())
      for (size_t t = 0; t < p.targets.size(); ++t)
        shapes.push_back({{"name", t < names.size() ? names[t] : "Shape" + std::to_string(t)}, {"positions", Json::array()}});
    if (p.targets.size() != shapes.size()) throw BadModel(what + ": primitives with different blend shapes");
    for (size_t t = 0; t < p.targets.size(); ++t) {
      // Targets hold offsets from the base positions. A target without POSITION gets zeros, so its
      // list still grows by one entry per vertex and stays in step with the others.
      auto it = p.targets[t].find("POSITION");
      std::vector<float> d = it == p.targets[t].end() ? std::vector<float>(count * 3, 0.0f)
                                                      : readFloats(m, it->second, 3, what + " blend shape");
      if (d.size() != count * 3) throw BadModel(what + ": a blend shape of another length");
      for (size_t i = 0; i < count; ++i) shapes[t]["positions"].push_back(vec(&d[i * 3], 3));
    }
    base += count;
  }
  // Reached with nothing when the mesh has no primitives or none made of triangles; an empty mesh
  // is refused instead of written.
  if (positions.empty()) throw BadModel("mesh \"" + mesh.name + "\": no triangles");
  Json out = {{"positions", positions}, {"indices", indices}, {"colours", colours}};
  if (anyNormals) out["normals"] = normals;
  if (!shapes.empty()) out["blendShapes"] = shapes;
  return out;
}

// A node's local transform. The defaults are the identity, which glTF prescribes for parts a node
// leaves out; the quaternion's w comes first here.
struct Pose {
  glm::vec3 position{0}, scale{1};
  glm::quat rotation{1, 0, 0, 0};
};

Pose poseOf(const tinygltf::Node& n) {
  Pose p;
  // A node has either a matrix or separate parts. glTF stores the matrix by columns and so does
  // glm, so element 12 lands in column 3, row 0, the x translation.
  if (n.matrix.size() == 16) {
    glm::mat4 mat;
    for (int i = 0; i < 16; ++i) mat[i / 4][i % 4] = float(n.matrix[size_t(i)]);
    glm::vec3 skew;
    glm::vec4 perspective;
    glm::decompose(mat, p.scale, p.rotation, p.position, skew, perspective);
    return p;
  }
  if (n.translation.size() == 3) p.position = {n.translation[0], n.translation[1], n.translation[2]};
  if (n.scale.size() == 3) p.scale = {n.scale[0], n.scale[1], n.scale[2]};
  // glTF stores x, y, z, w while this glm constructor takes w first, hence the reordering.
  if (n.rotation.size() == 4) p.rotation = glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]));
  return p;
}

// Normalizes first, since rounding in the file can leave the quaternion slightly off unit length.
Json euler(const glm::quat& q) {
  const cf::Vec3 e = cf::eulerFromQuat(glm::normalize(q));
  return vec(&e.x, 3);
}

// Replaces characters that have a meaning in file names, in asset names such as "mesh:..." or in
// object paths, so "Leg.L" becomes "Leg_L". The cast to unsigned matters because bytes of UTF-8
// letters may be negative as char and would count as control characters.
std::string safeName(std::string s, const std::string& fallback) {
  for (char& c : s)
    if (c == '/' || c == '\\' || c == '#' || c == '@' || c == ':' || c == '.' || static_cast<unsigned char>(c) < 32) c = '_';
  return s.empty() ? fallback : s;
}

// Holds one conversion. It keeps references to the model, options and result, which must outlive
// it. run is meant to be called once, as paths_ treats a node seen before as an error.
class Converter {
 public:
  Converter(const tinygltf::Model& m, const GltfImportOptions& o, GltfImport& out) : m_(m), o_(o), out_(out) {}

  // The order matters: node reads shaped_ to choose a renderer, animations looks up paths_ filled
  // by node, and the Animator component is added only once it is known whether there are clips.
  void run() {
    for (size_t i = 0; i < m_.meshes.size(); ++i) {
      const std::string name = o_.meshPrefix + "/" + meshName(int(i));
      out_.meshes[name] = convertMesh(m_, m_.meshes[i], out_.notes);
      shaped_[int(i)] = out_.meshes[name].contains("blendShapes");
    }
    Json root = {{"name", o_.prefabName}, {"children", Json::array()}};
    const int sceneIndex = m_.defaultScene >= 0 ? m_.defaultScene : 0;
    std::vector<int> roots;
    // Only the nodes of one scene are imported: the default, or the first when none is named. A
    // model without scenes gives a root with no children.
    if (size_t(sceneIndex) < m_.scenes.size()) roots = m_.scenes[size_t(sceneIndex)].nodes;
    for (int n : roots) root["children"].push_back(node(n, "", 0));
    animations();
    if (!out_.animator.is_null()) root["components"] = Json::array({{{"type", "Animator"}, {"controller", o_.animator}}});
    out_.prefab = std::move(root);
  }

 private:
  std::string meshName(int i) const { return safeName(m_.meshes[size_t(i)].name, "mesh" + std::to_string(i)); }

  Json node(int index, const std::string& parentPath, int depth) {
    // A node already in paths_ is either its own ancestor or has two parents, and glTF allows
    // neither. The path is recorded before the children are visited, so a loop is caught on its
    // first return. The depth limit bounds the recursion.
    if (index < 0 || size_t(index) >= m_.nodes.size() || depth > 64 || paths_.count(index))
      throw BadModel("the node hierarchy is broken at node " + std::to_string(index));
    const tinygltf::Node& n = m_.nodes[size_t(index)];
    const std::string name = safeName(n.name, "Node" + std::to_string(index));
    // Paths start below the prefab's root, which carries the Animator, so a leg under a hip is
    // "Hip/Leg". The animation tracks use the same strings.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    paths_[index] = path;
    const Pose p = poseOf(n);
    Json o = {{"name", name},
              {"transform", {{"position", vec(&p.position.x, 3)}, {"rotation", euler(p.rotation)}, {"scale", vec(&p.scale.x, 3)}}}};
    if (n.mesh >= 0 && size_t(n.mesh) < m_.meshes.size()) {
      // Must be built exactly like the key in run, or the prefab would point to a mesh that is not
      // written.
      const std::string mesh = "mesh:" + o_.meshPrefix + "/" + meshName(n.mesh);
      const std::string material = "material:" + o_.material;
      // A mesh with blend shapes draws through the renderer that owns their weights.
      o["components"] = shaped_[n.mesh] ? Json::array({{{"type", "SkinnedMeshRenderer"}, {"material", material}, {"mesh", mesh}}})
                                        : Json::array({{{"type", "MeshFilter"}, {"mesh", mesh}},
                                                       {{"type", "MeshRenderer"}, {"material", material}}});
    }
    if (n.skin >= 0) out_.notes.push_back("node \"" + name + "\": skinning is not imported (the mesh keeps its rest pose)");
    if (!n.children.empty()) {
      o["children"] = Json::array();
      for (int c : n.children) o["children"].push_back(node(c, path, depth + 1));
    }
    return o;
  }

  void animations() {
    Json clips = Json::object(), states = Json::object();
    std::string first;
    for (size_t ai = 0; ai < m_.animations.size(); ++ai) {
      const tinygltf::Animation& a = m_.animations[ai];
      const std::string name = safeName(a.name, "clip" + std::to_string(ai));
      std::map<std::string, Json> tracks;  // by node path
      float length = 0;
      for (const auto& ch : a.channels) {
        if (ch.sampler < 0 || size_t(ch.sampler) >= a.samplers.size()) throw BadModel("animation \"" + name + "\": no sampler");
        const auto& s = a.samplers[size_t(ch.sampler)];
        auto path = paths_.find(ch.target_node);
        // Channels for nodes outside the imported scene have no object to move and are skipped
        // without a note.
        if (path == paths_.end()) continue;
        const char* key = ch.target_path == "translation" ? "position" : ch.target_path == "rotation" ? "rotation"
                        : ch.target_path == "scale"       ? "scale"
                                                          : nullptr;
        if (!key) {
          out_.notes.push_back("animation \"" + name + "\": " + ch.target_path + " channel of \"" + path->second + "\" left out");
          continue;
        }
        const std::vector<float> times = readFloats(m_, s.input, 1, "animation \"" + name + "\" times");
        const int n = std::string(key) == "rotation" ? 4 : 3;
        std::vector<float> values = readFloats(m_, s.output, n, "animation \"" + name + "\" values");
        // Cubic splines store in-tangent, value, out-tangent: keep the values.
        const size_t per = s.interpolation == "CUBICSPLINE" ? 3 : 1;
        // Five rotation keys need 5 * 4 = 20 floats, or 60 for a cubic spline. The pointer
        // arithmetic below relies on this match.
        if (values.size() != times.size() * size_t(n) * per) throw BadModel("animation \"" + name + "\": keys and values differ in count");
        Json keys = Json::array();
        cf::Vec3 previous{0};
        for (size_t k = 0; k < times.size(); ++k) {
          // For a cubic spline the value is the middle of three entries: key 1 of a position
          // starts at float (1 * 3 + 1) * 3 = 12.
          const float* v = &values[(k * per + (per == 3 ? 1 : 0)) * size_t(n)];
          length = std::max(length, times[k]);
          if (n == 4) {
            cf::Vec3 e = cf::eulerFromQuat(glm::normalize(glm::quat(v[3], v[0], v[1], v[2])));
            // Keys are interpolated as angles: keep each within half a turn of the last.
            for (int c = 0; c < 3 && k > 0; ++c) e[c] -= 360.0f * std::round((e[c] - previous[c]) / 360.0f);
            previous = e;
            keys.push_back({r4(times[k]), vec(&e.x, 3)});
          } else {
            keys.push_back({r4(times[k]), vec(v, 3)});
          }
        }
        // Channels of the same node share one track, so its position, rotation and scale keys end
        // up side by side.
        Json& t = tracks[path->second];
        t["path"] = path->second;
        t[key] = keys;
      }
      // A clip without usable channels, or whose keys all sit at time 0, has nothing to play and
      // is dropped.
      if (tracks.empty() || !(length > 0)) continue;
      Json list = Json::array();
      for (auto& [p, t] : tracks) list.push_back(t);
      clips[name] = {{"length", r4(length)}, {"loop", true}, {"tracks", list}};
      states[name] = {{"clip", name}};
      if (first.empty()) first = name;
    }
    // Leaves the animator null, which run and runImport both test before they mention or write
    // one.
    if (first.empty()) return;
    out_.animator = {{"parameters", Json::object()},
                     {"layers", Json::array({{{"name", "Base"}, {"weight", 1}, {"default", first}, {"states", states}}})},
                     {"clips", clips}};
  }

  const tinygltf::Model& m_;
  const GltfImportOptions& o_;
  GltfImport& out_;
  std::map<int, bool> shaped_;
  std::map<int, std::string> paths_;
};

// A failed folder creation is not reported by itself; the file then cannot be opened, and the
// stream's failed state shows at the flush. Flushing here also brings out write errors that would
// otherwise surface only on closing.
bool writeText(const fs::path& file, const std::string& text, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out.flush()) return error = "cannot write " + file.string(), false;
  return true;
}

}  // namespace

bool importGltf(const fs::path& file, const GltfImportOptions& options, GltfImport& out, std::string& error) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  // Images are not ours to load: colours come from the materials and the vertices.
  loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) { return true; },
                        nullptr);
  // Only the exact extension ".gltf" is read as JSON text; anything else is taken as the binary
  // form.
  const bool ok = file.extension() == ".gltf" ? loader.LoadASCIIFromFile(&model, &err, &warn, file.string())
                                             : loader.LoadBinaryFromFile(&model, &err, &warn, file.string());
  if (!ok) {
    error = file.string() + ": " + (err.empty() ? "not a glTF model" : err);
    return false;
  }
  // Filled separately and moved to `out` only at the end, so a failure halfway leaves the caller's
  // object as it was.
  GltfImport result;
  if (!warn.empty()) result.notes.push_back(warn);
  try {
    Converter(model, options, result).run();
  } catch (const std::exception& e) {
    error = file.string() + ": " + e.what();
    return false;
  }
  out = std::move(result);
  return true;
}

// Returns the process exit code: 0 on success, 2 for bad arguments, 1 when the import or a write
// fails.
int runImport(const std::vector<std::string>& args) {
  fs::path model, outDir, prefab, animator;
  GltfImportOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--out" && hasValue) outDir = args[++i];
    else if (a == "--prefab" && hasValue) prefab = args[++i];
    else if (a == "--animator" && hasValue) animator = args[++i];
    else if (a == "--material" && hasValue) o.material = args[++i];
    else if (!a.empty() && a[0] != '-' && model.empty()) model = a;
    else {
      std::fprintf(stderr, "critter-fusion import: unexpected argument \"%s\"\n", a.c_str());
      // An option missing its value also lands here. Clearing the model makes the usage check
      // below print the help and return 2.
      model.clear();
      break;
    }
  }
  // The meshes go under a data folder's meshes/; the prefab and animator beside them by default.
  fs::path data;
  std::string rel;
  const fs::path normal = outDir.lexically_normal();
  // Walks up from the output folder to the nearest "meshes". "Assets/meshes/blender/hippo" gives
  // data "Assets" and rel "blender/hippo", which also names the prefab and animator files by
  // default. The second condition stops at a file system root, which is its own parent.
  for (fs::path p = normal; !p.empty() && p != p.parent_path(); p = p.parent_path())
    if (p.filename() == "meshes") {
      data = p.parent_path();
      rel = normal.lexically_relative(p).generic_string();
      break;
    }
  // A rel of "." means the meshes folder itself was given; a folder below it is required.
  if (model.empty() || rel.empty() || rel == "." || rel.rfind("..", 0) == 0) {
    std::fprintf(stderr,
                 "usage: critter-fusion import MODEL.glb --out DATA/meshes/DIR [--prefab FILE] [--animator FILE] [--material NAME]\n"
                 "  (--out is a folder under a data folder's meshes/, e.g. Assets/meshes/blender/hippo)\n");
    return 2;
  }
  if (data.empty()) data = ".";
  if (prefab.empty()) prefab = data / "prefabs" / (rel + ".json");
  if (animator.empty()) animator = data / "animators" / (rel + ".json");
  // The prefab names its animator relative to the animators folder without extension:
  // "Assets/animators/blender/hippo.json" becomes "blender/hippo". A file elsewhere could not be
  // named that way and is refused.
  const std::string animatorRel = animator.lexically_normal().lexically_relative(data / "animators").replace_extension().generic_string();
  if (animatorRel.empty() || animatorRel.rfind("..", 0) == 0) {
    std::fprintf(stderr, "critter-fusion import: --animator must be under %s\n", (data / "animators").string().c_str());
    return 2;
  }
  o.meshPrefix = rel;
  o.prefabName = normal.filename().string();
  o.animator = "animator:" + animatorRel;

  GltfImport result;
  std::string error;
  if (!importGltf(model, o, result, error)) {
    std::fprintf(stderr, "critter-fusion import: %s\n", error.c_str());
    return 1;
  }
  // The schema link is relative to the prefab's own folder, so a prefab in Assets/prefabs/blender
  // gets "../../schema/template.schema.json".
  const std::string schema = fs::relative(data / "schema/template.schema.json", prefab.parent_path().empty() ? "." : prefab.parent_path())
                                 .generic_string();
  // ordered_json keeps insertion order, so starting with the schema puts it at the top of the
  // file.
  Json prefabJson = {{"$schema", schema}};
  prefabJson.update(result.prefab);
  bool ok = true;
  // writeText stands before `&& ok` so that the remaining files are still attempted after one
  // fails; `error` then holds the last failure.
  for (const auto& [name, mesh] : result.meshes) ok = writeText(data / "meshes" / (name + ".json"), mesh.dump() + "\n", error) && ok;
  ok = writeText(prefab, prefabJson.dump(1) + "\n", error) && ok;
  if (!result.animator.is_null()) ok = writeText(animator, result.animator.dump(1) + "\n", error) && ok;
  if (!ok) {
    std::fprintf(stderr, "critter-fusion import: %s\n", error.c_str());
    return 1;
  }
  for (const auto& n : result.notes) std::fprintf(stderr, "note: %s\n", n.c_str());
  std::printf("imported %zu mesh(es) into %s, prefab %s%s%s\n", result.meshes.size(), (data / "meshes" / rel).string().c_str(),
              prefab.string().c_str(), result.animator.is_null() ? "" : ", animator ", result.animator.is_null() ? "" : animator.string().c_str());
  return 0;
}

}  // namespace app
