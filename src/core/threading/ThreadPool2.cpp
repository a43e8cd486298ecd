#include "core/threading/ThreadPool2.h"

#include "core/log/Diagnostics.h"
#include "engine/base/Log.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <stdexcept>

namespace vm {

TaskOrigin DescribeTask(const Task& task) {
    if (!task) return {};
    std::string full = Diagnostics::FullTypeName(task.target_type());
    // The callable's own name follows the last scope separator outside brackets:
    // "vm::World::Update()::{lambda()#1}" is target "vm::World::Update()", method "{lambda()#1}".
    int depth = 0;
    std::size_t split = std::string::npos;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        char c = full[i];
        if (c == '(' || c == '<' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '>' || c == '}' || c == ']') --depth;
        if (depth == 0 && c == ':' && full[i + 1] == ':') split = i;
    }
    if (split == std::string::npos) return {full, {}};
    return {full.substr(0, split), full.substr(split + 2)};
}

ThreadPool2::ThreadPool2(std::string name, int sleepMilliseconds)
    : _type(std::move(name)), _sleep(sleepMilliseconds) {}

ThreadPool2::~ThreadPool2() {
    Abort();
}

void ThreadPool2::AddAction(Task action, Task onComplete, Priority priority) {
    Add({std::move(action), std::move(onComplete), priority}, Place::Back);
}

void ThreadPool2::AddImportantAction(Task action, Task onComplete, Priority priority) {
    Add({std::move(action), std::move(onComplete), priority}, Place::Front);
}

void ThreadPool2::AddUrgentAction(Task action, Task onComplete, Priority priority) {
    Add({std::move(action), std::move(onComplete), priority}, Place::Urgent);
}

void ThreadPool2::AddItem(ActionItem item) {
    Add(std::move(item), Place::Back);
}

void ThreadPool2::Add(ActionItem item, Place place) {
    if (!item.Action) throw std::invalid_argument("Provided action is null.");
    {
        std::lock_guard lock(_mutex);
        // A stopped queue takes nothing: no thread would run it, and a task left waiting would keep the
        // queue busy for anyone who waits for it to be idle (a world's exit waits so) for ever. A task
        // added by another worker just as the queue stops is dropped as Stop drops those waiting.
        if (!_isRuning) return;
        item.Urgent = place == Place::Urgent;
        if (place == Place::Front) {
            _tasks.push_front(std::move(item));
        } else if (place == Place::Urgent) {
            const auto at = std::find_if(_tasks.begin(), _tasks.end(),
                                         [](const ActionItem& task) { return !task.Urgent; });
            _tasks.insert(at, std::move(item));
        } else {
            _tasks.push_back(std::move(item));
        }
        _isBusy = true;
    }
    InputPresent.notify_one();
}

void ThreadPool2::Start() {
    std::lock_guard lock(_mutex);
    _isRuning = true;
    if (_threadAlive) return;
    _isBusy = !_tasks.empty();
    if (_thread.joinable()) _thread.join();  // it has already left its loop
    _threadAlive = true;
    _thread = std::thread([this] { Loop(); });
}

void ThreadPool2::Stop() {
    {
        std::lock_guard lock(_mutex);
        _isRuning = false;
        _tasks.clear();
    }
    InputPresent.notify_all();
}

void ThreadPool2::Abort() {
    Stop();
    std::thread finished;
    {
        std::lock_guard lock(_mutex);
        if (_threadAlive && _thread.get_id() == std::this_thread::get_id()) {
            _thread.detach();  // a task of this queue aborting its own queue cannot wait for itself
            return;
        }
        finished = std::move(_thread);
    }
    if (finished.joinable()) finished.join();
}

std::size_t ThreadPool2::TaskCount() const {
    std::lock_guard lock(_mutex);
    return _tasks.size();
}

std::vector<ActionItem> ThreadPool2::Tasks() const {
    std::lock_guard lock(_mutex);
    return {_tasks.begin(), _tasks.end()};
}

std::optional<ActionItem> ThreadPool2::TakeOldest(std::size_t keep) {
    std::lock_guard lock(_mutex);
    if (!_isBusy || _tasks.size() <= keep) return std::nullopt;
    ActionItem item = std::move(_tasks.front());
    _tasks.pop_front();
    return item;
}

void ThreadPool2::PrintCurrentAction(std::string_view poolname) const {
    std::lock_guard lock(_mutex);
    if (!_currentAction) return;
    auto origin = DescribeTask(_currentAction->Action);
    engine::LogInfo("current action of {}: {}, {}", poolname, origin.target, origin.method);
}

void ThreadPool2::Loop() {
    pthread_setname_np(pthread_self(), _type.substr(0, 15).c_str());
    // The lowest priority for this thread alone, so that workers never hold up the frame.
    setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
    for (;;) {
        ActionItem item;
        {
            std::unique_lock lock(_mutex);
            InputPresent.wait(lock, [this] { return !_isRuning || !_tasks.empty(); });
            if (!_isRuning) {
                _threadAlive = false;
                _isBusy = false;
                return;
            }
            item = std::move(_tasks.front());
            _tasks.pop_front();
        }
        {
            std::lock_guard lock(_mutex);
            _currentAction = &item;
        }
        Run(item);
        {
            std::lock_guard lock(_mutex);
            _currentAction = nullptr;
            _isBusy = !_tasks.empty();
        }
        if (_sleep > 0) std::this_thread::sleep_for(std::chrono::milliseconds(_sleep));
    }
}

void ThreadPool2::Run(ActionItem& item) {
    try {
        item.Action();
        if (item.OnComplete) item.OnComplete();
    } catch (...) {
        auto error = std::current_exception();
        engine::LogError("worker \"{}\": task failed: {}: {}", _type, Diagnostics::ShortTypeName(error),
                         Diagnostics::Message(error));
        engine::LogError("worker \"{}\" stack:\n{}", _type, Diagnostics::CurrentStack());
        engine::LogError("worker \"{}\": {}", _type, Diagnostics::Trace(error));
    }
}

}  // namespace vm
