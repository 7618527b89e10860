#pragma once

#include <sqlite3.h>

// Resets a statement on every way out, so it never holds the file's lock after a call.
class SqliteStatementUse {
public:
    explicit SqliteStatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqliteStatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    SqliteStatementUse(const SqliteStatementUse&) = delete;
    SqliteStatementUse& operator=(const SqliteStatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};
