#include "app/HelpText.h"

#include <sstream>
#include <vector>

namespace app {
namespace {

/// The words of the text in order, without the spaces between them.
std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

/// Appends the words to `out`, whose current line already holds `used` characters, breaking lines before
/// `width` and indenting every new line by `indent`.
void flow(std::string& out, size_t used, const std::string& text, size_t indent) {
    bool first = true;
    for (const std::string& word : wordsOf(text)) {
        if (!first && used + 1 + word.size() > HelpText::width) {
            out += "\n" + std::string(indent, ' ');
            used = indent;
        } else if (!first) {
            out += ' ';
            ++used;
        }
        out += word;
        used += word.size();
        first = false;
    }
    out += '\n';
}

} // namespace

std::string HelpText::entry(const std::string& term, const std::string& text, size_t indent, size_t column) {
    std::string out = std::string(indent, ' ') + term;
    size_t used = indent + term.size();
    if (used + 2 > column) {
        out += "\n";
        used = 0;
    }
    out += std::string(column - used, ' ');
    flow(out, column, text, column);
    return out;
}

std::string HelpText::paragraph(const std::string& text, size_t indent) {
    std::string out(indent, ' ');
    flow(out, indent, text, indent);
    return out;
}

} // namespace app
