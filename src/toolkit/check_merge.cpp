// The compile's diagnostics and the checker's in one list: a problem both found is told once, in
// the checker's words and at the checker's place, with the compile's code and position.

#include <algorithm>
#include <string>
#include <unordered_set>

#include "ground/diagnostic_kinds.hpp"
#include "ground/result_codes.hpp"
#include "toolkit/check_pass.hpp"

namespace compattatore {

namespace {

bool same_file(const diagnostic& a, const diagnostic& b) {
    return a.where.file == b.where.file;
}

// The checker's error that is the compile's. The compile places an unreadable value where its
// reading stopped, which may be later in the text than the value itself.
std::optional<std::size_t> match(const std::vector<diagnostic>& found,
                                 const std::vector<bool>& used, const diagnostic& k) {
    std::optional<std::size_t> loose;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const diagnostic& d = found[i];
        if (used[i] || d.level != severity::error || d.code != k.code || !same_file(d, k)) {
            continue;
        }
        if (d.where.line == k.where.line) return i;
        const bool earlier = k.where.line == 0 || d.where.line <= k.where.line;
        if (!loose && earlier && (k.code == result::compiler_failure || k.where.line == 0)) {
            loose = i;
        }
    }
    return loose;
}

// An error the checker kept unlisted counts as told only on the exact same line, with the same
// code and file.
bool told_unlisted_error(const check_state& s, const diagnostic& k) {
    return std::ranges::any_of(s.unlisted, [&](const unlisted_problem& u) {
        return u.error && u.code == k.code && u.where().file == k.where.file &&
               u.line == k.where.line;
    });
}

}  // namespace

// The prefix tests come before the substring test, and any message none of them fits is taken as a
// curve overlap.
std::string_view compile_warning_kind(const std::string& message) {
    if (message.starts_with("field ")) return problem::unknown_keyword;
    if (message.starts_with("record ")) return problem::hyphen_skip;
    if (message.starts_with("curve \"")) return problem::curve_ignored;
    if (message.find("out of ascending order") != std::string::npos) return problem::out_of_order;
    return problem::curve_overlap;
}

namespace {

// The checker's warnings by file, line and kind, listed or not, as sorted 64-bit keys: the
// compile's many warnings of a long text are each looked up at once, in little memory.
class told_warnings {
  public:
    // Only the checker's warnings are keyed, the listed ones from found and the unlisted ones
    // alike; errors are paired by match instead.
    explicit told_warnings(const check_state& s) {
        for (const diagnostic& d : s.found) {
            if (d.level == severity::warning) keys_.push_back(key(unlisted_problem::of(d)));
        }
        for (const unlisted_problem& u : s.unlisted) {
            if (!u.error) keys_.push_back(key(u));
        }
        std::ranges::sort(keys_);
    }
    bool told(unlisted_problem k) const {
        if (std::ranges::binary_search(keys_, key(k))) return true;
        // A number cut by a blank is told with the keyword its rest becomes.
        if (k.kind_name() != problem::unknown_keyword) return false;
        // k is a copy, so changing its kind here leaves the caller's problem as it was.
        k.kind = unlisted_problem::kind_index(problem::trailing_text);
        return std::ranges::binary_search(keys_, key(k));
    }

  private:
    static std::uint64_t key(const unlisted_problem& u) {
        return (std::uint64_t{u.train} << 48) |
               (std::uint64_t{static_cast<std::uint32_t>(u.line)} << 8) | u.kind;
    }
    std::vector<std::uint64_t> keys_;
};

}  // namespace

merged_problems merged_diagnostics(check_state& s, std::vector<diagnostic> compile,
                                   const std::vector<unlisted_problem>& compile_unlisted) {
    merged_problems out;
    // used keeps one checker error from absorbing two compile errors.
    std::vector<bool> used(s.found.size(), false);
    const told_warnings told(s);
    for (diagnostic& k : compile) {
        if (k.level == severity::error) {
            if (const auto i = match(s.found, used, k)) {
                used[*i] = true;
                // The checker's words and place stay; only the compile's position is carried over.
                if (k.has_position) {
                    s.found[*i].has_position = true;
                    s.found[*i].position = k.position;
                }
                continue;
            }
            if (told_unlisted_error(s, k)) continue;
            // A compile error the checker never found is kept, with result_code as its kind when
            // it has none.
            if (k.kind.empty()) k.kind = std::string(problem::result_code);
        } else {
            // The kind must be set before the lookup, because the key is built from it.
            if (k.kind.empty()) k.kind = std::string(compile_warning_kind(k.message));
            if (told.told(unlisted_problem::of(k))) continue;
            // With swapped texts, check_texts_end already erased the checker's own unknown-keyword
            // findings; the compile's go the same way.
            if (s.swapped && k.kind == problem::unknown_keyword) continue;
        }
        out.listed.push_back(std::move(k));
    }
    for (const unlisted_problem& u : compile_unlisted) {
        if (told.told(u) || (s.swapped && u.kind_name() == problem::unknown_keyword)) continue;
        out.unlisted.push_back(u);
    }
    out.unlisted.insert(out.unlisted.end(), s.unlisted.begin(), s.unlisted.end());
    // The checker's diagnostics are moved out of s.found, so after this call the merged list holds
    // them, not s.found.
    out.listed.insert(out.listed.end(), std::make_move_iterator(s.found.begin()),
                      std::make_move_iterator(s.found.end()));
    // The sort is stable, so at an equal file, line and column the compile's diagnostics stay
    // ahead of the checker's, each in its own list's order.
    std::ranges::stable_sort(out.listed, [](const diagnostic& a, const diagnostic& b) {
        if (a.where.file != b.where.file) return a.where.file < b.where.file;
        if (a.where.line != b.where.line) return a.where.line < b.where.line;
        return a.where.column < b.where.column;
    });
    return out;
}

// Swapped needs at least three keyword fields in each text that name the other text's records.
// Then every unknown-keyword finding is erased, and their count goes into the one files_swapped
// warning.
void check_texts_end(check_state& s, bool line_text, bool train_text) {
    s.swapped = s.train_keywords_in_line >= 3 && s.line_keywords_in_train >= 3;
    if (s.swapped) {
        const auto dropped =
            std::erase_if(s.found,
                          [](const diagnostic& d) { return d.kind == problem::unknown_keyword; }) +
            std::erase_if(s.unlisted, [](const unlisted_problem& u) {
                return u.kind_name() == problem::unknown_keyword;
            });
        s.warning(problem::files_swapped, {description_kind::line, 0, 0}, 0,
                  "the line description reads like a train description and the train "
                  "description like a line description (" +
                      std::to_string(dropped) + " keywords match no record of their text)")
            .help = "give the line description first and the train description second";
    }
    if (line_text && !s.last_cell && !s.grid_missing_reported) {
        const source_location at =
            s.line_length_typo.value_or(source_location{description_kind::line, 0, 0});
        s.error(result::compiler_failure, problem::no_line_length, at, s.line_length_typo_length,
                "the line description gives no `lunghezza percorso`: the route grid has no size")
            .help = "add `lunghezza percorso, <metres>` to its [generale] section";
    }
    // With swapped texts, the gradient and adhesion records would sit in the other text, so their
    // absence is not told.
    if (s.swapped) return;
    if (line_text && s.last_cell && !s.gradient_seen) {
        s.warning(problem::no_gradient, {description_kind::line, 0, 0}, 0,
                  "the line description has no `pendenza` record: the whole line is flat");
    }
    if (train_text && !s.adhesion_seen) {
        s.warning(problem::no_adhesion, {description_kind::train, 0, 0}, 0,
                  "the train description has no `aderenza` record: the adhesion is 0 everywhere");
    }
}

}  // namespace compattatore
