/*
 * Parses EQ filter lists from text into a FilterList. ParseFilterText splits the text into lines,
 * trims them and skips blanks and comments. While no filter has been read yet, it lets HeaderLines
 * pass over header lines, and it hands every other line to readLine, which sends it to the filter
 * or preamp parser. Each line those parsers reject is kept in unreadLines with its 1-based number
 * and raw text. Tokens are lowered before they are compared, so keywords, type names and units
 * match in any letter case. ReadFilterFile puts the size-limited file read in front of the parser.
 */
#include "model/filter_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "model/file_bytes.h"
#include "model/text_file.h"

namespace model {

namespace {

struct TypeName {
    std::string_view name;  // lower case, as compared
    FilterType type;
};

// Every spelling met in such files.
constexpr std::array kTypeNames{
    TypeName{"pk", FilterType::Peaking},    TypeName{"peq", FilterType::Peaking},
    TypeName{"ls", FilterType::LowShelf},   TypeName{"lsc", FilterType::LowShelf},
    TypeName{"lsq", FilterType::LowShelf},  TypeName{"hs", FilterType::HighShelf},
    TypeName{"hsc", FilterType::HighShelf}, TypeName{"hsq", FilterType::HighShelf},
    TypeName{"lp", FilterType::LowPass},    TypeName{"lpq", FilterType::LowPass},
    TypeName{"hp", FilterType::HighPass},   TypeName{"hpq", FilterType::HighPass},
    TypeName{"no", FilterType::Notch},      TypeName{"ap", FilterType::AllPass},
    TypeName{"bp", FilterType::BandPass},
};

// Only ASCII A to Z are folded, so "FILTER" matches "filter", but bytes outside ASCII are compared
// as written.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Splits on runs of isSpace, so leading, trailing and repeated spaces give no empty tokens: "ON
// PK" gives {"on", "pk"}, and a line of spaces gives an empty vector.
std::vector<std::string> lowerTokens(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) {
            ++i;
        }
        size_t start = i;
        while (i < s.size() && !isSpace(s[i])) {
            ++i;
        }
        if (i > start) {
            out.push_back(lowered(s.substr(start, i - start)));
        }
    }
    return out;
}

// Tested on the trimmed line, so indented comments count too; a '#' or ';' later in a line does
// not start a comment.
bool isComment(std::string_view line) {
    return line.starts_with('#') || line.starts_with(';') || line.starts_with("//");
}

// A number followed by an optional unit, glued ("1.2kHz") or as the next
// token ("1.2 kHz"). Infinities and NaN are not numbers here.
struct Quantity {
    double value = 0.0;
    std::string unit;
};

// i moves past the number only when one parses, and also past the next token when that token is
// one of units and no unit was glued on. "1.2khz" and {"1.2", "khz"} both give 1.2 with unit
// "khz". A glued unit that is not in units, such as "3x", refuses the quantity. An empty units
// list accepts bare numbers only.
std::optional<Quantity> readQuantity(const std::vector<std::string>& tokens, size_t& i,
                                     std::initializer_list<std::string_view> units) {
    if (i >= tokens.size()) {
        return std::nullopt;
    }
    std::string_view token = tokens[i];
    // from_chars takes a '-' but not a '+', so the plus is dropped here: "+3" reads as 3.
    if (token.starts_with('+')) {
        token.remove_prefix(1);
    }
    Quantity q;
    // Reads the longest numeric prefix; whatever follows it in the token becomes the glued unit.
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), q.value);
    if (error != std::errc{} || !std::isfinite(q.value)) {
        return std::nullopt;
    }
    q.unit.assign(end, token.data() + token.size());
    ++i;
    auto known = [&](std::string_view unit) {
        for (std::string_view u : units) {
            if (u == unit) {
                return true;
            }
        }
        return false;
    };
    // A following token that is not a known unit stays in place for the caller to read as the next
    // key.
    if (q.unit.empty() && i < tokens.size() && known(tokens[i])) {
        q.unit = tokens[i++];
    }
    if (!q.unit.empty() && !known(q.unit)) {
        return std::nullopt;
    }
    return q;
}

std::optional<FilterType> typeFromName(std::string_view name) {
    for (const TypeName& t : kTypeNames) {
        if (t.name == name) {
            return t.type;
        }
    }
    return std::nullopt;
}

// The whole text must be the number: "3a", "-1" and values beyond int range are refused.
std::optional<int> filterNumber(std::string_view text) {
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc{} || end != text.data() + text.size() || n < 0) {
        return std::nullopt;
    }
    return n;
}

// The values after "ON PK": Fc, Gain, Q or BW Oct, in any order.
bool readFilterValues(const std::vector<std::string>& t, size_t i, FilterEntry& f) {
    bool haveFrequency = false;
    while (i < t.size()) {
        const std::string& key = t[i++];
        if (key == "fc") {
            auto q = readQuantity(t, i, {"hz", "khz"});
            if (!q || q->value <= 0.0) {
                return false;
            }
            f.frequencyHz = q->unit == "khz" ? q->value * 1000.0 : q->value;
            haveFrequency = true;
        } else if (key == "gain") {
            auto q = readQuantity(t, i, {"db"});
            if (!q) {
                return false;
            }
            f.gainDb = q->value;
        } else if (key == "q") {
            auto q = readQuantity(t, i, {});
            if (!q || q->value <= 0.0) {
                return false;
            }
            f.q = q->value;
        } else if (key == "bw") {
            // Accepts both "BW Oct 1.0" and "BW 1.0 Oct".
            if (i < t.size() && t[i] == "oct") {
                ++i;
            }
            auto q = readQuantity(t, i, {"oct"});
            if (!q || q->value <= 0.0) {
                return false;
            }
            // Bandwidths of thousands of octaves or next to none have no Q.
            const double converted = qFromBandwidthOctaves(q->value);
            if (!std::isfinite(converted) || converted <= 0.0) {
                return false;
            }
            f.q = converted;
        } else {
            return false;
        }
    }
    // A line that names a type but gives no Fc is not understood.
    return haveFrequency;
}

// "Filter 3: ON PK Fc 1000 Hz Gain -3.0 dB Q 2.00"; the number may be left
// out ("Filter: ON ..."), then the filter counts on from the one before.
std::optional<FilterEntry> readFilterLine(std::string_view line, int numberIfMissing) {
    // The whole line is lowered once, so "FILTER", "On" and "Hz" compare in lower case.
    const std::string lower = lowered(line);
    std::string_view rest = lower;
    // readLine calls this only after startsWithWord matched "filter", so the first six characters
    // are that word; "Filter3:" works too, since the number text is trimmed.
    rest.remove_prefix(std::string_view("filter").size());
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    FilterEntry f;
    // "Filter 3:" gives "3"; "Filter:" gives an empty text, and the counted-on number is used.
    const std::string_view numberText = trimmed(rest.substr(0, colon));
    if (numberText.empty()) {
        f.number = numberIfMissing;
    } else if (auto n = filterNumber(numberText)) {
        f.number = *n;
    } else {
        return std::nullopt;
    }
    const std::vector<std::string> t = lowerTokens(rest.substr(colon + 1));
    // The state and the type are both required; a line of "ON" alone, or one whose first token is
    // neither on nor off, fails.
    if (t.size() < 2 || (t[0] != "on" && t[0] != "off")) {
        return std::nullopt;
    }
    f.on = t[0] == "on";
    auto type = typeFromName(t[1]);
    if (!type) {
        return std::nullopt;
    }
    f.type = *type;
    if (!readFilterValues(t, 2, f)) {
        return std::nullopt;
    }
    return f;
}

// "Preamp: -6.0 dB".
std::optional<double> readPreampLine(std::string_view line) {
    // Given the lowered line after its "preamp" prefix was checked; spaces are allowed before the
    // colon ("Preamp : -6 dB").
    std::string_view rest = line.substr(std::string_view("preamp").size());
    rest = trimmed(rest);
    if (!rest.starts_with(':')) {
        return std::nullopt;
    }
    const std::vector<std::string> t = lowerTokens(rest.substr(1));
    size_t i = 0;
    auto q = readQuantity(t, i, {"db"});
    // Anything after the value and its optional dB makes the line unread, as in "Preamp: -6 dB x".
    if (!q || i != t.size()) {
        return std::nullopt;
    }
    return q->value;
}

bool startsWithWord(std::string_view line, std::string_view word) {
    // A letter-case-blind prefix test only: "filterx" also starts with "filter", so what follows
    // decides what the line is.
    return line.size() >= word.size() && lowered(line.substr(0, word.size())) == word;
}

// "Filter 8: ON None": a slot of the equaliser with no filter in it.
bool isEmptySlot(std::string_view line) {
    // Only the part after the first colon is looked at; the number part is not checked here.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::vector<std::string> t = lowerTokens(line.substr(colon + 1));
    // Exactly two tokens are required. "ON None extra" is no empty slot; it goes on to the filter
    // parser, where "none" is no known type, and the line is kept as unread.
    return t.size() == 2 && (t[0] == "on" || t[0] == "off") && t[1] == "none";
}

// The header a room-measurement program writes above the filters, each
// line as in
//   Filter Settings file
//   Room EQ V5.31.3
//   Dated: 25.07.2025 20:00:29
//   Notes:the user's notes, on this line and those after it
//   Equaliser: Generic
//   the name of the measurement the filters were made for
// A line that starts a filter or the preamp is never taken for one.
class HeaderLines {
public:
    // Returns true when the line belongs to the header and is passed over. mNext carries state
    // between calls: after "Notes:", every line is a note until a filter, preamp or equaliser line
    // comes; after "Equaliser:", exactly the next line is taken as the measurement name.
    bool Read(std::string_view line) {
        // A filter or preamp line ends the notes. Such a line is header only when it is exactly
        // "Filter Settings file", which the filter parser would otherwise refuse.
        if (startsWithWord(line, "filter") || startsWithWord(line, "preamp")) {
            mNext = Next::Any;
            return lowered(line) == "filter settings file";
        }
        if (startsWithWord(line, "notes:")) {
            mNext = Next::NoteLines;
            return true;
        }
        if (startsWithWord(line, "equaliser:") || startsWithWord(line, "equalizer:")) {
            mNext = Next::MeasurementName;
            return true;
        }
        // The single line after "Equaliser:" is taken whatever it says, because filter and preamp
        // lines were already handled above.
        if (mNext == Next::MeasurementName) {
            mNext = Next::Any;
            return true;
        }
        return mNext == Next::NoteLines || startsWithWord(line, "room eq v") ||
               startsWithWord(line, "dated:");
    }

private:
    // What the previous header lines make the next line.
    enum class Next { Any, NoteLines, MeasurementName };
    Next mNext = Next::Any;
};

// One line of the file into the list; false when it is not understood.
bool readLine(std::string_view line, FilterList& list) {
    // Empty slots are passed over: neither read nor kept as unread.
    if (startsWithWord(line, "filter") && isEmptySlot(line)) {
        return true;
    }
    if (startsWithWord(line, "filter")) {
        // The number for a line without one counts on from the last filter read, and is 1 before
        // any filter: "Filter 4: ..." then "Filter: ..." gives 5. At the int maximum the number
        // repeats instead of overflowing.
        const int last = list.filters.empty() ? 0 : list.filters.back().number;
        const int next = last < std::numeric_limits<int>::max() ? last + 1 : last;
        auto f = readFilterLine(line, next);
        if (!f) {
            return false;
        }
        list.filters.push_back(*f);
        return true;
    }
    // A second preamp would silently replace the first; the user is shown it.
    if (startsWithWord(line, "preamp") && !list.preampDb) {
        // readPreampLine expects lowered text. A failed preamp leaves preampDb empty, so a later
        // preamp line is still tried.
        list.preampDb = readPreampLine(lowered(line));
        return list.preampDb.has_value();
    }
    return false;
}

}  // namespace

// Gives an empty name for a value outside the enum.
const char* filterTypeName(FilterType type) {
    switch (type) {
        case FilterType::Peaking:
            return "PK";
        case FilterType::LowShelf:
            return "LS";
        case FilterType::HighShelf:
            return "HS";
        case FilterType::LowPass:
            return "LP";
        case FilterType::HighPass:
            return "HP";
        case FilterType::Notch:
            return "NO";
        case FilterType::AllPass:
            return "AP";
        case FilterType::BandPass:
            return "BP";
    }
    return "";
}

// Gives nullptr for None and for values outside the enum.
const char* filterFileErrorKey(FilterFileError error) {
    switch (error) {
        case FilterFileError::None:
            return nullptr;
        case FilterFileError::CannotOpen:
            return "${filter_file_open_error}";
        case FilterFileError::Empty:
            return "${filter_file_empty}";
        case FilterFileError::TooLarge:
            return "${filter_file_too_large}";
        case FilterFileError::Binary:
            return "${filter_file_binary}";
        case FilterFileError::NoFilters:
            return "${filter_file_no_filters}";
    }
    return nullptr;
}

// Q = sqrt(2^N) / (2^N - 1): N = 1 gives sqrt(2) / 1 ≈ 1.414, and N = 2 gives 2 / 3 ≈ 0.667.
double qFromBandwidthOctaves(double octaves) {
    const double ratio = std::pow(2.0, octaves);
    return std::sqrt(ratio) / (ratio - 1.0);
}

// The binary test comes before the empty test, so a text that is not plain text reports Binary
// even when it holds no visible characters.
FilterFileRead ParseFilterText(std::string_view text) {
    FilterFileRead result;
    text = withoutUtf8Bom(text);
    if (!isPlainText(text)) {
        result.error = FilterFileError::Binary;
        return result;
    }
    if (trimmed(text).empty()) {
        result.error = FilterFileError::Empty;
        return result;
    }
    FilterList list;
    HeaderLines headerLines;
    int lineNumber = 0;
    size_t start = 0;
    // With <= the last line is read even without a final newline. A text that ends in "\n" gives
    // one more empty line, which is skipped. Every line, blank or comment, is counted, so the
    // numbers match the file's own line numbers.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view raw = text.substr(start, end - start);
        // Lines that end in CRLF keep no carriage return in the raw text stored for unread lines.
        if (raw.ends_with('\r')) {
            raw.remove_suffix(1);
        }
        ++lineNumber;
        const std::string_view line = trimmed(raw);
        const bool skipped = line.empty() || isComment(line);
        // The header stands above the filters.
        const bool header = !skipped && list.filters.empty() && headerLines.Read(line);
        if (!skipped && !header && !readLine(line, list)) {
            list.unreadLines.push_back({lineNumber, std::string(raw)});
        }
        // When end is the text size, start passes the size and the loop ends.
        start = end + 1;
    }
    // A file with only a preamp or only unread lines gives NoFilters, and its list is dropped.
    if (list.filters.empty()) {
        result.error = FilterFileError::NoFilters;
        return result;
    }
    result.list = std::move(list);
    return result;
}

// Only Ok reaches the parser; TooLarge keeps its own error, and every other read failure becomes
// CannotOpen.
FilterFileRead ReadFilterFile(const std::filesystem::path& path) {
    std::string text;
    switch (readWholeFile(path, kMaxFilterFileBytes, text)) {
        case FileReadStatus::Ok:
            return ParseFilterText(text);
        case FileReadStatus::TooLarge:
            return {FilterFileError::TooLarge, {}};
        case FileReadStatus::CannotOpen:
            break;
    }
    return {FilterFileError::CannotOpen, {}};
}

}  // namespace model
