#include "online/Encryption.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace EncryptionCases {
namespace {

std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Encryption, OpensABlockSealedByTheStandardToolWithThePemKey) {
    // IV 00..0f, then `openssl enc -aes-256-cbc` of 32 zero bytes and the payload, under the key the
    // standard tool derives from the pass phrase's hexadecimal digest and the IV's first 8 bytes.
    std::vector<std::uint8_t> block = Hex("000102030405060708090a0b0c0d0e0f");
    const auto cipher =
        Hex("fb00168b8ca2b8290b1a758de317a010c2210653cd34e5a61f1dc14251c5ff10f5e82ee48d0380e6477d1d6533e26bab"
            "9562298e8c"
            "485f458047bc8210f01c5a");
    block.insert(block.end(), cipher.begin(), cipher.end());
    const auto payload = Encryption::Decrypt(block, "pass");
    ASSERT_TRUE(payload);
    EXPECT_EQ(std::string(payload->begin(), payload->end()), R"({"Action":"Ping"})");
}

TEST(Encryption, BlocksRoundTripInPiecesOfTheirSize) {
    // Payload lengths give plain texts (with the 32-byte digest) of these lengths.
    const struct {
        std::size_t plain;
        std::size_t cipher;
    } cases[] = {
        {32, 48},       {33, 48},       {47, 48},       {16384, 16400},
        {16385, 16400}, {32767, 32768}, {32768, 32800}, {50000, 50048},
    };
    for (const auto& c : cases) {
        std::string payload(c.plain - Encryption::kDigestLength, '\0');
        for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
        const auto block = Encryption::Encrypt("String", Bytes(payload), "phrase");
        EXPECT_EQ(block.size(), Encryption::kIvLength + c.cipher) << c.plain;
        const auto back = Encryption::Decrypt(block, "phrase");
        ASSERT_TRUE(back) << c.plain;
        EXPECT_EQ(std::string(back->begin(), back->end()), payload) << c.plain;
    }
}

TEST(Encryption, EachBlockHasAFreshIvAndOnlyItsPassPhraseOpensIt) {
    const std::string text = R"({"Action":"Ping"})";
    const auto first = Encryption::Encrypt("String", Bytes(text), "phrase");
    const auto second = Encryption::Encrypt("AuthData", Bytes(text), "phrase");
    EXPECT_NE(first, second);
    EXPECT_EQ(Encryption::Decrypt(second, "phrase"), Encryption::Decrypt(first, "phrase"));
    // Another pass phrase never gives the text back. The block carries no seal of its own, so about one
    // wrong key in 256 still ends in a well-formed padding and opens to noise instead of failing.
    const auto opened = Encryption::Decrypt(first, "another");
    EXPECT_TRUE(!opened || std::string(opened->begin(), opened->end()) != text);
    const std::vector<std::uint8_t> tooShort(10, 1);
    EXPECT_EQ(Encryption::Decrypt(tooShort, "phrase"), std::nullopt);
    const std::vector<std::uint8_t> ivOnly(first.begin(), first.begin() + 16);
    EXPECT_EQ(Encryption::Decrypt(ivOnly, "phrase"), std::nullopt);
}

}  // namespace
}  // namespace EncryptionCases
}  // namespace vm
