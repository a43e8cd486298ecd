/*
 * Hashes text to lower-case hex through OpenSSL, and with that hash checks data that ends in the
 * digest of everything before it.
 */
#include "persistence/files/Encryptor.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace vm {

std::string Encryptor::SHA256Hash(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first: byte 0x3A becomes "3a".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

std::optional<std::string> Encryptor::IntegrityCheck(std::string_view data) {
    constexpr std::size_t kDigestLength = 64;
    // Exactly 64 bytes pass with an empty payload; 100 bytes leave a payload of 36.
    if (data.size() < kDigestLength) return std::nullopt;
    const std::string_view payload = data.substr(0, data.size() - kDigestLength);
    // The match is exact, so a digest in upper-case letters is refused.
    if (SHA256Hash(payload) != data.substr(data.size() - kDigestLength)) return std::nullopt;
    return std::string(payload);
}

}  // namespace vm
