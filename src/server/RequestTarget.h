// The path of a request target as the file lookup reads it: the query and fragment cut off and
// percent escapes decoded once. Anything odd left over (a "%" that was not an escape, a second
// encoding) stays in the text for the lookup to refuse.
#pragma once

#include <string>
#include <string_view>

namespace RequestTarget {

std::string decodedPath(std::string_view target);

}  // namespace RequestTarget
