/*
 * Runs small checks of the runtime, one for each panel command, and logs what they find. OnFrame
 * polls the panel and calls the checks directly, so they run on the main thread and a slow one
 * holds up the frame. Only the lock check goes on afterwards: two threads share _list under
 * s_lock, and a routine reports the list's length later. Those threads use the tester itself, so
 * they must be joined before it goes away.
 */
#include "devscenes/runtime/RuntimeContextTester.h"

#include "core/math/MathHelper.h"
#include "core/math/Vector3f.h"
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "engine/base/Log.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/OrvikSerializer.h"

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include <any>
#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>

namespace vm::dev {

std::mutex RuntimeContextTester::s_lock;

namespace {

constexpr int kListLength = 100000;
// Leaves the two threads time to finish before the length is read.
constexpr float kLockReportSeconds = 15;
// With five inputs a pass, each timing makes 50 million calls.
constexpr int kFloorIterations = 10'000'000;

/// The engine's own conversions, as game code calls them.
int EngineFloorToInt(float value) {
    // The floor must come before the cast, which cuts towards zero: -10.5 gives -11 here, but -10
    // by the cast alone. The result must fit an int.
    return static_cast<int>(std::floor(value));
}
int EngineCeilToInt(float value) {
    return static_cast<int>(std::ceil(value));
}

/// The replicated class of that exact name among the game's, or an empty name.
std::string_view FindReplicatedClass(std::string_view name) {
    for (const rpc::SpawnableType& type : VMarkNetworkManager::GameSpawnableTypes())
        if (type.name == name) return type.name;
    return {};
}

}  // namespace

RuntimeContextTester::~RuntimeContextTester() {
    // Destroying a std::thread that is still joinable ends the program, so the destructor joins
    // even if OnDestroy has not run. After OnDestroy the vector is empty and this does nothing.
    JoinThreads();
}

std::int32_t RuntimeContextTester::FloorToInt(float value) {
    return static_cast<std::int32_t>(std::floor(value));
}

void RuntimeContextTester::OnFrame() {
    // Without a panel there are no buttons, but the checks can still be called directly.
    if (!_panel) return;
    if (_panel->Command("TestLock")) TestLock();
    if (_panel->Command("TestFloor")) TestFloor();
    if (_panel->Command("TestMathf")) TestMathf();
    if (_panel->Command("TestTypes")) TestTypes();
    if (_panel->Command("TestSerializer")) TestSerializer();
    if (_panel->Command("TestJson")) TestJson();
    if (_panel->Command("TestRoundToInt")) TestRoundToInt();
}

void RuntimeContextTester::OnDestroy() {
    JoinThreads();
}

void RuntimeContextTester::JoinThreads() {
    for (std::thread& thread : _threads)
        if (thread.joinable()) thread.join();
    _threads.clear();
}

void RuntimeContextTester::TestLock() {
    {
        // The lock covers only the clearing. Holding it during the joins below would deadlock with
        // an earlier thread that still waits for it.
        std::lock_guard lock(s_lock);
        _list.clear();
    }
    // The threads of an earlier run are done with the list once they have the lock; wait for them
    // before starting more, so that no thread outlives the tester.
    std::vector<std::thread> earlier = std::move(_threads);
    _threads.clear();
    for (std::thread& thread : earlier) thread.join();
    _threads.emplace_back([this] {
        std::lock_guard lock(s_lock);
        for (int i = 0; i < kListLength; ++i) _list.push_back(i);
        engine::LogInfo("end 1");
    });
    // Nothing orders the two threads. On a first run this one logs a count of 0 if it gets the
    // lock first, or 100000 if the filling thread does.
    _threads.emplace_back([this] {
        std::size_t count = 0;
        std::size_t sum = 0;
        {
            std::lock_guard lock(s_lock);
            engine::LogInfo("start 2");
            count = _list.size();
            // Adds one for each element, not its value, so sum must equal count.
            for ([[maybe_unused]] std::int32_t value : _list) ++sum;
        }
        engine::LogInfo("Thread 2: count = {}, sum = {}", count, sum);
    });
    // Paired with the RemoveBusy at the end of ReportLengthLater, so the panel counts as busy
    // until the length is logged.
    if (_panel) _panel->AddBusy();
    StartRoutine(ReportLengthLater());
}

engine::Routine RuntimeContextTester::ReportLengthLater() {
    co_await engine::Seconds{kLockReportSeconds};
    std::size_t length = 0;
    {
        // The wait alone does not prove that the threads are done, so the length is still read
        // under the lock.
        std::lock_guard lock(s_lock);
        length = _list.size();
    }
    engine::LogInfo("{}", length);
    if (_panel) _panel->RemoveBusy();
}

void RuntimeContextTester::TestFloor() {
    using Clock = std::chrono::steady_clock;
    const float inputs[] = {-10.5f, -10.0f, 0.0f, 10.5f, 10.0f};
    volatile std::int64_t sink = 0;  // keeps the loops from being folded away
    auto time = [&](auto floor) {
        const auto start = Clock::now();
        for (int i = 0; i < kFloorIterations; ++i) {
            // With EngineFloorToInt one pass gives -11 - 10 + 0 + 10 + 10 = -1.
            std::int64_t step = 0;
            for (float value : inputs) step += floor(value);
            sink = sink + step;
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    const auto helper = time([](float value) { return MathHelper::Floor(value); });
    const auto mathf = time([](float value) { return EngineFloorToInt(value); });
    const auto start = Clock::now();
    const auto math = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    engine::LogInfo("helper = {}, mathf = {}, math = {}", helper, mathf, math);
}

void RuntimeContextTester::TestMathf() {
    // The expected ceilings are 10, 11, 11, -10, -10 and -10.
    for (float value : {10.0f, 10.2f, 10.7f, -10.0f, -10.2f, -10.7f})
        engine::LogInfo("{}", EngineCeilToInt(value));
    auto pair = [](float first, float second) { engine::LogInfo("{:.9f}, {:.9f}", first, second); };
    const float pi = glm::pi<float>();
    pair(pi, static_cast<float>(3.14159265358979323846));
    pair(glm::degrees(1.0f), 180.0f / pi);
    // The smallest subnormal float is about 1.4e-45, so nine decimals show it as 0.000000000.
    pair(std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min());
    for (float value : {2.0f, 1109903.0f, 4.0f, -1.0f}) pair(std::sqrt(value), MathHelper::Sqrt(value));
    auto arcCosine = [&](float value) {
        pair(std::acos(value), static_cast<float>(std::acos(static_cast<double>(value))));
    };
    arcCosine(0);
    // Arc cosine is defined only from -1 to 1. Pi / 4, about 0.785, is inside, but from k = 2 on
    // the input is above 1.57 and the standard function gives not a number. The negative loop
    // mirrors this.
    for (int k = 1; k <= 9; ++k) arcCosine(static_cast<float>(k) * pi / 4);
    for (int k = -1; k >= -9; --k) arcCosine(static_cast<float>(k) * pi / 4);
}

void RuntimeContextTester::TestTypes() {
    const std::string_view fullName = TickNetworkBehaviour::kTypeName;
    engine::LogInfo("{}", fullName);
    // First as the game's own replicated classes are named, then by the bare class name.
    engine::LogInfo("{}", FindReplicatedClass(fullName));
    // Keeps what follows the last dot, so "A.B.C" would be looked up as "C". A lookup that finds
    // nothing logs an empty line.
    const std::size_t dot = fullName.rfind('.');
    engine::LogInfo("{}",
                    FindReplicatedClass(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1)));
}

void RuntimeContextTester::TestSerializer() {
    const rpc::Bytes bytes = rpc::OrvikSerializer::SerializeNetData(std::int32_t{9});
    engine::LogInfo("{}", bytes.size());
    const std::any value = rpc::OrvikSerializer::DeserializeNetData(bytes, 0);
    // The pointer form of any_cast gives null for another type instead of throwing, so a mismatch
    // is logged.
    if (const auto* number = std::any_cast<std::int32_t>(&value))
        engine::LogInfo("{}", *number);
    else
        engine::LogError("the serializer read back a value of another type");
}

void RuntimeContextTester::TestJson() {
    const Vector3f vector(1, 2, 3);
    // The ordered variant writes keys in the order given here, not sorted by name.
    const nlohmann::ordered_json json = {{"x", vector.x}, {"y", vector.y}, {"z", vector.z}};
    engine::LogInfo("{}", json.dump());
}

void RuntimeContextTester::TestRoundToInt() {
    // Both columns floor rather than round to nearest, so they must agree: -1, -2, -1, 0, -1, 0.
    for (float value : {-1.0f, -1.1f, -0.9f, 0.0f, -0.1f, 0.1f})
        engine::LogInfo("u={}, c={}", EngineFloorToInt(value), FloorToInt(value));
}

namespace {

void Build(DevSceneContext& context) {
    context.stage.CreateObject("RuntimeContextTester").AddComponent<RuntimeContextTester>(&context.panel);
}

// Initialising this constant is what registers the scene, before anything asks for it by name.
const bool kRegistered = RegisterDevScene(
    {"runtime-tester",
     "Checks locks, floors and roots, class lookup, the serializer and JSON on this build; each a button",
     DevSceneDisplay::Drawn, Build});

}  // namespace

}  // namespace vm::dev
