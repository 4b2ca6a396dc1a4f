// Sentences of the language tables put one after the other: a space between
// them, except after a full-width stop (Chinese runs its sentences on).
#pragma once

#include <string>

namespace controller {

inline std::string JoinSentences(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) {
        return first + second;
    }
    for (const char* fullWidth : {"\u3002", "\uff1f", "\uff01"}) {  // 。？！
        const std::string stop = fullWidth;
        if (first.size() >= stop.size() &&
            first.compare(first.size() - stop.size(), stop.size(), stop) == 0) {
            return first + second;
        }
    }
    return first + " " + second;
}

}  // namespace controller
