#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vm {

/// SHA-256 digests of texts, and texts that carry their own digest at their end. Keeps no state; any
/// thread.
class Encryptor {
  public:
    /// The digest of the text's UTF-8 bytes as 64 lowercase hexadecimal digits.
    static std::string SHA256Hash(std::string_view text);
    /// The text without its last 64 characters when those are exactly the lowercase digest of the rest;
    /// none for a mismatch or a text shorter than a digest.
    static std::optional<std::string> IntegrityCheck(std::string_view data);
};

}  // namespace vm
