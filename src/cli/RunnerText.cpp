/*
 * Turns elements and texts into the one-line forms used in the runner's scripts, and takes quoted
 * texts apart again. Once quotes are put around it, what escapeText gives is read back unchanged
 * by unquote. describeElement uses the same escapes for the texts in its line.
 */
#include "cli/RunnerText.h"

#include <sstream>

#include "game/base/ShortestText.h"
#include "host/Element.h"

std::string escapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// The rest of a line after the first blank; a text in double quotes may carry \" and \\.
std::string unquote(const std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return text;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        // The closing quote is never taken as an escaped character: in "a\" the backslash at index
        // 2 has only that quote after it, so it is kept.
        if (text[i] == '\\' && i + 2 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

std::string describeElement(const Element& e) {
    std::ostringstream line;
    line << e.address() << " shown=" << e.shown() << " onscreen=" << e.onScreen();
    // Each static_cast relies on kind() naming the element's real class. A kind without a case
    // ends after the three items above.
    switch (e.kind()) {
        case ElementKind::Button: {
            const auto& button = static_cast<const Button&>(e);
            line << " enabled=" << button.enabled() << " available=" << button.available();
            break;
        }
        case ElementKind::Image: {
            const auto& image = static_cast<const Image&>(e);
            line << " fill=" << shortestText(image.fill()) << " color=" << image.color().toHex();
            break;
        }
        case ElementKind::Label: {
            const auto& label = static_cast<const Label&>(e);
            line << " color=" << label.color().toHex() << " text=\"" << escapeText(label.text()) << '"';
            break;
        }
        case ElementKind::Slider:
            line << " value=" << shortestText(static_cast<const Slider&>(e).value());
            break;
        case ElementKind::InputField:
            line << " text=\"" << escapeText(static_cast<const InputField&>(e).text()) << '"';
            break;
        case ElementKind::ControlGroup:
            line << " value=" << shortestText(static_cast<const ControlGroup&>(e).alpha());
            break;
        default:
            break;
    }
    return line.str();
}
