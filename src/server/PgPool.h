// A few libpq connections to one PostgreSQL database, each with the store's statements prepared,
// lent out one call at a time. A connection found broken (the database restarted, the network
// cut) is opened again at its next use, so a restarted database is used again without a restart
// of the server.
#pragma once

#include "server/ServerLog.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

class PgPool {
public:
    struct Statement {
        const char* name;
        const char* sql;
    };

    // The outcome of one prepared statement: its rows as text, or the failure (logged).
    class Rows {
    public:
        Rows() = default;
        explicit Rows(pg_result* result);
        ~Rows();
        Rows(Rows&& other) noexcept;
        Rows& operator=(Rows&& other) noexcept;

        bool ok() const { return ok_; }
        int count() const;
        // Rows a DELETE or UPDATE touched.
        std::int64_t affected() const;
        std::string text(int row, int column) const;
        std::int64_t integer(int row, int column) const;

    private:
        pg_result* result_ = nullptr;
        bool ok_ = false;
    };

    // `log` must outlive the pool. Nothing is connected until the first call.
    PgPool(std::string conninfo, std::size_t size, std::vector<Statement> statements, ServerLog& log,
           std::string logName);
    ~PgPool();

    PgPool(const PgPool&) = delete;
    PgPool& operator=(const PgPool&) = delete;

    // Runs the prepared statement `name` with text parameters; waits for a free connection.
    Rows run(const char* name, const std::vector<std::optional<std::string>>& params);
    // Runs plain SQL on its own (the schema's set-up); false, logged, on a failure.
    bool exec(const std::string& sql);

private:
    struct Connection;
    Connection& borrow();
    void giveBack(Connection& connection);
    bool ready(Connection& connection);

    std::string conninfo_;
    std::vector<Statement> statements_;
    ServerLog& log_;
    std::string logName_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<Connection*> idle_;
};
