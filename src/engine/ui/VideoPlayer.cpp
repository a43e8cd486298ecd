/*
 * Shows pictures one after another, each for its own time. Load reads the manifest and starts
 * playback, Update counts time and advances through ShowFrame, which puts the picture on the
 * element's RawImage and refits it with Resize. Load leaves _playing set even on failure, so the
 * next Update finds no frames and runs the end callback.
 */
#include "engine/ui/VideoPlayer.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphics.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace engine::ui {

bool VideoPlayer::Load(const std::string& folder) {
    _frames.clear();
    _frame = 0;
    _shown = 0;
    _playing = true;
    const std::filesystem::path root(folder);
    try {
        std::ifstream in(root / "comics.json");
        const nlohmann::json manifest = nlohmann::json::parse(in);
        for (const auto& entry : manifest.at("frames")) {
            Frame frame;
            frame.picture = Texture::Load((root / entry.at("image").get<std::string>()).string());
            frame.seconds = entry.at("seconds").get<float>();
            _frames.push_back(std::move(frame));
        }
    } catch (const std::exception& e) {
        LogError("VideoPlayer: {} cannot be played: {}", folder, e.what());
        _frames.clear();
        return false;
    }
    ShowFrame(0);
    return true;
}

void VideoPlayer::Resize() {
    auto* image = Attached() ? GetElement().GetComponent<RawImage>() : nullptr;
    const auto& picture = image ? image->GetTexture() : nullptr;
    if (!picture || picture->Height() <= 0) return;
    const glm::vec2 size = GetElement().Size();
    if (size.x <= 0 || size.y <= 0) return;
    const float pictureAspect = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
    const float aspect = size.x / size.y;
    // The visible part is centred: a 16:9 picture in a 2:1 element shows 0.889 of its height, v
    // from 0.056 to 0.944.
    if (aspect >= pictureAspect) {
        const float visible = pictureAspect / aspect;
        image->SetUvRect({0, (1 - visible) / 2}, {1, (1 + visible) / 2});
    } else {
        const float visible = aspect / pictureAspect;
        image->SetUvRect({(1 - visible) / 2, 0}, {(1 + visible) / 2, 1});
    }
}

void VideoPlayer::Update(float seconds) {
    if (!_playing) return;
    _shown += seconds;
    while (_frame < static_cast<int>(_frames.size()) && _shown >= _frames[_frame].seconds) {
        // The surplus carries over, so a long step can pass several frames: with frames of 2
        // seconds, 1.9 + 0.3 leaves 0.2 on the next.
        _shown -= _frames[_frame].seconds;
        ShowFrame(_frame + 1);
    }
    if (_frame < static_cast<int>(_frames.size())) return;
    // Playback is marked ended and the callback moved out before it runs, so the handler may load
    // another video or set a new callback without either being overwritten.
    _playing = false;
    if (auto onEnd = std::move(_onEnd)) onEnd();
}

void VideoPlayer::ShowFrame(int index) {
    _frame = index;
    if (index >= static_cast<int>(_frames.size())) return;
    if (auto* image = Attached() ? GetElement().GetComponent<RawImage>() : nullptr) {
        image->SetTexture(_frames[index].picture);
        Resize();
    }
}

}  // namespace engine::ui
