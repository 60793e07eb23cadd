/*
 * Frames JSON-RPC messages on a byte stream in the header-and-body form of the Language Server
 * Protocol, and sizes up a body before anything acts on it. message_reader::next reads header
 * lines up to a blank one, takes the byte count from Content-Length, then reads exactly that many
 * body bytes, or only a kept prefix of an oversized body while skipping the rest. outline_message
 * makes one SAX pass with outline_walker that picks out method, id and document URI and measures
 * nesting and value count against read_limits. write_message and the three builders form the
 * replies and notifications going the other way.
 */
#include "toolkit/lsp_protocol.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "ground/keyword_match.hpp"
#include "toolkit/lsp_text.hpp"

namespace compattatore::lsp {

namespace {

// Lowercase because it is searched for in the folded header line.
constexpr std::string_view length_name = "content-length:";

// The announced length, when the value is a plain decimal number that fits.
std::optional<std::size_t> parse_length(std::string_view value) {
    value = trim_blanks(value);
    // Only digits may remain after trimming, so a sign, "0x" or trailing text is refused here.
    if (value.empty() || !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // from_chars reports out of range for a value past size_t (twenty nines on a 64-bit size_t),
    // so such a length is refused rather than wrapped.
    if (ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    return n;
}

// A colon at the start, or a name holding a blank, brace or quote (such as a stray line of JSON
// body), does not make a header.
bool looks_like_header(std::string_view line) {
    const std::size_t colon = line.find(':');
    return colon != std::string_view::npos && colon > 0 &&
           line.substr(0, colon).find_first_of(" \t{}\"") == std::string_view::npos;
}

}  // namespace

bool message_reader::read_header_line(std::string& line, bool& overlong) {
    line.clear();
    overlong = false;
    for (;;) {
        // Byte by byte so nothing past the newline is consumed: the body stays in the stream for
        // next to read.
        const int c = in_.get();
        // End of input in the middle of a line also ends reading; the partial line is dropped.
        if (c == std::char_traits<char>::eof()) return false;
        if (c == '\n') break;
        // Memory stays within header_line bytes however long the line runs, yet the line is still
        // read to its newline so the stream stays in step.
        if (line.size() < limits_.header_line) {
            line.push_back(static_cast<char>(c));
        } else {
            overlong = true;  // the rest of the line is dropped unread into memory
        }
    }
    // Headers end in CRLF; a bare LF is accepted too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// A default read_result always means the input ended, before or inside a message. A header problem
// travels in the result even when a body is still delivered.
read_result message_reader::next() {
    std::optional<std::size_t> length;
    std::string problem;
    bool any_line = false;
    std::string line;
    for (;;) {
        bool overlong = false;
        if (!read_header_line(line, overlong)) return {};
        if (line.empty()) {
            if (!any_line) continue;  // a stray blank line between messages
            break;
        }
        any_line = true;
        if (overlong) {
            problem = "a header line longer than " + std::to_string(limits_.header_line) + " bytes";
            // Later header lines are still read up to the blank line, so the body is not mistaken
            // for headers.
            continue;
        }
        // A header glued to the bytes of a broken message still starts the next one.
        const std::size_t at = folded(line).find(length_name);
        if (at == std::string::npos) {
            if (!looks_like_header(line)) problem = "a header line that is not 'Name: value'";
            continue;
        }
        if (at > 0) problem = "bytes before a Content-Length header";
        // A later Content-Length replaces an earlier one; one that fails to parse leaves none, and
        // the block is then malformed.
        length = parse_length(std::string_view(line).substr(at + length_name.size()));
        if (!length) problem = "a Content-Length that is not a number";
    }
    if (!length) {
        return {read_status::malformed, "", 0,
                problem.empty() ? "a header block without Content-Length" : problem};
    }
    // Memory stays bounded: of a 20000000-byte body with a kept_prefix of 4096, 4096 bytes are
    // read and the rest skipped, which brings the stream to the next header block.
    if (*length > limits_.body) {
        read_result r{read_status::too_large,
                      std::string(std::min(*length, limits_.kept_prefix), '\0'), *length,
                      "a message of " + std::to_string(*length) + " bytes, over the limit of " +
                          std::to_string(limits_.body)};
        in_.read(r.body.data(), static_cast<std::streamsize>(r.body.size()));
        if (static_cast<std::size_t>(in_.gcount()) != r.body.size()) return {};
        // An end of input during the skip is not seen here; the next call returns the default
        // result.
        in_.ignore(static_cast<std::streamsize>(*length - r.body.size()));
        return r;
    }
    read_result r{read_status::message, std::string(*length, '\0'), 0, problem};
    in_.read(r.body.data(), static_cast<std::streamsize>(*length));
    if (static_cast<std::size_t>(in_.gcount()) != *length) return {};
    return r;
}

namespace {

using nlohmann::json;

// Walks a body's JSON as the parser meets it, keeping only depth, a count and the few fields
// that outline_message reports. Containers nested past the first levels are only counted.
class outline_walker {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit outline_walker(message_outline& o) : out_(o) {}
    bool null() { return scalar(nullptr); }
    bool boolean(bool v) { return scalar(v); }
    bool number_integer(number_integer_t v) { return scalar(v); }
    bool number_unsigned(number_unsigned_t v) { return scalar(v); }
    bool number_float(number_float_t v, const string_t&) { return scalar(v); }
    bool binary(binary_t&) { return scalar(nullptr); }
    bool string(string_t& v) {
        if (at({"method"})) out_.method = v;
        if (at({"params", "textDocument", "uri"})) out_.uri = v;
        return scalar(v);
    }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& k) {
        // Only the first three levels' keys are kept, enough for params.textDocument.uri.
        if (depth_ <= kept_levels) keys_[depth_ - 1] = k;
        // has_id is set from the key alone, even when the value is of a kind that id does not
        // keep, such as a float or an object.
        if (depth_ == 1 && k == "id") out_.has_id = true;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        // Returning false stops the parse, and sax_parse then returns false.
        return false;
    }
    std::size_t deepest() const { return deepest_; }
    std::size_t values() const { return values_; }
    const std::string& error() const { return error_; }

  private:
    static constexpr std::size_t kept_levels = 3;
    // Whether the value now met is the member at this path of object keys from the top.
    bool at(std::initializer_list<std::string_view> path) const {
        // The depth must match exactly and every level must be an object with that key, so a URI
        // inside "params":[{"textDocument":…}] is not taken.
        if (depth_ != path.size()) return false;
        std::size_t i = 0;
        for (const std::string_view k : path) {
            if (!objects_[i] || keys_[i] != k) return false;
            ++i;
        }
        return true;
    }
    bool scalar(json v) {
        ++values_;
        // Only an integer, string or null id is kept.
        if (at({"id"}) && (v.is_number_integer() || v.is_string() || v.is_null())) out_.id = v;
        return true;
    }
    bool open(bool object) {
        ++values_;
        ++depth_;
        // Containers count as values too: {"a":[1]} gives deepest 2 and values 3.
        deepest_ = std::max(deepest_, depth_);
        if (depth_ <= kept_levels) objects_[depth_ - 1] = object;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    message_outline& out_;
    std::size_t depth_ = 0, deepest_ = 0, values_ = 0;
    std::array<bool, kept_levels> objects_{};
    std::array<std::string, kept_levels> keys_;
    std::string error_;
};

}  // namespace

message_outline outline_message(std::string_view body, const read_limits& limits) {
    message_outline o;
    outline_walker walker(o);
    o.whole = json::sax_parse(body, &walker);
    if (!o.whole) {
        o.problem = "not JSON: " + walker.error();
        o.code = error_code::parse_error;
    } else if (walker.deepest() > limits.depth) {
        o.problem = "JSON nested " + std::to_string(walker.deepest()) +
                    " deep, over the limit of " + std::to_string(limits.depth);
        o.code = error_code::invalid_request;
    } else if (walker.values() > limits.values) {
        o.problem = "JSON of " + std::to_string(walker.values()) + " values, over the limit of " +
                    std::to_string(limits.values);
        o.code = error_code::invalid_request;
    }
    return o;
}

void write_message(std::ostream& out, const nlohmann::json& message) {
    // Invalid UTF-8 in a text is replaced, not thrown: a reply always goes out.
    const std::string body = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Content-Length counts the bytes of the UTF-8 body, not its characters.
    out << "Content-Length: " << body.size() << "\r\n\r\n" << body;
    // Flushed at once, or a message left in the buffer keeps the editor waiting.
    out.flush();
}

// The id goes back exactly as given, null included.
nlohmann::json response(const nlohmann::json& id, nlohmann::json result) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

nlohmann::json error_response(const nlohmann::json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

nlohmann::json notification(const std::string& method, nlohmann::json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

}  // namespace compattatore::lsp
