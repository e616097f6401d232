// Hostile and unusual names come back as the same text from the XML answer and are inert on the page.

#include "RecordsServerTest.h"

#include <curl/curl.h>

namespace ServerTests {
namespace {

// The order matters to the tests below: the page test looks for escaped forms of entries 0 and 4
// and for entry 7 unchanged, so a name added in front of those would break it.
const std::vector<std::string> HostileNames = {
    "<b>&\"'",
    "\"><username selected=\"true\">",
    "&amp;&#60;",
    "<!-- x -->",
    "<script>alert(1)</script>",
    "a+b=c?d&e",
    "100% \\ / ` ^ | {}",
    "\xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",  // emoji with a skin tone
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",                  // Hebrew, right to left
    "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xC3\xA9\xC3\xA8",  // Cyrillic and accents
};

// TEST_P takes the suite name from the fixture class, so this empty class lets the tests here be
// instantiated for both backends at the end.
class RecordsEscaping : public RecordsServerTest {};

TEST_P(RecordsEscaping, EveryNameParsesBackToTheSameText)
{
    StartServer();
    for (std::size_t i = 0; i < HostileNames.size(); ++i) {
        const std::string id = "h" + std::to_string(i);
        // Scores fall by one per name, so each new player lands last: name 3 stores 997 behind
        // 1000, 999 and 998 and must be the fourth and last row.
        const auto rows = Store(id, HostileNames[i], 1000 - static_cast<int>(i));
        ASSERT_EQ(rows.size(), i + 1) << HostileNames[i];
        EXPECT_EQ(rows.back().name, HostileNames[i]);
        EXPECT_EQ(rows.back().selected, "true") << "a name cannot mark another row as the player's";
        for (std::size_t j = 0; j + 1 < rows.size(); ++j)
            EXPECT_EQ(rows[j].selected, "false") << HostileNames[i];
    }
}

TEST_P(RecordsEscaping, ThePageShowsNamesAsTextOnly)
{
    StartServer();
    // The names alternate between two boards, all with score 5, so the page has to escape them in
    // more than one section.
    for (std::size_t i = 0; i < HostileNames.size(); ++i)
        Store("h" + std::to_string(i), HostileNames[i], 5, i % 2 ? "DE" : "EN");
    const auto [status, page] = Get("/records/");
    ASSERT_EQ(status, 200);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find(HostileNames[7]), std::string::npos) << "emoji stay text";
    // Only EN and DE received stores; the other four sections must be on the page even with an
    // empty board.
    for (const char* section : {"id=\"EN\"", "id=\"RU\"", "id=\"DE\"", "id=\"ES\"", "id=\"PT_BR\"", "id=\"FR\""})
        EXPECT_NE(page.find(section), std::string::npos) << section;
}

// libcurl may deliver one body in several pieces, so each is appended. Returning any number other
// than the bytes received would make libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The store request sent through libcurl, the HTTP library of the game's client, exactly as the game
// writes it: the table comes back with the name as typed.
TEST_P(RecordsEscaping, RoundTripThroughLibcurl)
{
    StartServer();
    // The literal is split after \xAD because a hex escape takes in every hex digit that follows,
    // and the letter a is one.
    const std::string name = "Dona Mar\xC3\xAD" "a & Co \xF0\x9F\x91\x91";
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + StoreTarget("0f3a9c2e-1b2c", name, "42", "ES");
    // Spaces travel as plus signs and other bytes as lower-case percent escapes; this is checked
    // before the request goes out, so an encoding mistake shows up apart from a server one.
    EXPECT_NE(url.find("Dona+Mar%c3%ada+%26+Co+%f0%9f%91%91"), std::string::npos) << url;

    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    std::string body;
    long status = 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The pointer belongs to the curl handle and may be null when the answer had no such field, so
    // the text is copied before curl_easy_cleanup frees it.
    char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    const std::string contentType = type ? type : "";
    curl_easy_cleanup(curl);

    ASSERT_EQ(result, CURLE_OK);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(contentType, "text/xml; charset=utf-8");
    EXPECT_EQ(ParseTable(body), (std::vector<Row>{{"1", name, "true", "42", "42"}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordsEscaping, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

} // namespace
} // namespace ServerTests
