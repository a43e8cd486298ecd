#pragma once

#include "engine/render/GpuResource.h"

#include <string>
#include <string_view>

namespace engine {

/// A GLSL ES 3.00 program, kept as source and compiled by the back end on first use. Built-in shaders
/// are found by name; they live as long as the program. Main thread only.
///
/// Vertex inputs: 0 position (vec3), 1 texture coordinates (vec2), 2 colour (RGBA8, white when a mesh has
/// none), 3 normal. Uniforms a shader may declare, filled by name: `_ObjectToWorld`, `_MatrixVP`,
/// `_MatrixMVP`, `_WorldSpaceCameraPos`, `_MainTex`, `_MainTex_ST`, `_Color`, `_Cutoff`, `_Time`
/// (seconds), `_FogColor`, `_FogStart`, `_FogEnd`, and any material or global value of the same name.
class Shader {
  public:
    Shader(std::string name, std::string vertexSource, std::string fragmentSource)
        : _name(std::move(name)), _vertex(std::move(vertexSource)), _fragment(std::move(fragmentSource)) {}
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    /// A built-in shader: "Block" (texel x max(green, blue x _GlobalSkyLight), fogged), "Unlit"
    /// (texel x tint), "UnlitColor" (vertex colour x tint), "Item" (texel x tint, lit a little by the
    /// normal), "Particle", "Line", "Text", "Interface", and the hand shaders "HandItem",
    /// "HandItemOpaque", "HandItemTPS", "HandItemOpaqueTPS", "FireSelf". Null for an unknown name.
    static const Shader* Find(std::string_view name);

    const std::string& Name() const { return _name; }
    const std::string& VertexSource() const { return _vertex; }
    const std::string& FragmentSource() const { return _fragment; }
    GpuSlot& Gpu() const { return _gpu; }

  private:
    std::string _name;
    std::string _vertex;
    std::string _fragment;
    mutable GpuSlot _gpu;
};

}  // namespace engine
