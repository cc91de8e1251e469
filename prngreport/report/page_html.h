#pragma once
// The parts of index.html that its files share: texts made safe for the
// page, a verdict's badge, figures as the page prints them, a generator's
// section below the summary and the page's style.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "prngreport/model/report.h"

// The text with &, <, >, " and ' escaped, so that it stands as text in an
// element or a quoted attribute. A tool's words are not always UTF-8: every
// byte that is not part of a valid sequence, and every control character
// but tab and the line ends, becomes U+FFFD.
std::string html_escaped(const std::string& text);

// RFC 4648 base64, with padding.
std::string base64(const std::vector<uint8_t>& bytes);

// "1,234,567".
std::string grouped(uint64_t count);

// The CSS class of a verdict: "passed", "suspect", "failed", "error",
// "not-run".
const char* verdict_class(verdict judged);

// The verdict's word in a coloured badge; a link where `href` is given, and
// `title` (a stream's problem, say) shown on hover.
std::string verdict_badge(verdict judged, const std::string& href = "", const std::string& title = "");

// " <small class="at">at 256 MiB</small>" after a FAILED verdict whose
// length is known, "... to 1 GiB ..." after a PASSED or SUSPECT one; ""
// otherwise.
std::string fails_at_note(verdict judged, const std::optional<uint64_t>& fails_at,
                          const std::optional<uint64_t>& tested_to = std::nullopt);

// The text (already made safe for the page) as a link to `doc`, a page of
// docs/ and its heading, where the docs are known (`docs`, the report's).
std::string described(const std::string& text, const std::string& doc, const std::string& docs);

// An engine's finding in words, a link to its description where the docs
// are known (`docs`, the report's), then the finding as the engine gave it.
std::string finding_html(const std::string& engine, const std::string& finding, const std::string& docs);

// The command that repeats a run by hand, to be copied whole.
std::string command_html(const std::string& command);

// A generator's section: its picture as a thumbnail that opens full size,
// its figures, and for each stream what each engine found, in words, and a
// table of every test, each with the command that repeats it by hand.
std::string generator_section(const generator_report& generator, const std::string& docs);

// The page's style sheet: page.css, built in.
extern const char page_style[];
