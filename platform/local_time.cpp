/*
 * Converts a time to local calendar time with each platform's reentrant call, and formats it.
 */
#include "platform/local_time.h"

namespace platform {

std::tm LocalTime(std::time_t when) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    return local;
}

std::tm LocalTimeNow() {
    return LocalTime(std::time(nullptr));
}

std::string LocalTimeNowText(const char* format) {
    const std::tm local = LocalTimeNow();
    char text[64] = {};
    // strftime returns 0 when the text would not fit in 64 bytes, which gives an empty string.
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace platform
