#pragma once

/// The performance switches: each chooses between the native support code (src/native) and the
/// game's own implementation of the same step. Fixed for the run; any thread may ask.
namespace vm::DebugPerf {

/// Native chunk storage coding and region files, the chunk bytes a host sends, and the native paths
/// of block writes and mesh refreshes.
inline constexpr bool kCpp = true;
inline constexpr bool kCppMeshBuilder = true;
/// The game's RPC transport: TCP when on, reliable UDP when off.
inline constexpr bool kTcp = false;

constexpr bool IsCpp() {
    return kCpp;
}
/// Native light, noise, population and water.
constexpr bool IsCppLight() {
    return kCpp;
}
constexpr bool IsCppMeshBuilder() {
    return kCpp && kCppMeshBuilder;
}
constexpr bool IsTcp() {
    return kTcp;
}

}  // namespace vm::DebugPerf
