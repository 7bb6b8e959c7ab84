/*
 * Shows information about the application in a modal box and opens a web address from it. The
 * constructor does nearly all the work: it loads texts and layout by the same resource name, fills
 * the panes, hides those with nothing to show, then runs the layout and places the window. After
 * that HandleEvent acts on the link button alone and leaves other events, those of OK included, to
 * LModalDialog.
 */
#include "editor/CAboutDialog.h"

#include "controls/DialogResources.h"
#include "controls/LDialogLayout.h"
#include "foundation/FileOps.h"
#include "foundation/OpenUrl.h"
#include "framework/LAppFileInfo.h"
#include "framework/LEventNames.h"
#include "framework/LFont.h"

#include <string>

namespace {

constexpr u32 kSingleLine = 0;
constexpr u32 kLines = 1;
constexpr u32 kHeadingFont = 0;
constexpr i32 kHeadingScale = 200;
constexpr u32 kTextFont = 2;


// Gives an empty text while gAppFileInfo is null; the constructor takes an empty text as the cue
// to hide the version line.
LStr AppVersion()
{
    if (!gAppFileInfo)
        return LStr();
    LBundleVersion version;
    GetBundleVersion(version, gAppFileInfo->BundleLocation().CStr());
    return GetBundleVersionText(version);
}

}  // namespace

CAboutDialog::CAboutDialog(LHandler* owner, const LStr& link)
    : LModalDialog(owner, nullptr, ModalDialogSpec()),
      mLink(link),
      mOkButton(this),
      mLinkButton(this),
      mMessage(this, kLines),
      mIcon(this),
      mVersion(this, kSingleLine),
      mHeading(this, kSingleLine)
{
    LFont heading;
    GetStdFont(heading, kHeadingFont);
    heading.SetScale(kHeadingScale);
    mHeading.SetFont(heading);
    LFont text;
    GetStdFont(text, kTextFont);
    mMessage.SetFont(text);
    mVersion.SetFont(text);

    const LRefOf<LStrListHolder> strings = LoadDialogStrings(kResName);
    SetTitle(GetStrListString(strings, 0).CStr());
    mOkButton.SetTitle(GetStrListString(strings, 1));
    mLinkButton.SetTitle(GetStrListString(strings, 2));
    mMessage.SetText(GetStrListString(strings, 3));
    SetAppIcon(mIcon);

    const LStr headingText = GetStrListString(strings, 6);
    if (headingText.Length())
        mHeading.SetText(headingText);
    else
        mHeading.SetState(kOpHide);

    // The caller's address wins over string 4. The result is kept in mLink because HandleEvent
    // opens it later; with both empty the button is hidden instead of offering an empty address.
    if (!mLink.Length())
        mLink = GetStrListString(strings, 4);
    if (!mLink.Length())
        mLinkButton.SetState(kOpHide);

    const LStr version = AppVersion();
    if (version.Length()) {
        const LStr prefix = GetStrListString(strings, 5);
        mVersion.SetText(LStr((std::string(prefix.CStr()) + version.CStr()).c_str()));
    } else {
        mVersion.SetState(kOpHide);
    }

    SetDefaultButton(&mOkButton);
    SetEscapeButton(&mOkButton);

    LDialogLayout layout(*this);
    layout.RunList(LoadDialogLayout(kResName));
    layout.PlaceWindow();
}

CAboutDialog::~CAboutDialog() = default;

LEvent CAboutDialog::HandleEvent(LEvent event)
{
    if (event.Is(LStdCtl_Selected) && event.mSender == &mLinkButton) {
        OpenUrl(mLink.CStr());
        return {};
    }
    return LModalDialog::HandleEvent(event);
}
