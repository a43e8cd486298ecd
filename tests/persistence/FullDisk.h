#pragma once

#include <sys/resource.h>

#include <csignal>

namespace vm::test {

/// While it lives, every file write of this process past `bytes` fails as on a full disk.
class FullDisk {
  public:
    explicit FullDisk(rlim_t bytes = 64) {
        ::getrlimit(RLIMIT_FSIZE, &_saved);
        _previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = _saved;
        tiny.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _previous);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit _saved{};
    void (*_previous)(int) = nullptr;
};

}  // namespace vm::test
