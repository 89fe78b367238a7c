#pragma once
// meshes/<name>.json: { "positions": [[x,y,z], ...], "indices": [0, 1, 2, ...],
// "normals"?: [...], "uvs"?: [[u,v], ...], "colours"?: [[r,g,b,a], ...],
// "blendShapes"?: [{ "name": "Smile", "positions": [[dx,dy,dz], ...], "normals"?: [...] }] }
// Normals are computed when not given.
#include <memory>

#include "engine/core/Reflect.h"
#include "engine/render/Mesh.h"

namespace cf {

class FileContext;

/// The mesh of a parsed mesh file, or nullptr when it cannot be drawn (reported).
std::shared_ptr<Mesh> readMesh(const Json& data, const std::string& name, FileContext& ctx);

}  // namespace cf
