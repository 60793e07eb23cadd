/*
 * Runs the protocol for one editor: serve pulls framed messages from a message_reader and hands
 * each body to language_server, which checks it with outline_message before parsing, then sends
 * requests to request and notifications to notify. State moves in order: initialize must come
 * first, shutdown turns later requests into errors and drops notifications, and exit ends the
 * loop, with status 0 only when shutdown came before it. Open documents live in documents_; each
 * open, change, refusal or close publishes diagnostics for the document and those check_around
 * returns with it, and a refused or closed one makes its partners in the same folder check again.
 */
#include "toolkit/lsp_server.hpp"

#include <exception>

#include "toolkit/lsp_records.hpp"

namespace compattatore::lsp {

using nlohmann::json;

namespace {

// Thrown while handling a message, to be answered with this code and message; dispatch turns it
// into an error reply for a request and a log line for a notification.
struct request_error {
    int code;
    std::string message;
};

// A missing member or a non-integer throws a json exception, which dispatch answers as
// invalid_params; a negative number is refused here, before the cast could wrap it.
std::size_t index_param(const json& position, const char* name) {
    const std::int64_t v = position.at(name).get<std::int64_t>();
    if (v < 0) throw request_error{error_code::invalid_params, std::string(name) + " is negative"};
    return static_cast<std::size_t>(v);
}

// True only when params.capabilities.general.positionEncodings is an array holding "utf-8"; each
// level's type is checked before it is read, so any other shape gives false.
bool offers_utf8(const json& params) {
    const json* general = nullptr;
    if (params.contains("capabilities") && params["capabilities"].is_object() &&
        params["capabilities"].contains("general")) {
        general = &params["capabilities"]["general"];
    }
    if (general == nullptr || !general->is_object() || !general->contains("positionEncodings")) {
        return false;
    }
    const json& offered = (*general)["positionEncodings"];
    return offered.is_array() && std::ranges::find(offered, json("utf-8")) != offered.end();
}

}  // namespace

void language_server::log(const std::string& line) {
    log_ << "compattatore lsp: " << line << "\n";
    log_.flush();
}

void language_server::handle(const std::string& body) {
    // The outline comes first, so a body beyond the depth or value limits is refused before
    // json::parse builds it; only a body it passes is parsed and dispatched.
    const message_outline o = outline_message(body, limits_.messages);
    if (!o.problem.empty()) return refuse_message(o, o.problem, o.code);
    json message;
    try {
        message = json::parse(body);
    } catch (const json::exception& e) {
        return refuse_message(o, std::string("not JSON: ") + e.what(), error_code::parse_error);
    }
    dispatch(message);
}

void language_server::handle_too_large(const std::string& prefix, const std::string& problem) {
    message_outline o = outline_message(prefix, limits_.messages);
    o.whole = true;  // what is not kept is not read: only an id already seen gets a reply
    refuse_message(o, problem, error_code::invalid_request);
}

// A message that is not handled: the sender of a request learns why (with the request's id when
// it could be read, null when it could not), a document the message would have changed is kept
// open with the reason as its one diagnostic, and the log has a line.
void language_server::refuse_message(const message_outline& o, const std::string& problem,
                                     int code) {
    log((o.method.empty() ? "a message" : o.method) + ": " + problem);
    // didOpen refuses any uri, didChange only one already open, so a bad change to an unknown
    // document opens nothing.
    const bool opens = o.method == "textDocument/didOpen";
    const bool changes = o.method == "textDocument/didChange" && documents_.find(o.uri) != nullptr;
    // Documents are touched only between initialize and shutdown, as in notify.
    if (initialized_ && !shut_down_ && !o.uri.empty() && (opens || changes)) {
        refuse(o.uri, "the editor's text is not checked: its message is " + problem);
    }
    // With no readable id, a null-id reply goes out when an id member was there, when the body may
    // have been cut before its id, or when no method marks it a notification; a whole body with a
    // method and no id gets none.
    if (o.id) return write_message(out_, error_response(*o.id, code, problem));
    // A notification wants no reply; anything that may have been a request gets one.
    if (o.has_id || !o.whole || o.method.empty()) {
        write_message(out_, error_response(nullptr, code, problem));
    }
}

// Anything not an object with a valid id and a string method gets invalid_request, unless it is a
// reply to us; notifications go to notify, requests to request, with their result or error written
// under their id.
void language_server::dispatch(const json& m) {
    const bool has_id = m.is_object() && m.contains("id");
    const json id = has_id ? m["id"] : json(nullptr);
    // The protocol's id forms; any other, such as a float, is answered with a null id.
    const bool valid_id = id.is_number_integer() || id.is_string() || id.is_null();
    if (!m.is_object() || !valid_id || !m.contains("method") || !m["method"].is_string()) {
        // A reply to a request of ours needs no answer.
        if (has_id && (m.contains("result") || m.contains("error"))) return;
        write_message(out_, error_response(valid_id ? id : json(nullptr),
                                           error_code::invalid_request, "not a JSON-RPC request"));
        return;
    }
    const std::string method = m["method"].get<std::string>();
    // Missing params read as an empty object, so a handler that needs a member fails with a json
    // exception.
    const json params = m.contains("params") ? m["params"] : json::object();
    try {
        if (!has_id) return notify(method, params);
        // Checked in this order: after shutdown every request fails, initialize too; before
        // initialize only initialize passes.
        if (shut_down_)
            throw request_error{error_code::invalid_request, "the server was shut down"};
        if (!initialized_ && method != "initialize") {
            throw request_error{error_code::server_not_initialized, "initialize comes first"};
        }
        write_message(out_, response(id, request(method, params)));
    } catch (const request_error& e) {
        if (!has_id) return log(method + ": " + e.message);
        write_message(out_, error_response(id, e.code, e.message));
    } catch (const json::exception& e) {
        // Missing or mistyped parameters, thrown by at and get, are answered as invalid_params.
        if (!has_id) return log(method + ": bad parameters: " + e.what());
        write_message(out_, error_response(id, error_code::invalid_params, e.what()));
    } catch (const std::exception& e) {
        // Any other exception is logged and, for a request, answered as internal_error.
        log(method + ": " + e.what());
        if (has_id) write_message(out_, error_response(id, error_code::internal_error, e.what()));
    }
}

// Answers a request by method name; an unknown method throws method_not_found.
json language_server::request(const std::string& method, const json& params) {
    if (method == "initialize") return initialize(params);
    // shutdown's result is null; the flag makes dispatch refuse later requests and notify drop
    // notifications.
    if (method == "shutdown") {
        shut_down_ = true;
        return nullptr;
    }
    if (method == "textDocument/hover" || method == "textDocument/completion") {
        const open_document& d = document(params);
        const json& p = params.at("position");
        // The position is read before the refused check, so bad parameters are reported even for a
        // refused document.
        const std::size_t line = index_param(p, "line"), character = index_param(p, "character");
        const bool hover = method == "textDocument/hover";
        // A document whose text was refused has nothing to show; its diagnostic says why.
        if (!d.refused.empty()) return hover ? json(nullptr) : json::array();
        return hover ? hover_at(d, line, character, encoding_)
                     : completion_at(d, line, character, encoding_);
    }
    if (method == "textDocument/documentSymbol") {
        const open_document& d = document(params);
        return d.refused.empty() ? document_symbols(d, encoding_) : json::array();
    }
    throw request_error{error_code::method_not_found, "no method " + method};
}

json language_server::initialize(const json& params) {
    // A second initialize is an error; the first sets initialized_ before the reply is built.
    if (initialized_) throw request_error{error_code::invalid_request, "initialized already"};
    initialized_ = true;
    // UTF-8 positions only when the client offers them; otherwise encoding_ keeps UTF-16, the
    // protocol's default.
    if (params.is_object() && offers_utf8(params)) encoding_ = position_encoding::utf8;
    // change 1 is full-text sync, each change carrying the whole text as did_change expects; with
    // no trigger characters, completion comes only when the editor asks.
    const json capabilities = {
        {"positionEncoding", encoding_ == position_encoding::utf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 1}}},
        {"hoverProvider", true},
        {"completionProvider", {{"triggerCharacters", json::array()}}},
        {"documentSymbolProvider", true},
    };
    return {{"capabilities", capabilities},
            {"serverInfo", {{"name", "compattatore"}, {"version", COMPATTATORE_VERSION}}}};
}

void language_server::notify(const std::string& method, const json& params) {
    // exit is taken in any state, even before initialize; exit_status tells whether shutdown came
    // first.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (!initialized_ || shut_down_) return;  // dropped, as the protocol asks
    if (method == "textDocument/didOpen") return did_open(params);
    if (method == "textDocument/didChange") return did_change(params);
    if (method == "textDocument/didClose") return did_close(params);
    // Everything else (initialized, didSave, $/cancelRequest, ...) needs nothing from us.
}

namespace {

// The version of a text, when the editor gave one as the protocol has it: an integer.
std::optional<std::int64_t> version_of(const json& text_document) {
    // A missing or non-integer version gives nullopt, and that text's diagnostics then go without
    // one.
    const auto v = text_document.find("version");
    if (v == text_document.end() || !v->is_number_integer()) return std::nullopt;
    return v->get<std::int64_t>();
}

}  // namespace

void language_server::refuse(const std::string& uri, const std::string& reason) {
    const open_document* before = documents_.find(uri);
    // The window message (type 1, an error) goes out only when the document turns from unknown or
    // accepted to refused, so repeated bad changes show it once; the log line and diagnostics
    // follow every time.
    const bool newly = before == nullptr || before->refused.empty();
    open_document& d = documents_.refuse(uri, reason);
    log(uri + ": " + reason);
    if (newly) {
        write_message(out_, notification("window/showMessage",
                                         {{"type", 1}, {"message", uri + ": " + reason}}));
    }
    publish(uri);
    // Partners in the same folder check again, as after a close.
    recheck_partners(d.kind, d.path);
}

void language_server::take_text(const std::string& uri, const json& text,
                                std::optional<std::int64_t> version) {
    if (!text.is_string()) return refuse(uri, "the editor sent a text that is not a string");
    const std::string& t = text.get_ref<const std::string&>();
    // The size is checked before the text is copied into the store.
    if (t.size() > limits_.document) {
        return refuse(uri, "the text has " + std::to_string(t.size()) +
                               " bytes, over the limit of " + std::to_string(limits_.document) +
                               ": it is not checked");
    }
    open_document* d = documents_.find(uri);
    // Read before refused is cleared below.
    const bool was_refused = d != nullptr && !d->refused.empty();
    if (d == nullptr) {
        d = &documents_.open(uri, t, version);
    } else {
        d->text = t;
        d->version = version;
        d->refused.clear();
        // Only a document that was refused has its kind guessed again from its path and text; an
        // accepted one keeps its kind.
        if (was_refused) d->kind = guess_kind(d->path, d->text);
    }
    publish(uri);
}

void language_server::did_open(const json& params) {
    const json& td = params.at("textDocument");
    const std::string uri = td.at("uri").get<std::string>();
    documents_.close(uri);  // an open again starts afresh
    // A missing text goes on as null, which take_text refuses as not a string.
    take_text(uri, td.contains("text") ? td["text"] : json(nullptr), version_of(td));
}

void language_server::did_change(const json& params) {
    const json& td = params.at("textDocument");
    const std::string uri = td.at("uri").get<std::string>();
    if (documents_.find(uri) == nullptr) {
        // Code 0 never reaches the editor: didChange is a notification, so dispatch only logs
        // this.
        throw request_error{0, "a change to " + uri + ", which is not open"};
    }
    if (td.contains("version") && !td["version"].is_number_integer()) {
        log(uri +
            ": a version that is not an integer; the text is taken, its diagnostics go "
            "without a version");
    }
    const json& changes = params.at("contentChanges");
    // An empty list changes nothing; the text and version stay as they were.
    if (!changes.is_array() || changes.empty()) return;
    // Full-text sync: the last change holds the whole text.
    const json& last = changes.back();
    // A change with a range, or one that is not an object, is refused rather than applied.
    if (!last.is_object() || last.contains("range")) {
        return refuse(uri, "a change by range; the server takes whole texts only");
    }
    take_text(uri, last.contains("text") ? last["text"] : json(nullptr), version_of(td));
}

void language_server::did_close(const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const open_document* d = documents_.find(uri);
    if (d == nullptr) return;
    // Copied before close, so recheck_partners gets them without reading the closed entry.
    const std::optional<std::filesystem::path> path = d->path;
    const description_kind kind = d->kind;
    documents_.close(uri);
    // An empty list clears the editor's diagnostics for the closed text.
    write_message(out_, notification("textDocument/publishDiagnostics",
                                     {{"uri", uri}, {"diagnostics", json::array()}}));
    recheck_partners(kind, path);
}

// The open descriptions of the other kind beside one that closed or was refused: they now read
// the file on disk instead of the editor's text.
void language_server::recheck_partners(description_kind kind,
                                       const std::optional<std::filesystem::path>& path) {
    if (!path) return;
    const std::filesystem::path folder = path->parent_path();
    // Uris are gathered first and published after, so publish does not run inside the loop over
    // the store.
    std::vector<std::string> partners;
    for (const auto& [u, o] : documents_.all()) {
        // Only accepted documents of the other kind whose path lies in the same folder.
        if (o.kind != kind && o.refused.empty() && o.path && o.path->parent_path() == folder) {
            partners.push_back(u);
        }
    }
    for (const std::string& u : partners) publish(u);
}

void language_server::publish(const std::string& uri) {
    // check_around gives diagnostics for uri and any documents checked with it; each goes out in
    // its own notification, with the text's version when one is known.
    for (auto& [u, diagnostics] : documents_.check_around(uri, encoding_)) {
        json params = {{"uri", u}, {"diagnostics", std::move(diagnostics)}};
        const open_document* d = documents_.find(u);
        if (d != nullptr && d->version) params["version"] = *d->version;
        write_message(out_, notification("textDocument/publishDiagnostics", std::move(params)));
    }
}

open_document& language_server::document(const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    open_document* d = documents_.find(uri);
    // A request about a document never opened is answered as invalid_params.
    if (d == nullptr) throw request_error{error_code::invalid_params, uri + " is not open"};
    return *d;
}

int serve(std::istream& in, std::ostream& out, std::ostream& log, server_limits limits) {
    message_reader reader(in, limits.messages);
    language_server server(out, log, limits);
    while (!server.exited()) {
        read_result r = reader.next();
        if (r.status == read_status::end) break;
        // A malformed header is logged and skipped; the reader has already moved on to the next
        // message.
        if (r.status == read_status::malformed) server.log(r.problem);
        if (r.status == read_status::malformed) continue;
        try {
            // Only the kept prefix is outlined, to answer a request whose id it holds.
            if (r.status == read_status::too_large) {
                server.handle_too_large(r.body, r.problem);
                continue;
            }
            // A message may carry a problem for the log and still be handled.
            if (!r.problem.empty()) server.log(r.problem);
            server.handle(r.body);
        } catch (const std::exception& e) {
            // Logged so that an exception from one message does not end the run.
            server.log(std::string("a message could not be handled: ") + e.what());
        }
    }
    // 0 only when exit came after shutdown; the end of input without exit gives 1.
    return server.exit_status();
}

}  // namespace compattatore::lsp
