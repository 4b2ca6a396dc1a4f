// The one rule for reading a whole file already opened and checked as a
// regular file, on either system: refused when larger than the limit (before
// anything is allocated), short when it ends before its stated size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/exclusive_file.h"

namespace platform {

// `readAll` fills the vector it is given, true when it got every byte.
template <typename ReadAll>
FileBytes ReadOpenedFile(long long size, size_t maxSize, ReadAll readAll) {
    FileBytes result;
    if (size < 0 || static_cast<unsigned long long>(size) > maxSize) {
        result.status = ReadStatus::kTooLarge;
        return result;
    }
    result.bytes.resize(static_cast<size_t>(size));
    if (!readAll(result.bytes)) {
        result.bytes.clear();
        result.status = ReadStatus::kShortRead;
        return result;
    }
    result.status = ReadStatus::kRead;
    return result;
}

}  // namespace platform
