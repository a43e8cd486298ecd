/*
 * Checks that a text with its SHA-256 digest appended comes back as the bare text, that altered or
 * too short input yields no text, and that an XML resource name works with or without its
 * extension.
 */
#include <gtest/gtest.h>

#include "persistence/files/Encryptor.h"
#include "persistence/files/XmlHelper.h"

namespace vm::test {
namespace {

TEST(EncryptorTest, ATextKeepsItsDigestAndAnyChangeIsCaught) {
    const std::string empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    EXPECT_EQ(Encryptor::SHA256Hash(""), empty);
    EXPECT_EQ(Encryptor::SHA256Hash("Ädel").size(), 64u);

    const std::string payload = "coins=120;day=3";
    const std::string signed_ = payload + Encryptor::SHA256Hash(payload);
    EXPECT_EQ(Encryptor::IntegrityCheck(signed_), payload);
    EXPECT_EQ(Encryptor::IntegrityCheck(empty), "");  // a digest alone signs the empty text

    std::string changed = signed_;
    changed[2] = 'X';
    EXPECT_FALSE(Encryptor::IntegrityCheck(changed));
    std::string upper = signed_;
    // The payload's 15 characters stay as they are, so the refusal comes from the digest alone:
    // its hex letters are compared case-sensitively.
    for (std::size_t i = payload.size(); i < upper.size(); ++i)
        upper[i] = static_cast<char>(std::toupper(upper[i]));
    EXPECT_FALSE(Encryptor::IntegrityCheck(upper));
    EXPECT_FALSE(Encryptor::IntegrityCheck("short"));
}

// Gives the loader a type with a FromXml. The error about the missing file must come before there
// is any document to convert.
struct Unused {
    static Unused FromXml(const pugi::xml_document&) { return {}; }
};

TEST(XmlHelperTest, ANameIsFoundWithOrWithoutItsExtensionAndAMissingOneIsNamed) {
    EXPECT_EQ(XmlHelper::ResourceName("blocks.xml"), "blocks");
    EXPECT_EQ(XmlHelper::ResourceName("blocks"), "blocks");
    try {
        (void)XmlHelper::LoadXmlData<Unused>("nowhere.xml");
        ADD_FAILURE() << "a missing resource was read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No file nowhere.xml at this address!");
    }
}

}  // namespace
}  // namespace vm::test
