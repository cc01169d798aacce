#pragma once
// The server's SQLite file: one connection shared by the request threads behind a lock, and
// statements with bound parameters only, so nothing a client sends becomes part of the SQL.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace AdsServer {

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool Open(const std::string& path, std::string& error);
    // Runs fixed SQL (the schema); never with text from a request.
    bool ExecuteScript(const char* sql, std::string& error);

    using Value = std::variant<std::int64_t, std::string>;
    // Runs one statement with its ? parameters bound; each result row goes to `row` as text.
    bool Run(const char* sql, const std::vector<Value>& parameters,
             const std::function<void(const std::vector<std::string>&)>& row, std::string& error);
    std::int64_t LastInsertId();

    // Holds the connection for a sequence of statements that belong together.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex); }

    const std::string& Path() const { return path; }

private:
    std::string Error() const;

    sqlite3* db = nullptr;
    std::string path;
    std::mutex mutex;
};

} // namespace AdsServer
