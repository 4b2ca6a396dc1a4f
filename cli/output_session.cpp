#include "cli/output_session.h"

#include "app/model_cfg.h"
#include "cli/progress_report.h"
#include "jobs/profile_difference.h"
#include "model/main_volume_map.h"

namespace cli {

std::optional<int> OutputNumber(const std::string& text) {
    const int outputs = app::CurrentModelCfg().mOUT_CHANNEL_NUMBER;
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int output = std::stoi(text);
    if (output < 1 || output > outputs) {
        return std::nullopt;
    }
    return output;
}

Failure BadOutput(const std::string& text) {
    return {kExitBadArguments, "bad output '" + text + "'; outputs are 1 to " +
                                   std::to_string(app::CurrentModelCfg().mOUT_CHANNEL_NUMBER)};
}

std::optional<Failure> ConnectSession(AmplifierSession& session) {
    if (auto failure = session.Start()) {
        return failure;
    }
    return session.Connect();
}

std::unique_ptr<model::Profile> WorkingProfile(AmplifierSession& session) {
    std::unique_ptr<jobs::DeviceProfiles> profiles = session.Pump().Snapshot();
    auto working = std::make_unique<model::Profile>(profiles->working);
    if (profiles->mainVolumeReported) {
        working->mainVolume =
            model::MainVolumeSliderOf(profiles->mainVolumeDb, working->mainVolume);
    }
    return working;
}

int SendDifference(const Arguments& arguments, AmplifierSession& session,
                   const model::Profile& before, const model::Profile& after, const char* what) {
    const float attenuation = model::MainVolumeAttenuationOf(before.mainVolume);
    ProgressReport report(session.Pump(), "sending", arguments.quiet);
    const jobs::JobOutcome outcome = jobs::WriteProfileDifference(
        session.Link(), {&before, attenuation}, {&after, attenuation}, report);
    if (auto failure = session.OutcomeFailure(outcome, what)) {
        return Report(*failure);
    }
    if (auto failure = session.FlushQueued()) {
        return Report(*failure);
    }
    return kExitDone;
}

}  // namespace cli
