#pragma once

#include "core/math/Vector3i.h"
#include "core/pool/ObjectPool.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class RenderScene;
class WorldFonts;
class WorldText;
}  // namespace engine

namespace vm {

class World;

/// The text of one sign on its board: a line in the sign font, placed and turned with the board and
/// tinted by the light around it. Without a render scene it only remembers its text. Pooled (the
/// game's sign pool): each sign with its text takes one and hands it back when it goes. The fonts are shared
/// by every sign of a pool. Main thread only.
class SignGO final : public IPoolable {
  public:
    SignGO(engine::RenderScene* scene, std::shared_ptr<engine::WorldFonts> fonts);
    ~SignGO() override;
    SignGO(const SignGO&) = delete;
    SignGO& operator=(const SignGO&) = delete;

    /// Shows `text` at `placement` (the board's text origin, turned and scaled to world units).
    void Init(const glm::mat4& placement, std::string text);
    /// The light falling on the board, 0 to 255; the text dims with it.
    void SetLight(std::uint8_t light);
    /// Tints the text by the light around the board's cell: the cell itself is dark inside, so the
    /// brightest of it and its open neighbours counts. Every frame while shown.
    void UpdateLight(const World& world, const Vector3i& cell);
    /// The pale chalk of the text under a light of 0 to 255: a fifth of its colour in the dark, all of it
    /// in full light.
    static glm::vec3 TextColour(std::uint8_t light);
    /// Rebuilds the text's mesh if it changed; before the frame is drawn.
    void Refresh();
    const std::string& Text() const { return _shown; }
    bool IsDrawn() const { return _text != nullptr; }

    /// Whether the text is shown at all.
    bool Show() const { return _show; }
    void SetShow(bool show);
    /// Empties the text and hides it.
    void Dispose();

    /// Handed out by the pool: shown, empty until `Init` gives it its text and place.
    void OnGetFromPool() override;
    /// Taken back: the text emptied and hidden.
    void OnPutToPool() override;

  private:
    void Tint(std::uint8_t light);

    std::shared_ptr<engine::WorldFonts> _fonts;
    std::unique_ptr<engine::WorldText> _text;
    std::string _shown;
    bool _show = false;
    std::uint8_t _light = 255;
    glm::vec3 _initialColor{0.0f};  // the text's own colour, which the light scales
};

}  // namespace vm
