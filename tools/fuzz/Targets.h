#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

/// One reader of bytes from a file or a peer, fed whatever the fuzzer makes. A target answers
/// nothing: it must only never crash, hang, read out of bounds or allocate without bound. What the
/// readers refuse (DataError) is the expected answer to most inputs.
struct Target {
    std::string_view name;
    std::string_view what;
    void (*run)(const std::uint8_t* data, std::size_t size);
    /// Valid inputs of the reader's own format, to start mutating from.
    std::vector<std::vector<std::uint8_t>> (*seeds)();
};

const std::vector<Target>& Targets();
const Target* Find(std::string_view name);

}  // namespace fuzz
