/*
 * Steps particle systems by hand with chosen frame times and checks how many particles live and
 * where their vertices lie, then counts the triangles of line meshes. It reads the mesh data
 * directly, so no GL context is needed. The Fixture supplies the scene, camera and material a
 * system is built from, and is declared before the system so that it outlives it.
 */
#include "engine/render/Camera.h"
#include "engine/render/Lines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Particles.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Fixture {
    RenderScene scene;
    Camera camera{scene};
    std::shared_ptr<Material> material = Material::Create(Shader::Find("Particle"));
};

TEST(ParticleSystem, EmitsAtItsRateAcrossShortFramesUpToItsMaximum) {
    Fixture f;
    ParticleSettings settings;
    settings.rate = 10;
    settings.lifetime = 100;
    settings.maximum = 15;
    ParticleSystem system(f.scene, f.material, settings);
    for (int frame = 0; frame < 30; ++frame) system.Step(1.0f / 30, f.camera);
    EXPECT_EQ(system.AliveCount(), 10u);  // a third of a particle a frame still adds up
    // Two more seconds would bring the total to 30, but the maximum holds it at 15. The lifetime
    // of 100 keeps deaths out of the count.
    for (int frame = 0; frame < 60; ++frame) system.Step(1.0f / 30, f.camera);
    EXPECT_EQ(system.AliveCount(), 15u);
    // Each particle is a quad of four vertices: 15 x 4 = 60.
    EXPECT_EQ(system.GetRenderable().GetMesh()->VertexCount(), 60u);
}

TEST(ParticleSystem, ParticlesDieOfAgeAndNeverStayInsideTheExclusionBox) {
    Fixture f;
    ParticleSettings settings;
    settings.rate = 0;
    settings.lifetime = 1;
    settings.boxSize = {10, 0, 10};
    settings.direction = {0, -1, 0};
    settings.speed = 5;
    settings.maximum = 1000;
    ParticleSystem system(f.scene, f.material, settings);
    system.SetExclusionBox(Bounds{{-1, -100, -1}, {1, 100, 1}});
    system.Emit(500);
    EXPECT_GT(system.AliveCount(), 400u);
    EXPECT_LT(system.AliveCount(), 500u);  // those born in the box are not born at all
    // Particles fall 2.5 units here, still within the height of the box, which spans -100 to 100.
    // The limit of 0.9 instead of 1 leaves room for quad corners that reach past a particle's
    // centre.
    system.Step(0.5f, f.camera);
    for (auto p : system.GetRenderable().GetMesh()->Positions())
        EXPECT_FALSE(std::abs(p.x) < 0.9f && std::abs(p.z) < 0.9f);
    system.Step(0.6f, f.camera);
    EXPECT_EQ(system.AliveCount(), 0u);
}

TEST(ParticleSystem, StopsEmittingWhenItsDurationEnds) {
    Fixture f;
    ParticleSettings settings;
    settings.rate = 100;
    settings.lifetime = 0.05f;
    settings.duration = 0.5f;
    ParticleSystem system(f.scene, f.material, settings);
    // Twenty steps cover one second, twice the duration, so a system that never stops fails the
    // check below instead of looping for ever.
    for (int i = 0; i < 20 && system.IsPlaying(); ++i) system.Step(0.05f, f.camera);
    EXPECT_FALSE(system.IsPlaying());
    system.Step(0.1f, f.camera);
    EXPECT_EQ(system.AliveCount(), 0u);
}

TEST(Lines, BoxOutlineHasTwelveCrossedEdgesAndFacingRibbonsOneQuadPerSegment) {
    Mesh mesh;
    BuildBoxOutlineMesh(mesh, {0, 0, 0}, {1, 1, 1}, 0.02f, {0, 0, 0, 255});
    EXPECT_EQ(mesh.TriangleCount(), 12u * 4);
    glm::vec3 bolt[] = {{0, 10, 0}, {1, 5, 0}, {0, 0, 0}};
    BuildLineMesh(mesh, bolt, 0.2f, {255, 255, 255, 255}, glm::vec3(0, 5, -10));
    // Building replaces what the mesh held before: three points give two segments of two triangles
    // each, with nothing left of the box's 48.
    EXPECT_EQ(mesh.TriangleCount(), 4u);
    // Facing the viewer, far off along -z: the ribbon spans x and y and hardly z.
    for (auto p : mesh.Positions()) EXPECT_NEAR(p.z, 0, 0.02);
}

}  // namespace
}  // namespace engine
