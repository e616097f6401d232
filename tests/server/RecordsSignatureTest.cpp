/*
 * Checks record signing and the SHA-1 helper against digests written into the test, one case
 * having no values at all.
 */
#include "server/RecordsSignature.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordsSignature, MatchesDigestsComputedWithSha1sum)
{
    // The expected digests belong to this salt and this order of values; changing either means
    // working them out again with an independent tool.
    const std::string salt = "97e80e7af382bfaf2325d46cd5779b6f1a4df97b";
    const struct {
        std::vector<std::string> values;
        const char* expected;
    } cases[] = {
        {{"quorvane", "12", "12", "u-1"}, "b2d22ccdef4afebf6f22fbdb9682381a1768d38c"},
        {{"quorvane", "0", "0", "f3a9c2e-1b2c-4d5e-8f90-a1b2c3d4e5f6"}, "fb6872c80475abb6796c40a9a58cecd1ea0ea753"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordsSignature::Sign(c.values, salt), c.expected);
    EXPECT_EQ(RecordsSignature::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(RecordsSignature::Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

} // namespace
