#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// Seals one message for the online service into a self-contained block and opens it again. A block is
/// a fresh 16-byte IV followed by the AES-256-CBC cipher text of a 32-byte type digest and the payload,
/// cut into 16384-byte pieces each padded on its own. The key comes from the pass phrase and the IV's
/// first 8 bytes in the way of OpenSSL's traditional PEM encryption. Stateless; any thread.
class Encryption {
  public:
    static constexpr std::size_t kIvLength = 16;
    static constexpr std::size_t kDigestLength = 32;
    static constexpr std::size_t kPlainPiece = 16384;
    static constexpr std::size_t kCipherPiece = kPlainPiece + 16;

    /// The block for a payload of the named type (the short class name the digest is made of). Throws
    /// std::runtime_error "Got ex while encrypting:\n..." when the cipher fails.
    static std::vector<std::uint8_t> Encrypt(std::string_view typeName, std::span<const std::uint8_t> payload,
                                             std::string_view pass);
    /// The payload of a block; none (logged) for a block that is too short, made with another pass phrase
    /// or damaged. The type digest is skipped, not checked.
    static std::optional<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> block,
                                                            std::string_view pass);

    static std::array<std::uint8_t, 32> GetDigest(std::span<const std::uint8_t> input);
    /// SHA-256 of the UTF-8 text as 64 lower-case hexadecimal digits.
    static std::string GetDigestAsString(std::string_view input);
};

}  // namespace vm
