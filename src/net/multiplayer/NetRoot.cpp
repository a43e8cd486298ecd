#include "net/multiplayer/NetRoot.h"

#include <random>

namespace vm {

const std::string& NetRoot::UserId() {
    if (_userId.empty()) {
        std::random_device device;
        std::mt19937 generator(device());
        _userId = std::to_string(std::uniform_int_distribution<int>(100000, 999999)(generator));
    }
    return _userId;
}

}  // namespace vm
