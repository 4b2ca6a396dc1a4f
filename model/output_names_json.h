// The outputs' names in the scene profile and whole-configuration files: one
// extra member at the end of the file's object, "tq_output_names": ["Door
// woofer L", "", ...]. Readers that do not know it pass over it, as they do
// any member they do not use; a file whose outputs have no names has no such
// member and is byte for byte what it was before names existed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace model {

inline constexpr const char* kOutputNamesMember = "tq_output_names";

// The profile file's text with the names added as its last member; the text
// unchanged when no output has a name (or the text is no JSON object).
std::string WithOutputNames(const std::string& fileText, std::span<const std::string> names);

// The names a file keeps for `outputs` outputs, each as OutputNameOf makes it;
// an entry that is no text, or missing, is no name. Nothing when the file has
// no names member, or one that is no array.
std::optional<std::vector<std::string>> OutputNamesIn(std::string_view fileText, size_t outputs);

}  // namespace model
