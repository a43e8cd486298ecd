#pragma once

#include "core/math/Vector3i.h"
#include "core/pool/ActiveViewsUpdater.h"
#include "engine/scene/Component.h"
#include "entities/core/EntityId.h"
#include "meshing/chunklets/GroundShadow.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AudioSource;
class Material;
class MeshRenderer;
class RenderScene;
class SceneObject;
}  // namespace engine

namespace vm {

class Entity;
struct EntityPrefab;
class World;

/// The view of one entity: the jointed model of its kind's template, painted with the template's skin,
/// with an animator of its animations, one material shared by the body's parts and one of its own for a
/// sheep's wool. The body writes a target position and turn; the view closes a fifth of the way
/// each 1/30 s (scaled to the frame), tints itself with the light at its cell and blinks red when hit.
/// Made on the object "Entity <Kind>" ("EntityGODummy<Kind>", a placeholder, for a kind whose model is
/// missing) and pooled by kind (the game's creature view pools): a body takes one when it starts a life
/// and hands it back when it is disposed. A view out of its pool is
/// stepped each frame by `EntityGOUpdater`. Main thread only.
class EntityGo : public engine::Component {
  public:
    /// Makes a view of a kind from its template under a new scene object below `parent` (none: a root).
    static EntityGo* Make(engine::Stage& stage, engine::RenderScene& scene, const EntityPrefab& prefab,
                          EntityId id, engine::SceneObject* parent = nullptr);
    EntityGo(EntityId id, std::shared_ptr<engine::Material> body, std::shared_ptr<engine::Material> wool);

    EntityId Id() const { return _id; }
    /// The body the view shows, or none.
    vm::Entity* Entity() const { return _entity; }
    /// Binds the body and sets up its shadow by its kind and box.
    void SetEntity(vm::Entity* entity);
    /// The position the view eases to; one more than 10 units from where the view stands, or the first
    /// of a life, places it there at once (with the target turn).
    void SetTrPosition(const glm::vec3& position);
    /// The turn the view eases to.
    void SetTrRotation(const glm::quat& rotation) { _proxyRotation = rotation; }
    /// Puts the view where its target is at once.
    void InstantPlace(const glm::vec3& position);
    /// Where the view is drawn now, on its way to the target.
    glm::vec3 TrPositionReal() const;
    void SetScale(float scale);
    /// Light 0 to 255 on the body's material.
    void SetTint(std::uint8_t value);
    /// The world whose light tints the view each frame while it is shown; none while another writer
    /// (a puppet following its host) sets the tint itself.
    void SetLightSource(const World* world) { _world = world, _lastPos = Vector3i::Undefined; }
    /// Tints the view with the light of the cell it stands in (the cell above when that is flowing
    /// liquid), or with the sky's level alone in the simple light mode. A cell without any light keeps
    /// the tint it had.
    void SetLight();
    /// The tint itself for a view without a body: light 0 to 255 on its material.
    static void SetLight(std::uint8_t value, EntityGo* view);
    /// Lets go of the world its light reads, before that world goes.
    void ForgetWorld() { _world = nullptr; }
    /// Sets up the soft shadow under a body of this kind whose box spans `boxX` by `boxZ`: it lies on the
    /// floor of the view's own height and shrinks as the body rises off it. Primed TNT, fish and
    /// blueprints cast none, and none is drawn on the low performance setting. The shadow is a child of
    /// the view and goes with it; it reads nothing of the world.
    void BindShadow(EntityId kind, float boxX, float boxZ);
    /// Whether the body is in a liquid: a swimming body casts no shadow.
    void InWaterStateChanged(bool inLiquid) { _inLiquid = inLiquid; }
    /// Whether the shadow is drawn this frame, and its size across.
    bool ShadowShown() const;
    float ShadowSize() const;
    /// The wool's own colour (0 to 1 channels) under the same light.
    void SetWoolColour(const glm::vec3& colour) { _woolColour = colour, ApplyTint(); }
    void SetWoolShown(bool shown);
    /// Whether the wool parts are drawn, apart from whether the sheep has grown them (`SetWoolShown`).
    void SetWoolEnabled(bool enabled);
    /// The wool's red blink.
    void SetBlink(bool on);
    /// The number of the body's renderers (the wool's left out); they share one material.
    std::size_t RendererCount() const;
    /// Paints the body's material with a colour of the body's own (a hit blink) that the light and
    /// in-love tints leave alone until `ReleaseBodyColour` puts the given colour back.
    void HoldBodyColour(const glm::vec4& colour);
    void ReleaseBodyColour(const glm::vec4& colour);
    /// A colour of its own in place of the light's tint while set (a lit fuse flashing red and white).
    void SetFlash(std::optional<glm::vec3> colour);
    /// The colours the body's and the wool's materials are drawn with now.
    glm::vec4 BodyColour() const;
    glm::vec4 WoolColour() const;
    /// A creature in love glows rosy.
    void SetInLove(bool inLove);
    bool InLove() const { return _inLove; }
    void SetShown(bool shown);
    bool Shown() const { return _shown; }
    /// Drives the animator: running, dead, an attack's trigger.
    void SetRunning(bool running);
    void SetDead(bool dead);
    void TriggerAttack();
    /// The wing beat of a bird model's animator ("Wings"); a model without wings ignores it.
    void SetWings(bool beating);
    /// A lit fuse swells the model a little, pulsing.
    void SetFuse(float progress) { _fuse = progress; }
    std::uint8_t Tint() const { return _tint; }

    /// The audio source among the view's children, looked up on first use; none when the model has none.
    engine::AudioSource* Sound();
    /// Plays the audio source's own clip unless it is playing already. A hook for the model's own
    /// animation events; the game itself plays a body's sounds through `Entity::PlaySound`.
    void PlaySound();

    // Developer switches, reached from a debugger or the developer panel; the game calls none of them.
    /// Flips the registry's switch of natural spawning.
    void ToggleSpawn();
    /// Disposes of every registered body but this view's.
    void KillAllButThis();
    /// Logs the health of the view's creature.
    void ShowHealth();
    /// Puts the body at the cell where its view stands.
    void SetPositionFromGO();

    /// Out of the pool: shown again, as a fresh view of its kind, and stepped each frame.
    void OnGetFromPool();
    /// Into the pool: hidden, and no longer stepped.
    void OnPutToPool();
    void OnPoolInitialize() {}
    /// Written by the pool only.
    bool IsCached = false;

    /// The frame step: closes on the target, tints itself with the light while shown, places the
    /// shadow. Called by `EntityGOUpdater` only.
    void UpdateCore();

  protected:
    void OnDestroy() override;
    /// The first frame: the view stands at its target.
    void OnStart() override;

  private:
    /// The light sampling of `SetLight`.
    void ReadLight();
    /// Hands a sampled light to the body's `SetLight`, or tints the view itself without a body.
    void ApplyLight(std::uint8_t value);
    void ApplyTint();
    /// Gathers the renderers of the model's tree into `EntityRenderes`.
    void CollectRenderers(const engine::SceneObject& object);
    /// Finds the sheep's wool parts of the model and paints them with the wool's own material.
    void InitWoolMeshRenderer();
    /// The shadow shows while the body is drawn, casts one and is out of any liquid; true when shown.
    bool ShadowSetActive();

    EntityId _id;
    std::string _objectName;  // the name the view is made with and takes again each time it is handed out
    const World* _world = nullptr;
    Vector3i _lastPos = Vector3i::Undefined;        // the cell of the last light sample
    Vector3i _lastLightCell = Vector3i::Undefined;  // where its light is read
    std::uint8_t _lastLightLevel = 255;
    bool _shown = true;
    Shadow* _shadow = nullptr;  // on a child of the view, made with it
    bool _castsShadow = false;  // this body's kind and the device draw one
    bool _inLiquid = false;
    std::shared_ptr<engine::Material> _sourceMat;  // the template's material
    std::shared_ptr<engine::Material>
        EntityMaterial;  // the view's own copy, shared by every part of the body
    std::vector<engine::MeshRenderer*> EntityRenderes;  // the renderers of the view's model
    engine::AudioSource* _sound = nullptr;
    bool _soundLooked = false;
    vm::Entity* _entity = nullptr;
    std::shared_ptr<engine::Material> _wool;
    engine::SceneObject* _entityObject = nullptr;          // the model, a child of the view
    std::vector<engine::MeshRenderer*> _woolMeshRenderer;  // the model's wool parts, a sheep's only
    glm::vec3 _proxyPosition{0, -1, 0};
    glm::quat _proxyRotation{1, 0, 0, 0};
    glm::vec3 _woolColour{1, 1, 1};
    std::uint8_t _tint = 255;
    bool _blink = false;
    bool _bodyHeld = false;  // the body paints its material itself (a blink)
    std::optional<glm::vec3> _flash;
    bool _inLove = false;
    bool _placed = false;
    float _scale = 1;
    float _fuse = 0;
};

/// The view of a sheep. Its hooks are for events of the model's own animation clips, which set the
/// wool on or off and sound the view's source; the game itself calls none of them.
class EntityGoSheep final : public EntityGo {
  public:
    using EntityGo::EntityGo;
    /// Shears the view's sheep (its wool goes, as shearing takes it).
    void HideWool();
    /// Gives the view's sheep its wool back.
    void ShowWool();
    /// Plays the view's audio source from its start, whether or not it is playing.
    void PlaySound();
};

/// The two wool states of a sheep's animation.
enum class AnimantionTypeSheep : std::int32_t { WoolOn = 0, WoolOff = 1 };

/// Calls `UpdateCore` on every view out of its pool, once per frame, in the order they were taken.
/// One in the world scene, on the creature views' container.
class EntityGOUpdater final : public ActiveViewsUpdater<EntityGo> {};

}  // namespace vm
