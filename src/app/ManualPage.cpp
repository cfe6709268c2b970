/*
 * Builds a whole roff manual page as one string. render() appends the sections in their printed
 * order and takes their rows from OptionTable and StoreCommand. Text from those tables passes
 * through escape(), directly or by way of tagged(), while the roff requests around it are written
 * raw.
 */
#include "app/ManualPage.h"

#include <algorithm>
#include <cctype>

#include "app/OptionTable.h"
#include "app/StoreCommand.h"
#include "edition/Edition.h"
#include "platform/DataDir.h"

namespace app {
namespace {

std::string upper(std::string text) {
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

/// A tagged paragraph: the term in bold (a value placeholder in italics), then the text.
std::string tagged(const std::string& term, const std::string& valueName, const std::string& text) {
    // .TP takes the next line as the tag and what follows as the indented body, so the term and
    // its placeholder must stay on one line.
    std::string out = ".TP\n\\fB" + ManualPage::escape(term) + "\\fR";
    if (!valueName.empty())
        out += " \\fI" + ManualPage::escape(valueName) + "\\fR";
    return out + "\n" + ManualPage::escape(text) + "\n";
}

} // namespace

// Works in two passes: the first escapes backslashes and hyphens, the second guards line starts.
// "--at" becomes "\-\-at" and ".5" becomes "\&.5". Apply it once to a text, since a second call
// would escape the backslashes the first one added.
std::string ManualPage::escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A line that begins with a dot or a quote would be read as a request.
    std::string safe;
    // The start of the text counts as a line start because callers often place the result right
    // after a line break; in mid-line the added mark prints nothing.
    bool lineStart = true;
    for (const char c : out) {
        if (lineStart && (c == '.' || c == '\''))
            safe += "\\&";
        safe += c;
        lineStart = c == '\n';
    }
    return safe;
}

std::string ManualPage::render(const std::string& program) {
    const std::string version = edition::Edition::version;
    std::string page = ".\\\" Made by softserve-manual from the option table of " + program +
                       "; edit src/app/OptionTable.cpp, not this page.\n";
    page += ".TH " + upper(program) + " 6 \"\" \"" + program + " " + version + "\" \"Games\"\n";
    // Turns off hyphenation and justifies to the left only, so option names and paths are not
    // split or stretched.
    page += ".nh\n.ad l\n";
    page += ".SH NAME\n" + escape(program) + " \\- pour soft-serve ice cream" +
            (edition::Edition::isChinese() ? " (Chinese edition)" : "") + "\n";

    page += ".SH SYNOPSIS\n";
    for (const auto& mode : OptionTable::modes())
        page += ".B " + escape(program) + "\n" + escape(mode.synopsis) + "\n.br\n";

    page += ".SH DESCRIPTION\n" + escape(OptionTable::description) + "\n";
    for (const auto& mode : OptionTable::modes())
        page += tagged(program + (mode.word.empty() ? "" : " " + mode.word), "", mode.help);

    page += ".SH OPTIONS\n" + escape(OptionTable::optionsNote) + "\n";
    // A group is an exact set of modes, so the two --level rows land under different headings.
    for (const unsigned group : OptionTable::groups()) {
        page += ".SS " + escape(OptionTable::groupHeading(group)) + "\n";
        for (const OptionSpec& row : OptionTable::options()) {
            // Compares the whole mask rather than calling in(), which would print a row shared by
            // two modes under several headings.
            if (row.modes != group)
                continue;
            // Gives "-h, --help" for a row with an alias.
            const std::string term = row.shortName.empty() ? row.name : row.shortName + ", " + row.name;
            page += tagged(term, row.valueName,
                           row.help + (row.defaultText.empty() ? "" : " Default: " + row.defaultText + "."));
        }
    }

    page += ".SH STORE COMMANDS\n" + escape(program + " store [--data-dir DIR] COMMAND") + "\n";
    for (const auto& form : StoreCommand::forms())
        page += tagged(form.form, "", form.help);
    // .PP ends the indented list of store commands before the general note.
    page +=
        ".PP\n" +
        escape("TYPE is string, int, double, bool, intlist (such as [0,3,5]) or image. Reading (dump, get, "
               "exists) and delete never create a store.") +
        "\n.SS Exit status of the store tool\n";
    for (const auto& status : StoreCommand::exitStatuses())
        page += tagged(std::to_string(status.status), "", status.meaning);

    page += ".SH ENVIRONMENT\n";
    for (const auto& variable : OptionTable::environment())
        page += tagged(variable.name, "", variable.help);

    page += ".SH FILES\n";
    page += tagged(platform::DataDir::defaultDescription(), "",
                   "The data folder: save.db (the save store), save.db.bak (its last good copy), pictures/, "
                   "settings.json and events.jsonl.");

    page += ".SH EXIT STATUS\n";
    for (const auto& status : OptionTable::exitStatuses())
        page += tagged(std::to_string(status.status), "", status.meaning);
    return page;
}

} // namespace app
