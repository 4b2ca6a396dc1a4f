/*
 * Compares two profiles byte by byte and keeps each stretch that differs as a run holding its
 * offset and the bytes of both sides, never looking at the bytes from hpMagnitude up to eqBands.
 * The Restore methods copy one side of every run back over a profile. AppendTo and ReadFrom write
 * and read a count, then offset, length, before bytes and after bytes for each run.
 */
#include "controller/core/profile_delta.h"

#include <cstring>
#include <type_traits>

#include "controller/core/raw_bytes.h"

namespace controller {
namespace {

// Copying a profile's bytes in and out with memcpy only holds for a trivially copyable type.
static_assert(std::is_trivially_copyable_v<model::Profile>,
              "the history keeps the profile as bytes");

// Runs closer than this are kept as one, so that a band (a few fields) is one run.
constexpr size_t kJoinGap = 16;

const uint8_t* BytesOf(const model::Profile& p) {
    return reinterpret_cast<const uint8_t*>(&p);
}

// The response curves lie together, from the high-pass magnitudes to the
// bands that follow the curves.
struct Skipped {
    size_t first;
    size_t end;
};

Skipped CurveBytes(const model::Profile& p) {
    const uint8_t* base = BytesOf(p);
    return {static_cast<size_t>(reinterpret_cast<const uint8_t*>(&p.hpMagnitude) - base),
            static_cast<size_t>(reinterpret_cast<const uint8_t*>(&p.eqBands) - base)};
}

}  // namespace

ProfileDelta ProfileDelta::Between(const model::Profile& before, const model::Profile& after) {
    ProfileDelta delta;
    const uint8_t* a = BytesOf(before);
    const uint8_t* b = BytesOf(after);
    const Skipped curves = CurveBytes(before);
    size_t i = 0;
    while (i < sizeof(model::Profile)) {
        // A run always ends at or before curves.first, so i lands on it exactly and the jump over
        // the curves is never stepped past.
        if (i == curves.first) {
            i = curves.end;
            continue;
        }
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        // A run goes on while the next difference is near and not in the curves.
        size_t end = i + 1;
        // The bound is read again after each hit, so the run grows as long as differences keep
        // coming within 16 bytes: differences at 100 and 110 give one run from 100 to 111, 11
        // bytes each side, with the nine equal bytes between them included.
        for (size_t j = end; j < sizeof(model::Profile) && j < end + kJoinGap; ++j) {
            if (j == curves.first) {
                break;
            }
            if (a[j] != b[j]) {
                end = j + 1;
            }
        }
        Run run;
        run.offset = static_cast<uint32_t>(i);
        run.before.assign(a + i, a + end);
        run.after.assign(b + i, b + end);
        delta.mRuns.push_back(std::move(run));
        i = end;
    }
    return delta;
}

size_t ProfileDelta::Bytes() const {
    size_t bytes = 0;
    for (const Run& run : mRuns) {
        bytes += run.before.size() + run.after.size();
    }
    return bytes;
}

void ProfileDelta::RestoreBefore(model::Profile& profile) const {
    auto* bytes = reinterpret_cast<uint8_t*>(&profile);
    for (const Run& run : mRuns) {
        std::memcpy(bytes + run.offset, run.before.data(), run.before.size());
    }
}

void ProfileDelta::RestoreAfter(model::Profile& profile) const {
    auto* bytes = reinterpret_cast<uint8_t*>(&profile);
    for (const Run& run : mRuns) {
        std::memcpy(bytes + run.offset, run.after.data(), run.after.size());
    }
}

void ProfileDelta::AppendTo(std::string& out) const {
    AppendBytesOf(out, static_cast<uint32_t>(mRuns.size()));
    for (const Run& run : mRuns) {
        AppendBytesOf(out, run.offset);
        // Only one length is written, since both sides of a run always have the same size.
        AppendBytesOf(out, static_cast<uint32_t>(run.before.size()));
        out.append(run.before.begin(), run.before.end());
        out.append(run.after.begin(), run.after.end());
    }
}

bool ProfileDelta::ReadFrom(std::string_view bytes, size_t& at, ProfileDelta& delta) {
    uint32_t runs = 0;
    if (!ReadBytesOf(bytes, at, runs) || runs > sizeof(model::Profile)) {
        return false;
    }
    // From here a false leaves delta with the runs read so far and at moved past them.
    delta.mRuns.clear();
    for (uint32_t r = 0; r < runs; ++r) {
        Run run;
        uint32_t length = 0;
        if (!ReadBytesOf(bytes, at, run.offset) || !ReadBytesOf(bytes, at, length) ||
            run.offset > sizeof(model::Profile) || length > sizeof(model::Profile) - run.offset ||
            bytes.size() - at < 2 * size_t{length}) {
            return false;
        }
        const auto* from = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        run.before.assign(from, from + length);
        run.after.assign(from + length, from + 2 * size_t{length});
        at += 2 * size_t{length};
        delta.mRuns.push_back(std::move(run));
    }
    return true;
}

}  // namespace controller
