// A schema of its own in the test PostgreSQL (TYCOON_TEST_POSTGRES, set by script/with-postgres),
// dropped with everything in it at the end; each test gets an empty database of its own that way,
// and tests run side by side. Without the variable there is no PostgreSQL to test against.
#pragma once

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>

class ScratchPostgres {
public:
    static constexpr const char* variable = "TYCOON_TEST_POSTGRES";
    static constexpr const char* whyMissing =
        "TYCOON_TEST_POSTGRES is not set: run through script/with-postgres (script/test does) to test "
        "against PostgreSQL";

    static std::optional<std::string> server() {
        const char* url = std::getenv(variable);
        return url != nullptr && *url != '\0' ? std::optional<std::string>(url) : std::nullopt;
    }

    ScratchPostgres() {
        static std::atomic<int> made{0};
        schema_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(made++);
        if (const auto url = server()) {
            base_ = *url;
            ok_ = run("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
        }
    }
    ~ScratchPostgres() {
        if (ok_) {
            run("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
        }
    }
    ScratchPostgres(const ScratchPostgres&) = delete;
    ScratchPostgres& operator=(const ScratchPostgres&) = delete;

    bool ok() const { return ok_; }
    // The server's address with this schema first on the search path; its connections carry the
    // schema's name as their application name.
    std::string conninfo() const {
        return base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
               schema_ + "&application_name=" + schema_;
    }
    const std::string& name() const { return schema_; }
    // Plain SQL on the schema, for a test to look under the store or damage it.
    bool run(const std::string& sql) const { return query(sql, nullptr); }
    // The number a query of one value gives (a count), or nothing on a failure.
    std::optional<long long> number(const std::string& sql) const {
        std::string value;
        if (!query(sql, &value) || value.empty()) {
            return std::nullopt;
        }
        return std::stoll(value);
    }

private:
    bool query(const std::string& sql, std::string* firstValue) const {
        PGconn* conn = PQconnectdb((schema_.empty() || !ok_ ? base_ : conninfo()).c_str());
        bool done = PQstatus(conn) == CONNECTION_OK;
        if (done) {
            PQclear(PQexec(conn, "SET client_min_messages = warning"));
            PGresult* result = PQexec(conn, sql.c_str());
            const auto status = PQresultStatus(result);
            done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
            if (done && firstValue != nullptr && PQntuples(result) > 0 && PQnfields(result) > 0) {
                *firstValue = PQgetvalue(result, 0, 0);
            }
            PQclear(result);
        }
        PQfinish(conn);
        return done;
    }

    std::string base_;
    std::string schema_;
    bool ok_ = false;
};
