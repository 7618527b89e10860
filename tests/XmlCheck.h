// A small well-formedness check of XML, for the files the simulator writes.
#pragma once

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

// Well-formed XML: one root, every tag closed in order, attributes quoted, only the five named
// entities. Enough to know a viewer will parse the file.
inline std::string xmlFault(const std::string& text) {
    // Names of the tags still open, the innermost last.
    std::vector<std::string> open;
    size_t i = 0;
    bool rootSeen = false;
    if (text.rfind("<?xml", 0) == 0)
        i = text.find("?>") + 2;
    while (i < text.size()) {
        if (text[i] != '<') {
            if (text[i] == '&') {
                const size_t end = text.find(';', i);
                // In "a &amp; b" the & is at 2 and the ; at 6, so the five characters "&amp;" are
                // compared.
                const std::string entity = text.substr(i, end - i + 1);
                if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" &&
                    entity != "&apos;")
                    return "bad entity at " + std::to_string(i);
            } else if (open.empty() && !std::isspace(static_cast<unsigned char>(text[i]))) {
                return "text outside the root at " + std::to_string(i);
            }
            ++i;
            continue;
        }
        const size_t end = text.find('>', i);
        if (end == std::string::npos)
            return "unclosed tag at " + std::to_string(i);
        std::string tag = text.substr(i + 1, end - i - 1);
        i = end + 1;
        if (!tag.empty() && tag[0] == '/') {
            // A closing tag must name the innermost open tag exactly, so <a><b></a> is a fault.
            if (open.empty() || open.back() != tag.substr(1))
                return "</" + tag.substr(1) + "> closes " + (open.empty() ? "nothing" : open.back());
            open.pop_back();
            continue;
        }
        // For <point x="1"/> the slash is dropped here, which leaves the name "point" and the
        // attributes ' x="1"'.
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing)
            tag.pop_back();
        // Without a blank the search finds nothing, and the whole tag is the name.
        const std::string name = tag.substr(0, tag.find_first_of(" \n\t"));
        // Attributes: name="value" pairs.
        std::istringstream rest(tag.substr(name.size()));
        std::string attrs((std::istreambuf_iterator<char>(rest)), {});
        for (size_t a = 0; a < attrs.size();) {
            if (std::isspace(static_cast<unsigned char>(attrs[a]))) {
                ++a;
                continue;
            }
            // In ' x="1"' the = is at 2, the opening quote at 3 and the closing one at 5, so the
            // scan goes on at 6, the end.
            const size_t eq = attrs.find('=', a);
            if (eq == std::string::npos || eq + 1 >= attrs.size() || attrs[eq + 1] != '"')
                return "unquoted attribute in <" + name + ">";
            const size_t close = attrs.find('"', eq + 2);
            if (close == std::string::npos ||
                attrs.substr(eq + 2, close - eq - 2).find('<') != std::string::npos)
                return "bad attribute value in <" + name + ">";
            a = close + 1;
        }
        // A tag that starts while nothing is open is a root, self-closing or not, and only one is
        // allowed.
        if (open.empty()) {
            if (rootSeen)
                return "a second root <" + name + ">";
            rootSeen = true;
        }
        if (!selfClosing)
            open.push_back(name);
    }
    if (!open.empty())
        return "<" + open.back() + "> is never closed";
    // The empty string means no fault. Empty text ends here with "no root element".
    return rootSeen ? "" : "no root element";
}
