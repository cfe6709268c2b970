#include "render/ShaderLibrary.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"

namespace render {
namespace {

const char* kSceneVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aTexCoord;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 wp = uModel * vec4(aPosition, 1.0);
    vWorldPos = wp.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aTexCoord;
    vColor = aColor;
    gl_Position = uViewProj * wp;
}
)";

// Shared lighting terms: one directional light, a sky/ground ambient blend, and optional fog.
const char* kLighting = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uTwoSided;
vec3 surfaceNormal(vec3 v) {
    vec3 n = normalize(vNormal);
    if (uTwoSided == 1 && dot(n, v) < 0.0)
        n = -n;
    return n;
}
vec3 hemiAmbient(vec3 n) {
    return mix(uAmbientGround, uAmbientSky, clamp(n.y * 0.5 + 0.5, 0.0, 1.0));
}
vec3 applyFog(vec3 c) {
    if (uFog == 0)
        return c;
    float d = length(vWorldPos - uCameraPos) * uFogDensity;
    return mix(uFogColor, c, clamp(exp(-d * d), 0.0, 1.0));
}
)";

const char* kStandardFragment = R"(
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTex;
uniform int uTexFlip;
uniform float uGloss;
void main() {
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 n = surfaceNormal(v);
    vec4 base = uColor * vColor;
    if (uHasTex == 1)
        base *= texture(uMainTex, vec2(vUv.x, uTexFlip == 1 ? 1.0 - vUv.y : vUv.y));
    vec3 l = -uLightDir;
    float nl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * 0.6 * step(0.0, dot(n, l));
    vec3 c = base.rgb * (hemiAmbient(n) + uLightColor * nl) + uLightColor * specular;
    fragColor = vec4(applyFog(c), base.a);
}
)";

const char* kUnlitFragment = R"(
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTex;
uniform int uTexFlip;
void main() {
    vec4 base = uColor * vColor;
    if (uHasTex == 1)
        base *= texture(uMainTex, vec2(vUv.x, uTexFlip == 1 ? 1.0 - vUv.y : vUv.y));
    fragColor = vec4(applyFog(base.rgb), base.a);
}
)";

// Soft-serve: u runs along the strand (world units from its root), v around it (0 to 1). The star
// nozzle's ridges lie at fixed v (uRidges of them, the middle of ridge k's crest at (k + uRidgeOffset) /
// uRidges); each ridge carries one of the two flavours, two of one then two of the other, and the
// flavours wind slowly round the strand as it goes (uTwist ridges per unit of length), with soft edges. The
// creases between ridges are darker. Wrapped diffuse with a little warmth in the shade and a broad, weak
// sheen make it read as cream rather than plastic.
const char* kCreamFragment = R"(
uniform vec4 uColor1;
uniform vec4 uColor2;
uniform float uTwist;
uniform float uRidges;
uniform float uRidgeOffset;
uniform float uGloss;
void main() {
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 n = surfaceNormal(v);
    // Position across the ridges: 0 on a crest's middle, +-0.5 in the creases either side.
    float p = vUv.y * uRidges - uRidgeOffset;
    float across = fract(p + 0.5) - 0.5;
    // Flavour: two ridges of one, two of the other, the edges in the creases between them, the pattern
    // turning round the strand along its length. The edge between the flavours is soft, and never
    // sharper than a pixel or two.
    float f = p + vUv.x * uTwist;
    float tri = abs(fract(f * 0.25 - 0.125) - 0.5) * 2.0;
    float edge = 0.1 + min(fwidth(tri), 0.35);
    float t = smoothstep(0.5 - edge, 0.5 + edge, tri);
    vec4 base = mix(uColor1, uColor2, t) * vColor;
    // Creases: darker and less shiny; the crest's middle a touch lighter.
    float crease = smoothstep(0.2, 0.5, abs(across));
    float ao = 1.0 - 0.3 * crease * crease;
    vec3 l = -uLightDir;
    float ndl = dot(n, l);
    float wrap = 0.6;
    float d = clamp((ndl + wrap) / (1.0 + wrap), 0.0, 1.0);
    d = d * d * (3.0 - 2.0 * d);
    vec3 h = normalize(l + v);
    float ndh = max(dot(n, h), 0.0);
    float sheen = (pow(ndh, 14.0) * 0.16 + pow(ndh, 60.0) * 0.1) * uGloss * (1.0 - 0.8 * crease);
    float ndv = max(dot(n, v), 0.0);
    float rim = pow(1.0 - ndv, 3.0) * 0.14;
    vec3 warm = base.rgb * vec3(1.0, 0.78, 0.6);
    vec3 c = base.rgb * (hemiAmbient(n) * 0.9 + uLightColor * d * 0.92) * ao;
    c += warm * (1.0 - d) * 0.2 * ao;
    c += uLightColor * sheen * smoothstep(-0.1, 0.3, ndl);
    c += mix(uAmbientSky, base.rgb, 0.6) * rim * ao;
    fragColor = vec4(applyFog(c), base.a);
}
)";

// A soft dark blob on the ground under a shadow caster (the quad spans -1..1 in its own x and z).
const char* kShadowFragment = R"(
uniform float uStrength;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = 1.0 - smoothstep(0.0, 1.0, r);
    fragColor = vec4(0.12, 0.07, 0.04, uStrength * a * a);
}
)";

const char* kUiVertex = R"(
in vec3 aPosition;
in vec2 aTexCoord;
uniform vec2 uScreen;
out vec2 vLocal;
void main() {
    vLocal = aTexCoord;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// UI quads: vLocal runs 0..1 over the element's own rectangle (y up). Fill modes cut the rectangle;
// rounded corners fade out by their distance from the rounded outline, one pixel wide.
const char* kUiFragment = R"(
in vec2 vLocal;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec4 uUvRect;
uniform vec2 uSizePx;
uniform float uRadiusPx;
uniform int uFill;
uniform float uFillAmount;
uniform int uFillOrigin;
uniform int uClockwise;
void main() {
    const float PI = 3.14159265;
    vec2 p = vLocal;
    if (uFill == 1) {
        float x = uFillOrigin == 1 ? 1.0 - p.x : p.x;
        if (x > uFillAmount)
            discard;
    } else if (uFill == 2) {
        float y = uFillOrigin == 1 ? 1.0 - p.y : p.y;
        if (y > uFillAmount)
            discard;
    } else if (uFill == 3) {
        if (uFillAmount <= 0.0)
            discard;
        vec2 d = p - 0.5;
        float a = atan(d.y, d.x);
        float start = uFillOrigin == 0 ? -0.5 * PI : uFillOrigin == 1 ? 0.0 : uFillOrigin == 2 ? 0.5 * PI : PI;
        float rel = uClockwise == 1 ? start - a : a - start;
        rel = mod(rel, 2.0 * PI) / (2.0 * PI);
        if (rel > uFillAmount)
            discard;
    }
    vec4 c = uColor;
    if (uHasTex == 1)
        c *= texture(uTex, mix(uUvRect.xy, uUvRect.zw, p));
    if (uRadiusPx > 0.0) {
        vec2 q = abs((p - 0.5) * uSizePx) - (uSizePx * 0.5 - vec2(uRadiusPx));
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadiusPx;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    }
    fragColor = c;
}
)";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

} // namespace

ShaderLibrary::ShaderLibrary() {
    const std::string lighting = kLighting;
    _standard = std::make_unique<GlProgram>("standard", kSceneVertex, lighting + kStandardFragment);
    _unlit = std::make_unique<GlProgram>("unlit", kSceneVertex, lighting + kUnlitFragment);
    _cream = std::make_unique<GlProgram>("cream", kSceneVertex, lighting + kCreamFragment);
    _shadow = std::make_unique<GlProgram>("shadow", kSceneVertex, lighting + kShadowFragment);
    _ui = std::make_unique<GlProgram>("ui", kUiVertex, kUiFragment);
}

GlProgram& ShaderLibrary::get(Kind kind) {
    switch (kind) {
    case Kind::Unlit:
        return *_unlit;
    case Kind::Cream:
        return *_cream;
    case Kind::Ui:
        return *_ui;
    case Kind::Shadow:
        return *_shadow;
    case Kind::Standard:
    default:
        return *_standard;
    }
}

ShaderLibrary::Kind ShaderLibrary::kindFor(const std::string& shaderName) {
    const std::string n = lower(shaderName);
    if (n == "standard" || n == "lit" || n.empty())
        return Kind::Standard;
    if (n == "unlit")
        return Kind::Unlit;
    if (n == "cream")
        return Kind::Cream;
    if (n == "ui")
        return Kind::Unlit;
    if (_warned.insert(n).second)
        engine::Log::warning("render: no shader named '" + shaderName + "'; drawing it as standard");
    return Kind::Standard;
}

} // namespace render
