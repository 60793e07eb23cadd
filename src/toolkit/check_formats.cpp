/*
 * Turns an author check into either a JSON report or a SARIF 2.1.0 log. The JSON report gives the
 * file names, encoding, closing result code, counts by severity and kind, and each listed
 * diagnostic. For SARIF, rules_of collects one rule per diagnostic kind into ids, and result_of
 * then refers to each rule by its index in that same vector, so the rules must be built first.
 * Messages and help are converted from code page 850 to UTF-8.
 */
#include "toolkit/check_formats.hpp"

#include <algorithm>

#include "ground/code_page_850.hpp"
#include "ground/result_codes.hpp"
#include "toolkit/author_report.hpp"
#include "toolkit/compile_json.hpp"
#include "toolkit/json_text.hpp"

namespace compattatore {

namespace {

using json = nlohmann::ordered_json;

// The names the JSON report uses; the SARIF log names code page 850 "ibm850" instead.
const char* encoding_name(input_encoding e) {
    return e == input_encoding::utf8 ? "utf-8" : "cp850";
}

// A rule's description: the result code's meaning, or for a warning its first message.
std::string rule_text(const diagnostic& d) {
    // An error whose code is in the result-code table is described by the table's meaning; an
    // unknown code, and every warning, falls back to the diagnostic's own text.
    if (d.level == severity::error) {
        const result_code_info* info = find_result_code(d.code);
        if (info != nullptr) return std::string(info->meaning);
    }
    return cp850_to_utf8(diagnostic_text(d));
}

json rules_of(const std::vector<diagnostic>& all, std::vector<std::string>& ids) {
    json rules = json::array();
    for (const diagnostic& d : all) {
        const std::string id = diagnostic_kind(d);
        // Only the first diagnostic of a kind makes its rule, so that diagnostic fixes the rule's
        // description and default level.
        if (std::ranges::find(ids, id) != ids.end()) continue;
        ids.push_back(id);
        json rule;
        rule["id"] = id;
        rule["shortDescription"] = {{"text", rule_text(d)}};
        rule["defaultConfiguration"] = {
            {"level", d.level == severity::error ? "error" : "warning"}};
        // A code of 0 means none; code 12, for example, gives "R12".
        if (d.code != 0)
            rule["properties"] = {{"resultCode", std::string("R").append(std::to_string(d.code))}};
        rules.push_back(std::move(rule));
    }
    return rules;
}

json physical_location(const source_location& where, std::int32_t length,
                       const diagnostic_files& names) {
    json physical;
    physical["artifactLocation"] = {{"uri", path_uri(names.of(where.file))}};
    json region;
    // A line above 0 marks a real place in the text. The column is clamped to at least 1 and
    // endColumn lies one past the span: column 5 with length 3 gives endColumn 8.
    if (where.line > 0) {
        region["startLine"] = where.line;
        region["startColumn"] = std::max(where.column, 1);
        if (length > 0) region["endColumn"] = std::max(where.column, 1) + length;
    } else {
        // A problem of the text as a whole (no gradient record, the files swapped) points at its
        // start: code-scanning views place a result only where it has both ends of a region.
        region = {{"startLine", 1}, {"startColumn", 1}, {"endLine", 1}, {"endColumn", 1}};
    }
    physical["region"] = std::move(region);
    return physical;
}

json result_of(const diagnostic& d, const std::vector<std::string>& ids,
               const diagnostic_files& names, const station_table_t& table) {
    json r;
    const std::string id = diagnostic_kind(d);
    r["ruleId"] = id;
    // The id is always found, because ids was built by rules_of from the same list of diagnostics.
    r["ruleIndex"] = std::ranges::find(ids, id) - ids.begin();
    r["level"] = d.level == severity::error ? "error" : "warning";
    std::string text = diagnostic_statement(d, table);
    // A SARIF result has one message text, so the help is appended to it.
    if (!d.help.empty()) text.append("; help: ").append(cp850_to_utf8(d.help));
    r["message"] = {{"text", text}};
    r["locations"] =
        json::array({{{"physicalLocation", physical_location(d.where, d.length, names)}}});
    if (!d.notes.empty()) {
        json related = json::array();
        for (std::size_t i = 0; i < d.notes.size(); ++i) {
            const diagnostic_note& n = d.notes[i];
            // A note's id is its position among the diagnostic's notes: 0, 1, 2 and so on.
            related.push_back({{"id", i},
                               {"physicalLocation", physical_location(n.where, n.length, names)},
                               {"message", {{"text", cp850_to_utf8(n.message)}}}});
        }
        r["relatedLocations"] = std::move(related);
    }
    return r;
}

}  // namespace

std::string path_uri(const std::string& path) {
    constexpr std::string_view unreserved = "-._~/";
    std::string out = path.starts_with('/') ? "file://" : "";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || unreserved.find(ch) != std::string_view::npos;
        if (plain) {
            out += ch;
        } else {
            out += '%';
            // Every byte other than letters, digits and -._~/ is written as % and its hex digits,
            // one byte at a time, so a space or a non-ASCII byte is escaped.
            out += hex_digits(std::string_view(&ch, 1));
        }
    }
    return out;
}

json check_json(const author_check& k, const check_subject& subject) {
    const scenario_model& m = k.compile.model;
    json j;
    j["schema"] = check_json_schema;
    put_bytes(j, "line_file", subject.files.line);
    put_bytes(j, "train_file", subject.files.train);
    j["encoding"] = encoding_name(subject.encoding);
    // A closing code other than none takes the place of the model's own result code.
    const std::int32_t code =
        k.compile.closing_code != result::none ? k.compile.closing_code : m.result_code;
    j["result_code"] = code;
    j["errors"] = k.count(severity::error);
    j["warnings"] = k.count(severity::warning);
    json kinds = json::object();
    // Kinds go in the order they first appeared; ordered_json keeps that order in the output.
    for (const auto& [kind, n] : k.totals.kinds) kinds[kind] = n;
    j["kinds"] = std::move(kinds);
    json diagnostics = json::array();
    // Only the listed diagnostics, more-problems markers among them, are written; the errors,
    // warnings and kinds counts above also cover the unlisted ones.
    for (const diagnostic& d : k.diagnostics) {
        diagnostics.push_back(diagnostic_json(d, subject.files, m.station_table));
    }
    j["diagnostics"] = std::move(diagnostics);
    return j;
}

json check_sarif(const author_check& k, const check_subject& subject) {
    std::vector<std::string> ids;
    json driver;
    driver["name"] = "compattatore";
    driver["version"] = COMPATTATORE_VERSION;
    driver["semanticVersion"] = COMPATTATORE_VERSION;
    // The authors' guide where the Debian package installs it: what every rule means.
    driver["informationUri"] = "file:///usr/share/doc/compattatore/authors.md";
    driver["rules"] = rules_of(k.diagnostics, ids);
    json results = json::array();
    for (const diagnostic& d : k.diagnostics) {
        results.push_back(result_of(d, ids, subject.files, k.compile.model.station_table));
    }
    json run;
    run["tool"] = {{"driver", std::move(driver)}};
    run["columnKind"] = "unicodeCodePoints";
    // Tells viewers how to read the bytes of the two texts, following the encoding the check used.
    run["defaultEncoding"] = subject.encoding == input_encoding::utf8 ? "utf-8" : "ibm850";
    run["results"] = std::move(results);
    json j;
    j["$schema"] = "https://json.schemastore.org/sarif-2.1.0.json";
    j["version"] = "2.1.0";
    j["runs"] = json::array({std::move(run)});
    return j;
}

}  // namespace compattatore
