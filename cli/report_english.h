// The English texts of the tune report's language keys, for the tool, which
// speaks English only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The English of the key (without "${" and "}"), or nothing for a key the
// report does not print.
std::optional<std::string> ReportEnglish(std::string_view key);

}  // namespace cli
