/*
 * Checks the two credentials of a join: a proof made with a player's secret over a purpose, a user
 * id and a challenge, and a ticket made with a server's key for one id. Verify gets no key from
 * its caller; it returns the public key the proof carries, or nothing. Both tests first show the
 * good credential holding, then change one input at a time, so a failure names the input that was
 * not bound.
 */
#include "net/rpc/JoinProof.h"

#include <gtest/gtest.h>

namespace vm::rpc::join_proof {
namespace {

TEST(JoinProof, AProofHoldsOnlyForItsOwnChallengePurposeAndUserId) {
    const std::string secret = NewSecret();
    ASSERT_TRUE(IsSecret(secret));
    const auto key = PublicKeyOf(secret);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 64u);
    const Bytes challenge = NewChallenge();
    ASSERT_EQ(challenge.size(), kChallengeLength);
    const Bytes proof = Prove(secret, kGamePurpose, "740001", challenge);
    // Success is the signer's public key, not a bare yes, so the caller still has to compare it
    // with the key it expects for that user.
    EXPECT_EQ(Verify(proof, kGamePurpose, "740001", challenge), key);

    Bytes flipped = proof;
    // The proof begins with the key and ends with the signature, so flipping a bit at either end
    // damages one part while the length stays right.
    flipped.back() ^= 1;
    Bytes otherKey = proof;
    otherKey.front() ^= 1;
    Bytes short_ = proof;
    short_.pop_back();
    struct Case {
        const char* what;
        Bytes proof;
        std::string_view purpose;
        std::string_view userId;
        Bytes challenge;
    };
    const Case cases[] = {
        {"another challenge", proof, kGamePurpose, "740001", NewChallenge()},
        {"another purpose", proof, kWorldServicePurpose, "740001", challenge},
        {"another user id", proof, kGamePurpose, "740002", challenge},
        {"a changed signature", flipped, kGamePurpose, "740001", challenge},
        {"a changed key", otherKey, kGamePurpose, "740001", challenge},
        {"a proof cut short", short_, kGamePurpose, "740001", challenge},
        {"no proof", {}, kGamePurpose, "740001", challenge},
        {"a challenge cut short", proof, kGamePurpose, "740001",
         Bytes(challenge.begin(), challenge.end() - 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verify(c.proof, c.purpose, c.userId, c.challenge), std::nullopt) << c.what;

    EXPECT_NE(PublicKeyOf(NewSecret()), key) << "each secret is a key of its own";
    for (const char* bad : {"", "00", "zz", "not a secret at all"}) {
        EXPECT_FALSE(IsSecret(bad)) << bad;
        // A malformed secret gives an empty proof instead of an exception, so callers have to
        // check for it.
        EXPECT_TRUE(Prove(bad, kGamePurpose, "740001", challenge).empty()) << bad;
    }
}

TEST(JoinProof, AServersTicketHoldsOnlyForTheIdItWasMadeForUnderThatServersKey) {
    const std::string key = "the key the service gave one server";
    const std::string ticket = Ticket(key, "player-key-1");
    ASSERT_EQ(ticket.size(), 64u);
    EXPECT_TRUE(TicketHolds(key, "player-key-1", ticket));
    // The calls run while this table is built; the loop below only reports the results.
    const std::pair<const char*, bool> cases[] = {
        {"another id", TicketHolds(key, "player-key-2", ticket)},
        {"another server's key", TicketHolds("another server's key", "player-key-1", ticket)},
        {"a server given no key", TicketHolds("", "player-key-1", Ticket("", "player-key-1"))},
        {"no ticket", TicketHolds(key, "player-key-1", "")},
        {"a ticket cut short", TicketHolds(key, "player-key-1", ticket.substr(1))},
        {"one digit changed",
         TicketHolds(key, "player-key-1", (ticket[0] == 'a' ? "b" : "a") + ticket.substr(1))},
    };
    // The changed digit above is picked by what the ticket starts with, so it differs for any
    // ticket.
    for (const auto& [what, holds] : cases) EXPECT_FALSE(holds) << what;
}

}  // namespace
}  // namespace vm::rpc::join_proof
