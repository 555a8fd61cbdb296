#include "core/RegexEscape.h"

namespace dovren::core {

namespace {

bool isAsciiPunctuation(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && u > 0x20 && u != 0x7F && !(c >= '0' && c <= '9') &&
           !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z');
}

}  // namespace

std::string escapePattern(std::string_view literal) {
    // Every ASCII punctuation character is quoted (ICU treats "\" before any non-alphanumeric
    // character as that character), and so is white space, which the comments flag would drop.
    // Letters and digits are never quoted: "\b" or "\1" would change their meaning.
    std::string out;
    out.reserve(literal.size() * 2);
    for (const char c : literal) {
        if (isAsciiPunctuation(c) || c == ' ') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string escapeTemplate(std::string_view literal) {
    std::string out;
    out.reserve(literal.size() + 4);
    for (const char c : literal) {
        if (c == '\\' || c == '$') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

std::string wholeWordPattern(std::string_view word) {
    return "\\b" + escapePattern(word) + "\\b";
}

}  // namespace dovren::core
