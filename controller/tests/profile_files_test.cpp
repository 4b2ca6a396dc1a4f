// Scene profiles and whole configurations from and to files, end to end:
// the file the user picks, the amplifier's whole state after a load, the
// file after a save, and every bad file refused with nothing changed.
#include <cJSON.h>
#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/settings.h"
#include "device/dsp_subcommands.h"
#include "device/mcu_subcommands.h"
#include "model/main_volume_map.h"
#include "model/profile_json.h"
#include "profile_flow_fixture.h"
#include "recorded_frames.h"
#include "testkit/build_paths.h"

namespace test_support {
namespace {

// Copies the text's bytes to the front of a zero-initialised name, so a shorter text leaves
// trailing zero bytes; the slot-name check further down relies on one of those zeros to end the
// name when it reads it back as a C string.
model::SceneName NameBytes(const std::string& text) {
    model::SceneName name{};
    std::copy(text.begin(), text.end(), name.begin());
    return name;
}

// Writes the text exactly as given, in binary mode so no line endings are altered; the temporary
// stream is flushed and closed at the end of the statement, before any load opens the file.
void Spit(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The text with one change made to its JSON tree.
std::string Edited(const std::string& text, const std::function<void(cJSON*)>& edit) {
    // Parses the text, lets the caller change the tree, then prints it back unformatted; the
    // printed buffer goes back through cJSON_free and the tree through cJSON_Delete, so each call
    // leaves nothing allocated.
    cJSON* root = cJSON_Parse(text.c_str());
    edit(root);
    char* printed = cJSON_PrintUnformatted(root);
    std::string result(printed);
    cJSON_free(printed);
    cJSON_Delete(root);
    return result;
}

// A tune file given when the program starts waits for the amplifier's first
// read, which would otherwise put the amplifier's tune over it, and then
// goes to the amplifier as when chosen from the menu.
TEST_F(ProfileFlowTest, AFileGivenAtStartReachesTheAmplifierAfterItsFirstRead) {
    // The retuned profile goes to disk before the amplifier is connected; if the first read landed
    // over it, the outputs checked at the end would show the amplifier's own values instead of the
    // file's.
    model::Profile tune = Retuned(3);
    ASSERT_TRUE(model::ProfileFile().writeSceneProfile(tune, File("given.SPF"), false));
    // The connection is started step by step rather than with ConnectAndSync, so the file below is
    // handed over while the first read is still pending.
    mManager->Device().UpdateDeviceList();
    mManager->Device().SelectFirstDevice();
    mManager->Device().ConnectDevice(false);
    mManager->Files().OpenWhenRead(File("given.SPF").string());
    // At least two hides of the loading window are waited for, one for the first read and one for
    // the file's load after it; the job queue must also drain before the amplifier's state is
    // compared.
    ASSERT_TRUE(Pump([&] { return mUi.mLoadingHidden >= 2; }));
    ASSERT_TRUE(WaitQueueIdle());
    Settle();
    // The path was given directly, so no file dialog may be opened and no message shown.
    EXPECT_TRUE(mUi.mFileRequests.empty()) << "no file dialog";
    EXPECT_TRUE(mUi.mMessages.empty());
    ExpectOutputsHeld(Amp(0), tune);
    EXPECT_EQ(mManager->WorkingProfile().channels[4].gain, tune.channels[4].gain);
}

// Without an amplifier the file opens at once, as a tune made offline: the
// amplifier connected later is offered it.
TEST_F(ProfileFlowTest, AFileGivenAtStartWithoutAnAmplifierOpensAtOnce) {
    model::Profile tune = Retuned(4);
    ASSERT_TRUE(model::ProfileFile().writeSceneProfile(tune, File("given.spf"), false));
    // With no device selected, the file is taken at once, and the working profile shows its gain
    // before any connection is made.
    mManager->Files().OpenWhenRead(File("given.spf").string());
    Settle();
    EXPECT_EQ(mManager->WorkingProfile().channels[4].gain, tune.channels[4].gain);
    ASSERT_TRUE(ConnectAndSync());
    // The offer reaches the user as a question; only its text is checked for the offline-tune key,
    // not how it is answered.
    ASSERT_TRUE(Pump([&] { return !mUi.mAsked.empty(); }));
    EXPECT_NE(mUi.mAsked[0].find("${offline_tune_question}"), std::string::npos);
}

TEST_F(ProfileFlowTest, ASceneFileBecomesTheAmplifiersWorkingStateAndTheView) {
    ASSERT_TRUE(ConnectAndSync());
    model::Profile tune = Retuned(2);
    // Picks 4 when the working source is 5 and 5 otherwise, so the file always names a source
    // other than the one playing.
    tune.source = mManager->WorkingProfile().source == 5 ? 4 : 5;  // another source
    // The device keeps a volume per source: the file's volume must become the
    // volume of the file's source, not of the one playing before.
    tune.mainVolume = mManager->WorkingProfile().mainVolume == 31 ? 23 : 31;
    ASSERT_TRUE(model::ProfileFile().writeSceneProfile(tune, File("tune.spf"), false));
    mUi.mChosenFile = File("tune.spf").string();
    // The load opens the file dialog, which the fake UI answers with the chosen path, and runs
    // while the loading window is up.
    ASSERT_TRUE(RunBehindLoading([&] { mManager->Files().LoadSenceConfigFromFile(); }));
    ASSERT_TRUE(WaitQueueIdle());
    Settle();

    ASSERT_EQ(mUi.mFileRequests.size(), 1u);
    EXPECT_FALSE(mUi.mFileRequests[0].save);
    EXPECT_TRUE(mUi.mMessages.empty());
    const virtual_device::AmplifierState amp = Amp(0);
    EXPECT_EQ(amp.sourceCode, 81 + tune.source);  // the device plays the file's source
    // The profile keeps the volume as a main-volume step; the device holds an attenuation, so the
    // expected value goes through the same mapping the controller uses.
    EXPECT_EQ(amp.volumeAttenuation,
              static_cast<int>(model::MainVolumeAttenuationOf(tune.mainVolume)))
        << "the file's volume is the volume of the file's source";
    ExpectOutputsHeld(amp, tune);
    ExpectMixerHeld(amp, tune, Held::kWorkingState);
    EXPECT_EQ(mManager->WorkingProfile().channels[4].gain, tune.channels[4].gain);
    // The view shows the gain truncated to an integer followed by "dB", so a gain of -6.0 appears
    // as "-6dB".
    EXPECT_EQ(mPage.Get("edit_ch_volume_4").Text(),
              std::to_string(static_cast<int>(tune.channels[4].gain)) + "dB");
    // The loading window showed how far the write-out was, up to its end.
    ASSERT_FALSE(mUi.mProgress.empty());
    // The last progress report has as many steps done as in total, and a total above 100 shows the
    // write-out was counted frame by frame, not scene by scene.
    EXPECT_EQ(mUi.mProgress.back().first, mUi.mProgress.back().second);
    EXPECT_GT(mUi.mProgress.back().second, 100);
    // Every report after the first moves forward and keeps the same total, so the window never
    // went back or changed its scale in the middle of the write-out.
    for (size_t i = 1; i < mUi.mProgress.size(); ++i) {
        EXPECT_GT(mUi.mProgress[i].first, mUi.mProgress[i - 1].first);
        EXPECT_EQ(mUi.mProgress[i].second, mUi.mProgress.back().second);
    }
}

TEST_F(ProfileFlowTest, AWholeConfigurationFillsEverySlotTheNamesAndTheWorkingState) {
    ASSERT_TRUE(ConnectAndSync());
    std::vector<model::Profile> scenes;
    std::vector<model::SceneName> names;
    // Scenes go into slots 1 to 10, with slot 0 left for the working state; scenes[k - 1] is the
    // scene of slot k.
    for (int k = 1; k <= 10; ++k) {
        scenes.push_back(Retuned(k));
        // The first name is longer than seven characters: kept whole.
        names.push_back(NameBytes(k == 1 ? "Twelve chars" : "Tune" + std::to_string(k)));
    }
    // A retune far from the scenes' own numbers keeps the working state distinct from every slot.
    const model::Profile live = Retuned(30);
    ASSERT_TRUE(model::ProfileFile().writeWholeConfig(
        live, std::span<const model::Profile, 10>(scenes.data(), 10),
        std::span<const model::SceneName, 10>(names.data(), 10), File("all.wpf")));
    mUi.mChosenFile = File("all.wpf").string();
    // The loading window stays up while the device stores the scenes.
    mManager->Jobs().SetJobWaits({0, 0, 300});
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunBehindLoading([&] { mManager->Files().LoadWholeConfigFromFile(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    // A single device-wait message counting "1/1" is expected while the scenes are stored.
    EXPECT_EQ(mUi.mDeviceWaits, std::vector<std::string>{"${whole_load_storing} 1/1"})
        << "the window counts down while the scenes are stored";
    ASSERT_TRUE(WaitQueueIdle());
    Settle();

    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE("scene " + std::to_string(k));
        // Slot k of the amplifier must hold scene k from the file, both outputs and mixer.
        ExpectOutputsHeld(Amp(k), scenes[static_cast<size_t>(k - 1)]);
        ExpectMixerHeld(Amp(k), scenes[static_cast<size_t>(k - 1)], Held::kScene);
        EXPECT_EQ(mDemo.protocol->Name(k), names[static_cast<size_t>(k - 1)]);
        EXPECT_EQ(mManager->SceneProfile(k).channels[3].gain,
                  scenes[static_cast<size_t>(k - 1)].channels[3].gain);
        // A slot shows the whole name.
        const std::string shown =
            std::string(reinterpret_cast<const char*>(names[static_cast<size_t>(k - 1)].data()));
        EXPECT_EQ(mManager->Scenes().SceneName(k - 1), std::u16string(shown.begin(), shown.end()));
    }
    // 0x3FF has its ten low bits set, as many as the slots filled.
    EXPECT_EQ(mDemo.protocol->ValidMask(), 0x3FF);
    EXPECT_EQ(mPage.Get("edit_ch_volume_6").Text(),
              std::to_string(static_cast<int>(live.channels[6].gain)) + "dB");
    ExpectOutputsHeld(Amp(0), live);
    ExpectMixerHeld(Amp(0), live, Held::kWorkingState);
    // For each of the ten sources and ten outputs, the mix mask on the device equals the working
    // profile's inputs entry.
    for (int s = 0; s < 10; ++s) {
        for (int o = 0; o < 10; ++o) {
            EXPECT_EQ(Amp(0).sources[s].mixMask[o], static_cast<uint32_t>(live.inputs[s][o]));
        }
    }
    // The first dialog starts with no path; after the load the file's path is kept as the
    // whole-configuration path.
    EXPECT_EQ(mUi.mFileRequests.at(0).initialPath, "");
    EXPECT_EQ(mManager->Files().WholeConfigPath(), File("all.wpf").string());
}

// The whole write-out of a configuration is the same conversation from one
// build to the next: ten scenes with their names and saves, then the working
// state, frame for frame as recorded.
TEST_F(ProfileFlowTest, AWholeConfigurationWriteOutSendsTheRecordedFrames) {
    // The same ten scenes and working state as in the test above, but with short plain names, so
    // the recorded frames do not depend on the long first name.
    ASSERT_TRUE(ConnectAndSync());
    std::vector<model::Profile> scenes;
    std::vector<model::SceneName> names;
    for (int k = 1; k <= 10; ++k) {
        scenes.push_back(Retuned(k));
        names.push_back(NameBytes("Tune" + std::to_string(k)));
    }
    ASSERT_TRUE(model::ProfileFile().writeWholeConfig(
        Retuned(30), std::span<const model::Profile, 10>(scenes.data(), 10),
        std::span<const model::SceneName, 10>(names.data(), 10), File("all.wpf")));
    mUi.mChosenFile = File("all.wpf").string();
    // All job waits are zero and the received log is cleared just before the load, so only the
    // write-out's own frames are compared, with no pauses between them.
    mManager->Jobs().SetJobWaits({0, 0, 0});
    mDemo.amplifier->ClearReceived();
    ASSERT_TRUE(RunBehindLoading([&] { mManager->Files().LoadWholeConfigFromFile(); }));
    ASSERT_TRUE(WaitQueueIdle());
    Settle();
    ExpectRecordedFrames(mDemo.amplifier->ReceivedReports(),
                         testkit::BuildPath("DATA_DIR") + "/whole_writeout_frames.txt",
                         "TQ_RECORD_WHOLE_WRITEOUT");
}

// Fills the amplifier's slots directly, saves a whole configuration from it, and reads the file
// back with the same reader the loads use.
class SavedWholeConfigTest : public ProfileFlowTest {
protected:
    // Every slot of the amplifier with trims, cross-source rows and a name
    // of its own.
    void FillSlots() {
        // Every slot starts as a copy of the working state. Channel c of slot k gets trim k + c
        // and a delay of k ms, so slot 3's CH5 (c = 4) has trim 7 and must read back as a gain of
        // -7.
        for (int k = 1; k <= 10; ++k) {
            virtual_device::AmplifierState slot = Amp(0);
            for (int c = 0; c < 10; ++c) {
                slot.channels[c].trimAttenuation = static_cast<uint8_t>(k + c);
                slot.channels[c].delayMs = static_cast<uint8_t>(k);
                slot.channels[c].delayThousandths = 0;
            }
            for (int s = 0; s < 10; ++s) {
                // Rows own and own + 1 are the split cross-source rows of a source with own
                // inputs; row 0 is given 99 only as a decoy, and only when it is not one of those
                // rows.
                const int own = model::Profile::inputChannelCount(s);
                slot.sources[s].crossMix[own].viceSource = static_cast<uint8_t>(80 + k);
                slot.sources[s].crossMix[own + 1].viceChannel = static_cast<uint8_t>(k % 2);
                if (own > 0) {
                    slot.sources[s].crossMix[0].viceSource = 99;  // not a split row
                }
            }
            mDemo.protocol->SetState(k, slot);
            mDemo.protocol->SetName(k, k == 2 ? kSevenHanzi : "Slot" + std::to_string(k));
        }
    }
    // Seven characters in GBK, two bytes each: the whole slot.
    const std::string kSevenHanzi = "\xB3\xA1\xBE\xB0\xB3\xA1\xBE\xB0\xB3\xA1\xBE\xB0\xB3\xA1";
    // The fake dialog answers with saved.wpf, and the save runs while the loading window is up.
    bool Save() {
        mUi.mChosenFile = File("saved.wpf").string();
        return RunBehindLoading([&] { mManager->Files().SaveWholeConfigToFile(); });
    }
    // The file saved: its working state, ten scenes and their names.
    bool ReadSaved() {
        // Reads the saved file into the working profile, the ten scenes and the ten names; it
        // returns false if the file is missing or cannot be read.
        return model::ProfileFile().readWholeConfig(
            File("saved.wpf"), mLive, std::span<model::Profile, 10>(mScenes.data(), 10),
            std::span<model::SceneName, 10>(mNames.data(), 10));
    }
    model::Profile mLive;
    // Both vectors are sized to ten up front because fixed-extent spans of ten are built over
    // their data.
    std::vector<model::Profile> mScenes = std::vector<model::Profile>(10);
    std::vector<model::SceneName> mNames = std::vector<model::SceneName>(10);
};

TEST_F(SavedWholeConfigTest, TheFileHoldsTheAmplifiersTenScenesNamesAndWorkingState) {
    ASSERT_TRUE(ConnectAndSync());
    FillSlots();
    ASSERT_TRUE(Save());
    EXPECT_EQ(mUi.mMessages.back(), "${tips}|${profile_save_ok}");

    ASSERT_TRUE(ReadSaved());
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE("scene " + std::to_string(k));
        const model::Profile& q = mScenes[static_cast<size_t>(k - 1)];
        for (int c = 0; c < 10; ++c) {
            // Trim becomes a negative gain: slot 2, channel 3 was given trim 5 and must read back
            // as -5.0, with a delay of 2.
            EXPECT_EQ(q.channels[c].gain, -static_cast<float>(k + c));
            EXPECT_EQ(q.channels[c].delay, static_cast<float>(k));
        }
        // The cross-source rows of scene k itself, at rows I + k.
        for (int s = 0; s < 10; ++s) {
            const int own = model::Profile::inputChannelCount(s);
            EXPECT_EQ(q.csmViceSource[s][own], 80 + k) << "source " << s;
            EXPECT_EQ(q.csmViceCh[s][own + 1], k % 2) << "source " << s;
        }
        EXPECT_EQ(mNames[static_cast<size_t>(k - 1)],
                  NameBytes(k == 2 ? kSevenHanzi : "Slot" + std::to_string(k)));
    }
    const virtual_device::AmplifierState working = Amp(0);
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(mLive.channels[c].gain, -static_cast<float>(working.channels[c].trimAttenuation));
    }
    const auto& request = mUi.mFileRequests.at(0);
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.defaultExtension, "wpf");
    ASSERT_FALSE(mUi.mProgress.empty());
    // Progress for the save counts scenes, ending at ten of ten.
    EXPECT_EQ(mUi.mProgress.back(), std::make_pair(10, 10));
}

// An amplifier takes a moment to open a stored scene for reading back: the
// read waits for it, and every scene in the file is that scene's own.
TEST_F(SavedWholeConfigTest, AnAmplifierSlowToOpenAStoredSceneIsGivenItsTime) {
    ASSERT_TRUE(ConnectAndSync());
    FillSlots();
    // Each stored scene now takes 40 ms to open. The check below shows that every scene still
    // carries its own values, such as scene 4's CH4 gain of -(4 + 3) = -7, and not a neighbour's.
    mDemo.protocol->SetSceneOpenTime(std::chrono::milliseconds(40));
    mManager->Jobs().SetJobWaits({80, 0, 20});
    ASSERT_TRUE(Save());

    ASSERT_TRUE(ReadSaved());
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(mScenes[static_cast<size_t>(k - 1)].channels[3].gain, -static_cast<float>(k + 3))
            << "scene " << k;
    }
}

TEST_F(SavedWholeConfigTest, ACablePulledDuringTheReadBackWritesNoFile) {
    ASSERT_TRUE(ConnectAndSync());
    FillSlots();
    // The cable is pulled at report 1, 120 and 1000 in turn. The save still returns, and the
    // manager only learns of the pull from DevicePlugOut.
    for (int at : {1, 120, 1000}) {
        SCOPED_TRACE(at);
        mDemo.amplifier->UnplugAtReport(at);
        ASSERT_TRUE(Save());
        mManager->Device().DevicePlugOut(mPath);
        Settle();
        EXPECT_FALSE(std::filesystem::exists(File("saved.wpf")));
        EXPECT_EQ(mUi.mMessages.back(), "${tips}|AMP-A was unplugged");
        // No message shown during the attempt may claim success, not even one that came before the
        // unplug message.
        for (const std::string& shown : mUi.mMessages) {
            EXPECT_NE(shown, "${tips}|${profile_save_ok}");
        }
        // Plugged back in, the amplifier's real state shows again.
        mDemo.amplifier->Plug();
        // The hide count is taken before replugging so the wait below needs a new hide and not one
        // left from an earlier load.
        const int hidden = mUi.mLoadingHidden;
        mManager->Device().DevicePlugin(mPath);
        ASSERT_TRUE(Pump(
            [&] { return mManager->Context().IsSynchronised() && mUi.mLoadingHidden > hidden; }));
        EXPECT_EQ(mManager->WorkingProfile().channels[4].gain,
                  -static_cast<float>(Amp(0).channels[4].trimAttenuation));
    }
}

// One request of the read-back goes unanswered (it costs its reply time-out):
// what was read is incomplete, so no file is made from it.
TEST_F(SavedWholeConfigTest, AReadBackWithAnUnansweredRequestWritesNoFile) {
    ASSERT_TRUE(ConnectAndSync());
    FillSlots();
    // The handler holds a weak pointer so it does not keep the protocol alive; once the protocol
    // is gone, every frame is dropped.
    std::weak_ptr<virtual_device::AmplifierProtocol> protocol = mDemo.protocol;
    mDemo.amplifier->SetHandler(
        device::CMD_DSP, device::DSP_TRIM_CH,
        [protocol](const virtual_device::HostFrame& frame, virtual_device::Replies& replies) {
            // Only trim reads whose first data byte is 5 go unanswered; every other frame is
            // handled as usual, so the read-back misses exactly one reply.
            const bool silent =
                frame.operation == device::OP_GET && !frame.data.empty() && frame.data[0] == 5;
            if (auto alive = protocol.lock(); alive && !silent) {
                alive->Handle(frame, replies);
            }
        });
    ASSERT_TRUE(RunBehindLoading([&] {
        mUi.mChosenFile = File("saved.wpf").string();
        mManager->Files().SaveWholeConfigToFile();
    }));
    EXPECT_FALSE(std::filesystem::exists(File("saved.wpf")));
    EXPECT_EQ(mUi.mMessages.back(), "${tips}|${profile_create_error}");
}

TEST_F(SavedWholeConfigTest, AFileThatCannotBeWrittenIsReported) {
    ASSERT_TRUE(ConnectAndSync());
    // A folder that does not exist cannot hold the file, so the save must report the create error
    // after the read-back.
    mUi.mChosenFile = (mDir.path() / "no-such-folder" / "x.wpf").string();
    ASSERT_TRUE(RunBehindLoading([&] { mManager->Files().SaveWholeConfigToFile(); }));
    EXPECT_EQ(mUi.mMessages.back(), "${tips}|${profile_create_error}");
}

// The read-back asks for the bands each output has in the working profile,
// also after a file with other band counts was loaded.
TEST_F(SavedWholeConfigTest, TheReadBackAsksForTheBandsOfTheLoadedProfile) {
    ASSERT_TRUE(ConnectAndSync());
    model::Profile tune = Retuned(1);
    // Five bands on the first output, so after the load the read-back must ask for band indexes 0
    // to 4.
    tune.channels[0].eqSize = 5;
    ASSERT_TRUE(model::ProfileFile().writeSceneProfile(tune, File("five.spf"), false));
    mUi.mChosenFile = File("five.spf").string();
    ASSERT_TRUE(RunBehindLoading([&] { mManager->Files().LoadSenceConfigFromFile(); }));
    ASSERT_TRUE(WaitQueueIdle());
    mDemo.amplifier->ClearReceived();
    ASSERT_TRUE(Save());
    // It starts at -1 so that no matching EQ read at all would also fail the check for 4.
    int lastBandAsked = -1;
    for (const auto& [sub, data] : DspFrames(device::OP_GET)) {
        if (sub == device::DSP_EQ_CH && data.size() >= 5 && data[2] == 0) {
            lastBandAsked = std::max<int>(lastBandAsked, data[4]);
        }
    }
    EXPECT_EQ(lastBandAsked, 4);
}

TEST_F(SavedWholeConfigTest, WithoutADeviceNothingIsReadAndNoFileWritten) {
    mUi.mChosenFile = File("saved.wpf").string();
    mManager->Files().SaveWholeConfigToFile();
    Settle();
    EXPECT_FALSE(std::filesystem::exists(File("saved.wpf")));
    EXPECT_EQ(mUi.mMessages.back(), "${tips}|${profile_create_error}");
    // Without a device the loading window is never shown.
    EXPECT_EQ(mUi.mLoadingShown, 0);
}

TEST_F(ProfileFlowTest, ACablePulledDuringAWriteOutEndsItAndTheRealStateShowsAfterReplugging) {
    ASSERT_TRUE(ConnectAndSync());
    const model::Profile tune = Retuned(5);
    ASSERT_TRUE(model::ProfileFile().writeSceneProfile(tune, File("tune.spf"), false));
    // Ten copies of one tune with zero-filled names give a valid whole configuration for the
    // whole-file cases.
    std::vector<model::Profile> scenes(10, tune);
    std::vector<model::SceneName> names(10);
    ASSERT_TRUE(model::ProfileFile().writeWholeConfig(
        tune, std::span<const model::Profile, 10>(scenes.data(), 10),
        std::span<const model::SceneName, 10>(names.data(), 10), File("all.wpf")));
    struct Case {
        const char* file;
        std::function<void()> load;
        int at;
    };
    // The scene load is cut at report 40, and the whole load both early, at 700, and late, at
    // 1900.
    const std::vector<Case> cases = {
        {"tune.spf", [&] { mManager->Files().LoadSenceConfigFromFile(); }, 40},
        {"all.wpf", [&] { mManager->Files().LoadWholeConfigFromFile(); }, 700},
        {"all.wpf", [&] { mManager->Files().LoadWholeConfigFromFile(); }, 1900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.at));
        mUi.mChosenFile = File(c.file).string();
        mDemo.amplifier->UnplugAtReport(c.at);
        const auto start = std::chrono::steady_clock::now();
        // The load runs with an 8-second limit, but it must end in less than one reply time-out,
        // so the pull stops the write-out instead of letting it wait for replies that never come.
        ASSERT_TRUE(RunBehindLoading(c.load, std::chrono::seconds(8)));
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(device::kReplyTimeoutMs));
        mManager->Device().DevicePlugOut(mPath);
        Settle();
        EXPECT_EQ(mUi.mMessages.back(), "${tips}|AMP-A was unplugged");
        // After the unplug is reported, the link must be down.
        EXPECT_FALSE(mManager->Link().IsConnected());

        mDemo.amplifier->Plug();
        const int hidden = mUi.mLoadingHidden;
        mManager->Device().DevicePlugin(mPath);
        ASSERT_TRUE(Pump(
            [&] { return mManager->Context().IsSynchronised() && mUi.mLoadingHidden > hidden; }));
        const virtual_device::AmplifierState amp = Amp(0);
        // After replugging, each output's working gain is the negative of the trim the amplifier
        // really holds, not what the cut-off file had begun to send.
        for (int ch = 0; ch < 10; ++ch) {
            EXPECT_EQ(mManager->WorkingProfile().channels[ch].gain,
                      -static_cast<float>(amp.channels[ch].trimAttenuation));
        }
    }
}

// One row rule for the split cross-source channels of a source with I
// inputs: rows I and I + 1, read, kept and written alike.
TEST_F(ProfileFlowTest, CrossSourceRowsAreReadWhereTheWriteOutsTakeThemFrom) {
    virtual_device::AmplifierState working = Amp(0);
    for (int s = 0; s < 10; ++s) {
        const int own = model::Profile::inputChannelCount(s);
        // Values differ from source to source (82 + s % 8 and 83 + s % 7) so that a row read from
        // the wrong source or row would be caught.
        working.sources[s].crossMix[own] = {static_cast<uint8_t>(82 + s % 8), 1, 40};
        working.sources[s].crossMix[own + 1] = {static_cast<uint8_t>(83 + s % 7), 0, 36};
        // Rows 0 and 1 of sources with more than one input are the inputs' own rows; they are
        // given 90 as a decoy that must not reach the profile.
        if (own > 1) {
            working.sources[s].crossMix[0] = {90, 1, 32};
            working.sources[s].crossMix[1] = {90, 1, 32};
        }
    }
    mDemo.protocol->SetState(0, working);
    ASSERT_TRUE(ConnectAndSync());
    const model::Profile& p = mManager->WorkingProfile();
    for (int s = 0; s < 10; ++s) {
        SCOPED_TRACE("source " + std::to_string(s));
        const int own = model::Profile::inputChannelCount(s);
        EXPECT_EQ(p.csmViceSource[s][own], 82 + s % 8);
        EXPECT_EQ(p.csmViceCh[s][own], 1);
        EXPECT_EQ(p.csmViceSource[s][own + 1], 83 + s % 7);
        if (own > 1) {
            EXPECT_NE(p.csmViceSource[s][0], 90);  // an input's own row is not asked
        }
    }
    // Sent back from the same rows.
    mUi.mChosenFile = File("same.spf").string();
    // The working profile is saved, the amplifier is then set to slot 1's state, and the file is
    // loaded back, so the split rows found afterwards can only have come from the file.
    mManager->Files().SaveSenceConfigToFile();
    mDemo.protocol->SetState(0, Amp(1));
    ASSERT_TRUE(RunBehindLoading([&] { mManager->Files().LoadSenceConfigFromFile(); }));
    ASSERT_TRUE(WaitQueueIdle());
    for (int s : {0, 2, 4, 5, 6}) {
        const int own = model::Profile::inputChannelCount(s);
        EXPECT_EQ(Amp(0).sources[s].crossMix[own].viceSource, 82 + s % 8) << "source " << s;
        EXPECT_EQ(Amp(0).sources[s].crossMix[own + 1].viceSource, 83 + s % 7) << "source " << s;
    }
}

TEST_F(ProfileFlowTest, TheDialogsOfferTheFileTypesOfTheLanguage) {
    // An empty answer stands for a cancelled dialog: each of the four calls must open a dialog and
    // then do nothing else.
    mUi.mChosenFile = "";  // the user cancels every dialog
    mManager->Files().SaveSenceConfigToFile();
    mManager->Files().LoadSenceConfigFromFile();
    mManager->Files().SaveWholeConfigToFile();
    mManager->Files().LoadWholeConfigFromFile();
    ASSERT_EQ(mUi.mFileRequests.size(), 4u);
    const auto& saveScene = mUi.mFileRequests[0];
    EXPECT_TRUE(saveScene.save);
    EXPECT_EQ(saveScene.defaultExtension, "spf");
    using Filters = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(saveScene.filters,
              (Filters{{"Scene Profile(*.spf)", "*.spf"}, {"All Files(*.*)", "*.*"}}));
    EXPECT_FALSE(mUi.mFileRequests[1].save);
    // The scene-load dialog has no default extension; only the save dialogs have one.
    EXPECT_EQ(mUi.mFileRequests[1].defaultExtension, "");
    EXPECT_EQ(mUi.mFileRequests[2].defaultExtension, "wpf");
    EXPECT_EQ(mUi.mFileRequests[3].filters,
              (Filters{{"Whole Config Profile(*.wpf)", "*.wpf"}, {"All Files(*.*)", "*.*"}}));
    EXPECT_EQ(mUi.mLoadingShown, 0);
    EXPECT_TRUE(mUi.mMessages.empty());

    // Language setting 1 switches the filter labels to Chinese; the patterns stay *.spf, *.wpf and
    // *.*.
    ASSERT_TRUE(app::WriteSetting("config", "lan", "1"));
    mManager->Files().SaveSenceConfigToFile();
    mManager->Files().LoadWholeConfigFromFile();
    EXPECT_EQ(mUi.mFileRequests[4].filters,
              (Filters{{"场景配置文件(*.spf)", "*.spf"}, {"所有文件(*.*)", "*.*"}}));
    EXPECT_EQ(mUi.mFileRequests[5].filters,
              (Filters{{"整机配置文件(*.wpf)", "*.wpf"}, {"所有文件(*.*)", "*.*"}}));
}

TEST_F(ProfileFlowTest, SavingASceneFileWritesTheWorkingProfile) {
    ASSERT_TRUE(ConnectAndSync());
    mUi.mChosenFile = File("now.spf").string();
    mManager->Files().SaveSenceConfigToFile();
    EXPECT_EQ(mUi.mMessages.back(), "${tips}|${profile_save_ok}");
    model::Profile read;
    ASSERT_TRUE(model::ProfileFile().readSceneProfile(File("now.spf"), read, false));
    // The saved file and the working profile are compared through their scene-profile text, so
    // every field the file holds must match.
    EXPECT_EQ(model::sceneProfileText(read), model::sceneProfileText(mManager->WorkingProfile()));
    // A path inside a missing folder must show the create error, not the success message.
    mUi.mChosenFile = (mDir.path() / "no-such-folder" / "x.spf").string();
    mManager->Files().SaveSenceConfigToFile();
    EXPECT_EQ(mUi.mMessages.back(), "${tips}|${profile_create_error}");
}

// ---- bad files ----

class BadFileTest : public ProfileFlowTest {
protected:
    // Connects and settles before the good texts are built, so each refusal is measured against an
    // amplifier that is synced and idle.
    void SetUp() override {
        ProfileFlowTest::SetUp();
        ASSERT_TRUE(ConnectAndSync());
        ASSERT_TRUE(WaitQueueIdle());
        Settle();
        const model::Profile tune = Retuned(3);
        mGoodScene = model::sceneProfileText(tune);
        std::vector<model::Profile> scenes(10, tune);
        std::vector<model::SceneName> names(10, NameBytes("Good"));
        mGoodWhole =
            model::wholeConfigText(tune, std::span<const model::Profile, 10>(scenes.data(), 10),
                                   std::span<const model::SceneName, 10>(names.data(), 10));
    }

    // Loads the text as a file of that kind and checks that it was refused
    // with the message and changed nothing: profile, scenes, names, view, and
    // not one report to the amplifier.
    void ExpectRefused(const std::string& text, bool whole, const std::string& message) {
        // The bad text is saved under the extension of its kind, then everything a load could
        // touch is captured before it runs.
        const std::filesystem::path path = File(whole ? "bad.wpf" : "bad.spf");
        Spit(path, text);
        const model::Profile profileBefore = mManager->WorkingProfile();
        std::vector<model::Profile> scenesBefore;
        std::vector<std::u16string> namesBefore;
        for (int k = 1; k <= 10; ++k) {
            scenesBefore.push_back(mManager->SceneProfile(k));
            namesBefore.push_back(mManager->Scenes().SceneName(k - 1));
        }
        const auto viewBefore = mPage.Snapshot();
        // The count of reports received by the amplifier: a refused file must send nothing at all,
        // not even a first frame.
        const uint64_t reportsBefore = mDemo.amplifier->ReceivedCount();
        const int shownBefore = mUi.mLoadingShown;
        mUi.mMessages.clear();
        mUi.mChosenFile = path.string();
        if (whole) {
            mManager->Files().LoadWholeConfigFromFile();
        } else {
            mManager->Files().LoadSenceConfigFromFile();
        }
        Settle();
        // The message list is cleared first, so exactly one message with the given key must be
        // shown.
        EXPECT_EQ(mUi.mMessages, std::vector<std::string>{"${tips}|" + message});
        EXPECT_TRUE(mManager->WorkingProfile() == profileBefore);
        for (int k = 1; k <= 10; ++k) {
            EXPECT_TRUE(mManager->SceneProfile(k) == scenesBefore[static_cast<size_t>(k - 1)])
                << "scene " << k;
            EXPECT_EQ(mManager->Scenes().SceneName(k - 1), namesBefore[static_cast<size_t>(k - 1)]);
        }
        EXPECT_TRUE(mPage.Snapshot() == viewBefore);
        EXPECT_EQ(mDemo.amplifier->ReceivedCount(), reportsBefore);
        EXPECT_EQ(mUi.mLoadingShown, shownBefore);
    }

    std::string mGoodScene;
    std::string mGoodWhole;
};

TEST_F(BadFileTest, BadSceneFilesAreRefusedWithNothingChangedOrSent) {
    // Half a file and plain text do not parse, which is reported as damaged; a valid file with
    // another model number gets its own message.
    ExpectRefused(mGoodScene.substr(0, mGoodScene.size() / 2), false, "${profile_damaged}");
    ExpectRefused("this is not a profile", false, "${profile_damaged}");
    ExpectRefused(
        Edited(mGoodScene,
               [](cJSON* r) { cJSON_ReplaceItemInObject(r, "model", cJSON_CreateNumber(95)); }),
        false, "${profile_other_model}");
    const std::vector<std::function<void(cJSON*)>> breakages = {
        [](cJSON* r) { cJSON_DeleteItemFromObject(r, "model"); },
        [](cJSON* r) { cJSON_ReplaceItemInObject(r, "source", cJSON_CreateString("2")); },
        [](cJSON* r) {
            // The fifth inputs row is replaced by eight zeros.
            int eight[8] = {};
            cJSON_ReplaceItemInArray(cJSON_GetObjectItem(r, "inputs"), 4,
                                     cJSON_CreateIntArray(eight, 8));
        },
        [](cJSON* r) { cJSON_DeleteItemFromArray(cJSON_GetObjectItem(r, "channels"), 9); },
        [](cJSON* r) {
            cJSON* ch = cJSON_GetArrayItem(cJSON_GetObjectItem(r, "channels"), 2);
            cJSON_DeleteItemFromArray(cJSON_GetObjectItem(ch, "eqArray"), 0);
        },
        [](cJSON* r) { cJSON_ReplaceItemInObject(r, "currOutChannel", cJSON_CreateNumber(10)); },
        [](cJSON* r) { cJSON_DeleteItemFromObject(r, "inMixPhase"); },
    };
    // Each breakage leaves valid JSON of the right model, so each one must be caught by the
    // profile check and reported as a load error, not as damage.
    for (size_t i = 0; i < breakages.size(); ++i) {
        SCOPED_TRACE("breakage " + std::to_string(i));
        ExpectRefused(Edited(mGoodScene, breakages[i]), false, "${profile_load_error}");
    }
}

TEST_F(BadFileTest, BadWholeConfigurationsAreRefusedWithNothingChangedOrSent) {
    // The first 1000 characters and a lone key with no value are both cut-off JSON, so both are
    // reported as damaged.
    ExpectRefused(mGoodWhole.substr(0, 1000), true, "${profile_damaged}");
    ExpectRefused("{\"model\":", true, "${profile_damaged}");
    ExpectRefused(
        Edited(mGoodWhole,
               [](cJSON* r) { cJSON_ReplaceItemInObject(r, "model", cJSON_CreateNumber(1)); }),
        true, "${profile_other_model}");
    const std::vector<std::function<void(cJSON*)>> breakages = {
        [](cJSON* r) { cJSON_DeleteItemFromArray(cJSON_GetObjectItem(r, "sceneName"), 0); },
        [](cJSON* r) {
            // A number in place of the first scene name.
            cJSON_ReplaceItemInArray(cJSON_GetObjectItem(r, "sceneName"), 0, cJSON_CreateNumber(0));
        },
        [](cJSON* r) {
            cJSON_DeleteItemFromObject(cJSON_GetObjectItem(r, "currentProfile"), "inMixPhase");
        },
        // The last scene bad: the scenes before it must not be kept either.
        [](cJSON* r) {
            cJSON* scene = cJSON_GetArrayItem(cJSON_GetObjectItem(r, "sceneArray"), 9);
            cJSON_DeleteItemFromObject(scene, "outputs_bk");
        },
        [](cJSON* r) { cJSON_DeleteItemFromArray(cJSON_GetObjectItem(r, "sceneArray"), 3); },
    };
    for (size_t i = 0; i < breakages.size(); ++i) {
        SCOPED_TRACE("breakage " + std::to_string(i));
        // Each break must refuse the whole file, keeping every slot, name and the working state as
        // they were.
        ExpectRefused(Edited(mGoodWhole, breakages[i]), true, "${profile_load_error}");
    }
}

}  // namespace
}  // namespace test_support
