#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vm {

/// One file of a world on its way to the online service or a local-network host. The frame is four
/// signed 32-bit lengths (the whole frame, the action name, the world name, the file name), then the
/// three names in UTF-8 and the file's bytes; the content's own length is not written, its reader
/// takes the rest of the frame.
namespace world_upload {

/// The action name every frame carries.
inline constexpr std::string_view kAction = "ShareWorld";
/// Bytes before the names: the four lengths.
inline constexpr std::size_t kHeaderSize = 16;

/// Which way the four lengths are written: most significant byte first (the online service) or in
/// this device's order (the local-network host, which reads them so).
enum class ByteOrder { BigEndian, Native };

/// The length of the frame of a file of `contentSize` bytes.
std::size_t FrameSize(std::string_view worldName, std::string_view fileName, std::uintmax_t contentSize);

/// The frame of one file; `fileName` is the bare name, without any folder.
std::vector<std::uint8_t> MakeFrame(std::string_view worldName, std::string_view fileName,
                                    std::span<const std::uint8_t> content, ByteOrder order);

}  // namespace world_upload
}  // namespace vm
