#pragma once

#include <optional>
#include <string>

namespace engine {

/// What the device is, for choosing how much the game may draw and keep.
struct DeviceInfo {
    /// Graphics memory in MB; none when the driver does not say (read it as plenty).
    std::optional<int> graphicsMemoryMb;
    int systemMemoryMb = 0;
    int cores = 1;
};

/// Asks the platform about the device. Main thread.
DeviceInfo QueryDevice();
/// The user's preferred language as a lower-case code ("ru", "tr", "zh"...), "en" when unknown.
std::string SystemLanguage();
std::string ClipboardText();
void SetClipboardText(const std::string& text);
/// Opens a web address in the user's browser; only http and https addresses are opened.
bool OpenLink(const std::string& url);

}  // namespace engine
