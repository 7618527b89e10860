/*
 * Lends a fixed set of libpq connections, one caller at a time: run() borrows one, lets ready()
 * open it and prepare the statements where needed, executes, and gives it back before returning
 * the rows. The mutex guards the idle list alone, since a borrowed connection belongs to its one
 * caller until it is returned. exec() stays outside the pool on a connection of its own, so it can
 * run before the tables named by the prepared statements exist.
 */
#include "server/PgPool.h"

#include <libpq-fe.h>

#include <cstdlib>

struct PgPool::Connection {
    PGconn* conn = nullptr;
    bool prepared = false;

    ~Connection() {
        if (conn != nullptr) {
            PQfinish(conn);
        }
    }
};

// Takes ownership of the result. A null one, which libpq gives when it is out of memory, counts as
// a failure; a query that finds no rows is still a success.
PgPool::Rows::Rows(pg_result* result) : result_(result) {
    const auto status = result_ != nullptr ? PQresultStatus(result_) : PGRES_FATAL_ERROR;
    ok_ = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}

PgPool::Rows::~Rows() {
    if (result_ != nullptr) {
        PQclear(result_);
    }
}

PgPool::Rows::Rows(Rows&& other) noexcept : result_(other.result_), ok_(other.ok_) {
    // Left null, so PQclear runs once for each result.
    other.result_ = nullptr;
    other.ok_ = false;
}

PgPool::Rows& PgPool::Rows::operator=(Rows&& other) noexcept {
    if (this != &other) {
        if (result_ != nullptr) {
            PQclear(result_);
        }
        result_ = other.result_;
        ok_ = other.ok_;
        other.result_ = nullptr;
        other.ok_ = false;
    }
    return *this;
}

int PgPool::Rows::count() const {
    // A failed call reads as zero rows, so a loop over them simply does not run.
    return ok_ ? PQntuples(result_) : 0;
}

std::int64_t PgPool::Rows::affected() const {
    return ok_ ? std::strtoll(PQcmdTuples(result_), nullptr, 10) : 0;
}

std::string PgPool::Rows::text(int row, int column) const {
    // Row and column must be in range; an SQL NULL comes back as an empty string.
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PgPool::Rows::integer(int row, int column) const {
    return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

PgPool::PgPool(std::string conninfo, std::size_t size, std::vector<Statement> statements, ServerLog& log,
               std::string logName)
    : conninfo_(std::move(conninfo)),
      statements_(std::move(statements)),
      log_(log),
      logName_(std::move(logName)) {
    for (std::size_t i = 0; i < size; ++i) {
        connections_.push_back(std::make_unique<Connection>());
        // connections_ owns the objects and idle_ only points at them; the pointers stay good when
        // the vector grows.
        idle_.push_back(connections_.back().get());
    }
}

PgPool::~PgPool() = default;

PgPool::Connection& PgPool::borrow() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty(); });
    // The last one returned goes out first, so a lone caller keeps reusing one open connection and
    // the others stay unopened.
    Connection* connection = idle_.back();
    idle_.pop_back();
    return *connection;
}

void PgPool::giveBack(Connection& connection) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(&connection);
    }
    freed_.notify_one();
}

bool PgPool::ready(Connection& connection) {
    // PQstatus reports only what libpq last saw and asks the server nothing, so a cut connection
    // can still pass here; run() finds out when its statement fails.
    if (connection.conn != nullptr && PQstatus(connection.conn) == CONNECTION_OK && connection.prepared) {
        return true;
    }
    if (connection.conn != nullptr) {
        // Also drops a connection left open by a failed prepare, whose earlier statement names
        // would clash if prepared again.
        PQfinish(connection.conn);
    }
    connection.prepared = false;
    connection.conn = PQconnectdb(conninfo_.c_str());
    if (PQstatus(connection.conn) != CONNECTION_OK) {
        // The message names the host and the reason, never the password.
        log_.error(logName_ + ": cannot connect to PostgreSQL: " + PQerrorMessage(connection.conn));
        PQfinish(connection.conn);
        connection.conn = nullptr;
        return false;
    }
    for (const Statement& statement : statements_) {
        const Rows prepared(PQprepare(connection.conn, statement.name, statement.sql, 0, nullptr));
        if (!prepared.ok()) {
            log_.error(logName_ + ": cannot prepare " + statement.name + ": " +
                       PQerrorMessage(connection.conn));
            return false;
        }
    }
    connection.prepared = true;
    return true;
}

PgPool::Rows PgPool::run(const char* name, const std::vector<std::optional<std::string>>& params) {
    Connection& connection = borrow();
    Rows rows;
    // A connection that broke since its last use fails once; the call is tried again on a new one.
    for (int attempt = 0; attempt < 2 && !rows.ok(); ++attempt) {
        if (!ready(connection)) {
            break;
        }
        std::vector<const char*> values;
        for (const auto& param : params) {
            // The pointers borrow from `params`, which outlives the call; a null pointer is sent
            // as SQL NULL.
            values.push_back(param ? param->c_str() : nullptr);
        }
        rows = Rows(PQexecPrepared(connection.conn, name, static_cast<int>(values.size()), values.data(),
                                   nullptr, nullptr, 0));
        if (!rows.ok()) {
            // An error in the statement leaves the connection good and is final. A broken
            // connection on attempt 0 goes round unlogged, and ready() then reconnects.
            const bool broken = PQstatus(connection.conn) != CONNECTION_OK;
            if (!broken || attempt == 1) {
                log_.error(logName_ + ": " + name + " failed: " + PQerrorMessage(connection.conn));
                break;
            }
        }
    }
    // The rows own their result apart from the connection, so they stay readable after the next
    // caller takes it.
    giveBack(connection);
    return rows;
}

bool PgPool::exec(const std::string& sql) {
    bool ok = false;
    PGconn* conn = PQconnectdb(conninfo_.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        log_.error(logName_ + ": cannot connect to PostgreSQL: " + PQerrorMessage(conn));
    } else {
        const Rows done(PQexec(conn, sql.c_str()));
        ok = done.ok();
        if (!ok) {
            log_.error(logName_ + ": cannot set up the schema: " + PQerrorMessage(conn));
        }
    }
    // Needed after a failed connect too, as libpq still allocates the object.
    PQfinish(conn);
    return ok;
}
