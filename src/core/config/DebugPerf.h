#pragma once

#include <atomic>
#include <optional>

/// The performance switches: each chooses between the native support code (src/native) and the
/// game's own implementation of the same step. Chosen when the application starts (the command line)
/// and kept for the run; set them only while no world is open. Any thread may ask.
namespace vm::DebugPerf {

namespace detail {
inline std::atomic<bool> _cpp{true};
inline std::atomic<bool> _cppMeshBuilder{true};
inline std::atomic<bool> _tcp{false};
}  // namespace detail

/// Native chunk storage coding, the chunk bytes a host sends, and the native paths of block writes and
/// mesh refreshes. Off, chunks are kept in the game's own NBT chunk format.
inline bool IsCpp() {
    return detail::_cpp.load(std::memory_order_relaxed);
}
/// Native light, noise, population and water.
inline bool IsCppLight() {
    return IsCpp();
}
inline bool IsCppMeshBuilder() {
    return IsCpp() && detail::_cppMeshBuilder.load(std::memory_order_relaxed);
}
/// The game's RPC transport: TCP when on, reliable UDP when off.
inline bool IsTcp() {
    return detail::_tcp.load(std::memory_order_relaxed);
}

inline void SetCpp(bool on) {
    detail::_cpp.store(on, std::memory_order_relaxed);
}
inline void SetCppMeshBuilder(bool on) {
    detail::_cppMeshBuilder.store(on, std::memory_order_relaxed);
}
inline void SetTcp(bool on) {
    detail::_tcp.store(on, std::memory_order_relaxed);
}

}  // namespace vm::DebugPerf
