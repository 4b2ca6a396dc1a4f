// The protocol's side of the automatic calibration: the host's commands go
// to the run, the run answers the status, spectrum and EQ requests, and the
// car decides what the microphone hears.
#include <algorithm>

#include "virtual_device/amplifier_protocol.h"

namespace virtual_device {
namespace {

// Binds the calibration run to the amplifier's lock, clock and bus power. Each public reader reads
// the bus generation before taking mLock, lets NotePowerLocked drop the run if the amplifier has
// come back with a new generation, and only then asks the run for its status, result or response
// at the injected clock's time. ControlCalibration and the Locked helpers expect the caller to
// hold mLock already. These four codes are the first byte of the control setting, and any other
// value is ignored.
constexpr uint8_t kStop = 0;
constexpr uint8_t kStart = 1;
constexpr uint8_t kApply = 2;
constexpr uint8_t kDiscard = 3;

}  // namespace

void AmplifierProtocol::SetCalibrationClock(std::function<int64_t()> nowMs) {
    std::lock_guard<std::mutex> hold(mLock);
    mCalibrationClock = std::move(nowMs);
}

int64_t AmplifierProtocol::CalibrationNowLocked() const {
    return mCalibrationClock();
}

// Read without mLock so the amplifier is not consulted under it; an amplifier that no longer
// exists yields 0, which NotePowerLocked handles like any other generation.
uint64_t AmplifierProtocol::BusGeneration() const {
    const std::shared_ptr<VirtualAmplifier> amplifier = mAmplifier.lock();
    return amplifier ? amplifier->Generation() : 0;
}

// Declared const yet it changes mCalibration and mCalibrationGeneration, so both must be mutable;
// the first reader after a generation change is the one that forgets the run.
void AmplifierProtocol::NotePowerLocked(uint64_t generation) const {
    if (generation != mCalibrationGeneration) {
        mCalibration.Forget();  // off the bus and back: the run is gone
        mCalibrationGeneration = generation;
    }
}

void AmplifierProtocol::SetCalibrationFault(CalibrationFault fault, int channel) {
    std::lock_guard<std::mutex> hold(mLock);
    mCalibration.SetFault(fault, channel);
}

CalibrationStatus AmplifierProtocol::CalibrationStatusNow() const {
    const uint64_t generation = BusGeneration();
    std::lock_guard<std::mutex> hold(mLock);
    NotePowerLocked(generation);
    return mCalibration.Status(CalibrationNowLocked());
}

std::vector<model::EqBand> AmplifierProtocol::CalibrationResult(int channel) const {
    const uint64_t generation = BusGeneration();
    std::lock_guard<std::mutex> hold(mLock);
    NotePowerLocked(generation);
    return mCalibration.Result(channel, CalibrationNowLocked());
}

std::vector<std::pair<float, float>> AmplifierProtocol::MeasuredResponse(int channel) const {
    const uint64_t generation = BusGeneration();
    std::lock_guard<std::mutex> hold(mLock);
    NotePowerLocked(generation);
    // Advancing the run first lets a measurement that finished since the last call be returned;
    // until a channel is measured, the car's own response is the answer.
    mCalibration.Status(CalibrationNowLocked());  // brings the run up to now
    if (const CarChannel* measured = mCalibration.Measured(channel)) {
        return measured->response;
    }
    return CarSpeakerLocked(channel).response;
}

CarChannel AmplifierProtocol::CarSpeaker(int channel) const {
    std::lock_guard<std::mutex> hold(mLock);
    return CarSpeakerLocked(channel);
}

// An output the amplifier lacks gets a default CarChannel: with outputChannels 8, channel 8
// returns empty. The speaker type is always taken from scene 0.
CarChannel AmplifierProtocol::CarSpeakerLocked(int channel) const {
    if (channel < 0 || channel >= mOptions.outputChannels || channel >= kAmpChannels) {
        return {};  // nothing is connected to an output the amplifier lacks
    }
    return mCar.Channel(channel, mStates[0].channels[channel].type);
}

int AmplifierProtocol::CalibrationModule() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mCalibration.Modules();
}

int AmplifierProtocol::CalibrationMask() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mCalibration.ChannelMask();
}

int AmplifierProtocol::CalibrationEqMode() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mCalibration.EqMode();
}

void AmplifierProtocol::ControlCalibration(uint8_t on, uint16_t mask, uint8_t eqMode) {
    // The clock is read once so every branch stamps the same instant; the caller must already hold
    // mLock, since the clock and states are read unguarded here.
    const int64_t now = CalibrationNowLocked();
    switch (on) {
        case kStart: {
            std::array<CarChannel, kCalibrationChannels> cars{};
            for (int c = 0; c < kCalibrationChannels; ++c) {
                cars[c] = CarSpeakerLocked(c);
                // The microphone hears the wiring and the phase setting together.
                if (cars[c].hasSpeaker && mStates[0].channels[c].phase != 0) {
                    // Phase and wiring combine as an exclusive or: a speaker wired reversed with a
                    // nonzero phase is heard with normal polarity, and a normal one with nonzero
                    // phase is heard reversed; channels without a speaker are left as they are.
                    cars[c].reversedPolarity = !cars[c].reversedPolarity;
                }
            }
            mCalibration.Start(mask, eqMode, cars, now);
            return;
        }
        case kStop:
            mCalibration.Stop(now);
            return;
        case kApply:
            // The correction is applied to scene 0 at the precision the options give.
            mCalibration.Apply(mStates[0], mOptions.eqPrecision, now);
            return;
        case kDiscard:
            mCalibration.Discard(now);
            return;
        default:
            return;  // an unknown request changes nothing
    }
}

}  // namespace virtual_device
