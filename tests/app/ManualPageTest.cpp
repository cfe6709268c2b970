/*
 * Checks the manual page that is rendered as roff source: first the escaping of single texts, then
 * the whole page, line by line, for text that roff would take for a request.
 */
#include "app/ManualPage.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "app/OptionTable.h"

using app::ManualPage;

TEST(ManualPage, EscapesWhatRoffWouldReadAsItsOwn) {
    // A dot or a quote is special to roff only at the start of a line, so it gets a \& in front
    // there, also after a line break, and stays as it is in "mid.dle it's".
    const std::pair<const char*, const char*> cases[] = {
        {"--data-dir DIR", "\\-\\-data\\-dir DIR"},       {"a\\b", "a\\eb"},
        {".hidden request", "\\&.hidden request"},        {"'quoted' start", "\\&'quoted' start"},
        {"one\n.two\n'three", "one\n\\&.two\n\\&'three"}, {"mid.dle it's", "mid.dle it's"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(ManualPage::escape(text), escaped) << text;
}

TEST(ManualPage, EveryOptionRowIsATaggedParagraphAndNoTextLineIsARequest) {
    const std::string page = ManualPage::render("softserve");
    EXPECT_TRUE(page.find(".TH SOFTSERVE 6 ") != std::string::npos);
    // Walks the option table itself, so a new option is checked without a change here.
    for (const app::OptionSpec& row : app::OptionTable::options())
        EXPECT_NE(
            page.find(".TP\n\\fB" +
                      ManualPage::escape(row.shortName.empty() ? row.name : row.shortName + ", " + row.name)),
            std::string::npos)
            << row.name;
    // Only the page's own requests and the comment begin with a dot; no text line begins with a quote.
    std::istringstream lines(page);
    // A new kind of request on the page has to be added here, or its lines fail the check below.
    const std::string requests[] = {".\\\"", ".TH ", ".nh", ".ad ", ".SH ",
                                    ".SS ",  ".TP",  ".B ", ".br",  ".PP"};
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.starts_with("'")) << line;
        const bool request = std::any_of(std::begin(requests), std::end(requests),
                                         [&](const std::string& r) { return line.starts_with(r); });
        EXPECT_TRUE(!line.starts_with(".") || request) << line;
    }
}
