#pragma once
// A real records server on a free loopback port, over SQLite in a fresh folder or over a fresh schema
// of the throw-away PostgreSQL cluster, with a keep-alive HTTP client and helpers that build the
// game's requests and read the table answer back.

#include "PostgresCluster.h"

#include "server/RecordsServer.h"
#include "server/RecordsSignature.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ServerTests {

inline constexpr const char* Salt = "0123456789abcdef0123456789abcdef01234567";

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

class TempFolder {
public:
    TempFolder()
    {
        std::random_device seed;
        path = std::filesystem::temp_directory_path() / ("quorvane-server-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

struct Row {
    std::string position;
    std::string name;
    std::string selected;
    std::string description;
    std::string value;
    bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << "{" << row.position << ", " << row.name << ", selected=" << row.selected << ", " << row.value << "}";
}

// The rows of a records answer; a failure when it is not well-formed XML.
inline std::vector<Row> ParseTable(const std::string& xml)
{
    pugi::xml_document document;
    const auto parsed = document.load_string(xml.c_str());
    EXPECT_TRUE(parsed) << "not well-formed XML: " << parsed.description() << "\n" << xml;
    std::vector<Row> rows;
    for (const auto& record : document.document_element().children("record")) {
        rows.push_back({record.child("position").text().get(), record.child("username").text().get(),
                        record.child("username").attribute("selected").value(), record.child("description").text().get(),
                        record.child("recordvalue").text().get()});
    }
    return rows;
}

// The game's escaping of the user name: space as "+", reserved and non-ASCII bytes as %xx.
inline std::string EscapeName(const std::string& name)
{
    static const std::string Reserved = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";
    static constexpr char Hex[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            escaped += '+';
        else if (byte < 32 || byte > 126 || Reserved.find(c) != std::string::npos)
            escaped += std::string("%") + Hex[byte >> 4] + Hex[byte & 0x0F];
        else
            escaped += c;
    }
    return escaped;
}

inline std::string Signature(const std::string& userId, const std::string& score, const std::string& salt = Salt)
{
    return RecordsSignature::Sign({"quorvane", score, score, userId}, salt);
}

// The store request exactly as the game builds it.
inline std::string StoreTarget(const std::string& userId, const std::string& name, const std::string& score,
                               const std::string& type = "EN")
{
    return "/wp-content/records/index.php?storerecord=1&userid=" + userId + "&username=" + EscapeName(name) +
           "&gamename=quorvane&gametype=" + type + "&hash=" + Signature(userId, score) + "&record=" + score +
           "&description=" + score;
}

inline std::string TableTarget(const std::string& userId, const std::string& name, const std::string& score,
                               const std::string& type = "EN")
{
    return "/wp-content/records/index.php?getrecords=1&userid=" + userId + "&username=" + EscapeName(name) +
           "&gamename=quorvane&hash=" + Signature(userId, score) + "&gametype=" + type;
}

inline std::string PlaceTarget(const std::string& score, const std::string& type = "EN")
{
    return "/wp-content/records/index.php?getplace=1&record=" + score + "&gamename=quorvane&gametype=" + type;
}

// Limits off unless a test turns them on, so only the rate tests meet a 429.
inline RecordsServerConfig TestConfig()
{
    RecordsServerConfig config;
    config.salt = Salt;
    config.addressRequestsPerSecond = 0;
    config.userRequestsPerSecond = 0;
    config.threads = 8;
    config.keepAliveSeconds = 1;
    return config;
}

class RecordsServerTest : public ::testing::TestWithParam<Backend> {
protected:
    std::string DatabaseUrl()
    {
        if (GetParam() == Backend::Postgres)
            return PostgresCluster::Shared().FreshSchemaUrl();
        return "sqlite:" + (folder.Path() / ("records-" + std::to_string(++databases) + ".sqlite")).string();
    }

    void StartServer(const std::function<void(RecordsServerConfig&)>& adjust = {})
    {
        RecordsServerConfig config = TestConfig();
        config.database = database.empty() ? (database = DatabaseUrl()) : database;
        if (adjust)
            adjust(config);
        server = std::make_unique<RecordsServer>(config);
        ASSERT_TRUE(server->Start()) << server->LastError();
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_keep_alive(true);
        client->set_url_encode(false); // the requests are sent as the game escapes them
    }

    void StopServer()
    {
        client.reset();
        if (server)
            server->Stop();
    }

    void TearDown() override { StopServer(); }

    // Status and body of a GET; status 0 when the request did not complete.
    std::pair<int, std::string> Get(const std::string& target)
    {
        const auto result = client->Get(target.c_str());
        if (!result)
            return {0, ""};
        return {result->status, result->body};
    }

    std::vector<Row> Store(const std::string& userId, const std::string& name, int score, const std::string& type = "EN")
    {
        const auto [status, body] = Get(StoreTarget(userId, name, std::to_string(score), type));
        EXPECT_EQ(status, 200) << body;
        return ParseTable(body);
    }

    TempFolder folder;
    std::string database;
    int databases = 0;
    std::unique_ptr<RecordsServer> server;
    std::unique_ptr<httplib::Client> client;
};

} // namespace ServerTests
