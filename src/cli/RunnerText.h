// Text forms the runner prints and reads: quoted texts and one element's state line.
#pragma once

#include <string>

class Element;

// `text` with `"` and `\` escaped by a backslash.
std::string escapeText(const std::string& text);
// A text in double quotes loses them and its escapes; any other text is returned as it is.
std::string unquote(const std::string& text);
// The address, then `shown= onscreen= enabled= fill= color= value= text=` as they apply.
std::string describeElement(const Element& e);
