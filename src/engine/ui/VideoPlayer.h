#pragma once

#include "engine/ui/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::ui {

/// Plays a video made of still pictures shown in turn, each for its seconds, on a RawImage of the
/// same element. The video is a folder with "comics.json" ({"frames": [{"image", "seconds"}]}) and
/// its pictures. It starts by itself once loaded, does not loop, and calls its end callback once
/// after the last picture. Main thread only.
class VideoPlayer : public Cloneable<VideoPlayer> {
  public:
    /// Reads the video's manifest and pictures; false (logged) when the manifest cannot be read, and
    /// then the video ends at its first frame.
    bool Load(const std::string& folder);
    /// Fits the picture to the element, cut rather than stretched.
    void Resize();
    /// Called once when the last picture has been shown its time; cleared by passing none.
    void SetEndCallback(std::function<void()> onEnd) { _onEnd = std::move(onEnd); }
    bool IsPlaying() const { return _playing; }
    int CurrentFrame() const { return _frame; }

    void Update(float seconds) override;

  private:
    struct Frame {
        std::shared_ptr<Texture> picture;
        float seconds = 0;
    };
    void ShowFrame(int index);

    std::vector<Frame> _frames;
    std::function<void()> _onEnd;
    int _frame = 0;
    float _shown = 0;
    bool _playing = false;
};

}  // namespace engine::ui
