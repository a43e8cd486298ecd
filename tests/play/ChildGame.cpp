#include "play/ChildGame.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace play {

ChildGame::ChildGame(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& logFile, const std::vector<std::string>& unset,
                     const std::vector<std::string>& set)
    : _log(logFile) {
    std::vector<std::string> added = set;
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        bool dropped = false;
        for (const auto& name : unset)
            if (variable.size() > name.size() && variable.substr(0, name.size()) == name &&
                variable[name.size()] == '=')
                dropped = true;
        if (!dropped) environment.push_back(*entry);
    }
    for (auto& variable : added) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment.data()) == 0)
        _pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildGame::~ChildGame() {
    if (_pid > 0 && !_status) {
        Kill();
        Wait(std::chrono::seconds(30));
    }
}

std::string ChildGame::Output() const {
    std::ifstream in(_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ChildGame::WaitForOutput(const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Output().find(text) != std::string::npos) return true;
        if (_status || Wait(std::chrono::seconds(0))) return Output().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void ChildGame::Terminate() {
    if (_pid > 0 && !_status) kill(_pid, SIGTERM);
}

void ChildGame::Kill() {
    if (_pid > 0 && !_status) kill(_pid, SIGKILL);
}

std::optional<int> ChildGame::Wait(std::chrono::seconds limit) {
    if (_status || _pid <= 0) return _status;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return _status;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace play
