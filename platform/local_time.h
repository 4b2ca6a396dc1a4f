// The local time of day, as the log, the report and the names and labels the
// program makes write it.
#pragma once

#include <ctime>
#include <string>

namespace platform {

std::tm LocalTime(std::time_t when);

std::tm LocalTimeNow();

// The local time now as strftime writes it with `format` ("%H:%M").
std::string LocalTimeNowText(const char* format);

}  // namespace platform
