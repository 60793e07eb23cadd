/*
 * Indexes a text's lines once with line_end_at, keeping each line's start and end offsets so later
 * queries never rescan.
 */
#include "ground/text_lines.hpp"

#include <algorithm>

namespace compattatore {

text_lines::text_lines(std::string_view text) : text_(text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = line_end_at(text, i);
        if (end == 0) {
            ++i;
            continue;
        }
        starts_.push_back(start);
        ends_.push_back(i);
        i += end;
        start = i;
    }
    starts_.push_back(start);
    ends_.push_back(text.size());
}

std::string_view text_lines::line(std::size_t i) const {
    if (i >= starts_.size()) return {};
    return text_.substr(starts_[i], ends_[i] - starts_[i]);
}

std::size_t text_lines::line_of(std::size_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

}  // namespace compattatore
