/*
 * Chooses the storage backend by the URL's case-sensitive prefix and gives the caller sole
 * ownership of it.
 */
#include "server/RecordsDatabase.h"

#include "server/PostgresRecordsDatabase.h"
#include "server/SqliteRecordsDatabase.h"

#include <stdexcept>

std::unique_ptr<RecordsDatabase> RecordsDatabase::Open(const std::string& url)
{
    constexpr std::string_view SqlitePrefix = "sqlite:";
    if (url.starts_with(SqlitePrefix)) {
        // Only the path is passed on, so sqlite:data/r.db becomes data/r.db; the PostgreSQL
        // backend gets its URL whole.
        const std::string path = url.substr(SqlitePrefix.size());
        if (path.empty())
            throw std::invalid_argument("the sqlite: database needs a file path");
        return std::make_unique<SqliteRecordsDatabase>(path);
    }
    if (url.starts_with("postgresql://") || url.starts_with("postgres://"))
        return std::make_unique<PostgresRecordsDatabase>(url);
    throw std::invalid_argument("the database must be sqlite:PATH or postgresql://...");
}
