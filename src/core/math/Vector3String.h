#pragma once

#include <optional>
#include <string>

namespace vm {

/// Three texts standing for a position in a developer tool's input fields; any may be absent.
struct Vector3String {
    std::optional<std::string> X;
    std::optional<std::string> Y;
    std::optional<std::string> Z;
};

}  // namespace vm
