// Where lines end and how long a UTF-8 sequence is: one rule for readers, excerpts and editors.

#include "ground/text_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace compattatore {
namespace {

// Collects every line text_lines reports, in index order, so a case can compare the whole split at
// once.
std::vector<std::string> lines_of(std::string_view text) {
    const text_lines t(text);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < t.count(); ++i) out.emplace_back(t.line(i));
    return out;
}

// CR LF, LF and a lone CR each end exactly one line, so a text ending in a line end has an empty
// last line. CR CR LF and LF CR make two ends, not one, and the empty text is still one empty
// line.
TEST(TextLines, EveryLineEndEndsOneLine) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty", "", {""}},
        {"no line end", "abc", {"abc"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b", ""}},
        {"LF", "a\nb", {"a", "b"}},
        {"lone CR", "a\rb\rc", {"a", "b", "c"}},
        {"CR CR LF is two", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR is two", "a\n\rb", {"a", "", "b"}},
        {"mixed", "x\r\ny\rz\nw", {"x", "y", "z", "w"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.text), c.lines) << c.name;
}

TEST(TextLines, AnOffsetBelongsToItsLineAndALineEndToTheLineItEnds) {
    const std::string text = "ab\r\ncd\ref";
    const text_lines t(text);
    const std::size_t expected[] = {0, 0, 0, 0, 1, 1, 1, 2, 2};
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        EXPECT_EQ(t.line_of(offset), expected[offset]) << offset;
    }
    EXPECT_EQ(t.start(2), 7u);
    EXPECT_EQ(t.line(3), "");
}

TEST(Utf8, SequenceLengthsByTheirFirstByte) {
    const struct {
        unsigned char lead;
        std::size_t length;
    } cases[] = {
        {'a', 1},  {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 1}, {0xC1, 1}, {0xC2, 2},
        {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 1}, {0xFF, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_sequence_length(c.lead), c.length) << int(c.lead);
    EXPECT_TRUE(is_utf8_continuation(0x80));
    EXPECT_FALSE(is_utf8_continuation(0xC3));
}

}  // namespace
}  // namespace compattatore
