// probe [--out FILE]: asks the amplifier every request of its catalogue
// once and tells which it answered, how fast, and whether in the layout the
// program reads: a plain report an installer can send back. It names the
// amplifier by its model and versions only, never by its serial or the
// name the user gave it.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "app/log.h"
#include "app/version.h"
#include "cli/amplifier_versions.h"
#include "cli/catalogue_probe.h"
#include "cli/commands.h"
#include "cli/json_out.h"
#include "model/file_bytes.h"
#include "platform/file_names.h"

namespace cli {
namespace {

constexpr const char* kUsage = "usage: tq-dsp probe [--out FILE]";
// A USB amplifier answers a request within a few milliseconds; one that has
// not answered in a second does not know the request.
constexpr int kProbeWaitMs = 1000;

const char* TypeName(uint8_t type) {
    switch (type) {
        case device::CMD_DSP:
            return "DSP";
        case device::CMD_MCU:
            return "MCU";
        case device::CMD_FLASH:
            return "FLASH";
        case device::CMD_KTV:
            return "KTV";
        default:
            return "?";
    }
}

std::string Verdict(const ProbeAnswer& answer) {
    if (!answer.answered) {
        return "no answer";
    }
    if (answer.late) {
        return "answered late, after the wait";
    }
    return answer.decoded ? "as expected" : "answered, not in the layout the program reads";
}

bool AsExpected(const ProbeAnswer& answer) {
    return answer.answered && answer.decoded && !answer.late;
}

struct Tally {
    int expected = 0;
    int unanswered = 0;
    int other = 0;
};

Tally Count(const std::vector<ProbeAnswer>& answers) {
    Tally tally;
    for (const ProbeAnswer& answer : answers) {
        if (AsExpected(answer)) {
            ++tally.expected;
        } else if (!answer.answered) {
            ++tally.unanswered;
        } else {
            ++tally.other;
        }
    }
    return tally;
}

std::string Line(const char* format, ...) TQ_PRINTF_LIKE(1, 2);
std::string Line(const char* format, ...) {
    char text[256];
    va_list values;
    va_start(values, format);
    std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    return std::string(text) + "\n";
}

std::string ReportText(const FoundAmplifier& amplifier, const Versions& versions,
                       const std::vector<ProbeAnswer>& answers) {
    const Tally tally = Count(answers);
    std::string text =
        Line("tq-dsp %s: the amplifier's answers to its request catalogue", app::kSoftwareVersion);
    text += Line("amplifier:  %s, %s", amplifier.manufacturer.c_str(), amplifier.product.c_str());
    text += Line("model:      %s", ModelText(versions).c_str());
    text += Line("firmware:   %s", ShownVersion(versions.firmware).c_str());
    text += Line("each request asked once, waiting at most %d ms for its answer", kProbeWaitMs);
    text += Line("as expected: %d of %zu; no answer: %d; answered otherwise: %d", tally.expected,
                 answers.size(), tally.unanswered, tally.other);
    text += "\n";
    for (const ProbeAnswer& answer : answers) {
        const std::string time =
            answer.answered && !answer.late ? Line("%.1f ms", answer.milliseconds) : "-\n";
        text += Line("%-5s 0x%02X  %-26s %-46s %s", TypeName(answer.request.type),
                     answer.request.subCommand, answer.request.name, Verdict(answer).c_str(),
                     time.substr(0, time.size() - 1).c_str());
    }
    return text;
}

JsonPtr ReportJson(const FoundAmplifier& amplifier, const Versions& versions,
                   const std::vector<ProbeAnswer>& answers) {
    JsonPtr root = NewJsonObject();
    cJSON_AddStringToObject(root.get(), "program", app::kSoftwareVersion);
    cJSON_AddStringToObject(root.get(), "manufacturer", amplifier.manufacturer.c_str());
    cJSON_AddStringToObject(root.get(), "product", amplifier.product.c_str());
    cJSON_AddNumberToObject(root.get(), "model", versions.model);
    cJSON_AddStringToObject(root.get(), "firmware", versions.firmware.c_str());
    cJSON_AddNumberToObject(root.get(), "waitMs", kProbeWaitMs);
    cJSON* list = cJSON_AddArrayToObject(root.get(), "requests");
    for (const ProbeAnswer& answer : answers) {
        cJSON* item = cJSON_CreateObject();
        cJSON_AddStringToObject(item, "type", TypeName(answer.request.type));
        cJSON_AddNumberToObject(item, "subCommand", answer.request.subCommand);
        cJSON_AddStringToObject(item, "name", answer.request.name);
        cJSON_AddBoolToObject(item, "answered", answer.answered && !answer.late);
        cJSON_AddBoolToObject(item, "late", answer.late);
        cJSON_AddBoolToObject(item, "asExpected", AsExpected(answer));
        if (answer.answered && !answer.late) {
            cJSON_AddNumberToObject(item, "ms", answer.milliseconds);
        }
        cJSON_AddItemToArray(list, item);
    }
    return root;
}

std::optional<Failure> ParseProbeWords(const Words& words, std::string& out) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--out" && i + 1 < words.size() && out.empty()) {
            out = words[++i];
        } else {
            return Failure{kExitBadArguments, kUsage};
        }
    }
    return std::nullopt;
}

}  // namespace

int ProbeCommand(const Arguments& arguments, const Words& words) {
    std::string out;
    if (auto failure = ParseProbeWords(words, out)) {
        return Report(*failure);
    }
    AmplifierSession session(arguments);
    Versions versions;
    std::optional<Failure> failure = session.Start();
    if (!failure) {
        failure = ReadHandshakeVersions(session, versions);
    }
    if (!failure && versions.upgradeProgram) {
        failure = Failure{kExitDeviceError,
                          "the amplifier is in its upgrade program; finish it with 'tq-dsp "
                          "firmware update'"};
    }
    if (failure) {
        return Report(*failure);
    }
    const std::vector<ProbeAnswer> answers = ProbeCatalogue(session, kProbeWaitMs);
    if (!session.Link().IsConnected()) {
        return Report({kExitDeviceError,
                       "the amplifier was lost during the probe; check the "
                       "cable and probe again"});
    }
    if (arguments.json) {
        PrintJson(ReportJson(session.Chosen(), versions, answers).get());
        return kExitDone;
    }
    const std::string text = ReportText(session.Chosen(), versions, answers);
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
    } else if (!model::writeFileReplacing(platform::PathFromUtf8(out), text)) {
        return Report({kExitBadFile, "cannot write " + out});
    } else if (!session.Quiet()) {
        std::fprintf(stderr, "the report is in %s\n", out.c_str());
    }
    return kExitDone;
}

}  // namespace cli
