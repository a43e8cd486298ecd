#pragma once

#include <string>

namespace engine {

/// The user's preferred language as a lower-case code ("ru", "tr", "zh"...), "en" when unknown.
std::string SystemLanguage();
/// What the machine says of itself; a field it does not tell is empty.
struct DeviceInfo {
    std::string Model;      // the product name of the machine
    std::string Name;       // its host name
    std::string Type;       // "Desktop" on a computer
    std::string Frequency;  // the first processor's clock, in MHz
    std::string Processor;  // the first processor's model name
};
DeviceInfo GetDeviceInfo();
/// Opens a web address in the user's browser; only http and https addresses are opened.
bool OpenLink(const std::string& url);
/// Hands the heap's free pages back to the system. Worth it after a large release (a world left), which
/// the allocator would otherwise keep for itself.
void ReleaseFreeMemory();
/// Fixes when the heap hands memory back, for the whole process: blocks of 256 kB and more are mapped on
/// their own, and the free end of every thread's heap goes back once it passes 128 kB. Left to itself the
/// allocator raises both limits after each large block it frees, until the heaps of the worker threads
/// keep many megabytes each that no trimming returns, and each world visited leaves more of them behind.
void KeepHeapsTrimmed();

}  // namespace engine
