#include "online/ProtectedStore.h"

#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "core/io/FileRead.h"
#include "core/io/FileWrite.h"
#include "engine/base/Log.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <sys/stat.h>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vm {
namespace {

constexpr std::string_view kSealMagic = "VMSEAL";
constexpr std::uint8_t kSealVersion = 1;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kSecretSize = 32;
constexpr std::size_t kMaxSealedBytes = 64 * 1024;

bool ValidKey(std::string_view key) {
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string MachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (auto bytes = ReadFileBytes(path, 256)) return std::string(bytes->begin(), bytes->end());
    }
    return {};
}

struct SealCipher {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ~SealCipher() { EVP_CIPHER_CTX_free(context); }
};

// The record's key name is bound in as associated data, so a sealed value cannot be moved to
// another key's file.
std::optional<std::vector<std::uint8_t>> Seal(const std::string& key, std::string_view name,
                                              std::string_view value) {
    std::uint8_t nonce[kNonceSize];
    if (RAND_bytes(nonce, sizeof nonce) != 1) return std::nullopt;
    SealCipher cipher;
    std::vector<std::uint8_t> sealed(value.size() + 16);
    int length = 0, total = 0;
    auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_EncryptInit_ex(cipher.context, EVP_aes_256_gcm(), nullptr, k, nonce) != 1) return std::nullopt;
    if (EVP_EncryptUpdate(cipher.context, nullptr, &length,
                          reinterpret_cast<const unsigned char*>(name.data()),
                          static_cast<int>(name.size())) != 1) {
        return std::nullopt;
    }
    if (EVP_EncryptUpdate(cipher.context, sealed.data(), &length,
                          reinterpret_cast<const unsigned char*>(value.data()),
                          static_cast<int>(value.size())) != 1) {
        return std::nullopt;
    }
    total = length;
    if (EVP_EncryptFinal_ex(cipher.context, sealed.data() + total, &length) != 1) return std::nullopt;
    total += length;
    std::uint8_t tag[kTagSize];
    if (EVP_CIPHER_CTX_ctrl(cipher.context, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1) return std::nullopt;
    ByteWriter out;
    out.Text(kSealMagic);
    out.U8(kSealVersion);
    out.Bytes({nonce, kNonceSize});
    out.Bytes({tag, kTagSize});
    out.U32(static_cast<std::uint32_t>(total));
    out.Bytes({sealed.data(), static_cast<std::size_t>(total)});
    return out.Take();
}

std::optional<std::string> OpenSealed(const std::string& key, std::string_view name,
                                      std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    if (in.Text(kSealMagic.size(), "magic") != kSealMagic) in.Fail("not a sealed value");
    if (in.U8() != kSealVersion) in.Fail("unknown sealed version");
    auto nonce = in.Bytes(kNonceSize, "nonce");
    auto tag = in.Bytes(kTagSize, "tag");
    const std::size_t size = in.Count(in.U32(), kMaxSealedBytes, 1, "sealed bytes");
    auto sealed = in.Bytes(size, "sealed bytes");
    SealCipher cipher;
    std::string value(size + 16, '\0');
    int length = 0, total = 0;
    auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_DecryptInit_ex(cipher.context, EVP_aes_256_gcm(), nullptr, k, nonce.data()) != 1)
        return std::nullopt;
    if (EVP_DecryptUpdate(cipher.context, nullptr, &length,
                          reinterpret_cast<const unsigned char*>(name.data()),
                          static_cast<int>(name.size())) != 1) {
        return std::nullopt;
    }
    if (EVP_DecryptUpdate(cipher.context, reinterpret_cast<unsigned char*>(value.data()), &length,
                          sealed.data(), static_cast<int>(sealed.size())) != 1) {
        return std::nullopt;
    }
    total = length;
    if (EVP_CIPHER_CTX_ctrl(cipher.context, EVP_CTRL_GCM_SET_TAG, kTagSize,
                            const_cast<std::uint8_t*>(tag.data())) != 1) {
        return std::nullopt;
    }
    if (EVP_DecryptFinal_ex(cipher.context, reinterpret_cast<unsigned char*>(value.data()) + total,
                            &length) != 1) {
        return std::nullopt;  // altered, or sealed on another machine
    }
    total += length;
    value.resize(static_cast<std::size_t>(total));
    return value;
}

}  // namespace

ProtectedStore::ProtectedStore(std::filesystem::path folder) : _folder(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    ::chmod(_folder.c_str(), 0700);
}

std::filesystem::path ProtectedStore::PathOf(std::string_view key) const {
    if (!ValidKey(key)) throw std::invalid_argument("a protected key is a plain name");
    return _folder / (std::string(key) + ".sealed");
}

std::optional<std::string> ProtectedStore::SealingKey() const {
    const auto path = _folder / "store.secret";
    auto secret = ReadFileBytes(path, kSecretSize);
    if (!secret || secret->size() != kSecretSize) {
        std::vector<std::uint8_t> fresh(kSecretSize);
        if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1) return std::nullopt;
        if (auto result = WriteFileAtomically(path, fresh, 0600); !result) {
            engine::LogError("protected store: {}", result.error);
            return std::nullopt;
        }
        secret = std::move(fresh);
    }
    std::string material(secret->begin(), secret->end());
    material += MachineId();
    std::string key(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(),
           reinterpret_cast<unsigned char*>(key.data()));
    OPENSSL_cleanse(material.data(), material.size());
    return key;
}

bool ProtectedStore::Has(std::string_view key) const {
    return std::filesystem::exists(PathOf(key));
}

std::optional<std::string> ProtectedStore::Get(std::string_view key) const {
    const auto path = PathOf(key);
    if (!std::filesystem::exists(path)) return std::nullopt;
    auto bytes = ReadFileBytes(path, kMaxSealedBytes + 64);
    auto sealingKey = SealingKey();
    if (!bytes || !sealingKey) return std::nullopt;
    try {
        auto value = OpenSealed(*sealingKey, key, *bytes);
        if (!value) engine::LogWarning("protected store: {} cannot be opened on this machine", key);
        return value;
    } catch (const DataError& error) {
        engine::LogWarning("protected store: {} is damaged: {}", key, error.what());
        return std::nullopt;
    }
}

bool ProtectedStore::Set(std::string_view key, std::string_view value) {
    const auto path = PathOf(key);
    auto sealingKey = SealingKey();
    if (!sealingKey) return false;
    auto sealed = Seal(*sealingKey, key, value);
    if (!sealed) {
        engine::LogError("protected store: cannot seal {}", key);
        return false;
    }
    if (auto result = WriteFileAtomically(path, *sealed, 0600); !result) {
        engine::LogError("protected store: {}", result.error);
        return false;
    }
    return true;
}

void ProtectedStore::Delete(std::string_view key) {
    std::error_code ec;
    std::filesystem::remove(PathOf(key), ec);
}

}  // namespace vm
