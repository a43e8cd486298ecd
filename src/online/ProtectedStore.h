#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

/// The device's protected store for credentials: each value is sealed with AES-256-GCM in a file of
/// its own that only the owner may read, under a key made from a random secret (also owner-only)
/// and this machine's id, so a copied file is useless elsewhere and a changed one is refused. Keys
/// are plain names (letters, digits, '_'). Main thread.
class ProtectedStore {
  public:
    /// `folder` is created owner-only when missing.
    explicit ProtectedStore(std::filesystem::path folder);

    bool Has(std::string_view key) const;
    /// The value; none when missing, or when it cannot be opened (logged).
    std::optional<std::string> Get(std::string_view key) const;
    /// Seals and writes the value; false (logged) when it cannot be written.
    bool Set(std::string_view key, std::string_view value);
    void Delete(std::string_view key);

    const std::filesystem::path& Folder() const { return _folder; }

  private:
    std::filesystem::path PathOf(std::string_view key) const;
    /// The 32-byte sealing key, making the secret on first use.
    std::optional<std::string> SealingKey() const;

    std::filesystem::path _folder;
};

}  // namespace vm
