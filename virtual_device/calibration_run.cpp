/*
 * Simulates the amplifier's calibration run as a sequence of steps driven by time. Start designs
 * every chosen channel's correction up front and lays out timed steps plus one response read and
 * one correction read per channel. Each public call first runs Advance(nowMs), which passes every
 * step whose end has come, checks injected faults there and may end the run as failed or
 * completed. SpectrumReport and EqReport serialize the measured response and the correction bands
 * and mark the points read, and a read step ends once all its points are read. Apply writes the
 * result into a working state once, after completion; Discard and Forget drop it.
 */
#include "virtual_device/calibration_run.h"

#include <algorithm>
#include <cmath>

#include "virtual_device/calibration_correction.h"
#include "virtual_device/report_room.h"

namespace virtual_device {
namespace {

// Status codes reported by Status. BuildSteps orders the steps by them, except that
// kStatusTestData comes before the per-channel reads.
constexpr int kStatusStarted = 0;
constexpr int kStatusSpeakers = 1;
constexpr int kStatusLevel = 2;
constexpr int kStatusLocation = 3;
constexpr int kStatusChannelVolume = 4;
constexpr int kStatusEqTest = 5;
constexpr int kStatusSweep = 6;
constexpr int kStatusResponseReady = 7;
constexpr int kStatusCorrectionReady = 8;
constexpr int kStatusTestData = 9;
constexpr int kStatusDone = 10;
constexpr int kStatusFailed = 11;
constexpr int kStatusExit = 12;

// Reason codes reported with kStatusFailed.
constexpr int kReasonLevel = 0;
constexpr int kReasonNoMicrophone = 1;
constexpr int kReasonNoSpeaker = 2;
constexpr int kReasonUnknown = 7;

// Gain is sent shifted by this offset. With GainBytes' clamp of 0 to 310 tenths, the range runs
// from -18.0 to +13.0 dB.
constexpr uint8_t kEqGainOffset = 18;
// A path 343 cm longer takes 10 ms more to arrive.
constexpr double kSpeedOfSoundCmPerMs = 34.3;

uint8_t At(const std::vector<uint8_t>& data, size_t index) {
    // A short request reads 0 for each missing byte, so an empty request asks for channel 0 from
    // point 0.
    return index < data.size() ? data[index] : 0;
}

// High byte first. Bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Whole units and hundredths, both carrying the value's sign.
void PutSignedHundredths(std::vector<uint8_t>& out, double value) {
    // Integer division truncates toward zero, so -3.25 becomes -325, which goes out as -3 and -25.
    const long hundredths = std::lround(value * 100.0);
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(hundredths / 100)));
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(hundredths % 100)));
}

// Gain + 18 in tenths, split in the whole part and the tenths digit: -3.4 dB
// goes out as 14 and 6.
std::pair<uint8_t, uint8_t> GainBytes(float gain) {
    // The clamp keeps both bytes in range for any gain.
    const long tenths = std::clamp(std::lround((gain + kEqGainOffset) * 10.0), 0L, 310L);
    return {static_cast<uint8_t>(tenths / 10), static_cast<uint8_t>(tenths % 10)};
}

// Six bytes per band: frequency high byte first, Q as whole and hundredths (1.41 goes out as 1 and
// 41), gain as whole and tenths.
void PutCorrectionBand(std::vector<uint8_t>& out, const model::EqBand& band) {
    Put16(out, static_cast<unsigned>(band.freq));
    const long q = std::max(0L, std::lround(band.eqFactor * 100.0));
    out.push_back(static_cast<uint8_t>(q / 100));
    out.push_back(static_cast<uint8_t>(q % 100));
    const auto [whole, tenths] = GainBytes(band.eqGain);
    out.push_back(whole);
    out.push_back(tenths);
}

// A band in the state's own encoding: Q in tenths (thousandths with EQ
// precision), the gain byte with band type 0.
EqBandState StateBand(const model::EqBand& band, bool eqPrecision) {
    EqBandState state;
    state.frequency = static_cast<uint16_t>(band.freq);
    // A Q of 1.414 gives 1 and 414 with EQ precision, and 1 and 4 without.
    const long base = eqPrecision ? 1000 : 10;
    const long q = std::max(0L, std::lround(band.eqFactor * static_cast<double>(base)));
    state.qInteger = static_cast<uint8_t>(q / base);
    state.qFraction = static_cast<uint16_t>(q % base);
    const auto [whole, tenths] = GainBytes(band.eqGain);
    state.gainByte = whole;
    state.gainTenths = tenths;
    return state;
}

bool Chosen(uint16_t mask, int channel) {
    // The range check keeps the shift inside the mask's width for any channel number.
    return channel >= 0 && channel < kCalibrationChannels && (mask >> channel & 1) != 0;
}

}  // namespace

// The fault is only recorded here; FailureAfter reports it when the step it belongs to ends. A
// channel of -1 makes a missing speaker count against any chosen channel.
void CalibrationRun::SetFault(CalibrationFault fault, int channel) {
    mFault = fault;
    mFaultChannel = channel;
}

void CalibrationRun::Start(uint16_t mask, uint8_t eqMode,
                           const std::array<CarChannel, kCalibrationChannels>& cars,
                           int64_t nowMs) {
    mMask = mask;
    mEqMode = eqMode;
    // The modules are fixed for the run, so changing mModules later alters neither the steps nor
    // what Apply writes.
    mRunModules = mModules;
    mCars = cars;
    std::vector<double> frequencies;
    for (int i = 0; i < kMeasuredPoints; ++i) {
        frequencies.push_back(MeasuredPointFrequency(i));
    }
    // Corrections are designed now, while reports only reveal them step by step. Channels that are
    // not chosen, or have no speaker, keep an empty correction, which Offered and Apply treat as
    // nothing to give.
    for (int c = 0; c < kCalibrationChannels; ++c) {
        mCorrections[c].clear();
        if (Chosen(mask, c) && mCars[c].hasSpeaker) {
            // Each channel's target uses its own default band count: channel 2 gets a 21-band
            // target and channel 5 an 11-band one.
            mCorrections[c] = DesignCorrection(
                mCars[c], CalibrationTargetDb(eqMode, DefaultBandCount(c), frequencies));
        }
    }
    // BuildSteps reads mMask and mRunModules, so it must run after both are set.
    BuildSteps();
    mPhase = Phase::kRunning;
    mStep = 0;
    // The first step is timed from this moment.
    mStepStartMs = nowMs;
    mDoneWeight = 0.0;
    mRead.clear();
    mReadDoneMs = -1;
    mFinalProgress = 0;
    mFailReason = 0;
    mResultApplied = false;
    mResultDropped = false;
}

void CalibrationRun::BuildSteps() {
    // A timed step lasts phaseTime times its units and weighs that many units in the progress.
    const int64_t phase = mOptions.phaseTime.count();
    int chosen = 0;
    for (int c = 0; c < kCalibrationChannels; ++c) {
        chosen += Chosen(mMask, c) ? 1 : 0;
    }
    mSteps.clear();
    auto timed = [&](int status, int64_t units) {
        mSteps.push_back({status, 0, StepKind::kTimed, phase * units, static_cast<double>(units)});
    };
    timed(kStatusStarted, 1);
    timed(kStatusSpeakers, 1);
    timed(kStatusLevel, 1);
    if ((mRunModules & kCalibrateDelay) != 0) {
        timed(kStatusLocation, 1);
    }
    timed(kStatusChannelVolume, 1);
    if ((mRunModules & kCalibrateEq) != 0) {
        timed(kStatusEqTest, 1);
        timed(kStatusSweep, std::max(chosen, 1));  // one sweep per channel
    }
    // What the sweeps recorded is worked through (each speaker's polarity
    // with it) before the first channel's response is offered.
    timed(kStatusTestData, 1);
    // Read steps carry no duration; StepEnd ends them when every point is read, or at the read
    // timeout.
    for (int c = 0; c < kCalibrationChannels; ++c) {
        if (Chosen(mMask, c)) {
            mSteps.push_back({kStatusResponseReady, c, StepKind::kResponseRead, 0, 1.0});
            mSteps.push_back({kStatusCorrectionReady, c, StepKind::kCorrectionRead, 0, 1.0});
        }
    }
    // With delay and EQ on and three chosen channels, the timed units are 1+1+1+1+1+1+3+1 = 10 and
    // the reads add 6, so the total weight is 16.
    mTotalWeight = 0.0;
    for (const Step& step : mSteps) {
        mTotalWeight += step.weight;
    }
}

void CalibrationRun::Stop(int64_t nowMs) {
    // Advancing first lets a run that has already completed or failed by nowMs keep that outcome.
    Advance(nowMs);
    if (mPhase != Phase::kRunning) {
        return;  // a run that has ended keeps its final status
    }
    // Progress is frozen at the moment of stopping, and the corrections are cleared so Offered and
    // Result give nothing afterwards.
    mFinalProgress = ProgressNow(nowMs);
    mPhase = Phase::kStopped;
    for (auto& correction : mCorrections) {
        correction.clear();
    }
}

bool CalibrationRun::Apply(AmplifierState& working, bool eqPrecision, int64_t nowMs) {
    Advance(nowMs);
    // The result is written at most once, only after completion and only if it was not discarded.
    if (mPhase != Phase::kCompleted || mResultApplied || mResultDropped) {
        return false;
    }
    // Each channel is delayed by its distance short of the farthest chosen speaker. With the
    // farthest at 343 cm and a channel at 240 cm, the delay is 103 / 34.3 = 3.003 ms, stored as 3
    // ms and 3 thousandths.
    double farthest = 0.0;
    for (int c = 0; c < kCalibrationChannels; ++c) {
        if (Chosen(mMask, c) && mCars[c].hasSpeaker) {
            farthest = std::max(farthest, mCars[c].distanceCm);
        }
    }
    for (int c = 0; c < kCalibrationChannels; ++c) {
        // A channel with an empty correction is skipped entirely, so it gets neither a delay nor a
        // phase change either.
        if (!Chosen(mMask, c) || mCorrections[c].empty()) {
            continue;
        }
        ChannelState& channel = working.channels[c];
        if ((mRunModules & kCalibrateEq) != 0) {
            // A correction the listener would not hear is no correction.
            channel.eqBypass = 0;
            for (int b = 0; b < kAmpBands; ++b) {
                if (b < static_cast<int>(mCorrections[c].size())) {
                    channel.eq[b] = StateBand(mCorrections[c][b], eqPrecision);
                } else {
                    // Bands past the correction keep their frequency and Q; only their gain
                    // returns to 0 dB.
                    channel.eq[b].gainByte = kEqGainOffset;  // 0 dB, peaking
                    channel.eq[b].gainTenths = 0;
                }
            }
        }
        if ((mRunModules & kCalibrateDelay) != 0) {
            const double delayMs = (farthest - mCars[c].distanceCm) / kSpeedOfSoundCmPerMs;
            const long thousandths = std::lround(delayMs * 1000.0);
            channel.delayMs = static_cast<uint8_t>(thousandths / 1000);
            channel.delayThousandths = static_cast<uint16_t>(thousandths % 1000);
        }
        if ((mRunModules & kCalibratePhase) != 0 && mCars[c].reversedPolarity) {
            // The current phase is toggled rather than set, so a reversed speaker flips whatever
            // phase the channel already had.
            channel.phase = channel.phase != 0 ? 0 : 1;
        }
    }
    mResultApplied = true;
    return true;
}

void CalibrationRun::Discard(int64_t nowMs) {
    // Before completion this has no effect, so a running run still goes on to complete.
    Advance(nowMs);
    if (mPhase == Phase::kCompleted) {
        mResultDropped = true;
    }
}

// Back to idle, where Status reports exit. The mask and modules stay until the next Start.
void CalibrationRun::Forget() {
    mPhase = Phase::kIdle;
    mSteps.clear();
    mStep = 0;
    mFinalProgress = 0;
    mFailReason = 0;
    for (auto& correction : mCorrections) {
        correction.clear();
    }
    mCars = {};
}

int64_t CalibrationRun::StepEnd(const Step& step) const {
    switch (step.kind) {
        case StepKind::kTimed:
            return mStepStartMs + step.durationMs;
        case StepKind::kResponseRead:
        case StepKind::kCorrectionRead:
            // A read step ends when its last point was read, or when channelReadTimeout runs out,
            // so the run goes on even if nobody reads.
            return mReadDoneMs >= 0 ? mReadDoneMs
                                    : mStepStartMs + mOptions.channelReadTimeout.count();
    }
    return mStepStartMs;
}

// Returns a reason code, or -1 when the step passes. It is only asked once a step's end has come,
// so each fault shows at the end of its own step.
int CalibrationRun::FailureAfter(const Step& step) const {
    switch (step.status) {
        case kStatusStarted:
            return mFault == CalibrationFault::kNoMicrophone ? kReasonNoMicrophone : -1;
        case kStatusSpeakers: {
            // A fault channel of -1 fails any run with a chosen channel. A specific channel fails
            // the run only if it is chosen.
            if (mFault == CalibrationFault::kMissingSpeaker &&
                (mFaultChannel < 0 ? mMask != 0 : Chosen(mMask, mFaultChannel))) {
                return kReasonNoSpeaker;
            }
            // The run also fails here if a chosen channel has no speaker, or if no channel is
            // chosen at all.
            bool any = false;
            for (int c = 0; c < kCalibrationChannels; ++c) {
                if (Chosen(mMask, c) && !mCars[c].hasSpeaker) {
                    return kReasonNoSpeaker;
                }
                any = any || Chosen(mMask, c);
            }
            return any ? -1 : kReasonNoSpeaker;
        }
        case kStatusLevel:
            return mFault == CalibrationFault::kLevelTooLow ? kReasonLevel : -1;
        case kStatusChannelVolume:
            return mFault == CalibrationFault::kUnknownReason ? kReasonUnknown : -1;
        default:
            return -1;
    }
}

void CalibrationRun::Advance(int64_t nowMs) {
    // One call can pass several steps. Each step starts at the previous step's end, not at nowMs,
    // so the timing does not depend on how often this is called.
    while (mPhase == Phase::kRunning && mStep < mSteps.size()) {
        const Step& step = mSteps[mStep];
        const int64_t end = StepEnd(step);
        if (nowMs < end) {
            return;
        }
        const int reason = FailureAfter(step);
        if (reason >= 0) {
            // A failed run keeps the progress as of the end of the failing step.
            mFinalProgress = ProgressNow(end);
            mFailReason = reason;
            mPhase = Phase::kFailed;
            return;
        }
        mDoneWeight += step.weight;
        ++mStep;
        mStepStartMs = end;
        // The read marks are reset and sized for the next read step: kMeasuredPoints for a
        // response read, kCorrectionBands for a correction read.
        mReadDoneMs = -1;
        mRead.clear();
        if (mStep < mSteps.size()) {
            const StepKind next = mSteps[mStep].kind;
            if (next == StepKind::kResponseRead) {
                mRead.assign(kMeasuredPoints, false);
            } else if (next == StepKind::kCorrectionRead) {
                mRead.assign(kCorrectionBands, false);
            }
        }
    }
    // Every step has passed, so the run is completed at 100.
    if (mPhase == Phase::kRunning) {
        mPhase = Phase::kCompleted;
        mFinalProgress = 100;
    }
}

// Progress is the weight done plus the finished fraction of the current step, over the total. With
// a total of 16, 5 done and a timed step half over, (5 + 0.5) / 16 gives 34.
int CalibrationRun::ProgressNow(int64_t nowMs) const {
    if (mStep >= mSteps.size()) {
        return 100;
    }
    const Step& step = mSteps[mStep];
    double part = 0.0;
    if (step.kind == StepKind::kTimed) {
        part =
            step.durationMs > 0
                ? std::clamp(static_cast<double>(nowMs - mStepStartMs) / step.durationMs, 0.0, 1.0)
                : 1.0;
    } else if (!mRead.empty()) {
        // A read step advances by the share of its points already read.
        part = static_cast<double>(std::count(mRead.begin(), mRead.end(), true)) /
               static_cast<double>(mRead.size());
    }
    const double done = (mDoneWeight + part * step.weight) / mTotalWeight;
    // While running, progress is capped at 99, so 100 is only ever reported on completion.
    return std::min(99, static_cast<int>(std::floor(done * 100.0)));
}

CalibrationStatus CalibrationRun::Status(int64_t nowMs) {
    Advance(nowMs);
    switch (mPhase) {
        case Phase::kIdle:
            return {kStatusExit, 0, 0, 0};
        case Phase::kRunning: {
            // Only read steps report their channel; timed steps report channel 0.
            const Step& step = mSteps[mStep];
            const bool perChannel = step.kind != StepKind::kTimed;
            return {step.status, perChannel ? step.channel : 0, ProgressNow(nowMs), 0};
        }
        case Phase::kCompleted:
            // The endWithExit option reports a completed run as exit instead of done.
            return {mOptions.endWithExit ? kStatusExit : kStatusDone, 0, 100, 0};
        case Phase::kFailed:
            return {kStatusFailed, 0, mFinalProgress, mFailReason};
        case Phase::kStopped:
            return {kStatusExit, 0, mFinalProgress, 0};
    }
    return {};
}

void CalibrationRun::NoteRead(StepKind kind, int channel, int first, int last, int64_t nowMs) {
    if (mPhase != Phase::kRunning || mStep >= mSteps.size()) {
        return;
    }
    const Step& step = mSteps[mStep];
    // A read counts only for the current step's kind and channel, and none counts once the step
    // has all its points.
    if (step.kind != kind || step.channel != channel || mReadDoneMs >= 0) {
        return;
    }
    // The range is clipped to the read marks, so out-of-range points are ignored.
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(mRead.size()); ++i) {
        mRead[static_cast<size_t>(i)] = true;
    }
    if (std::all_of(mRead.begin(), mRead.end(), [](bool read) { return read; })) {
        mReadDoneMs = nowMs;  // the next step starts now
    }
}

// A correction becomes visible once the run has reached that channel's correction read step, and
// stays visible after completion until it is discarded.
bool CalibrationRun::Offered(int channel) const {
    if (!Chosen(mMask, channel) || mCorrections[channel].empty()) {
        return false;
    }
    if (mPhase == Phase::kCompleted) {
        return !mResultDropped;
    }
    if (mPhase != Phase::kRunning) {
        return false;
    }
    // Steps up to and including the current one are checked.
    for (size_t s = 0; s <= mStep && s < mSteps.size(); ++s) {
        if (mSteps[s].kind == StepKind::kCorrectionRead && mSteps[s].channel == channel) {
            return true;
        }
    }
    return false;
}

// Like Offered, but keyed to the response read step. After completion the measured response stays
// visible even when the result was discarded.
const CarChannel* CalibrationRun::Measured(int channel) const {
    if (!Chosen(mMask, channel) || !mCars[channel].hasSpeaker) {
        return nullptr;
    }
    if (mPhase == Phase::kCompleted) {
        return &mCars[channel];
    }
    if (mPhase != Phase::kRunning) {
        return nullptr;
    }
    for (size_t s = 0; s <= mStep && s < mSteps.size(); ++s) {
        if (mSteps[s].kind == StepKind::kResponseRead && mSteps[s].channel == channel) {
            return &mCars[channel];
        }
    }
    return nullptr;
}

std::vector<model::EqBand> CalibrationRun::Result(int channel, int64_t nowMs) {
    Advance(nowMs);
    // Advancing first keeps the answer in line with the run's state at nowMs.
    return Offered(channel) ? mCorrections[channel] : std::vector<model::EqBand>{};
}

std::vector<uint8_t> CalibrationRun::SpectrumReport(const std::vector<uint8_t>& request,
                                                    int64_t nowMs) {
    Advance(nowMs);
    const int channel = At(request, 0);
    const int first = At(request, 1);
    // The reply's last point never goes past the final measured point.
    const int last = std::min(FittingLast(first, At(request, 2), 3, 5), kMeasuredPoints - 1);
    // The reply header echoes the channel and the first point and adds the last point sent.
    std::vector<uint8_t> out = {At(request, 0), At(request, 1),
                                static_cast<uint8_t>(std::max(last, 0))};
    const CarChannel* measured = Measured(channel);
    // Each point takes five bytes: the whole hertz (16 bits), the hundredths of a hertz, and the
    // gain as signed whole and hundredths. 1000.5 Hz goes out as 1000 and 50.
    for (int p = first; p <= last; ++p) {
        // A channel not measured yet reads flat on the analyser's grid.
        const double frequency =
            measured != nullptr ? measured->response[p].first : MeasuredPointFrequency(p);
        const double gain = measured != nullptr ? measured->response[p].second : 0.0;
        const long hundredths = std::lround(frequency * 100.0);
        Put16(out, static_cast<unsigned>(hundredths / 100));
        out.push_back(static_cast<uint8_t>(hundredths % 100));
        PutSignedHundredths(out, gain);
    }
    // The read is noted after the reply is built, so this report counts toward ending the response
    // read step.
    NoteRead(StepKind::kResponseRead, channel, first, last, nowMs);
    return out;
}

std::vector<uint8_t> CalibrationRun::EqReport(const std::vector<uint8_t>& request, int64_t nowMs) {
    Advance(nowMs);
    const int channel = At(request, 0);
    const int first = At(request, 1);
    // Here the last band is not capped at the correction's size; bands past it are sent flat.
    const int last = FittingLast(first, At(request, 2), 3, 6);
    std::vector<uint8_t> out = {At(request, 0), At(request, 1),
                                static_cast<uint8_t>(std::max(last, 0))};
    const bool offered = Offered(channel);
    for (int b = first; b <= last; ++b) {
        if (offered && b < static_cast<int>(mCorrections[channel].size())) {
            PutCorrectionBand(out, mCorrections[channel][b]);
        } else {
            // No correction: a flat band at the 31-band frequency.
            Put16(out, static_cast<unsigned>(DefaultBandFrequency(31, b)));
            // In PutCorrectionBand's layout these bytes mean Q 5.80 and gain kEqGainOffset plus 0
            // tenths, which is 0 dB.
            out.insert(out.end(), {5, 80, kEqGainOffset, 0});
        }
    }
    // Flat answers count as reads too, so the correction read step still ends when nothing is
    // offered.
    NoteRead(StepKind::kCorrectionRead, channel, first, last, nowMs);
    return out;
}

}  // namespace virtual_device
