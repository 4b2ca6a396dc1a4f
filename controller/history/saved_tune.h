// Whether the working tune is kept anywhere: the tune of the last file saved
// or loaded, of the last scene stored or loaded, or the one the amplifier
// held when it was read. Only the tuning counts (tuning_parts.h): a source
// switch or the main volume is nothing to save. The top bar marks a tune
// that differs, and closing the program asks about it.
#pragma once

#include <memory>

#include "controller/core/controller_context.h"

namespace controller {

class SavedTune {
public:
    explicit SavedTune(ControllerContext& ctx);
    SavedTune(const SavedTune&) = delete;
    SavedTune& operator=(const SavedTune&) = delete;

    // The working tune is now kept (written, loaded, stored, read).
    void MarkSaved();
    // `kept` was kept (a scene stored from the tune as it was when the
    // store began).
    void MarkSavedAs(const model::Profile& kept);
    // An output was named since: the files carry the names.
    void NoteRenamed();
    // The tune last kept and whether outputs were named since: what the
    // mark follows, handed to the copy started when the program restarts.
    const model::Profile& KeptTune() const { return *mKept; }
    bool RenamedSince() const { return mRenamed; }
    void Adopt(const model::Profile& kept, bool renamed);
    // The working tune differs from the one last kept.
    bool HasUnsavedChanges() const;
    // The top bar's mark and the window's title follow the working tune;
    // called after every step, undo and replacement.
    void ShowMark();

private:
    ControllerContext& mCtx;
    std::unique_ptr<model::Profile> mKept;
    bool mMarkShown = false;
    bool mRenamed = false;
};

}  // namespace controller
