/*
 * Compares SHA1Tool with fixed digests, first for plain text and then for signatures, which
 * GetHash makes from a list of parts and a salt. The salt is either passed in or read from the
 * SignatureSalt setting, and both ways must give the same result.
 */
#include <gtest/gtest.h>

#include "online/SHA1Tool.h"
#include "platform/services/Settings.h"
#include "support/ScopedEnvironment.h"

namespace {

// Expected values computed independently (Python's hashlib).
TEST(SHA1Tool, DigestIsLowercaseHexOfTheUtf8Bytes)
{
    const struct {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"Zo\xc3\xab \xf0\x9f\x99\x82", "0cbbf8b22f75a73e09d3015d692e90897b61182e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SHA1Tool::SHA1(c.input), c.digest) << c.input;
}

TEST(SHA1Tool, SignatureIsTheDigestOfBothDigestsJoined)
{
    EXPECT_EQ(SHA1Tool::GetHash({"quorvane", "12", "12", "user-1"}, "97e80e7af382bfaf2325d46cd5779b6f1a4df97b"),
              "46a98cb0dfada277473397977e0bc45ceaed0a81");
    EXPECT_EQ(SHA1Tool::GetHash({"quorvane", "-3", "-3", "abc"}, std::string(40, '0')),
              "6ff4054e1b581f55f3426a76e194052be5e12014");
    // An empty list of parts gives an empty string, not the digest of nothing.
    EXPECT_EQ(SHA1Tool::GetHash({}, "97e80e7af382bfaf2325d46cd5779b6f1a4df97b"), "");
}

TEST(SHA1Tool, GameSignsWithTheSaltSetting)
{
    TestSupport::ScopedEnvironment environment;
    environment.Set(Engine::Settings::EnvironmentName("SignatureSalt"), "97e80e7af382bfaf2325d46cd5779b6f1a4df97b");
    EXPECT_EQ(SHA1Tool::GetHash({"quorvane", "12", "12", "user-1"}), "46a98cb0dfada277473397977e0bc45ceaed0a81");
    // The setting is changed between two calls, so GetHash has to read it each time instead of
    // keeping the first salt.
    environment.Set(Engine::Settings::EnvironmentName("SignatureSalt"), std::string(40, '0').c_str());
    EXPECT_EQ(SHA1Tool::GetHash({"quorvane", "-3", "-3", "abc"}), "6ff4054e1b581f55f3426a76e194052be5e12014");
}

} // namespace
