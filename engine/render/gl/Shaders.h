#pragma once
// GLSL ES 3.00 sources of every program the GL device uses.
// Attribute locations are fixed so one VAO layout serves all mesh programs.
namespace cf::shaders {

inline constexpr int kPosition = 0;
inline constexpr int kNormal = 1;
inline constexpr int kColour = 2;
inline constexpr int kUv = 3;

inline constexpr int kModel = 4;  // a mat4 per instance: locations 4 to 7
inline constexpr int kWidth = 8;  // the outline's width per instance

// What the instanced vertex programs share: the model matrices, and normals
// through the cofactor matrix (the inverse transpose up to a scale that the
// fragment stage normalises away, turned round for a mirroring model so that
// they still point out). The matrices come as per-instance attributes rather
// than from a uniform array indexed by gl_InstanceID, which llvmpipe reads
// lane by lane (the index may differ between lanes): that made the lit
// program's variant about a third slower to build.
#define CF_INSTANCING_GLSL                                                 \
  "layout(location = 4) in mat4 aModel;\n"                                \
  "mat3 normalMatrixOf(mat4 m) {\n"                                       \
  "  vec3 a = m[0].xyz, b = m[1].xyz, c = m[2].xyz;\n"                    \
  "  mat3 cof = mat3(cross(b, c), cross(c, a), cross(a, b));\n"           \
  "  return dot(a, cof[0]) < 0.0 ? -cof : cof;\n"                         \
  "}\n"

// The sun and the hemisphere ambient, lit per vertex by both lit programs.
#define CF_LIGHTING_GLSL                                                                  \
  "uniform vec3 uLightDir;\n"                                                             \
  "uniform vec3 uLightColour;\n"                                                          \
  "uniform vec3 uAmbientSky;\n"                                                           \
  "uniform vec3 uAmbientGround;\n"                                                        \
  "vec3 lightFor(vec3 n) {\n"                                                             \
  "  return mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uLightColour * max(dot(n, uLightDir), 0.0);\n" \
  "}\n"

// Untextured surfaces (every shipped material), lit, transparent or unlit
// (uUnlit: the base colour alone), and outlines (uOutline): the whole colour,
// rim included, is worked out per vertex for the front and the back of the
// face, so a pixel only picks one. A software rasteriser pays for every value
// it interpolates and every texel it fetches, so this is most of the 3D frame.
// An outline is the mesh's hull pushed out along its smoothed normals (bound
// where the normals are) by its instance's aWidth pixels on screen, drawn in the
// outline colour (uColour) with front faces culled. It is this program rather
// than its own because llvmpipe compiles variants per program and state, and
// an outline's differ from the opaque surfaces' only in the culled face, which
// is not part of them: so outlines cost a software GL no variant of their own
// (about 80 ms each without a shader cache).
// The modes are picked by selects, not branches: llvmpipe's vertex stage runs
// both sides of a branch anyway, and a branch takes it about 40 ms longer to compile.
inline constexpr const char* kLitColourVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
uniform vec4 uColour;
uniform vec3 uRimColour;
uniform float uRimStrength;
uniform vec3 uCameraPos;
uniform bool uUnlit;
uniform bool uOutline;
uniform vec2 uViewport;
out vec4 vFront;
out vec3 vBack;
)" CF_INSTANCING_GLSL CF_LIGHTING_GLSL R"(
layout(location = 8) in float aWidth;
vec3 shade(vec3 base, vec3 n, vec3 toEye) {
  vec3 light = lightFor(n);
  float edge = 1.0 - max(dot(n, toEye), 0.0);
  return base * light + uRimColour * (edge * edge * edge * uRimStrength);
}
void main() {
  mat4 model = aModel;
  vec4 world = model * vec4(aPosition, 1.0);
  vec4 base = uColour * aColour;
  vec3 n = normalize(normalMatrixOf(model) * aNormal);
  vec3 toEye = normalize(uCameraPos - world.xyz);
  vec3 front = shade(base.rgb, n, toEye);
  vec3 back = shade(base.rgb, -n, toEye);
  vec4 clip = uViewProjection * world;
  // The outline: the derivative of the projected point along the normal, in pixels.
  vec4 clipNormal = uViewProjection * vec4(n, 0.0);
  vec2 pixels = (clipNormal.xy * clip.w - clip.xy * clipNormal.w) * uViewport;
  float len = length(pixels);
  vec2 pushed = clip.xy + pixels / len * aWidth * 2.0 / uViewport * clip.w;
  clip.xy = uOutline && len > 1e-6 ? pushed : clip.xy;
  vFront = uOutline ? uColour : uUnlit ? base : vec4(front, base.a);
  vBack = uOutline ? uColour.rgb : uUnlit ? base.rgb : back;
  gl_Position = clip;
}
)";

inline constexpr const char* kLitColourFragment = R"(#version 300 es
precision mediump float;
in vec4 vFront;
in vec3 vBack;
out vec4 fragColour;
void main() { fragColour = gl_FrontFacing ? vFront : vec4(vBack, vFront.a); }
)";

// Textured surfaces. The lit program's vertex stage: the sun and the hemisphere ambient are
// lit per vertex, for the front and the back of the face (two-sided
// materials show both), which on our smooth, small shapes cannot be told
// from lighting per pixel.
inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColour;
out vec2 vUv;
out vec3 vLightFront;
out vec3 vLightBack;
)" CF_INSTANCING_GLSL CF_LIGHTING_GLSL R"(
void main() {
  mat4 model = aModel;
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 n = normalize(normalMatrixOf(model) * aNormal);
  vWorld = world.xyz;
  vNormal = n;
  vLightFront = lightFor(n);
  vLightBack = lightFor(-n);
  vColour = aColour;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

// Base colour times the vertex light, plus the rim where a material asks for
// it (view dependent, so per pixel); also the transparent program (blended),
// and the unlit one (uUnlit: the base colour alone), so that a software
// rasteriser compiles one set of variants for all three where it would
// compile one for each. Medium precision but for positions.
inline constexpr const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in highp vec3 vWorld;
in vec4 vColour;
in vec2 vUv;
in vec3 vLightFront;
in vec3 vLightBack;
uniform vec4 uColour;
uniform sampler2D uTexture;
uniform vec3 uRimColour;
uniform float uRimStrength;
uniform highp vec3 uCameraPos;
uniform bool uUnlit;
out vec4 fragColour;
void main() {
  vec4 base = uColour * vColour * texture(uTexture, vUv);
  if (uUnlit) {
    fragColour = base;
    return;
  }
  vec3 colour = base.rgb * (gl_FrontFacing ? vLightFront : vLightBack);
  if (uRimStrength > 0.0) {
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 toEye = normalize(uCameraPos - vWorld);
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    colour += uRimColour * (edge * edge * edge * uRimStrength);  // pow() costs a software rasteriser dearly
  }
  fragColour = vec4(colour, base.a);
}
)";

// Instanced: a unit corner quad per particle, turned to face the camera.
inline constexpr const char* kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCentre;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColour;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColour;
void main() {
  vec3 p = aCentre + (uRight * aCorner.x + uUp * aCorner.y) * aSize;
  vUv = aCorner + 0.5;
  vColour = aColour;
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

inline constexpr const char* kBillboardFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform int uRound;
out vec4 fragColour;
void main() {
  vec4 c = vColour * texture(uTexture, vUv);
  if (uRound == 1) c.a *= smoothstep(0.5, 0.15, length(vUv - 0.5));
  if (c.a <= 0.002) discard;
  fragColour = c;
}
)";

// 2D quads and text in drawable pixels, origin bottom-left. Two forms: the
// colour flat (one colour a quad: nothing to interpolate per pixel), and
// interpolated, which llvmpipe needs to bin a quad as a rectangle (a flat input
// makes it two triangles). On a drawable without depth, rectangles keep the
// stretch and the 2D on its scanline path, which costs far more than the
// interpolation; with depth that path is closed anyway, and flat is cheaper.
#define CF_UI_VERTEX(COLOUR) \
  "#version 300 es\n" \
  "layout(location = 0) in vec2 aPosition;\n" \
  "layout(location = 1) in vec2 aUv;\n" \
  "layout(location = 2) in vec4 aColour;\n" \
  "uniform vec2 uViewport;\n" \
  "out vec2 vUv;\n" COLOUR " out vec4 vColour;\n" \
  "void main() {\n" \
  "  vUv = aUv;\n" \
  "  vColour = aColour;\n" \
  "  gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);\n" \
  "}\n"
// Textured quads must stay off llvmpipe's scanline path, where Mesa 22.3 draws
// this shader blank: their lowp sampler and their RGBA images each keep it off
// (mipmaps too, on drawables that sample them), and in a bin of rectangles
// they are shaded per pixel as before.
#define CF_UI_FRAGMENT(COLOUR) \
  "#version 300 es\n" \
  "precision mediump float;\n" \
  "in vec2 vUv;\n" COLOUR " in vec4 vColour;\n" \
  "uniform sampler2D uTexture;\n" \
  "out vec4 fragColour;\n" \
  "void main() { fragColour = vColour * texture(uTexture, vUv); }\n"
// Plain UI quads: no texel to fetch.
#define CF_UI_PLAIN_FRAGMENT(COLOUR) \
  "#version 300 es\n" \
  "precision mediump float;\n" COLOUR " in vec4 vColour;\n" \
  "out vec4 fragColour;\n" \
  "void main() { fragColour = vColour; }\n"

inline constexpr const char* kUiVertex = CF_UI_VERTEX("flat");
inline constexpr const char* kUiFragment = CF_UI_FRAGMENT("flat");
inline constexpr const char* kUiFlatFragment = CF_UI_PLAIN_FRAGMENT("flat");
inline constexpr const char* kUiRectVertex = CF_UI_VERTEX("smooth");
inline constexpr const char* kUiRectFragment = CF_UI_FRAGMENT("smooth");
inline constexpr const char* kUiRectFlatFragment = CF_UI_PLAIN_FRAGMENT("smooth");

// The scaled scene stretched over the drawable: a quad of two triangles
// (vertex ids 0-5), which llvmpipe bins as a rectangle, so the 2D drawn over it
// can stay on its rectangle paths (one triangle in a tile takes them off).
inline constexpr const char* kStretchVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  int i = gl_VertexID;
  vec2 p = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : -1.0, i == 2 || i == 4 || i == 5 ? 1.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kStretchFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform highp sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vec4(texture(uTexture, vUv).rgb, 1.0); }
)";

// The same from a BGRA scene target. llvmpipe runs this shape (a plain fetch
// from a highp sampler, nothing else) on its scanline path when the texture and
// the drawable are both BGRA: a half or less of the per-pixel shader's cost.
// A lowp sampler (the default) returns 16-bit values whose conversion, and
// building the result from components, keep it off that path.
inline constexpr const char* kStretchBgraFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform highp sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv); }
)";

#undef CF_UI_VERTEX
#undef CF_UI_FRAGMENT
#undef CF_UI_PLAIN_FRAGMENT
#undef CF_INSTANCING_GLSL
#undef CF_LIGHTING_GLSL

}  // namespace cf::shaders
