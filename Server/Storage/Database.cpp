/*
 * Wraps one SQLite connection: Open creates or opens the file, ExecuteScript runs fixed SQL, and
 * Run prepares, binds, steps and finalizes a single statement. None of these takes the mutex
 * itself, so callers hold Lock() around them, and keep it across Run and LastInsertId when they
 * need the id of their own row. Failures come back as false with the file's path and SQLite's
 * message in `error`.
 */
#include "Server/Storage/Database.h"

#include <sqlite3.h>

namespace AdsServer {

Database::~Database() {
    if (db)
        sqlite3_close(db);
}

std::string Database::Error() const {
    return db ? sqlite3_errmsg(db) : "no database";
}

bool Database::Open(const std::string& file, std::string& error) {
    path = file;
    // A failed open usually still leaves a handle, which lets Error() give the reason and the
    // destructor close it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open the database " + file + ": " + Error();
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    return ExecuteScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error);
}

bool Database::ExecuteScript(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = path + ": " + (message ? message : Error());
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool Database::Run(const char* sql, const std::vector<Value>& parameters,
                   const std::function<void(const std::vector<std::string>&)>& row, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = path + ": " + Error();
        return false;
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        int index = static_cast<int>(i + 1);
        if (auto* n = std::get_if<std::int64_t>(&parameters[i]))
            sqlite3_bind_int64(statement, index, *n);
        else {
            const auto& s = std::get<std::string>(parameters[i]);
            // SQLite numbers parameters from 1, hence i + 1 above. SQLITE_TRANSIENT makes it copy
            // the text.
            sqlite3_bind_text(statement, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
    int rc;
    std::vector<std::string> values;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        values.clear();
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            // A NULL column arrives as an empty string, so `row` cannot tell the two apart.
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        if (row)
            row(values);
    }
    // Read the message before finalizing. Rows already passed to `row` are not taken back when a
    // later step fails.
    if (rc != SQLITE_DONE)
        error = path + ": " + Error();
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

std::int64_t Database::LastInsertId() {
    return sqlite3_last_insert_rowid(db);
}

} // namespace AdsServer
