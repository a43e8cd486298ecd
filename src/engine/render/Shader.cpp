/*
 * Holds the GLSL text of the built-in shaders and hands the finished shader objects out by name. A
 * table pairs each name with preprocessor switches, which are put in front of the same two stage
 * bodies to make the variants. The whole table is turned into objects on the first lookup, and
 * later lookups only search the result. Nothing is compiled here; the objects carry source text
 * and an empty slot for the back end.
 */
#include "engine/render/Shader.h"

#include <array>
#include <memory>

namespace engine {
namespace {

// One vertex and one fragment stage serve every built-in shader; each differs by a few switches.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec3 a_Normal;
uniform mat4 _MatrixMVP;
uniform mat4 _ObjectToWorld;
uniform vec4 _MainTex_ST;
uniform vec3 _WorldSpaceCameraPos;
out vec2 v_Uv;
out vec4 v_Color;
out vec3 v_FromCamera;
out vec3 v_Normal;
void main() {
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_FromCamera = world.xyz - _WorldSpaceCameraPos;
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    v_Normal = mat3(_ObjectToWorld) * a_Normal;
    gl_Position = _MatrixMVP * vec4(a_Position, 1.0);
}
)";

// The light in the block branch is the brighter of two sources: green 0.2 and blue 1.0 under a sky
// light of 0.5 give max(0.2, 0.5) = 0.5. Item shade stays between 0.78 and 1.0, and the small
// offset keeps a zero normal from being normalised. Fog is the share of the surface colour that
// survives: with start 10 and end 30, a fragment 20 away keeps half. The 1e-4 floor avoids
// dividing by zero when start and end coincide.
constexpr const char* kFragment = R"(
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
in vec3 v_FromCamera;
in vec3 v_Normal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Cutoff;
uniform float _GlobalSkyLight;
uniform vec4 _FogColor;
uniform float _FogStart;
uniform float _FogEnd;
out vec4 o_Color;
void main() {
    vec4 texel = texture(_MainTex, v_Uv);
#if defined(BLOCK_LIGHT)
    // Green carries block light, blue sky light; the face shade is baked into both.
    float light = max(v_Color.g, v_Color.b * _GlobalSkyLight);
    vec4 c = vec4(texel.rgb * light, texel.a) * _Color;
#elif defined(ITEM_LIGHT)
    // Light from the top left, soft enough that the tint (the light where the item lies) still rules.
    vec3 n = normalize(v_Normal + vec3(0.0, 1e-4, 0.0));
    float shade = 0.78 + 0.22 * max(dot(n, normalize(vec3(-0.4, 1.0, -0.6))), 0.0);
    vec4 c = vec4(texel.rgb * _Color.rgb * shade, texel.a);
#else
    vec4 c = texel * v_Color * _Color;
#endif
    if (c.a < _Cutoff) discard;
#if !defined(NO_FOG)
    // The distance is taken per fragment: interpolated per vertex it is wrong across large faces.
    float fog = clamp((_FogEnd - length(v_FromCamera)) / max(_FogEnd - _FogStart, 1e-4), 0.0, 1.0);
    c.rgb = mix(_FogColor.rgb, c.rgb, fog);
#endif
    o_Color = c;
}
)";

struct BuiltIn {
    const char* name;
    const char* switches;
};

// Entries with the same switches still become separate shader objects, each with its own name and
// GPU slot.
constexpr BuiltIn kBuiltIns[] = {
    {"Block", "#define BLOCK_LIGHT\n"},
    {"Unlit", ""},
    {"UnlitColor", ""},
    {"Particle", ""},
    {"Line", ""},
    {"Text", ""},
    {"FireSelf", ""},
    {"Item", "#define ITEM_LIGHT\n"},
    // Hand and held items ignore the tint's alpha: creatures' tints carry 1/255 there.
    {"HandItem", "#define ITEM_LIGHT\n"},
    {"HandItemOpaque", "#define ITEM_LIGHT\n"},
    {"HandItemTPS", "#define ITEM_LIGHT\n"},
    {"HandItemOpaqueTPS", "#define ITEM_LIGHT\n"},
    {"Interface", "#define NO_FOG\n"},
};

// GLSL ES requires the version directive ahead of everything else, so it is added here and not in
// the bodies, which the switches must also precede.
std::string Compose(const char* switches, const char* body) {
    return std::string("#version 300 es\n") + switches + body;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
    static const auto shaders = [] {
        // Shader can be neither copied nor moved, so each is held by pointer; this also keeps its
        // address fixed for callers who store the result.
        std::array<std::unique_ptr<Shader>, std::size(kBuiltIns)> all;
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = std::make_unique<Shader>(kBuiltIns[i].name, Compose(kBuiltIns[i].switches, kVertex),
                                              Compose(kBuiltIns[i].switches, kFragment));
        }
        return all;
    }();
    for (const auto& shader : shaders) {
        if (shader->Name() == name) return shader.get();
    }
    return nullptr;
}

}  // namespace engine
