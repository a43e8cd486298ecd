// The network load scene: a host and a client in one process, joined over the RPC layer on
// loopback, with a thousand replicated positions moving every frame. It reports what a frame costs
// once all of them travel, and how far the client's copies trail the host's.

#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devscenes/net/SyncVarTest.h"
#include "devscenes/net/TestSyncVarLoader.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "net/rpc/RpcServer.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace vm::dev {

namespace {

/// Frames measured once every position travels, unless "--set frames=N" says otherwise.
constexpr int kMeasuredFrames = 300;
/// How long the scene waits for the client to join, and then for the next object to arrive or take
/// its place: a slowed machine carries them later, a stalled link not at all.
constexpr auto kMaxWait = std::chrono::seconds(90);

struct Figures {
    int frames = 0;
    double mean = 0;
    double p95 = 0;
    double worst = 0;
    int replicas = 0;
    float trail = 0;
};

std::string Describe(const Figures& f) {
    return fmt::format(
        "{} positions over the RPC layer on loopback: frame {:.2f} ms mean, {:.2f} ms at the 95th "
        "percentile, {:.2f} ms worst over {} frames; the client holds {} copies, {:.3f} m behind the host "
        "at most",
        TestOrvikSyncVarNetManager::SyncVarObjectsCount, f.mean, f.p95, f.worst, f.frames, f.replicas,
        f.trail);
}

/// Runs the load test: starts the host in the scene and a client on a stage of its own, waits for
/// every object to reach the client, then measures the frames with the loop unpaced.
class NetLoadTest final : public engine::Component {
  public:
    NetLoadTest(DevPanel* panel, TestOrvikSyncVarNetManager* host, bool automatic, int frames,
                bool withLoader)
        : _panel(panel),
          _host(host),
          _automatic(automatic),
          _framesToMeasure(frames),
          _withLoader(withLoader) {}
    NetLoadTest(const NetLoadTest&) = delete;

  protected:
    void OnCreate() override {
        _client = std::make_unique<engine::Stage>();
        _clientManager =
            &_client->CreateObject("ClientNetworkManager").AddComponent<TestOrvikSyncVarNetManager>();
        if (_withLoader)
            _loader = &GetStage().CreateObject("SyncVarLoader").AddComponent<TestSyncVarLoader>();
        if (_automatic) _panel->AddBusy();
    }

    void OnDestroy() override {
        if (_client) _client->Shutdown();
        _client.reset();
        RestorePace();
    }

    void OnFrame() override {
        if (_client) {
            const engine::FrameTime& time = GetStage().Time();
            _client->RunFrame({++_clientFrame, time.delta, time.time});
        }
        DrawPanel();
        if (_automatic)
            RunJob();
        else if (_measuring)
            Measure();
    }

  private:
    void StartServer() { OrvikNetworkManagerHUD::StartServer(*_host); }

    void StartClient() {
        auto* server = dynamic_cast<rpc::RpcServer*>(_host->ServerRpc());
        if (!_host->IsStarted() || !server) {
            engine::LogError("the host has not started: start the server first");
            return;
        }
        _clientManager->SetConnectionSettings("127.0.0.1", {server->CommandPort(), server->ChunkPort(), 0});
        OrvikNetworkManagerHUD::StartClient(*_clientManager);
    }

    int Replicas() const {
        return _client ? static_cast<int>(_client->FindAllByType<TestOrvikSyncVarObject>().size()) : 0;
    }
    /// Copies that have had a position from the host (no object's circle passes through the origin).
    int Placed() const {
        if (!_client) return 0;
        int placed = 0;
        for (auto* copy : _client->FindAllByType<TestOrvikSyncVarObject>())
            if (!(copy->Position() == Vector3f::zero)) ++placed;
        return placed;
    }

    void RunJob() {
        if (_measuring) {
            Measure();
            return;
        }
        if (!_host->IsStarted()) {
            StartServer();
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!_clientManager->IsStarted()) {
            if (_deadline == std::chrono::steady_clock::time_point{}) {
                _deadline = now + kMaxWait;
                StartClient();
            }
            if (now > _deadline) GiveUp("the client did not join the host");
            return;
        }
        constexpr int kAll = TestOrvikSyncVarNetManager::SyncVarObjectsCount;
        if (_host->Spawned() < kAll || Replicas() < kAll || Placed() < kAll) {
            const int progress = _host->Spawned() + Replicas() + Placed();
            if (progress > _progress) {
                _progress = progress;
                _deadline = now + kMaxWait;
            }
            if (now > _deadline)
                GiveUp(fmt::format("the client holds {} of {} objects, {} with a place; missing: {}",
                                   Replicas(), _host->Spawned(), Placed(), Missing()));
            return;
        }
        BeginMeasuring();
    }

    void BeginMeasuring() {
        engine::Engine* engine = GetStage().GetEngine();
        _pace = engine ? engine->TargetFrameRate() : 0;
        if (engine) engine->SetTargetFrameRate(0);  // each frame as soon as the last is done: its cost
        _measuring = true;
        _times.clear();
        _last = {};
    }

    void Measure() {
        const auto now = std::chrono::steady_clock::now();
        if (_last != std::chrono::steady_clock::time_point{})
            _times.push_back(std::chrono::duration<double, std::milli>(now - _last).count());
        _last = now;
        if (static_cast<int>(_times.size()) < _framesToMeasure) return;
        Figures figures;
        std::vector<double> sorted = _times;
        std::sort(sorted.begin(), sorted.end());
        figures.frames = static_cast<int>(sorted.size());
        figures.mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / figures.frames;
        figures.p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
        figures.worst = sorted.back();
        figures.replicas = Replicas();
        figures.trail = Trail();
        _figures = figures;
        engine::LogInfo("{}", Describe(figures));
        _measuring = false;
        RestorePace();
        if (_automatic) {
            _automatic = false;
            _panel->RemoveBusy();
        }
    }

    /// The host objects (by order of spawning) that the client has no copy of.
    std::string Missing() const {
        std::set<std::int32_t> copies;
        for (auto* copy : _client->FindAllByType<TestOrvikSyncVarObject>()) copies.insert(copy->NetworkId());
        std::string missing;
        int index = 0;
        for (auto* object : GetStage().FindAllByType<TestOrvikSyncVarObject>()) {
            if (!copies.count(object->NetworkId()))
                missing += fmt::format("#{} (id {}) ", index, object->NetworkId());
            ++index;
        }
        return missing;
    }

    /// The largest distance between a host object and the client's copy of it.
    float Trail() const {
        std::map<std::int32_t, glm::vec3> host;
        for (auto* object : GetStage().FindAllByType<TestOrvikSyncVarObject>())
            host[object->NetworkId()] = object->GetTransform().Position();
        float trail = 0;
        for (auto* copy : _client->FindAllByType<TestOrvikSyncVarObject>()) {
            const auto it = host.find(copy->NetworkId());
            if (it == host.end()) continue;
            trail = std::max(trail, glm::distance(it->second, copy->GetTransform().Position()));
        }
        return trail;
    }

    void GiveUp(const std::string& why) {
        _panel->Fail("network load: " + why);
        _automatic = false;
        _panel->RemoveBusy();
    }

    void RestorePace() {
        engine::Engine* engine = GetStage().GetEngine();
        if (engine && _pace > 0) engine->SetTargetFrameRate(_pace);
        _pace = 0;
    }

    void DrawPanel() {
        if (_panel->Command("StartServer")) StartServer();
        if (_panel->Command("StartClient")) StartClient();
        if (_panel->Command("Measure") && !_measuring) BeginMeasuring();
        if (_loader) {
            if (_panel->Command("StartRecord")) _loader->StartRecord();
            if (_panel->Command("StopRecord")) _loader->StopRecord();
            if (_panel->Command("PrintAvgTime")) TestSyncVarLoader::PrintAvgTime(GetStage());
        }
        _panel->Text(fmt::format("host: {}, {} objects", _host->IsStarted() ? "serving" : "stopped",
                                 _host->Spawned()));
        _panel->Text(fmt::format("client: {}, {} copies, {} placed",
                                 _clientManager->IsStarted() ? "joined" : "not joined", Replicas(),
                                 Placed()));
        if (_measuring)
            _panel->Text(fmt::format("measuring: {} of {} frames", _times.size(), _framesToMeasure));
        if (_figures.frames > 0) {
            _panel->Text(fmt::format("frame {:.2f} ms mean, {:.2f} ms p95, {:.2f} ms worst", _figures.mean,
                                     _figures.p95, _figures.worst));
            _panel->Text(fmt::format("copies trail by {:.3f} m at most", _figures.trail));
        }
        if (_panel->Headless()) return;
        // The client's copies from above, on a square of the screen: they circle as the host moves them.
        ImDrawList* draw = _panel->Background();
        const ImVec2 screen = ImGui::GetIO().DisplaySize;
        const float side = std::min(screen.x, screen.y) - 80;
        const ImVec2 origin(40, 40);
        draw->AddRectFilled(origin, ImVec2(origin.x + side, origin.y + side), IM_COL32(24, 28, 36, 255), 6);
        const float field = 32 * 3 + 6;  // metres across the objects' field
        for (auto* copy : _client->FindAllByType<TestOrvikSyncVarObject>()) {
            const glm::vec3 p = copy->GetTransform().Position();
            const ImVec2 at(origin.x + (p.x / field + 0.5f) * side, origin.y + (0.5f - p.z / field) * side);
            draw->AddCircleFilled(at, 2.5f, IM_COL32(120, 220, 160, 255), 8);
        }
    }

    DevPanel* _panel;
    TestOrvikSyncVarNetManager* _host;
    bool _automatic;
    int _framesToMeasure;
    bool _withLoader;
    std::unique_ptr<engine::Stage> _client;
    TestOrvikSyncVarNetManager* _clientManager = nullptr;
    TestSyncVarLoader* _loader = nullptr;
    std::uint64_t _clientFrame = 0;
    std::chrono::steady_clock::time_point _deadline{};
    int _progress = 0;  // objects spawned, copied and placed so far, summed
    bool _measuring = false;
    int _pace = 0;
    std::vector<double> _times;
    std::chrono::steady_clock::time_point _last{};
    Figures _figures;
};

void Build(DevSceneContext& context) {
    auto& host = context.stage.CreateObject("NetworkManager").AddComponent<TestOrvikSyncVarNetManager>();
    const bool automatic = context.options.IntValue("auto", 1) != 0;
    const int frames = std::max(1, context.options.IntValue("frames", kMeasuredFrames));
    // The CPU load of "--set loader=1" churns a list every frame and times its own work.
    const bool loader = context.options.IntValue("loader", 0) != 0;
    context.stage.CreateObject("NetLoadTest")
        .AddComponent<NetLoadTest>(&context.panel, &host, automatic, frames, loader);
}

const bool kRegistered = RegisterDevScene(
    {"net-load",
     "A host and a client on loopback carry 1000 moving positions over the RPC layer; logs the frame time",
     DevSceneDisplay::Drawn, Build});

}  // namespace

}  // namespace vm::dev
