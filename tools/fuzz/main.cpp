// Feeds every reader of files and peer bytes with damaged input.
//
// Built with the project, this program mutates each reader's own valid inputs at random and runs
// the reader on them (`vellmark-fuzz run all --seconds 60`); built with clang and libFuzzer
// (scripts/fuzz) the same targets are driven by coverage instead, one target per run, chosen by
// the environment variable VELLMARK_FUZZ_TARGET. Either way the sanitizers of the build report
// what a reader does wrong; a reader refusing its input is the expected outcome.

#include "fuzz/Targets.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Two programs share this code, split by VELLMARK_LIBFUZZER: one hands control to libFuzzer and
// forwards its bytes to a single chosen target, the other takes commands and can make its own
// inputs. There, a run first feeds a target its seeds, then loops: pick an input from a pool,
// damage a copy, run it and perhaps put it back in the pool. The bytes about to run are stored in
// a global first, because the signal handler can reach them only there when it writes the crash
// file. Both programs silence the log before the first input.
void QuietLogs() {
    // Readers log what they refuse; a run makes millions of such lines.
    engine::SetLogSink([](engine::LogLevel, std::string_view) {});
}

}  // namespace

#ifdef VELLMARK_LIBFUZZER

namespace {
const fuzz::Target* gTarget = nullptr;
}

// libFuzzer calls this once before any input. A missing or unknown name ends the process here with
// status 2, so the per-input function can use gTarget without a check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("VELLMARK_FUZZ_TARGET");
    gTarget = name ? fuzz::Find(name) : nullptr;
    if (gTarget == nullptr) {
        std::fprintf(stderr, "set VELLMARK_FUZZ_TARGET to one of:");
        for (const auto& t : fuzz::Targets())
            std::fprintf(stderr, " %.*s", int(t.name.size()), t.name.data());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gTarget->run(data, size);
    return 0;
}

// Declared by hand because libFuzzer ships no header for it; it lets a program keep its own main.
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv,
                                   int (*callback)(const std::uint8_t*, std::size_t));

int main(int argc, char** argv) {
    return LLVMFuzzerRunDriver(&argc, &argv, LLVMFuzzerTestOneInput);
}

#else

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input being run, written out if the run dies on it.
Bytes gCurrent;
// A fixed global buffer, so the signal handler has its path ready without building a string. Run
// puts the target's name in it; replay leaves this default.
char gCrashPath[512] = "fuzz-crash.bin";

// Serves both as signal handler and as a direct call for inputs that take too long. If the file
// can't be opened, the process still dies from the signal.
void SaveCurrentAndDie(int signal) {
    const int fd = ::open(gCrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        (void)!::write(fd, gCurrent.data(), gCurrent.size());
        ::close(fd);
    }
    // The default action must be back before raising, or the signal would come to this handler
    // again. The process then ends by the same signal, which its parent can see.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

/// Random damage of the kinds files suffer and peers invent: flipped bits, extreme values, lengths
/// off by a little, cut tails, repeated or foreign stretches.
class Mutator {
  public:
    explicit Mutator(std::uint64_t seed) : _random(seed) {}

    // Takes its input by value, so the pool entry it came from stays intact. One to eight edits
    // are stacked on the copy.
    Bytes Mutate(Bytes bytes, const std::vector<Bytes>& pool) {
        const int edits = 1 + static_cast<int>(Below(8));
        for (int e = 0; e < edits; ++e) Edit(bytes, pool);
        return bytes;
    }

  private:
    // Uniform in 0 to n - 1. The zero case is needed because n - 1 would wrap to the largest
    // size_t.
    std::size_t Below(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(_random);
    }

    void Edit(Bytes& b, const std::vector<Bytes>& pool) {
        static constexpr std::uint32_t kInteresting[] = {
            0,       1,    0x7F,  0x80,   0xFF,       0x100,      0x7FFF,     0x8000,    0xFFFF,
            0x10000, 4096, 32768, 131072, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE};
        // An empty input can only grow, since the other cases index into it; an earlier cut to
        // length 0 in the same round leads here too. Rolls 8 and 9 both reach the default case.
        switch (b.empty() ? 6 : Below(10)) {
            case 0:
                b[Below(b.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
                break;
            case 1:
                b[Below(b.size())] = static_cast<std::uint8_t>(kInteresting[Below(std::size(kInteresting))]);
                break;
            case 2: {  // a big-endian word of 1, 2 or 4 bytes nudged or made extreme
                const std::size_t width = std::size_t{1} << Below(3);
                if (b.size() < width) break;
                // The word always fits: with 10 bytes and width 4, the position is 0 to 6.
                const std::size_t at = Below(b.size() - width + 1);
                std::uint32_t v = 0;
                for (std::size_t i = 0; i < width; ++i) v = (v << 8) | b[at + i];
                // Adds -16 to +16 in unsigned arithmetic, and only the low bytes are written back,
                // so values wrap: a one-byte 0xFF plus 1 becomes 0x00.
                v = Below(2) ? v + static_cast<std::uint32_t>(Below(33)) - 16
                             : kInteresting[Below(std::size(kInteresting))];
                for (std::size_t i = 0; i < width; ++i)
                    b[at + width - 1 - i] = static_cast<std::uint8_t>(v >> (8 * i));
                break;
            }
            case 3:
                b.resize(Below(b.size() + 1));
                break;
            case 4: {
                // The length is capped by what remains: with 10 bytes and position 8, one or two
                // are erased.
                const std::size_t at = Below(b.size()),
                                  n = 1 + Below(std::min<std::size_t>(64, b.size() - at));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                        b.begin() + static_cast<std::ptrdiff_t>(at + n));
                break;
            }
            case 5: {  // a stretch repeated
                const std::size_t at = Below(b.size()),
                                  n = 1 + Below(std::min<std::size_t>(256, b.size() - at));
                // Copied out first because insert may not take its range from the vector it is
                // changing.
                Bytes copy(b.begin() + static_cast<std::ptrdiff_t>(at),
                           b.begin() + static_cast<std::ptrdiff_t>(at + n));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(Below(b.size() + 1)), copy.begin(),
                         copy.end());
                break;
            }
            case 6: {
                const std::size_t n = 1 + Below(16);
                for (std::size_t i = 0; i < n; ++i)
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(Below(b.size() + 1)),
                             static_cast<std::uint8_t>(Below(256)));
                break;
            }
            case 7: {  // a stretch of another input laid over this one
                const Bytes& other = pool[Below(pool.size())];
                // Cuts can leave empty mutants in the pool, and reading even one byte of those
                // would be out of bounds.
                if (other.empty()) break;
                const std::size_t from = Below(other.size()),
                                  n = 1 + Below(std::min<std::size_t>(512, other.size() - from));
                const std::size_t at = Below(b.size());
                // Overwrites in place and stops at the end, so this edit never changes the length.
                for (std::size_t i = 0; i < n && at + i < b.size(); ++i) b[at + i] = other[from + i];
                break;
            }
            default: {  // several bytes scrambled in a row
                const std::size_t at = Below(b.size());
                for (std::size_t i = 0; i < 8 && at + i < b.size(); ++i)
                    b[at + i] = static_cast<std::uint8_t>(Below(256));
                break;
            }
        }
    }

    std::mt19937_64 _random;
};

// Covers mutated inputs only; the opening pass over the seeds is neither counted nor timed.
struct RunReport {
    long long inputs = 0;
    double slowest = 0;
};

int Run(const fuzz::Target& target, long long runs, double seconds, std::uint64_t seed) {
    const std::vector<Bytes> seeds = target.seeds();
    if (seeds.empty()) {
        std::fprintf(stderr, "%.*s: no seeds\n", int(target.name.size()), target.name.data());
        return 1;
    }
    std::snprintf(gCrashPath, sizeof gCrashPath, "fuzz-crash-%.*s.bin", int(target.name.size()),
                  target.name.data());
    Mutator mutator(seed);
    std::vector<Bytes> pool = seeds;  // seeds and a rolling set of mutants, so damage can pile up
    // Seeded differently from the mutator, as equal seeds would make both generators produce the
    // same sequence. With the same seed and --runs, the choices repeat from run to run.
    std::mt19937_64 pick(seed ^ 0x9E3779B97F4A7C15ULL);
    RunReport report;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Undamaged seeds go first, so a target that dies on valid input shows it before any mutation.
    for (const Bytes& s : seeds) {
        gCurrent = s;
        target.run(s.data(), s.size());
    }
    // A negative run count or non-positive time means no limit of that kind; with both set,
    // whichever is reached first stops the loop. Time is checked between inputs, not during one.
    while ((runs < 0 || report.inputs < runs) && (seconds <= 0 || elapsed() < seconds)) {
        const Bytes& base = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(pick)];
        gCurrent = mutator.Mutate(base, pool);
        const auto before = std::chrono::steady_clock::now();
        target.run(gCurrent.data(), gCurrent.size());
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        report.slowest = std::max(report.slowest, took);
        if (took > 10.0) {
            std::fprintf(stderr, "%.*s: an input took %.1f s; kept in %s\n", int(target.name.size()),
                         target.name.data(), took, gCrashPath);
            // Does not return: one input over ten seconds ends the whole process, including the
            // remaining targets of "all".
            SaveCurrentAndDie(SIGABRT);
        }
        // The pool grows to 64 mutants, then about one new mutant in four replaces a random older
        // one. Seeds keep the front slots: with 3 seeds, only indexes 3 to 66 are ever replaced,
        // so undamaged starting points remain.
        if (pool.size() < seeds.size() + 64) {
            pool.push_back(gCurrent);
        } else if (pick() % 4 == 0) {
            pool[seeds.size() + pick() % 64] = gCurrent;
        }
        ++report.inputs;
    }
    std::printf("%-14.*s %10lld inputs in %6.1f s, slowest %.3f s: no fault\n", int(target.name.size()),
                target.name.data(), report.inputs, elapsed(), report.slowest);
    return 0;
}

// Makes one subfolder per target, with files seed0, seed1 and so on; numbering restarts for each
// target.
int WriteSeeds(const std::filesystem::path& folder) {
    for (const auto& t : fuzz::Targets()) {
        const auto dir = folder / std::string(t.name);
        std::filesystem::create_directories(dir);
        int n = 0;
        for (const Bytes& s : t.seeds()) {
            std::ofstream out(dir / ("seed" + std::to_string(n++)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
        }
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vellmark-fuzz list\n"
                 "       vellmark-fuzz seeds FOLDER\n"
                 "       vellmark-fuzz run TARGET|all [--runs N] [--seconds S] [--seed K]\n"
                 "       vellmark-fuzz replay TARGET FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "list") {
        for (const auto& t : fuzz::Targets())
            std::printf("%-14.*s %.*s\n", int(t.name.size()), t.name.data(), int(t.what.size()),
                        t.what.data());
        return 0;
    }
    if (command == "seeds" && argc == 3) return WriteSeeds(argv[2]);
    if (argc < 3) return Usage();
    QuietLogs();
    // Installed before either command runs a target, so a fatal signal during replay or run saves
    // the current input.
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(s, SaveCurrentAndDie);
    if (command == "replay") {
        const fuzz::Target* target = fuzz::Find(argv[2]);
        if (target == nullptr) return Usage();
        for (int i = 3; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            // Loaded into the global rather than a local, so the handler can save it.
            gCurrent.assign(std::istreambuf_iterator<char>(in), {});
            target->run(gCurrent.data(), gCurrent.size());
        }
        return 0;
    }
    if (command != "run") return Usage();
    long long runs = -1;
    double seconds = 0;
    std::uint64_t seed = 1;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--runs")
            runs = std::atoll(argv[i + 1]);
        else if (flag == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (flag == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else
            return Usage();
    }
    // With neither limit given, the loop in Run would never end. Giving only --seconds leaves runs
    // at -1, so time alone decides.
    if (runs < 0 && seconds <= 0) runs = 1000;
    const std::string which = argv[2];
    int failed = 0;
    // Limits apply to each target separately: "all" with --seconds 60 spends about 60 seconds on
    // every one.
    for (const auto& t : fuzz::Targets()) {
        if (which == "all" || which == t.name) failed |= Run(t, runs, seconds, seed);
    }
    // An unknown name matched nothing above, so no target has run by the time usage is printed.
    if (which != "all" && fuzz::Find(which) == nullptr) return Usage();
    return failed;
}

#endif
