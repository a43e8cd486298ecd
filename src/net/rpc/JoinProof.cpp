/*
 * Lets a player prove possession of an Ed25519 secret by signing a challenge, and derives tickets
 * that tie a user id to a server key. One side makes a challenge, the other answers it through
 * Prove, and Verify returns the public key that signed, in the same hex form PublicKeyOf gives.
 * Purpose, user id and challenge must be identical on both sides. Failures come back as empty
 * values rather than exceptions, so callers have to test each result.
 */
#include "net/rpc/JoinProof.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

namespace vm::rpc::join_proof {
namespace {

// Fits both the Ed25519 seed and the raw public key, which are 32 bytes each.
constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kSignatureLength = 64;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// High half first, in lower case: 0xAF becomes "af".
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

// Accepts exactly 64 lower-case digits, so each key has a single text form and keys can be
// compared as strings; "AF" is refused where "af" gives 175.
std::optional<std::array<std::uint8_t, kKeyLength>> Unhex(std::string_view text) {
    if (text.size() != kKeyLength * 2) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::array<std::uint8_t, kKeyLength> bytes{};
    for (std::size_t i = 0; i < kKeyLength; ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

// A malformed secret yields a null key, which callers must test for; the deleter does not run on
// null.
Key PrivateKey(std::string_view secret) {
    const auto seed = Unhex(secret);
    if (!seed) return {nullptr, EVP_PKEY_free};
    return {EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed->data(), seed->size()),
            EVP_PKEY_free};
}

/// What is signed: the purpose and the user id, each ended by a NUL, then the challenge.
Bytes Statement(std::string_view purpose, std::string_view userId, std::span<const std::uint8_t> challenge) {
    Bytes statement;
    statement.insert(statement.end(), purpose.begin(), purpose.end());
    // The NUL keeps the parts apart: without it purpose "ab" with user "c" would sign the same
    // bytes as "a" with "bc". The challenge comes last and needs no end mark.
    statement.push_back(0);
    statement.insert(statement.end(), userId.begin(), userId.end());
    statement.push_back(0);
    statement.insert(statement.end(), challenge.begin(), challenge.end());
    return statement;
}

}  // namespace

std::string NewSecret() {
    std::array<std::uint8_t, kKeyLength> seed{};
    // On failure the result is empty, which IsSecret refuses.
    if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) return {};
    return Hex(seed);
}

bool IsSecret(std::string_view secret) {
    return Unhex(secret).has_value();
}

Bytes NewChallenge() {
    Bytes challenge(kChallengeLength);
    if (RAND_bytes(challenge.data(), static_cast<int>(challenge.size())) != 1) return {};
    return challenge;
}

std::optional<std::string> PublicKeyOf(std::string_view secret) {
    const Key key = PrivateKey(secret);
    if (!key) return std::nullopt;
    std::array<std::uint8_t, kKeyLength> raw{};
    std::size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &length) != 1 || length != raw.size())
        return std::nullopt;
    return Hex(raw);
}

Bytes Prove(std::string_view secret, std::string_view purpose, std::string_view userId,
            std::span<const std::uint8_t> challenge) {
    const Key key = PrivateKey(secret);
    if (!key) return {};
    // The proof is the raw public key followed by the signature, the layout Verify takes apart.
    Bytes proof(kProofLength);
    std::size_t length = kKeyLength;
    if (EVP_PKEY_get_raw_public_key(key.get(), proof.data(), &length) != 1) return {};
    const Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const Bytes statement = Statement(purpose, userId, challenge);
    std::size_t signatureLength = kSignatureLength;
    // The digest argument is null because Ed25519 does its own hashing and signs the whole
    // statement in one call.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), proof.data() + kKeyLength, &signatureLength, statement.data(),
                       statement.size()) != 1)
        return {};
    return proof;
}

std::optional<std::string> Verify(std::span<const std::uint8_t> proof, std::string_view purpose,
                                  std::string_view userId, std::span<const std::uint8_t> challenge) {
    // The sizes are checked first because the calls below read fixed lengths straight from the
    // proof. Success shows that the sender holds the secret of the key inside the proof; whether
    // that key belongs to this user is for the caller to decide.
    if (proof.size() != kProofLength || challenge.size() != kChallengeLength) return std::nullopt;
    const Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, proof.data(), kKeyLength),
                  EVP_PKEY_free);
    const Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !context) return std::nullopt;
    const Bytes statement = Statement(purpose, userId, challenge);
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestVerify(context.get(), proof.data() + kKeyLength, kSignatureLength, statement.data(),
                         statement.size()) != 1)
        return std::nullopt;
    return Hex(proof.first(kKeyLength));
}

// An HMAC-SHA256 of the user id, 64 hex digits long. The same inputs give the same ticket, so it
// can be recomputed instead of stored.
std::string Ticket(std::string_view serverKey, std::string_view userId) {
    if (serverKey.empty()) return {};
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), serverKey.data(), static_cast<int>(serverKey.size()),
             reinterpret_cast<const unsigned char*>(userId.data()), userId.size(), digest.data(),
             &length) == nullptr)
        return {};
    return Hex(std::span<const std::uint8_t>(digest.data(), length));
}

bool TicketHolds(std::string_view serverKey, std::string_view userId, std::string_view ticket) {
    const std::string wanted = Ticket(serverKey, userId);
    // The empty test keeps an empty ticket from matching when no ticket could be made. The lengths
    // must agree before the comparison, which reads wanted.size() bytes from both and takes the
    // same time wherever they differ.
    return !wanted.empty() && ticket.size() == wanted.size() &&
           CRYPTO_memcmp(wanted.data(), ticket.data(), wanted.size()) == 0;
}

}  // namespace vm::rpc::join_proof
