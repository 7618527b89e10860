// The HTTP date of an answer's `Date` header: "Sun, 01 Mar 2026 12:00:00 GMT", always in English and
// UTC whatever the machine's locale, so a game can learn the server's clock from it.
#pragma once

#include <cstdint>
#include <string>

std::string httpDate(std::int64_t unixMs);
