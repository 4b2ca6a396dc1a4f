// Comparing two tunes by ear. A is the working tune as the comparison began;
// B is a snapshot taken with one click earlier, a scene stored in the
// amplifier or a scene profile file. Each
// switch makes the other the working tune and sends the amplifier only what
// differs, as an undo does (never the main volume or the source); a switch is
// no step of the history. Leaving keeps the one playing: leaving on B is one
// step, and undo brings A back. With no amplifier connected the switches
// change the page's tune and send nothing; when the amplifier the comparison
// began with is gone, it ends keeping what the amplifier last received. A
// stored scene is read without its bridges: they stay as the amplifier holds
// them, and a pair bridged now plays as one output in B too.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/core/controller_context.h"

namespace controller {

class TuningHistory;
class DeviceJobs;

class AbCompare {
public:
    AbCompare(ControllerContext& ctx, TuningHistory& tuningHistory, DeviceJobs& deviceJobs);
    AbCompare(const AbCompare&) = delete;
    AbCompare& operator=(const AbCompare&) = delete;

    // One click: the working tune now is the snapshot, shown with its time
    // ("14:02"); the user then keeps tuning.
    void TakeSnapshot();
    bool HasSnapshot() const { return mSnapshot != nullptr; }
    const std::string& SnapshotTime() const { return mSnapshotTime; }

    // Begins a comparison of the working tune with B. A comparison under way
    // is left on A first.
    void BeginWithSnapshot();
    // Asks for a scene profile file; false when the user cancelled or the
    // file could not be read (the reader told why) and nothing changed.
    bool BeginWithFile();
    // The file name of B read from a file.
    const std::string& FileName() const { return mFileName; }
    // B from stored scene `scene` (1..10). The slot is read from the
    // amplifier each time, behind the loading window: its own buttons or a
    // remote may have stored another tune there since the last read.
    // False when no amplifier is connected.
    bool StartSceneRead(int scene);
    // How a read that ended went: it began the comparison with the slot
    // (kRead), or the slot could not be read and everything stays (kUnread).
    enum class SceneRead { kRead, kUnread };
    // Who hears it, on the user-interface thread (the window showing the
    // comparison); none when the listener is empty.
    void SetSceneReadListener(std::function<void(SceneRead)> listener) {
        mSceneReadListener = std::move(listener);
    }
    // The read's job ended and posted its step: the comparison begins with
    // the slot when the read is still wanted.
    void OnSceneReadEnded();
    // A read still under way no longer begins a comparison when it ends (the
    // window closed, or the user chose another B meanwhile).
    void ForgetSceneRead() { mSceneWanted = false; }
    int Scene() const { return mScene; }
    // The stored scenes' names and which slots hold one, as last read.
    const SceneStore& Scenes() const { return mCtx.scenes; }

    // The outputs that B, read from a scene that splits a pair bridged now,
    // plays as the left half of their pair: the bridges stay as the
    // amplifier holds them (outputs from 0).
    const std::vector<int>& FollowingHalves() const { return mFollowingHalves; }

    bool Active() const { return mA != nullptr; }
    bool PlaysB() const { return mPlaysB; }
    // A and B differ in nothing the amplifier is sent.
    bool Same() const;
    // Plays the other tune; false when nothing was switched (no comparison,
    // or the amplifier is gone and the comparison ended).
    bool Switch();
    // Plays `b` ? B : A, when it does not already.
    bool Play(bool b);
    // Ends the comparison keeping the tune playing.
    void Leave();
    // The amplifier the comparison began with is gone.
    bool LinkLost() const;
    // An amplifier hears the switches (else only the page changes).
    bool Connected() const { return mCtx.IsSynchronised(); }

private:
    void Begin(const model::Profile& b);
    std::vector<int> BridgeWhatStaysBridged(model::Profile& scene) const;

    ControllerContext& mCtx;
    TuningHistory& mTuningHistory;
    DeviceJobs& mDeviceJobs;
    std::unique_ptr<model::Profile> mSnapshot;
    std::string mSnapshotTime;
    std::string mFileName;
    // The two tunes while a comparison is under way.
    std::unique_ptr<model::Profile> mA;
    std::unique_ptr<model::Profile> mB;
    bool mPlaysB = false;
    bool mBeganConnected = false;
    std::vector<int> mFollowingHalves;
    // The scene read: under way from its start to its step; its job sets
    // whether the slot was read before it posts the step.
    int mScene = 0;
    bool mSceneWanted = false;
    bool mSceneReading = false;
    std::atomic<bool> mSceneReadOk{false};
    std::function<void(SceneRead)> mSceneReadListener;
};

}  // namespace controller
