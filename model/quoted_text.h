// A line of the user's own file quoted in a message ("Line 4: 31.5 loud").
// The windows show units in the user's language ("dB" becomes "дБ"), but a
// quoted line must read as it stands in the file, so it is set apart as a
// Unicode first-strong isolate (U+2068 ... U+2069): invisible, keeps a
// right-to-left name in order, and the windows leave its inside untouched.
#pragma once

#include <string>
#include <string_view>

namespace model {

// The line cut to one row of a list (never inside a character, "..." added),
// control characters shown as spaces, inside an isolate.
std::string QuotedLine(std::string_view line);

// The text with every isolate mark taken out, for a terminal or a file.
std::string WithoutIsolates(std::string_view text);

}  // namespace model
