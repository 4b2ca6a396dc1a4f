/*
 * Turns the kept undo state into one byte string and back. The header holds a magic line, the size
 * of model::Profile and a fingerprint of the body. The body holds the working tune, the saved
 * tune, the renamed flag, and the undo and redo steps. TakeKeptHistory consumes the file whether
 * or not it reads.
 */
#include "controller/history/kept_history.h"

#include <cstdint>
#include <cstring>
#include <system_error>

#include "app/log.h"
#include "controller/core/raw_bytes.h"
#include "model/file_bytes.h"

namespace controller {
namespace {

constexpr std::string_view kMagic = "tq-dsp undo steps\n";
// Hundreds of steps of a few dozen bytes, a few whole tunes loaded: far less.
constexpr size_t kLargestFile = size_t{256} << 20;

// FNV-1a: a damaged or cut file is not taken for steps.
uint64_t Fingerprint(std::string_view bytes) {
    // XOR then multiply for each byte is the FNV-1a order. The result is stored in the header and
    // recomputed over the body on reading.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    return hash;
}

void AppendSteps(std::string& out, const std::deque<ProfileDelta>& steps) {
    AppendBytesOf(out, static_cast<uint32_t>(steps.size()));
    for (const ProfileDelta& step : steps) {
        step.AppendTo(out);
    }
}

bool ReadSteps(std::string_view bytes, size_t& at, std::deque<ProfileDelta>& steps) {
    uint32_t count = 0;
    // A count above EditHistory::kMaxSteps is refused before any step is read, so damaged bytes
    // cannot ask for a huge loop.
    if (!ReadBytesOf(bytes, at, count) || count > EditHistory::kMaxSteps) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        ProfileDelta step;
        if (!ProfileDelta::ReadFrom(bytes, at, step)) {
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

}  // namespace

std::string KeptHistoryBytes(const KeptHistory& kept) {
    // The body is built first because the fingerprint in the header covers it.
    std::string body;
    AppendBytesOf(body, *kept.tune);
    AppendBytesOf(body, *kept.saved);
    AppendBytesOf(body, static_cast<uint8_t>(kept.renamed ? 1 : 0));
    AppendSteps(body, kept.steps.undo);
    AppendSteps(body, kept.steps.redo);
    std::string bytes(kMagic);
    // A file written by a build whose Profile has another size is refused on reading.
    AppendBytesOf(bytes, static_cast<uint64_t>(sizeof(model::Profile)));
    AppendBytesOf(bytes, Fingerprint(body));
    return bytes + body;
}

bool ReadKeptHistory(std::string_view bytes, KeptHistory& kept) {
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return false;
    }
    size_t at = kMagic.size();
    uint64_t profileSize = 0;
    uint64_t fingerprint = 0;
    if (!ReadBytesOf(bytes, at, profileSize) || profileSize != sizeof(model::Profile) ||
        !ReadBytesOf(bytes, at, fingerprint) || Fingerprint(bytes.substr(at)) != fingerprint) {
        return false;
    }
    uint8_t renamed = 0;
    // kept.tune and kept.saved must already point at profiles. A renamed byte other than 0 or 1
    // marks the file as damaged.
    if (!ReadBytesOf(bytes, at, *kept.tune) || !ReadBytesOf(bytes, at, *kept.saved) ||
        !ReadBytesOf(bytes, at, renamed) || renamed > 1) {
        return false;
    }
    kept.renamed = renamed == 1;
    // ReadSteps appends, so the steps are cleared first.
    kept.steps = {};
    // Bytes left over after the redo steps also refuse the file.
    return ReadSteps(bytes, at, kept.steps.undo) && ReadSteps(bytes, at, kept.steps.redo) &&
           at == bytes.size();
}

bool WriteKeptHistory(const std::filesystem::path& file, const KeptHistory& kept) {
    const std::string bytes = KeptHistoryBytes(kept);
    // Bytes over 256 MiB are not written, and the call returns false.
    return bytes.size() <= kLargestFile && model::writeFileReplacing(file, bytes);
}

std::unique_ptr<KeptHistory> TakeKeptHistory(const std::filesystem::path& file) {
    std::string bytes;
    const model::FileReadStatus status = model::readWholeFile(file, kLargestFile, bytes);
    std::error_code ignored;
    // The file is removed before its status is checked, so damaged steps are not offered again on
    // the next start. A file that cannot be opened returns nullptr without a log line.
    std::filesystem::remove(file, ignored);
    if (status == model::FileReadStatus::CannotOpen) {
        return nullptr;
    }
    auto kept = std::make_unique<KeptHistory>();
    if (status != model::FileReadStatus::Ok || !ReadKeptHistory(bytes, *kept)) {
        app::Log("the undo steps from before the restart are damaged and not used\n");
        return nullptr;
    }
    return kept;
}

}  // namespace controller
