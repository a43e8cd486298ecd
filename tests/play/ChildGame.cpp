#include "play/ChildGame.h"

#include "engine/platform/Paths.h"
#include "roles/Role.h"
#include "support/WaitFor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace play {

std::string RoleProgram() {
    return (engine::ExecutableDirectory() / std::string(vm::test::kRoleProgram)).string();
}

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
    // Everything the child needs is made before the fork: between it and the exec only calls that are
    // safe in a child of a threaded process run.
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The game ends with the case that started it, also when the case itself is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        if (log >= 0) dup2(log, 2);
        if (quiet >= 0) dup2(quiet, 1);
        // Nothing else of this process goes with the game: a socket of a service this case runs, held
        // open in the child, would keep that connection up after the service closed it.
        closefrom(3);
        execve(program.c_str(), argv.data(), environment.data());
        _exit(127);
    }
    if (pid > 0) _pid = pid;
    if (log >= 0) close(log);
    if (quiet >= 0) close(quiet);
}

ChildGame::~ChildGame() {
    if (_pid > 0 && !_status) {
        Kill();
        Wait(std::chrono::seconds(30));
    }
    // Its log goes with the case's folder: when the case failed, what the child warned of and how its
    // log ended is all that is left of it, so it is written to the case's output first.
    if (_caseFailed && _caseFailed()) ReportLog();
}

void ChildGame::ReportLogsWhen(bool (*caseFailed)()) {
    _caseFailed = caseFailed;
}

void ChildGame::ReportLog() const {
    constexpr std::size_t kLastLines = 25;
    constexpr std::size_t kMostWarnings = 60;
    std::ifstream in(_log);
    std::vector<std::string> warnings;
    std::vector<std::string> last;
    for (std::string line; std::getline(in, line);) {
        if (line.size() > 400) line = line.substr(0, 400) + " ...";
        if ((line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) &&
            warnings.size() < kMostWarnings)
            warnings.push_back(line);
        last.push_back(std::move(line));
        if (last.size() > kLastLines) last.erase(last.begin());
    }
    std::ostringstream report;
    report << "--- " << _log.string() << ": its warnings and errors (" << warnings.size() << ")\n";
    for (const auto& line : warnings) report << line << "\n";
    report << "--- its last " << last.size() << " lines\n";
    for (const auto& line : last) report << line << "\n";
    std::fputs(report.str().c_str(), stderr);
}

std::string ChildGame::Output() const {
    std::ifstream in(_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::chrono::milliseconds ChildGame::ProcessorTime() const {
    if (_pid <= 0 || _status) return {};
    std::ifstream in("/proc/" + std::to_string(_pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The fields after the name, which is in brackets and may hold spaces: state is the first, and the
    // user and system times in clock ticks the twelfth and thirteenth.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    long long user = 0, system = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) user = std::atoll(field.c_str());
        if (i == 13) system = std::atoll(field.c_str());
    }
    static const long kTicks = sysconf(_SC_CLK_TCK);
    return std::chrono::milliseconds((user + system) * 1000 / (kTicks > 0 ? kTicks : 100));
}

bool ChildGame::WaitForOutput(const std::string& text, std::chrono::seconds limit) {
    WaitWhileWorking(
        [&] { return Output().find(text) != std::string::npos || _status || Wait(std::chrono::seconds(0)); },
        limit);
    return Output().find(text) != std::string::npos;
}

void Answer(const std::string& line) {
    const std::string whole = line + "\n";
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    std::fflush(stderr);
}

std::optional<std::string> ChildGame::WaitForLine(const std::string& start, std::chrono::seconds limit) {
    const auto rest = [&]() -> std::optional<std::string> {
        const std::string output = Output();
        const auto at = output.find(start);
        if (at == std::string::npos) return std::nullopt;
        const auto from = at + start.size();
        const auto end = output.find('\n', from);
        if (end == std::string::npos) return std::nullopt;
        return output.substr(from, end - from);
    };
    WaitWhileWorking([&] { return rest() || _status || Wait(std::chrono::seconds(0)); }, limit);
    return rest();
}

void ChildGame::Terminate() {
    if (_pid > 0 && !_status) kill(_pid, SIGTERM);
}

void ChildGame::Kill() {
    if (_pid > 0 && !_status) kill(_pid, SIGKILL);
}

std::optional<int> ChildGame::Wait(std::chrono::seconds limit) {
    if (_status || _pid <= 0) return _status;
    vm::test::WaitFor(
        [&] {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) != _pid) return false;
            _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        limit, std::chrono::milliseconds(10));
    return _status;
}

}  // namespace play
