#pragma once
// The facts of text that every reader and every renderer of a description must agree on: where
// a line ends, and how long a UTF-8 sequence is. A place (line, column) shown to an author is
// only right when the excerpt, the editor and the readers cut lines the same way.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace compattatore {

// The length of the line end at text[i]: 2 for "\r\n", 1 for a lone '\n' or a lone '\r' (each
// ends a line for the readers), 0 when no line ends there.
inline std::size_t line_end_at(std::string_view text, std::size_t i) {
    if (i >= text.size()) return 0;
    if (text[i] == '\n') return 1;
    if (text[i] != '\r') return 0;
    return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

// The bytes a UTF-8 sequence takes by its first byte: 1 for ASCII, a continuation byte or a byte
// no sequence starts with (each shown on its own), 2 to 4 for a lead byte.
inline std::size_t utf8_sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xF0 && lead < 0xF5) return 4;
    return 1;
}

inline bool is_utf8_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Where each line of a text starts and ends (its end before the line end), by the one rule above.
// A text of n line ends has n + 1 lines; the last may be empty.
class text_lines {
  public:
    explicit text_lines(std::string_view text);

    std::size_t count() const { return starts_.size(); }
    // Line i (from 0) without its line end; empty past the last line.
    std::string_view line(std::size_t i) const;
    std::size_t start(std::size_t i) const {
        return i < starts_.size() ? starts_[i] : text_.size();
    }
    // The line (from 0) that holds offset; a line end belongs to the line it ends.
    std::size_t line_of(std::size_t offset) const;

  private:
    std::string_view text_;
    std::vector<std::size_t> starts_, ends_;
};

}  // namespace compattatore
