// A request target read into its parts. The path as the file lookup reads it: the query and
// fragment cut off and percent escapes decoded once. Anything odd left over (a "%" that was not an
// escape, a second encoding) stays in the text for the lookup to refuse.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace RequestTarget {

std::string decodedPath(std::string_view target);

// The query's name=value pairs in their order, each decoded once ("+" is a blank); a pair without
// "=" has an empty value, empty pairs ("a=1&&b=2") are skipped.
std::vector<std::pair<std::string, std::string>> queryParameters(std::string_view target);

}  // namespace RequestTarget
