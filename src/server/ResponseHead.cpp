/*
 * Writes the status line, the fields in their order and the closing blank line into one string,
 * sized beforehand so that the appends need not grow it.
 */
#include "server/ResponseHead.h"

std::string responseHead(const boost::beast::http::response_header<>& head) {
    const auto reason = head.reason();
    // The 13 characters of start and two line ends make 17; a field's 4 are ": " and its line end.
    std::size_t size = 17 + reason.size();
    for (const auto& field : head) {
        size += field.name_string().size() + field.value().size() + 4;
    }
    // Only the last digit is kept: for 404, code / 10 is 40 and gives '0'.
    const auto digit = [](unsigned value) { return static_cast<char>('0' + value % 10); };
    const unsigned version = head.version();
    const unsigned code = head.result_int();
    const char start[] = {'H',
                          'T',
                          'T',
                          'P',
                          '/',
                          digit(version / 10),
                          '.',
                          digit(version),
                          ' ',
                          digit(code / 100),
                          digit(code / 10),
                          digit(code),
                          ' '};
    std::string text;
    text.reserve(size);
    text.append(start, sizeof start).append(reason).append("\r\n");
    for (const auto& field : head) {
        text.append(field.name_string()).append(": ").append(field.value()).append("\r\n");
    }
    return text.append("\r\n");
}
