// An answer's status line and fields as the one piece of text that goes on the wire before its
// body: sent as one buffer rather than a buffer per field, which each answer paid for.
#pragma once

#include <boost/beast/http/message.hpp>

#include <string>

std::string responseHead(const boost::beast::http::response_header<>& head);
