// A program run as a process of its own, the way a user runs it from a
// terminal: in a folder of the test's, its standard output and error into
// files; the test waits for it to end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

// The program's exit code, or -1 when it could not be started or did not
// end by itself.
int RunToFiles(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder, const std::filesystem::path& out,
               const std::filesystem::path& err);

}  // namespace testkit
