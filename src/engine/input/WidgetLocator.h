#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The interface toolkit's answers to the input layer: which active widgets lie under a point, and
/// where a named active widget stands. Points are pixels from the bottom left. Main thread only.
class WidgetLocator {
  public:
    virtual ~WidgetLocator() = default;
    /// Names of the active widgets under the point, topmost first.
    virtual std::vector<std::string> ActiveNamesAt(glm::vec2 point) const = 0;
    /// The centre of the active widget of that name, or none when no such widget is shown.
    virtual std::optional<glm::vec2> CenterOf(std::string_view name) const = 0;
};

}  // namespace engine
