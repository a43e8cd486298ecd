#include "app/Application.h"

#include "app/DataFolderLock.h"

#include "composition/SceneEntries.h"
#include "core/io/FileWrite.h"
#include "core/log/LogFile.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devtools/DebugBoxes.h"
#include "engine/base/Log.h"
#include "engine/input/TouchManager.h"
#include "engine/platform/Paths.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InterfaceHost.h"
#include "environment/sound/SoundManager.h"
#include "meta/rateus/RateUsController.h"
#include "net/lan/JavaServer.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/RpcClient.h"
#include "net/rpc/RpcServer.h"
#include "persistence/SaveTrouble.h"
#include "persistence/world/GameData.h"
#include "physics/geometry/DrawHelper.h"
#include "players/control/BotInputController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/FPSDisplay.h"
#include "ui/hud/NetworkFPSDisplay.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MainMenu.h"
#include "ui/menu/MenuLayouts.h"

namespace app {
namespace {

/// On a local-network host just started, what keeps it from serving: the ports another program holds,
/// and how to choose others; empty when it listens on its command and chunk ports and its world
/// service's port.
std::string LanHostProblem(int servicePort) {
    vm::NetworkServiceLocatorInstance& network = vm::NetworkServiceLocator::I();
    auto* manager = vm::rpc::OrvikNetworkManager::I();
    const auto* server = manager ? dynamic_cast<const vm::rpc::RpcServer*>(manager->ServerRpc()) : nullptr;
    const bool gamePorts = server != nullptr && server->CommandPort() > 0 && server->ChunkPort() > 0;
    const bool servicePortHeld = network.JavaServer() == nullptr || !network.JavaServer()->IsRunning();
    if (gamePorts && !servicePortHeld) return {};
    std::string held;
    if (!gamePorts) {
        // The command and chunk channels listen; the spare port is only named.
        const std::vector<int>& ports = network.ServerPorts();
        held = "the game ports";
        for (std::size_t i = 0; i < ports.size() && i < 2; ++i) held += " " + std::to_string(ports[i]);
    }
    if (servicePortHeld)
        held += (held.empty() ? "the world service port " : " or the world service port ") +
                std::to_string(servicePort);
    return "cannot host: another program (another host?) holds " + held +
           "; give free ones with -server_port COMMAND_CHUNK_SPARE and --service-port PORT";
}

}  // namespace

const std::vector<std::string>& Application::RequiredAssets() {
    static const std::vector<std::string> assets = {
        "textures/blocks.png",
        "textures/items.png",
        "ui/skin.png",
        "ui/skin.json",
    };
    return assets;
}

std::string Application::CheckAssets(const std::filesystem::path& root) {
    const engine::Resources resources(root);
    if (const auto missing = resources.FirstMissing(RequiredAssets())) {
        return "missing asset " + *missing + " in " + root.string() + " (build the game with scripts/build)";
    }
    return {};
}

std::unique_ptr<Application> Application::Launch(const Options& options, std::string& error, int* exitCode) {
    if (exitCode) *exitCode = 1;
    Options resolved = options;
    ApplySwitches(resolved);
    if (resolved.dataDir.empty()) resolved.dataDir = engine::DefaultDataDirectory();
    const auto unusableFolder = [&](const std::string& reason) {
        error = "cannot write to the data folder " + resolved.dataDir.string() + ": " + reason;
        if (exitCode) *exitCode = kUnusableDataFolder;
        return nullptr;
    };
    // The folder is held before anything is written into it: a second game on it stops here.
    std::error_code made;
    std::filesystem::create_directories(resolved.dataDir, made);
    if (made) return unusableFolder(made.message());
    std::string held;
    std::unique_ptr<DataFolderLock> lock = DataFolderLock::Take(resolved.dataDir, held);
    if (!lock) {
        error = "cannot use the data folder " + resolved.dataDir.string() + ": " + held;
        return nullptr;
    }
    if (const std::string reason = engine::PrepareWritableFolder(resolved.dataDir); !reason.empty())
        return unusableFolder(reason);
    try {
        std::unique_ptr<Application> application = Open(resolved, error);
        if (application) application->_folderLock = std::move(lock);
        return application;
    } catch (const std::filesystem::filesystem_error& failure) {
        // A file of the data folder that cannot be made (its path too long for the system, say) is
        // the folder's fault, and said as such.
        std::string file = failure.path1().lexically_relative(resolved.dataDir).string();
        if (file.empty() || file.starts_with("..")) file = failure.path1().string();
        return unusableFolder((file.empty() ? std::string() : file + ": ") + failure.code().message());
    }
}

std::unique_ptr<Application> Application::Open(Options resolved, std::string& error) {
    if (const std::string problem = vm::StartLogFile(resolved.dataDir / "logs" / "vellmark.log");
        !problem.empty()) {
        engine::LogWarning("{}", problem);
    }
    error = CheckAssets(engine::ExecutableDirectory() / "assets");
    if (!error.empty()) return nullptr;
    const vm::dev::DevSceneInfo* devScene = nullptr;
    if (!resolved.scene.empty()) {
        devScene = vm::dev::FindDevScene(resolved.scene);
        if (!devScene) {
            error = "no developer scene \"" + resolved.scene + "\" (vellmark --scene list names them)";
            return nullptr;
        }
        if (devScene->display == vm::dev::DevSceneDisplay::Headless) resolved.sceneHeadless = true;
    }
    if (resolved.mode == Mode::LanHost || resolved.mode == Mode::Dedicated ||
        (devScene && resolved.sceneHeadless)) {
        // A host draws nothing, plays no sound and reads no input: the engine's null back ends, on the
        // real clock.
        engine::Backends backends;
        backends.clock = std::make_unique<engine::RealClock>();
        auto application = std::make_unique<Application>(resolved, std::move(backends));
        if (resolved.mode == Mode::LanHost) {
            // A host that cannot listen serves no one: it says why and ends rather than idle.
            error = LanHostProblem(resolved.servicePort);
            if (!error.empty()) return nullptr;
        }
        engine::InstallQuitSignals();
        return application;
    }
    engine::WindowSettings windowSettings;
    windowSettings.size = resolved.size;
    auto window = engine::SdlWindow::Open(windowSettings, error);
    if (!window) return nullptr;
    auto renderer = engine::CreateGlRenderer();
    if (!renderer) {
        error = "the graphics driver has no OpenGL ES 3.0";
        return nullptr;
    }

    engine::Backends backends;
    backends.clock = std::make_unique<engine::RealClock>();
    backends.window = std::move(window);
    backends.renderer = std::move(renderer);
    backends.openAudio = true;
    auto application = std::make_unique<Application>(resolved, std::move(backends));
    engine::InstallQuitSignals();
    return application;
}

Application::Application(const Options& options, engine::Backends backends)
    : _dataDir(options.dataDir),
      _play(options.play),
      _bot(options.bot),
      _headless(options.mode == Mode::LanHost || options.mode == Mode::Dedicated),
      _engine(std::make_unique<engine::Engine>(std::move(backends))) {
    _engine->SetTargetFrameRate(_headless ? kHostTickRate : kFrameRate);
    _engine->SetSettings(std::make_unique<engine::SettingsStore>(
        _dataDir / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
            return vm::WriteFileAtomically(path, text).error;
        }));
    // The network root's object carries the network manager across scenes; the network role of the
    // process is set once for its life, and a host starts serving as it is set.
    vm::OrvikRoot::Create(_engine->GetStage());
    if (!vm::NetworkServiceLocator::I().NetRoot()) {
        // The player keeps one local-network id across runs, so a host gives back what it kept for
        // them: their inventory and their place.
        vm::NetRootSettings settings = RootSettings(options);
        engine::SettingsStore& stored = *_engine->GetSettings();
        const bool lanClient = options.mode == Mode::LanClient;
        if (lanClient && vm::IsUserIdText(stored.GetString(kUserIdKey)))
            settings.UserId = stored.GetString(kUserIdKey);
        vm::OrvikRoot::RootLocator(std::move(settings));
        if (vm::NetRoot* root = vm::NetworkServiceLocator::I().NetRoot()) {
            const std::string& id = root->UserId();
            if (lanClient && stored.GetString(kUserIdKey) != id) stored.SetString(kUserIdKey, id);
        }
    } else {
        vm::NetworkServiceLocator::I().ConfigureNetworkManager();
    }
    vm::NetworkServiceLocator::I().InitIdentity(*_engine->GetSettings(), _dataDir);
    if (_headless) {
        RegisterHostScenes();
        return;
    }
    _devScene = options.scene;
    _interface = std::make_unique<engine::ui::InterfaceHost>(
        *_engine, (_engine->GetResources().Root() / "ui").string());
    _interface->GetCanvas().GetHooks().playClick = [] {
        vm::IServiceLocator* services = vm::ServiceLocator::Instance();
        if (vm::SoundManager* sounds = services ? services->Sounds() : nullptr) sounds->PlayButtonClick();
    };
    vm::SetLayoutDirectory((_engine->GetResources().Root() / "ui" / "layouts").string());
    vm::LocalizationController::Instance().Configure(_engine->GetResources().Root(), _engine->GetSettings());
    _dialogs = std::make_unique<vm::DialogMessageHandler>(_interface->GetCanvas());
    _dialogs->ListenTo(vm::NetworkServiceLocator::I().JavaAdapterClient(),
                       {.signInAgain = [] { vm::NetworkServiceLocator::I().Authorize(); },
                        .quit = [this] { _engine->GetStage().RequestQuit(); },
                        .openStorePage = [] { vm::RateUsController::OpenApplicationPage(); }});
    vm::LoadingScreenController::On(_interface->GetCanvas());
    if (!_devScene.empty()) {
        RegisterDevScene(options);
        return;
    }
    RegisterScenes();
}

Application::~Application() {
    // The scenes go first, then whatever registry they left: the next application starts afresh.
    _engine->GetStage().Shutdown();  // the scenes' widgets go while the interface stands
    _dialogs.reset();
    _interface.reset();
    _engine.reset();
    vm::ServiceLocator::Drop();
    vm::NetworkServiceLocator::I().DropIdentity();  // it points into this application's settings
}

vm::NetRootSettings Application::RootSettings(const Options& options) {
    vm::NetRootSettings settings = vm::NetRootSettings::PlayerGame();
    settings.ServicePort = options.servicePort;
    settings.CommandLine = options.arguments;
    switch (options.mode) {
        case Mode::SinglePlayer:
            break;
        case Mode::LanHost:
            settings.IsServer = true;
            settings.IsRenderOff = true;
            settings.Ip = "0.0.0.0";  // every interface, unless the command line names one
            break;
        case Mode::Dedicated:
            settings.IsServer = true;
            settings.IsOrlo = true;
            settings.IsRenderOff = true;
            settings.Ip = "0.0.0.0";
            break;
        case Mode::LanClient:
            settings.Ip = options.lanAddress;
            break;
        case Mode::OnlineClient:
            settings.IsOrlo = true;
            settings.OrloIp = options.onlineAddress;
            settings.WebSocket = options.onlineWebSocket;
            settings.Encryption = options.onlineSealed ? vm::EncryptionMode::All : vm::EncryptionMode::None;
            // The pass phrase of sealed frames is configuration: the environment may give another.
            if (const char* pass = std::getenv("VELLMARK_SERVICE_PASSPHRASE"))
                settings.ServicePassPhrase = pass;
            break;
    }
    return settings;
}

void Application::RegisterHostScenes() {
    // A host keeps the registry of the menu while it waits for a world, and plays that world with no
    // interface, camera or player of its own: every player is a client that joined it.
    engine::Stage& stage = _engine->GetStage();
    stage.RegisterScene("menu", [this](engine::Stage& s) {
        engine::ReleaseFreeMemory();
        vm::MenuComponents components;
        components.StreamingAssetsPath = engine::ExecutableDirectory() / "assets";
        components.ApplicationDataPath = _dataDir;
        components.Settings = _engine->GetSettings();
        s.CreateObject("Menu").AddComponent<vm::MenuInitializer>(components);
    });
    stage.RegisterScene("world", [](engine::Stage& s) {
        s.CreateObject("World").AddComponent<vm::GameInitializer>(vm::GameComponents{});
    });
}

void Application::RegisterScenes() {
    engine::Stage& stage = _engine->GetStage();
    // A send that fails says what the network was doing then.
    vm::rpc::RpcClient::SetNetworkStateText(&vm::NetworkFPSDisplay::GetNetworkState);
    stage.RegisterScene("menu", [this](engine::Stage& s) {
        // A world left behind has just freed its columns: give the pages back rather than keep them.
        engine::ReleaseFreeMemory();
        vm::MenuComponents components;
        components.StreamingAssetsPath = engine::ExecutableDirectory() / "assets";
        components.ApplicationDataPath = _dataDir;
        components.Settings = _engine->GetSettings();
        components.DialogManager = _dialogs.get();
        components.Loading = &vm::LoadingScreenController::On(_interface->GetCanvas());
        s.CreateObject("Menu").AddComponent<vm::MenuInitializer>(components);
        s.CreateObject("MainMenu").AddComponent<vm::MainMenu>(_interface->GetCanvas());
        s.CreateObject("TouchManager").AddComponent<engine::TouchManager>();
    });
    stage.RegisterScene("world", [this](engine::Stage& s) {
        vm::GameComponents components;
        components.ShaderGlobals = &_engine->GetRenderScene().Globals();
        components.Scene = &_engine->GetRenderScene();
        components.Interface = &_interface->GetCanvas();
        s.CreateObject("World").AddComponent<vm::GameInitializer>(components);
        s.CreateObject("Hud").AddComponent<vm::PlayerHUD>(_interface->GetCanvas());
        s.CreateObject("FPSDisplay").AddComponent<vm::FPSDisplay>(&_interface->GetCanvas());
        s.CreateObject("NetworkFPSDisplay").AddComponent<vm::NetworkFPSDisplay>(&_interface->GetCanvas());
        if (vm::DrawHelper::Enabled())
            s.CreateObject("DebugBoxes").AddComponent<vm::DebugBoxes>(&_engine->GetRenderScene());
        s.CreateObject("TouchManager").AddComponent<engine::TouchManager>();
        if (_bot) s.CreateObject("Bot").AddComponent<vm::BotInput>();
        if (_devWorldScene) _devWorldScene(s);
    });
}

void Application::RegisterDevScene(const Options& options) {
    const vm::dev::DevSceneInfo* info = vm::dev::FindDevScene(_devScene);
    if (!info) {
        engine::LogError("no developer scene \"{}\"", _devScene);
        *_devExitCode = 1;
        _devScene.clear();
        RegisterScenes();
        return;
    }
    vm::dev::DevSceneOptions scene;
    scene.name = info->name;
    scene.headless = options.sceneHeadless || info->display == vm::dev::DevSceneDisplay::Headless ||
                     _engine->GetRenderer().IsNull();
    scene.closeWhenDone = options.sceneCloseWhenDone;
    scene.presses = options.scenePresses;
    for (const std::string& value : options.sceneValues) {
        const std::size_t equals = value.find('=');
        if (equals != std::string::npos) scene.values[value.substr(0, equals)] = value.substr(equals + 1);
    }
    scene.outDir = options.sceneOut;
    scene.dataDir = _dataDir;
    auto build = [this, info, scene](engine::Stage& s) {
        auto& panel = s.CreateObject("DeveloperPanel").AddComponent<vm::dev::DevPanel>(scene, _devExitCode);
        vm::dev::DevSceneContext context{s, *_engine, panel, &_interface->GetCanvas(), panel.Options()};
        engine::LogInfo("developer scene \"{}\"", info->name);
        info->build(context);
    };
    if (info->display == vm::dev::DevSceneDisplay::InWorld) {
        // The game's own scenes, with the tool built into the world scene it enters at once.
        _devWorldScene = build;
        _devWorldType = info->world;
        _devWorldSeed = scene.IntValue("seed", 5);
        RegisterScenes();
        return;
    }
    _engine->GetStage().RegisterScene(info->name, build);
}

void Application::Start() {
    if (_devWorldScene) {
        // A world of the scene's own, kept in the data folder so a second run finds what the first left.
        _engine->GetStage().LoadSceneNow("menu");
        if (vm::IServiceLocator* services = vm::ServiceLocator::Instance()) {
            vm::WorldData& world = services->GameData().WorldData;
            world.WorldName = "dev-" + _devScene;
            world.WorldType = _devWorldType;
            world.RandomSeed = _devWorldSeed;
            world.GameType = vm::GameType::Creative;
        }
        EnterWorld();
        return;
    }
    if (!_devScene.empty()) {
        _engine->GetStage().LoadSceneNow(_devScene);
        return;
    }
    _engine->GetStage().LoadSceneNow("menu");
    if (_play) EnterWorld();
}

void Application::EnterWorld() {
    _engine->GetStage().LoadScene("world");
}

int Application::Run() {
    Start();
    _engine->Run();
    engine::LogInfo("vellmark: goodbye");
    if (const std::optional<std::string> lost = vm::SaveTrouble::TakeLostOnLeaving()) {
        // Saves that failed on the way out are lost: the program ends as a failure, saying what.
        std::fprintf(stderr, "vellmark: %s\n", lost->c_str());
        return *_devExitCode != 0 ? *_devExitCode : 1;
    }
    return *_devExitCode;
}

}  // namespace app
