/*
 * Turns plain values into the pieces of HTML that the report's page is built from. The functions
 * share no state and can be called in any order; verdict_badge, finding_html and command_html pass
 * their text through html_escaped themselves, while `described` takes its text as HTML already. A
 * link to a description is the `docs` prefix joined to the page's name, and an empty prefix gives
 * no link.
 */
#include "prngreport/report/page_html.h"

#include "prngreport/model/utf8_text.h"
#include "prngreport/model/verdicts.h"
#include "prngreport/report/finding_words.h"

std::string html_escaped(const std::string& text)
{
    // U+FFFD, the replacement character, in UTF-8.
    static const char replacement[] = "\xef\xbf\xbd";
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        // A length of 0 marks a byte that starts no valid sequence. Only that byte is replaced,
        // and reading resumes at the next, so valid text after it is kept.
        const size_t length = utf8_length(text, at);
        if (length == 0) {
            out += replacement;
            ++at;
            continue;
        }
        if (length > 1) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        const char c = text[at++];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\t':
        case '\n':
        case '\r': out += c; break;
        // Control characters other than tab and line ends are not allowed in HTML text, so they
        // are replaced too.
        default: out += (c < 0x20 || c == 0x7f) ? replacement : std::string(1, c);
        }
    }
    return out;
}

std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four digits for every three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        // Bytes missing from the last group count as zero bits, and '=' takes the place of the
        // digits they would fill.
        const uint32_t group = uint32_t{bytes[i]} << 16 | (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (left > 2 ? uint32_t{bytes[i + 2]} : 0);
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        out += left > 1 ? digits[group >> 6 & 63] : '=';
        out += left > 2 ? digits[group & 63] : '=';
    }
    return out;
}

std::string grouped(uint64_t count)
{
    std::string digits = std::to_string(count), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits is left: "1234567" gets one before the 2
        // (6 left) and one before the 5 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

const char* verdict_class(verdict judged)
{
    switch (judged) {
    case verdict::not_run: return "not-run";
    case verdict::error: return "error";
    case verdict::incomplete: return "partial";
    case verdict::passed: return "passed";
    case verdict::suspect: return "suspect";
    case verdict::failed: return "failed";
    }
    return "";
}

std::string fails_at_note(verdict judged, const std::optional<uint64_t>& fails_at,
                          const std::optional<uint64_t>& tested_to)
{
    // A length is shown only beside a verdict it explains: where a failure appeared, or how far a
    // pass or a suspect result reaches.
    if (judged == verdict::failed && fails_at)
        return " <small class=\"at\">at " + byte_length(*fails_at) + "</small>";
    if ((judged == verdict::passed || judged == verdict::suspect) && tested_to)
        return " <small class=\"at\">to " + byte_length(*tested_to) + "</small>";
    return "";
}

std::string verdict_badge(verdict judged, const std::string& href, const std::string& title)
{
    const std::string tag = href.empty() ? "b" : "a";
    return "<" + tag + " class=\"v " + verdict_class(judged) + "\"" +
           (href.empty() ? "" : " href=\"" + html_escaped(href) + "\"") +
           (title.empty() ? "" : " title=\"" + html_escaped(title) + "\"") + ">" + verdict_name(judged) + "</" + tag +
           ">";
}

std::string described(const std::string& text, const std::string& doc, const std::string& docs)
{
    return docs.empty() ? text : "<a href=\"" + html_escaped(docs + doc) + "\">" + text + "</a>";
}

std::string finding_html(const std::string& engine, const std::string& finding, const std::string& docs)
{
    const finding_words words = words_of_finding(engine, finding);
    const std::string said = html_escaped(words.said);
    const std::string shown =
        docs.empty() ? "<span class=\"said\" title=\"docs/" + html_escaped(words.doc) + "\">" + said + "</span>"
                     : "<a class=\"said\" href=\"" + html_escaped(docs + words.doc) + "\">" + said + "</a>";
    return shown + " <small class=\"finding\">" + html_escaped(finding) + "</small>";
}

std::string command_html(const std::string& command)
{
    return "<code class=\"by-hand\">" + html_escaped(command) + "</code>";
}
