// A world folder copied from a web share into the save root.
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devtools/net/WorldDownloader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "persistence/PathHelper.h"

namespace vm::dev {

namespace {

/// The folder field, the host field, the download button and the status label.
class DownloaderPanel final : public engine::Component {
  public:
    DownloaderPanel(DevPanel& panel, devtools::WorldDownloader& tool) : _panel(&panel), _tool(&tool) {}

  protected:
    void OnFrame() override {
        DevPanel& p = *_panel;
        p.TextField(_inputField, _tool->FolderText, 20, 20, 240);
        p.TextField(_ipField, _tool->IpText, 20, 60, 240);
        p.TextAt(_tool->BaseAddress() + _tool->FolderText + "/", 20, 100);
        if (p.Button(_downloadButton, 20, 130, 160, 36)) _tool->StartDownload();
        p.TextAt(_tool->CompleteText(), 20, 180);
        if (_tool->Running() > 0) p.TextAt(std::to_string(_tool->NeedToDownload()) + " files to go", 20, 210);
        // A run from the command line waits for the files.
        const bool running = _tool->Running() > 0;
        if (running && !_held) p.AddBusy();
        if (!running && _held) p.RemoveBusy();
        _held = running;
    }

  private:
    // The panel's controls, drawn each frame under these captions.
    static constexpr const char* _inputField = "World folder";
    static constexpr const char* _ipField = "Host";
    static constexpr const char* _downloadButton = "Download";

    DevPanel* _panel;
    devtools::WorldDownloader* _tool;
    bool _held = false;
};

void Build(DevSceneContext& context) {
    const DevSceneOptions& o = context.options;
    std::filesystem::path saves = PathHelper::SavePath();
    if (saves.empty()) saves = o.dataDir / "saves";
    engine::SceneObject& object = context.stage.CreateObject("WorldDownloader");
    auto& tool = object.AddComponent<devtools::WorldDownloader>(
        saves, o.Value("prefix", devtools::WorldDownloader::kDefaultPrefix), o.IntValue("overwrite", 0) != 0);
    tool.FolderText = o.Value("folder");
    tool.IpText = o.Value("ip");
    object.AddComponent<DownloaderPanel>(context.panel, tool);
}

const bool kRegistered = RegisterDevScene(
    {"world-downloader",
     "Copies a world folder from a web share into the save root (--set folder=NAME --set ip=HOST "
     "[--set prefix=http://192.168.1.] [--set overwrite=1], then Download)",
     DevSceneDisplay::Drawn, Build});

}  // namespace

}  // namespace vm::dev
