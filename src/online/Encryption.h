#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vm {
namespace EncryptionLib {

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

    /// What an opened block holds: its payload.
    struct RawBytesData {
        explicit RawBytesData(std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes)) {}
        std::vector<std::uint8_t> Bytes;
    };

    /// The block for a payload of the named type (the short class name the digest is made of), the
    /// payload written by `SimpleSerializer`. Throws std::runtime_error "Got ex while encrypting:\n..."
    /// when the cipher fails.
    static std::vector<std::uint8_t> Encrypt(std::string_view typeName, std::span<const std::uint8_t> obj,
                                             std::string_view pass);
    /// The block for `obj`, its payload written by `customSerializer`; a writer's error is raised as the
    /// cipher's is.
    template <class T, class Writer>
    static std::vector<std::uint8_t> Encrypt(std::string_view typeName, const T& obj, std::string_view pass,
                                             Writer&& customSerializer) {
        std::vector<std::uint8_t> payload;
        try {
            payload = customSerializer(obj);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(kEncryptFailure) + e.what());
        }
        return Seal(typeName, payload, pass);
    }
    /// The payload of a block; none (logged) for a block that is too short, made with another pass phrase
    /// or damaged. The type digest is skipped, not checked.
    static std::optional<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> rawData,
                                                            std::string_view pass);
    /// What `customDeserializer` reads from the payload of a block; none when the block does not open or
    /// the reader fails.
    template <class Reader>
    static auto Decrypt(std::span<const std::uint8_t> rawData, std::string_view pass,
                        Reader&& customDeserializer)
        -> std::optional<std::decay_t<std::invoke_result_t<Reader&, std::span<const std::uint8_t>>>> {
        const auto raw = DecryptInternal(rawData, pass);
        if (!raw) return std::nullopt;
        try {
            return customDeserializer(std::span<const std::uint8_t>(raw->Bytes));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    /// The payload of a block, or none (logged) when it does not open.
    static std::optional<RawBytesData> DecryptInternal(std::span<const std::uint8_t> rawData,
                                                       std::string_view pass);

    /// The bytes a payload is made of: the UTF-8 of a text, a byte array as it is.
    static std::vector<std::uint8_t> SimpleSerializer(std::string_view data);
    static std::vector<std::uint8_t> SimpleSerializer(std::span<const std::uint8_t> data);
    /// A payload handed back as its bytes.
    static std::vector<std::uint8_t> SimpleDeserializer(std::span<const std::uint8_t> data);

    static std::array<std::uint8_t, 32> GetDigest(std::span<const std::uint8_t> input);
    /// SHA-256 of the UTF-8 text as 64 lower-case hexadecimal digits.
    static std::string GetDigestAsString(std::string_view input);

  private:
    static constexpr std::string_view kEncryptFailure = "Got ex while encrypting:\n";
    static std::vector<std::uint8_t> Seal(std::string_view typeName, std::span<const std::uint8_t> payload,
                                          std::string_view pass);
};

}  // namespace EncryptionLib

using EncryptionLib::Encryption;

}  // namespace vm
