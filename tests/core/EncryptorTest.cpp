#include "core/Encryptors/Encryptor.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/services/Crypto.h"

using CORE::Encryptors::Encryptor;

namespace {
constexpr const char* Key = "0123456789abcdef";
}

TEST(Encryptor, EmptyTextStaysEmpty)
{
    EXPECT_EQ(Encryptor::Encrypt("", Key), "");
    EXPECT_EQ(Encryptor::Decrypt("", Key), "");
}

TEST(Encryptor, KnownCipherTexts)
{
    // "a" ^ "0" = 0x51 'Q'; the key restarts for every string, so the same name always maps the same.
    EXPECT_EQ(Encryptor::Encrypt("a", Key), "UQ==");
    EXPECT_EQ(Encryptor::Encrypt("FirstStart", Key), Encryptor::Encrypt("FirstStart", Key));
    // A one-character key XORs every byte with the same value.
    EXPECT_EQ(Encryptor::Encrypt("abc", "\x01"), Engine::Crypto::Base64Encode(std::string_view("`cb")));
    // The key repeats after its last byte.
    EXPECT_EQ(Encryptor::Encrypt("aaa", "ab"), Engine::Crypto::Base64Encode(std::string_view("\x00\x03\x00", 3)));
}

TEST(Encryptor, RoundTripsEveryTextUnderEveryKey)
{
    const std::string texts[] = {"x", "FirstStart", "1,2,3;4,5,6", "Ж, ü, 日本, 🎲", std::string(100, 'z')};
    const std::string keys[] = {"k", Key, "ключ", "a much longer key than the text it ciphers, far longer"};
    for (const auto& key : keys)
        for (const auto& text : texts) {
            const auto cipher = Encryptor::Encrypt(text, key);
            EXPECT_EQ(cipher.find('\n'), std::string::npos);
            EXPECT_EQ(Encryptor::Decrypt(cipher, key), text) << text << " / " << key;
        }
}

TEST(Encryptor, BadBase64ReachesTheCaller)
{
    for (const char* bad : {"not base64!", "UQ=", "U===", "UQ==UQ=="})
        EXPECT_THROW(Encryptor::Decrypt(bad, Key), std::invalid_argument) << bad;
}

TEST(Encryptor, WrongKeyGivesWrongTextButWellFormedUtf8)
{
    const auto text = Encryptor::Decrypt(Encryptor::Encrypt("Привет, мир", Key), "another key 1234");
    EXPECT_NE(text, "Привет, мир");
    // Well-formed UTF-8 passes a zero-byte key unchanged; anything else would come back altered.
    EXPECT_EQ(Encryptor::Decrypt(Engine::Crypto::Base64Encode(text), std::string(1, '\0')), text);
}

TEST(Encryptor, IllFormedBytesBecomeReplacementCharacters)
{
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xC3\xA9", "\xC3\xA9"},                       // é stays
        {"\xFF", "\xEF\xBF\xBD"},                       // never a lead byte
        {"a\xC3", "a\xEF\xBF\xBD"},                     // cut short at the end
        {"\xE2\x82z", "\xEF\xBF\xBDz"},                 // one replacement for the maximal prefix
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate is no UTF-8
        {"\xF0\x9F\x8E\xB2", "\xF0\x9F\x8E\xB2"},       // 🎲 stays
    };
    // With a key byte of 0 the cipher leaves the bytes alone, which shows the decoding by itself.
    const std::string zeroKey(1, '\0');
    for (const auto& c : cases)
        EXPECT_EQ(Encryptor::Decrypt(Engine::Crypto::Base64Encode(c.bytes), zeroKey), c.text);
}

TEST(Encryptor, EmptyKeyIsRefused)
{
    EXPECT_THROW(Encryptor::Encrypt("a", ""), std::invalid_argument);
}
