/*
 * Checks that Base::EnvironmentName turns a mixed-case name into upper-case words joined by
 * underscores behind a prefix.
 */
#include "base/EnvironmentName.h"

#include <gtest/gtest.h>

#include <utility>

TEST(EnvironmentName, IsUpperSnakeCaseAfterThePrefix)
{
    // A run of capitals stays one word until the capital that starts the next, so HTTPRoot gives
    // HTTP_ROOT; a digit stays with its word, as in SHA1_SALT.
    const std::pair<const char*, const char*> cases[] = {
        {"PreferenceCipherKey", "QUORVANE_PREFERENCE_CIPHER_KEY"},
        {"RecordsServerRoot", "QUORVANE_RECORDS_SERVER_ROOT"},
        {"AdSdkKey", "QUORVANE_AD_SDK_KEY"},
        {"AdUnitInterstitial", "QUORVANE_AD_UNIT_INTERSTITIAL"},
        {"DeveloperPageId", "QUORVANE_DEVELOPER_PAGE_ID"},
        {"UrlOpener", "QUORVANE_URL_OPENER"},
        {"HTTPRoot", "QUORVANE_HTTP_ROOT"},
        {"Sha1Salt", "QUORVANE_SHA1_SALT"},
        {"RecordsServerIoThreads", "QUORVANE_RECORDS_SERVER_IO_THREADS"},
        {"lower", "QUORVANE_LOWER"},
        {"", "QUORVANE_"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Base::EnvironmentName(name), expected) << name;
}
