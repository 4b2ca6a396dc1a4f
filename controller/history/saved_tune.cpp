/*
 * Holds a copy of the tune last kept and whether outputs were named since; the working tune counts
 * as unsaved when either differs. Each change to these ends in ShowMark.
 */
#include "controller/history/saved_tune.h"

#include "app/log.h"
#include "controller/core/tuning_parts.h"

namespace controller {

SavedTune::SavedTune(ControllerContext& ctx)
    : mCtx(ctx), mKept(std::make_unique<model::Profile>(ctx.profile)) {}

void SavedTune::MarkSaved() {
    MarkSavedAs(mCtx.profile);
}
void SavedTune::MarkSavedAs(const model::Profile& kept) {
    *mKept = kept;
    mRenamed = false;
    ShowMark();
}
void SavedTune::Adopt(const model::Profile& kept, bool renamed) {
    *mKept = kept;
    mRenamed = renamed;
    ShowMark();
}
void SavedTune::NoteRenamed() {
    mRenamed = true;
    ShowMark();
}
bool SavedTune::HasUnsavedChanges() const {
    return mRenamed || TuningDiffers(*mKept, mCtx.profile);
}
void SavedTune::ShowMark() {
    const bool unsaved = HasUnsavedChanges();
    // With no page the shown state stays unchanged, so the first call after a page exists still
    // sets the mark; an unchanged state touches nothing.
    if (mCtx.page == nullptr || unsaved == mMarkShown) {
        return;
    }
    mMarkShown = unsaved;
    app::Log("tune %s\n", unsaved ? "differs from the one last kept" : "kept");
    mCtx.controls("unsaved_mark").SetVisible(unsaved);
    if (mCtx.ui != nullptr) {
        mCtx.ui->ShowUnsavedChanges(unsaved);
    }
}

}  // namespace controller
