// An answer's head as one piece of text: the bytes Beast's own serializer writes before the body,
// for the heads the server gives (a status of its own words, a code with no reason, HTTP/1.0, a
// field of the server's own, a field twice, none at all).
#include "server/ResponseHead.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using Response = http::response<http::string_body>;

// Gathers the head from Beast itself, as the reference that responseHead is compared with. An
// error ends the loop too, and the text gathered so far is returned.
std::string serializerHead(const Response& response) {
    http::response_serializer<http::string_body> serializer{response};
    // Makes the serializer hand out the header apart from the body; otherwise body bytes could
    // share its buffers and end up in the head.
    serializer.split(true);
    std::string head;
    beast::error_code error;
    while (!error && !serializer.is_header_done()) {
        serializer.next(error, [&](beast::error_code&, const auto& buffers) {
            for (const auto buffer : beast::buffers_range_ref(buffers)) {
                head.append(static_cast<const char*>(buffer.data()), buffer.size());
            }
            // next() only shows the buffers. Until they are consumed the serializer does not move
            // on, and the loop would append the same bytes again.
            serializer.consume(beast::buffer_bytes(buffers));
        });
    }
    return head;
}

struct Case {
    const char* name;
    std::function<Response()> make;
    const char* wire;
};

const Case cases[] = {
    {"a file's answer",
     [] {
         Response r{http::status::ok, 11};
         r.set(http::field::content_type, "application/wasm");
         r.set(http::field::content_encoding, "br");
         r.set("X-Uncompressed-Length", "728670");
         // Sets the field alone: the body stays empty, since only the head is compared.
         r.content_length(199889);
         return r;
     },
     "HTTP/1.1 200 OK\r\nContent-Type: application/wasm\r\nContent-Encoding: br\r\n"
     "X-Uncompressed-Length: 728670\r\nContent-Length: 199889\r\n\r\n"},
    {"no fields",
     [] {
         return Response{http::status::not_modified, 11};
     },
     "HTTP/1.1 304 Not Modified\r\n\r\n"},
    {"a reason of its own",
     [] {
         Response r{http::status::service_unavailable, 11};
         r.reason("Busy");
         r.set(http::field::retry_after, "1");
         return r;
     },
     "HTTP/1.1 503 Busy\r\nRetry-After: 1\r\n\r\n"},
    {"a code with no reason",
     [] {
         // Beast has no reason phrase for 277, so its placeholder text goes into the status line.
         return Response{static_cast<http::status>(277), 11};
     },
     "HTTP/1.1 277 <unknown-status>\r\n\r\n"},
    {"HTTP/1.0, closing",
     [] {
         // Version 10 means HTTP/1.0, which closes by default, so keep_alive(false) adds no
         // Connection field.
         Response r{http::status::bad_request, 10};
         r.keep_alive(false);
         return r;
     },
     "HTTP/1.0 400 Bad Request\r\n\r\n"},
    {"a field twice: the second goes beside the first",
     [] {
         Response r{http::status::ok, 11};
         r.insert(http::field::vary, "Accept-Encoding");
         r.insert(http::field::cache_control, "no-cache");
         // insert keeps the earlier Vary where set would replace it, and the new one is written
         // right after it, ahead of Cache-Control.
         r.insert(http::field::vary, "Origin");
         r.set(http::field::connection, "close");
         return r;
     },
     "HTTP/1.1 200 OK\r\nVary: Accept-Encoding\r\nVary: Origin\r\nCache-Control: no-cache\r\n"
     "Connection: close\r\n\r\n"},
};

TEST(ResponseHeadTest, IsWhatTheSerializerWritesBeforeTheBody) {
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Response response = row.make();
        EXPECT_EQ(responseHead(response.base()), row.wire);
        // The literal pins the exact bytes; this second check ties them to the Beast in use.
        EXPECT_EQ(responseHead(response.base()), serializerHead(response));
    }
}

}  // namespace
