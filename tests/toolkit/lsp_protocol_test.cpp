// The language server's wire and its answers to bad clients: framing that survives malformed
// headers, JSON-RPC errors with the right codes, and the exit status the protocol gives.

#include "toolkit/lsp_protocol.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "toolkit/lsp_client.hpp"

namespace compattatore {
namespace {

using testing::framed;
using testing::json;
using testing::lsp_session;

// Holds one input stream and the outcomes the reader must give for it, in order. An empty reads
// list means the input ends before any whole message, so the only outcome is end.
struct framing_case {
    const char* name;
    std::string input;
    // Each read until the end: "message:<body>", "malformed" or "too_large".
    std::vector<std::string> reads;
};

// Holds the seven-byte body that framed(json{{"a", 1}}) carries, as the "plain" case shows, which
// is why the hand-written headers below say "Content-Length: 7".
const std::string ok_body = R"({"a":1})";

// Each bad header block costs exactly one "malformed" read, and then the framed message after it
// is still found. Junk glued before a header gives no read of its own. The 23-digit length cannot
// be counted in 64 bits. The 2000-byte body is over the reader's body limit, so it gives
// "too_large" and is skipped by its length. Inputs cut short in the headers or the body give no
// reads at all.
const framing_case framing_cases[] = {
    {"plain", framed(json{{"a", 1}}), {"message:" + ok_body}},
    {"header_name_any_case_and_other_headers",
     "content-length: 7\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n" +
         ok_body,
     {"message:" + ok_body}},
    {"lone_lf_line_ends", "Content-Length: 7\n\n" + ok_body, {"message:" + ok_body}},
    {"blank_lines_between_messages", "\r\n\r\n" + framed(json{{"a", 1}}), {"message:" + ok_body}},
    {"no_length_then_a_good_message",
     "Content-Type: x\r\n\r\n" + framed(json{{"a", 1}}),
     {"malformed", "message:" + ok_body}},
    {"length_not_a_number",
     "Content-Length: 7x\r\n\r\n" + framed(json{{"a", 1}}),
     {"malformed", "message:" + ok_body}},
    {"negative_length",
     "Content-Length: -7\r\n\r\n" + framed(json{{"a", 1}}),
     {"malformed", "message:" + ok_body}},
    {"length_too_big_to_count", "Content-Length: 99999999999999999999999\r\n\r\n", {"malformed"}},
    {"garbage_glued_to_the_next_header",
     "{garbage}" + framed(json{{"a", 1}}),
     {"message:" + ok_body}},
    {"overlong_header_line",
     std::string(10000, 'x') + "\r\n\r\n" + framed(json{{"a", 1}}),
     {"malformed", "message:" + ok_body}},
    {"body_over_the_limit_skipped",
     "Content-Length: 2000\r\n\r\n" + std::string(2000, '{') + framed(json{{"a", 1}}),
     {"too_large", "message:" + ok_body}},
    {"body_cut_short", "Content-Length: 70\r\n\r\n" + ok_body, {}},
    {"headers_cut_short", "Content-Length: 7\r\n", {}},
};

class framing : public ::testing::TestWithParam<framing_case> {};

TEST_P(framing, reads_each_message_and_recovers_after_a_bad_one) {
    std::istringstream in(GetParam().input);
    // Sets the two limits the cases rely on: the 10000-byte header line breaks the first, and the
    // 2000-byte body breaks the second, while the 7-byte body fits.
    lsp::message_reader reader(in, {256, 1000});
    std::vector<std::string> reads;
    // Records every outcome except end as a string, so the whole sequence is compared with the
    // case in one check.
    for (lsp::read_result r = reader.next(); r.status != lsp::read_status::end; r = reader.next()) {
        if (r.status == lsp::read_status::message) reads.push_back("message:" + r.body);
        if (r.status == lsp::read_status::malformed) reads.push_back("malformed");
        if (r.status == lsp::read_status::too_large) reads.push_back("too_large");
        // Stops a reader that keeps returning a non-end result without consuming input. No case
        // expects more than two reads, so reaching ten means the loop would never end.
        ASSERT_LT(reads.size(), 10u) << "the reader does not move on";
    }
    EXPECT_EQ(reads, GetParam().reads);
}

// Names each instance after its case, so a failure names the input that caused it.
INSTANTIATE_TEST_SUITE_P(lsp, framing, ::testing::ValuesIn(framing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(lsp_framing, writes_the_length_of_the_utf8_body) {
    std::ostringstream out;
    // Content-Length counts bytes, not characters. In {"text":"È"}, the prefix {"text":" is 9
    // bytes, the character is 2 and "} is 2, which makes 13. Counting characters would give 12.
    lsp::write_message(out, json{{"text", "\xC3\x88"}});  // one character, two bytes
    EXPECT_EQ(out.str(), "Content-Length: 13\r\n\r\n{\"text\":\"\xC3\x88\"}");
}

// Pairs one step sent after initialize with the JSON-RPC error code that its one error reply must
// carry.
struct error_case {
    const char* name;
    std::function<void(lsp_session&)> send;  // after initialize, request id 1
    int code;
};

const error_case error_cases[] = {
    {"not_json", [](lsp_session& s) { s.raw("Content-Length: 5\r\n\r\n{oops"); },
     lsp::error_code::parse_error},
    {"not_an_object",
     [](lsp_session& s) {
         // An array is valid JSON but not a request object, so the code is invalid_request rather
         // than parse_error.
         s.raw(framed(json::array({1, 2})));
     },
     lsp::error_code::invalid_request},
    {"method_not_a_string",
     [](lsp_session& s) {
         // The method member is the number 5, so the message is well-formed JSON with a request of
         // the wrong shape.
         s.raw(framed({{"jsonrpc", "2.0"}, {"id", 1}, {"method", 5}}));
     },
     lsp::error_code::invalid_request},
    {"unknown_method", [](lsp_session& s) { s.request(1, "textDocument/teleport"); },
     lsp::error_code::method_not_found},
    {"hover_on_a_document_never_opened",
     [](lsp_session& s) { s.at(1, "textDocument/hover", "file:///nowhere/A_linea.txt", 0, 0); },
     lsp::error_code::invalid_params},
    {"symbols_of_a_closed_document",
     [](lsp_session& s) {
         // Opens the document and then closes it, so the documentSymbol request names a document
         // the server no longer holds.
         s.open("file:///x/A_linea.txt", "[generale]\r\n");
         s.notify("textDocument/didClose", {{"textDocument", {{"uri", "file:///x/A_linea.txt"}}}});
         s.request(1, "textDocument/documentSymbol",
                   {{"textDocument", {{"uri", "file:///x/A_linea.txt"}}}});
     },
     lsp::error_code::invalid_params},
    {"position_of_the_wrong_type",
     [](lsp_session& s) {
         s.open("file:///x/A_linea.txt", "[generale]\r\n");
         // Sends a line given as a string where a number is needed, which makes it a params error
         // rather than a framing or parse error.
         s.request(1, "textDocument/hover",
                   {{"textDocument", {{"uri", "file:///x/A_linea.txt"}}},
                    {"position", {{"line", "one"}, {"character", 0}}}});
     },
     lsp::error_code::invalid_params},
    {"negative_position",
     [](lsp_session& s) {
         s.open("file:///x/A_linea.txt", "[generale]\r\n");
         // Sends line -1, which is out of range for a position even though its type is right.
         s.at(1, "textDocument/hover", "file:///x/A_linea.txt", -1, 0);
     },
     lsp::error_code::invalid_params},
    {"initialize_twice", [](lsp_session& s) { s.request(1, "initialize"); },
     lsp::error_code::invalid_request},
    {"request_after_shutdown",
     [](lsp_session& s) {
         // Sends shutdown first with id 2, so the request with id 1 arrives after shutdown.
         s.request(2, "shutdown");
         s.request(1, "textDocument/documentSymbol");
     },
     lsp::error_code::invalid_request},
};

class rpc_errors : public ::testing::TestWithParam<error_case> {};

TEST_P(rpc_errors, are_answered_and_the_session_goes_on) {
    lsp_session s;
    s.initialize();
    GetParam().send(s);
    // Every case ends with shutdown (id 7) and exit, so the reply to 7 and the exit status show
    // that the session carried on after the error.
    s.request(7, "shutdown").notify("exit");
    const auto r = s.run();
    json reply = nullptr;
    // Takes the first message with an "error" member as the reply. The initialize and shutdown
    // results carry no such member.
    for (const json& m : r.messages) {
        if (m.contains("error")) {
            reply = m;
            break;
        }
    }
    ASSERT_TRUE(reply.is_object()) << "no error reply";
    EXPECT_EQ(reply["error"]["code"], GetParam().code) << reply.dump();
    // A message without a readable id is answered with a null one.
    EXPECT_TRUE(reply["id"] == 1 || reply["id"].is_null()) << reply.dump();
    // That case has already sent a shutdown, so the shutdown with id 7 is itself after shutdown,
    // and its reply and the exit status are not checked.
    if (std::string(GetParam().name) != "request_after_shutdown") {
        EXPECT_EQ(r.reply(7)["result"], nullptr);
        EXPECT_EQ(r.status, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(lsp, rpc_errors, ::testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bodies no parser should build: nesting that recursion would not survive, values by the
// million, numbers beyond a double, bodies over the size limit. Each gets an error reply when it
// could be a request (with its id when that can be read), a notification only a log line, and
// the session goes on.
struct bad_body_case {
    const char* name;
    std::string body;
    int code;          // 0: no reply at all
    json id;           // of the reply
    const char* told;  // in the log
};

// Builds depth brackets opening, then the same number closing: nested(3) is "[[[]]]". Placed as
// params, the enclosing object adds one level, so nested(130000) is reported as 130001 deep and
// nested(64) as 65.
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Puts n empty arrays inside one array: for n = 2 it gives "[[],[]]", which is n + 1 values. In
// the notification the top object, "2.0" and "x" add three more, giving 1000004. The request adds
// its id on top of that, giving 1000005.
std::string many_empty_arrays(std::size_t n) {
    std::string s = "[";
    for (std::size_t i = 0; i < n; ++i) s += i == 0 ? "[]" : ",[]";
    return s + "]";
}

// Holds a hover request with id 5 that lacks only its params value and its closing brace; each
// case appends both.
const std::string hover_head = R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":)";

// The id is reported only when it is read before the failing part. An overflow after "id":5 gets
// id 5, while the same overflow before it, or depth inside the id itself, gets a null id.
// Sixty-two arrays inside two objects make 64 levels, which are read, and the request then fails
// as hover params.
const bad_body_case bad_body_cases[] = {
    {"nested_130000_deep_in_params", hover_head + nested(130000) + "}",
     lsp::error_code::invalid_request, 5, "nested 130001 deep"},
    {"nested_130000_deep_in_the_id",
     R"({"jsonrpc":"2.0","id":)" + nested(130000) + R"(,"method":"textDocument/hover"})",
     lsp::error_code::invalid_request, nullptr, "nested 130001 deep"},
    {"nested_65_deep_is_one_too_many", hover_head + nested(64) + "}",
     lsp::error_code::invalid_request, 5, "nested 65 deep"},
    {"nested_64_deep_is_read", hover_head + "{\"a\":" + nested(62) + "}}",
     lsp::error_code::invalid_params, 5, ""},
    {"a_notification_of_a_million_values",
     R"({"jsonrpc":"2.0","method":"x","params":)" + many_empty_arrays(1000000) + "}", 0, nullptr,
     "x: JSON of 1000004 values, over the limit of 100000"},
    {"a_request_of_a_million_values", hover_head + many_empty_arrays(1000000) + "}",
     lsp::error_code::invalid_request, 5, "JSON of 1000005 values"},
    {"a_number_beyond_a_double_after_the_id", hover_head + R"({"x":1e400}})",
     lsp::error_code::parse_error, 5, "number overflow"},
    {"a_number_beyond_a_double_before_the_id",
     R"({"jsonrpc":"2.0","params":{"x":1e400},"id":5,"method":"textDocument/hover"})",
     lsp::error_code::parse_error, nullptr, "number overflow"},
    {"a_request_over_the_size_limit",
     hover_head + R"({"text":")" + std::string(3000, 'x') + R"("}})",
     lsp::error_code::invalid_request, 5, "over the limit of 2048"},
    {"a_notification_over_the_size_limit",
     R"({"jsonrpc":"2.0","method":"x","params":{"text":")" + std::string(3000, 'x') + R"("}})", 0,
     nullptr, "over the limit of 2048"},
};

class bad_bodies : public ::testing::TestWithParam<bad_body_case> {};

TEST_P(bad_bodies, get_an_error_or_a_log_line_and_the_session_goes_on) {
    const bad_body_case& c = GetParam();
    lsp_session s;
    // A small size limit for the cases about size; the others fit in it or are about depth.
    if (c.body.size() < 5000) s.limits.messages.body = 2048;
    s.initialize();
    // The length is the body's size in bytes; every body here is ASCII.
    s.raw("Content-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body);
    const auto r = s.end().run();
    std::vector<json> errors;
    for (const json& m : r.messages) {
        if (m.contains("error")) errors.push_back(m);
    }
    // A code of 0 marks a notification: it gets no error reply, only the log line checked below.
    if (c.code == 0) {
        EXPECT_TRUE(errors.empty()) << errors[0].dump();
    } else {
        ASSERT_EQ(errors.size(), 1u) << r.log;
        EXPECT_EQ(errors[0]["error"]["code"], c.code) << errors[0].dump();
        EXPECT_EQ(errors[0]["id"], c.id);
    }
    EXPECT_NE(r.log.find(c.told), std::string::npos) << r.log;
    // The reply to id 999 and status 0 show that the session still handled its closing requests
    // after the bad body.
    EXPECT_EQ(r.reply(999)["result"], nullptr);
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(lsp, bad_bodies, ::testing::ValuesIn(bad_body_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The outline reads only what it reports; a cut body still gives what came before the cut.
TEST(lsp_outline, reads_the_id_method_and_document_of_a_cut_body) {
    // Cuts the body inside the contentChanges text, so as a whole it is not valid JSON.
    const std::string body =
        R"({"jsonrpc":"2.0","id":"a7","method":"textDocument/didChange","params":{"textDocument":)"
        R"({"uri":"file:///x/A_linea.txt","version":3},"contentChanges":[{"text":"[gene)";
    const lsp::message_outline o = lsp::outline_message(body, {});
    EXPECT_FALSE(o.whole);
    EXPECT_EQ(o.id, json("a7"));
    EXPECT_EQ(o.method, "textDocument/didChange");
    EXPECT_EQ(o.uri, "file:///x/A_linea.txt");
    // Only the top's members count: the same names deeper are not the message's.
    const lsp::message_outline deeper = lsp::outline_message(
        R"({"params":{"id":4,"method":"m","textDocument":{"uri":"u"}},"x":{"params":{"textDocument":{"uri":"v"}}}})",
        {});
    EXPECT_TRUE(deeper.whole);
    EXPECT_FALSE(deeper.has_id);
    EXPECT_EQ(deeper.method, "");
    // Takes the uri from the top-level params.textDocument. The "v" nested under the "x" member is
    // ignored, even though it sits under names of the same shape.
    EXPECT_EQ(deeper.uri, "u");
}

// The version has one home, the project line of the top CMakeLists.txt; the server names it.
TEST(lsp_session, names_the_projects_version) {
    std::ifstream cmake(std::filesystem::path(COMPATTATORE_SOURCE_DIR) / "CMakeLists.txt");
    const std::string text{std::istreambuf_iterator<char>(cmake), {}};
    std::smatch found;
    ASSERT_TRUE(
        std::regex_search(text, found, std::regex(R"(project\(compattatore VERSION ([0-9.]+))")));
    // Checks reply(0) because initialize is answered under id 0.
    const auto r = lsp_session().initialize().end().run();
    EXPECT_EQ(r.reply(0)["result"]["serverInfo"]["version"], found[1].str());
}

TEST(lsp_session, requests_before_initialize_are_refused_and_notifications_dropped) {
    lsp_session s;
    // Sends both messages before initialize. The request gets server_not_initialized, and the
    // didOpen is dropped, so no diagnostics are ever published for that uri.
    s.open("file:///x/A_linea.txt", "[generale]\r\n").request(1, "textDocument/documentSymbol");
    const auto r = s.initialize().end().run();
    EXPECT_EQ(r.reply(1)["error"]["code"], lsp::error_code::server_not_initialized);
    EXPECT_TRUE(r.diagnostics("file:///x/A_linea.txt").is_null());
}

struct exit_case {
    const char* name;
    std::function<void(lsp_session&)> finish;
    int status;
};

// Gives status 0 only for shutdown followed by exit. Exit without shutdown, input that ends before
// or after shutdown, and input that ends inside a body all give 1.
const exit_case exit_cases[] = {
    {"shutdown_then_exit", [](lsp_session& s) { s.end(); }, 0},
    {"exit_without_shutdown", [](lsp_session& s) { s.notify("exit"); }, 1},
    {"input_ends", [](lsp_session&) {}, 1},
    {"input_ends_after_shutdown", [](lsp_session& s) { s.request(5, "shutdown"); }, 1},
    {"input_ends_inside_a_body", [](lsp_session& s) { s.raw("Content-Length: 100\r\n\r\n{"); }, 1},
};

class exit_status : public ::testing::TestWithParam<exit_case> {};

TEST_P(exit_status, is_the_protocols) {
    lsp_session s;
    s.initialize();
    GetParam().finish(s);
    s.request(6, "textDocument/documentSymbol");  // after exit: never read
    const auto r = s.run();
    EXPECT_EQ(r.status, GetParam().status);
    // Only the clean exit must leave request 6 unanswered; the other cases check the status alone.
    if (GetParam().status == 0) {
        EXPECT_TRUE(r.reply(6).is_null());
    }
}

INSTANTIATE_TEST_SUITE_P(lsp, exit_status, ::testing::ValuesIn(exit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(lsp_session, negotiates_utf8_positions_only_when_offered) {
    // Offers both encodings with utf-8 first; a session that offers nothing falls back to utf-16.
    const json offered = {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}};
    lsp_session with, without;
    const auto a = with.initialize(offered).end().run();
    const auto b = without.initialize().end().run();
    EXPECT_EQ(a.reply(0)["result"]["capabilities"]["positionEncoding"], "utf-8");
    EXPECT_EQ(b.reply(0)["result"]["capabilities"]["positionEncoding"], "utf-16");
    // A change value of 1 is full-document sync in the protocol, which means every change carries
    // the whole text.
    EXPECT_EQ(b.reply(0)["result"]["capabilities"]["textDocumentSync"]["change"], 1);
}

}  // namespace
}  // namespace compattatore
