#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// How a player proves to a host that it is the one the host knew. Each player keeps a signing secret
/// in its data folder; a host greets every connection with a fresh challenge, and the player's
/// handshake carries its public key and its signature over the challenge, the purpose and its user id.
/// A host keeps only public keys, bound to user ids. Stateless; any thread.
namespace vm::rpc::join_proof {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kChallengeLength = 32;
constexpr std::size_t kProofLength = 32 + 64;  // the public key, then the signature
/// What a proof is made for, so that one given to the world service opens no game and the reverse.
constexpr std::string_view kGamePurpose = "game";
constexpr std::string_view kWorldServicePurpose = "world-service";

/// A new secret: 32 random bytes as 64 lower-case hexadecimal digits.
std::string NewSecret();
/// Whether a text is a secret as NewSecret makes them.
bool IsSecret(std::string_view secret);
/// A host's fresh challenge for one connection.
Bytes NewChallenge();
/// The public key of a secret, as 64 lower-case hexadecimal digits; none for no secret.
std::optional<std::string> PublicKeyOf(std::string_view secret);
/// The proof for one handshake; empty for no secret.
Bytes Prove(std::string_view secret, std::string_view purpose, std::string_view userId,
            std::span<const std::uint8_t> challenge);
/// The public key (hexadecimal) that made the proof, when it holds for this challenge, purpose and
/// user id; none otherwise.
std::optional<std::string> Verify(std::span<const std::uint8_t> proof, std::string_view purpose,
                                  std::string_view userId, std::span<const std::uint8_t> challenge);

/// What the online service hands a player for one world's server: a keyed digest of the player's
/// id under the key the service gave that server, as hexadecimal digits; empty for no key.
std::string Ticket(std::string_view serverKey, std::string_view userId);
/// Whether a ticket is the one the service made for that id (compared in constant time).
bool TicketHolds(std::string_view serverKey, std::string_view userId, std::string_view ticket);

}  // namespace vm::rpc::join_proof
