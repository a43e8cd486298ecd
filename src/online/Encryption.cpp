/*
 * Turns a payload into an encrypted block and back with OpenSSL. Sealing puts a type digest before
 * the payload, draws a random IV, derives the key from pass phrase and IV, and appends the cipher
 * text to that IV. Opening reads the IV back from the front, derives the same key, decrypts piece
 * by piece and drops the digest. Both directions share the piece cutting, so the two piece sizes
 * must stay 16 bytes apart. Failures inside are exceptions: sealing rethrows them with a prefix,
 * opening logs them and returns none.
 */
#include "online/Encryption.h"

#include "core/config/Constants.h"
#include "engine/base/Log.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>
#include <stdexcept>

namespace vm::EncryptionLib {
namespace {

// Frees the context on every way out of a piece, including the throws.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherHandle = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

/// The AES key of a block: the pass phrase's digest in hexadecimal, salted with the IV's first 8 bytes.
std::array<std::uint8_t, 32> PassKeyOf(std::string_view pass, std::span<const std::uint8_t> iv) {
    const std::string password = Encryption::GetDigestAsString(pass);
    std::array<std::uint8_t, 32> key{};
    // One MD5 gives 16 bytes, so OpenSSL chains two rounds to fill the 32-byte key. It reads just
    // 8 bytes of salt, and the null last argument discards the IV it could derive as well.
    if (EVP_BytesToKey(EVP_aes_256_cbc(), EVP_md5(), iv.data(),
                       reinterpret_cast<const unsigned char*>(password.data()),
                       static_cast<int>(password.size()), 1, key.data(), nullptr) != 32)
        throw std::runtime_error("key derivation failed");
    return key;
}

/// One piece through the cipher, with its own padding.
void RunPiece(bool encrypt, const std::array<std::uint8_t, 32>& key, std::span<const std::uint8_t> iv,
              std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& out) {
    CipherHandle context(EVP_CIPHER_CTX_new());
    if (!context) throw std::runtime_error("no cipher context");
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                          encrypt ? 1 : 0) != 1)
        throw std::runtime_error("cipher set-up failed");
    const std::size_t start = out.size();
    // Padding adds 1 to 16 bytes, so this is room enough for either direction. Resizing may move
    // the buffer, which is why the write pointer is taken afterwards.
    out.resize(start + piece.size() + 16);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data() + start, &written, piece.data(),
                         static_cast<int>(piece.size())) != 1)
        throw std::runtime_error("cipher failed");
    int last = 0;
    // When opening, the padding is checked here; an empty piece or one that is not a multiple of
    // 16 bytes fails too.
    if (EVP_CipherFinal_ex(context.get(), out.data() + start + written, &last) != 1)
        throw std::runtime_error("bad padding");
    // Trims the spare room, so the next piece lands directly behind this one.
    out.resize(start + static_cast<std::size_t>(written + last));
}

/// Cuts `data` into pieces of `piece` bytes, the last one taking the rest (up to two pieces' worth).
void RunPieces(bool encrypt, const std::array<std::uint8_t, 32>& key, std::span<const std::uint8_t> iv,
               std::span<const std::uint8_t> data, std::size_t piece, std::vector<std::uint8_t>& out) {
    if (data.size() <= piece) {
        RunPiece(encrypt, key, iv, data, out);
        return;
    }
    // Sealing 40000 bytes gives a count of 2: pieces of 16384 and 23616, which become 16400 and
    // 23632. Opening those 40032 bytes with pieces of 16400 again gives 2 and the same cuts.
    const std::size_t count = data.size() / piece;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = i * piece;
        const std::size_t length = i + 1 < count ? piece : data.size() - begin;
        RunPiece(encrypt, key, iv, data.subspan(begin, length), out);
    }
}

}  // namespace

std::vector<std::uint8_t> Encryption::SimpleSerializer(std::string_view data) {
    return {data.begin(), data.end()};
}

std::vector<std::uint8_t> Encryption::SimpleSerializer(std::span<const std::uint8_t> data) {
    return {data.begin(), data.end()};
}

std::vector<std::uint8_t> Encryption::SimpleDeserializer(std::span<const std::uint8_t> data) {
    return {data.begin(), data.end()};
}

std::array<std::uint8_t, 32> Encryption::GetDigest(std::span<const std::uint8_t> input) {
    std::array<std::uint8_t, 32> digest{};
    SHA256(input.data(), input.size(), digest.data());
    return digest;
}

std::string Encryption::GetDigestAsString(std::string_view input) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : GetDigest(SimpleSerializer(input))) {
        // High half first: the byte 0x3f becomes "3f".
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

std::vector<std::uint8_t> Encryption::Encrypt(std::string_view typeName, std::span<const std::uint8_t> obj,
                                              std::string_view pass) {
    return Seal(typeName, SimpleSerializer(obj), pass);
}

std::vector<std::uint8_t> Encryption::Seal(std::string_view typeName, std::span<const std::uint8_t> payload,
                                           std::string_view pass) {
    try {
        std::vector<std::uint8_t> plain;
        plain.reserve(kDigestLength + payload.size());
        const auto digest =
            GetDigest(SimpleSerializer(std::string(typeName) + std::string(Constants::DigestTypeMapSalt)));
        plain.insert(plain.end(), digest.begin(), digest.end());
        plain.insert(plain.end(), payload.begin(), payload.end());
        std::vector<std::uint8_t> block(kIvLength);
        if (RAND_bytes(block.data(), static_cast<int>(kIvLength)) != 1)
            throw std::runtime_error("no random bytes");
        // A copy is needed because `block` is also the output: growing it may reallocate and would
        // leave a span into it dangling.
        const std::vector<std::uint8_t> iv(block.begin(), block.end());
        // Appends behind the 16 IV bytes already in `block`.
        RunPieces(true, PassKeyOf(pass, iv), iv, plain, kPlainPiece, block);
        return block;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(kEncryptFailure) + e.what());
    }
}

std::optional<std::vector<std::uint8_t>> Encryption::Decrypt(std::span<const std::uint8_t> rawData,
                                                             std::string_view pass) {
    auto raw = DecryptInternal(rawData, pass);
    if (!raw) return std::nullopt;
    return SimpleDeserializer(raw->Bytes);
}

std::optional<Encryption::RawBytesData> Encryption::DecryptInternal(std::span<const std::uint8_t> rawData,
                                                                    std::string_view pass) {
    const std::span<const std::uint8_t> block = rawData;
    try {
        // Must precede the split below, since `first` and `subspan` require that many bytes.
        if (block.size() < kIvLength) throw std::runtime_error("block shorter than its IV");
        const auto iv = block.first(kIvLength);
        std::vector<std::uint8_t> plain;
        RunPieces(false, PassKeyOf(pass, iv), iv, block.subspan(kIvLength), kCipherPiece, plain);
        // Erasing past the end would be undefined, so a shorter result is refused first.
        if (plain.size() < kDigestLength) throw std::runtime_error("plain text shorter than its digest");
        plain.erase(plain.begin(), plain.begin() + kDigestLength);
        return RawBytesData(std::move(plain));
    } catch (const std::exception& e) {
        engine::LogWarning("A service block does not open: {}", e.what());
        return std::nullopt;
    }
}

}  // namespace vm::EncryptionLib
