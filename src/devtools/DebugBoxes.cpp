/*
 * Turns the queued debug edges into one line mesh that is refilled at each end of frame. OnStart
 * gives the renderer a shared pointer to the mesh, so OnEndOfFrame only has to rebuild its
 * contents.
 */
#include "devtools/DebugBoxes.h"

#include "engine/render/Lines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <algorithm>

namespace vm {

void DebugBoxes::OnStart() {
    if (!_scene) return;
    _mesh = std::make_shared<engine::Mesh>("DebugBoxes");
    auto material = engine::Material::Create(engine::Shader::Find("Line"));
    material->SetCull(engine::CullMode::Off);
    auto& renderer = Object().AddComponent<engine::MeshRenderer>(*_scene);
    renderer.Drawable().SetMesh(_mesh);
    renderer.Drawable().SetMaterials(material);
}

void DebugBoxes::OnEndOfFrame() {
    const double now = GetStage().Time().time;
    // What was shown long enough goes first, so an edge of no time is drawn in its own frame only.
    std::erase_if(_shown, [now](const Shown& shown) { return shown.until <= now; });
    // An edge of 2 seconds taken at time 10 gets until = 12 and is dropped in the first frame
    // whose time is 12 or later.
    for (const DebugLine& line : DrawHelper::TakeLines()) _shown.push_back({line, now + line.Seconds});
    _lines.clear();
    for (const Shown& shown : _shown) _lines.push_back(shown.line);
    // Without a scene no mesh was made; _lines is filled before this return, so Lines() still
    // answers.
    if (!_mesh) return;
    std::vector<engine::LineSegment> segments;
    segments.reserve(_lines.size());
    for (const DebugLine& line : _lines)
        segments.push_back({line.From, line.To, engine::ToColor32(line.Color)});
    engine::BuildSegmentsMesh(*_mesh, segments, 0.02f);
}

}  // namespace vm
