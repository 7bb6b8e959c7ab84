/*
 * Asks what to do with a modified document and turns the modal result into an answer read later
 * through Answer. The constructor loads titles and layout; Ask builds the message from the
 * document's name, so SetDocName has to come before it. Save and Cancel are registered as default
 * and escape button, while the third button gets its result from HandleEvent.
 */
#include "controls/CSaveChangesDialog.h"

#include "controls/DialogResources.h"
#include "foundation/FormatTemplate.h"
#include "framework/LEventNames.h"
#include "platform/PlatformBundleVersion.h"

#include <string>

namespace {

constexpr u32 kWordWrap = 2;
constexpr u32 kStyleKind = 11;
constexpr u32 kFirstTemplate = 3;


LStr AppDisplayName()
{
    std::string name;
    PlatformBundleDisplayName(name);
    return LStr(name.c_str());
}

}  // namespace

CSaveChangesDialog::CSaveChangesDialog(LHandler* owner, LPane* container)
    : LModalDialog(owner, container, ModalDialogSpec(kStyleKind)),
      mAppName(AppDisplayName()),
      mSaveButton(this),
      mCancelButton(this),
      mDiscardButton(this),
      mMessage(this, kWordWrap),
      mIcon(this)
{
    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    mSaveButton.SetTitle(GetStrListString(strings, 0));
    mCancelButton.SetTitle(GetStrListString(strings, 1));
    mDiscardButton.SetTitle(GetStrListString(strings, 2));
    SetDefaultButton(&mSaveButton);
    SetEscapeButton(&mCancelButton);
    SetAppIcon(mIcon);
    SetLayout(LoadDialogLayout(kResName), kInterpreted);
}

CSaveChangesDialog::~CSaveChangesDialog() = default;

LEvent CSaveChangesDialog::HandleEvent(LEvent event)
{
    if (event.Is(LStdCtl_Selected) && event.mSender == &mDiscardButton) {
        // Returning here keeps the click from the base class, which would otherwise handle it
        // after the result is set.
        SetResult(kDiscard);
        return {};
    }
    return LModalDialog::HandleEvent(event);
}

void CSaveChangesDialog::Ask(u32 question)
{
    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    // The templates follow the three button titles, so kQuestionClose, 1, reads string 4.
    const LStr message = GetStrListString(strings, question + kFirstTemplate);
    const char* name = mDocName.Length() ? mDocName.CStr() : "untitled";
    mMessage.SetText(FormatTemplate(message.CStr(), &name, 1));
    SetTitle(mAppName.CStr());
    FitWindow();

    // Results 1, 2 and 3 answer save, cancel and do not save; anything else runs on.
    static constexpr u32 kAnswers[] = {kAnswerSave, kAnswerCancel, kAnswerDiscard};
    for (;;) {
        const u32 result = u32(RunModal(kForever));
        if (result >= 1 && result <= 3) {
            // Results and answers are numbered differently: result 2 picks index 1, kAnswerCancel,
            // which is 0.
            mAnswer = kAnswers[result - 1];
            return;
        }
    }
}
