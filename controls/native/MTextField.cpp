/*
 * Joins an edit field's owner to its platform text field, mostly by passing calls on and
 * converting between LStr and std::string. Those calls use mNative unchecked, so IsValid must be
 * true before they are made.
 */
#include "controls/native/MTextField.h"

#include "controls/CEditText.h"
#include "framework/LFont.h"
#include "platform/PlatformTextField.h"

namespace {

PlatformTextFieldSpec SpecOf(u32 lineMode, bool password, bool takesClicks)
{
    PlatformTextFieldSpec spec;
    spec.mTakesClicks = takesClicks;
    spec.mMultiLine = lineMode == 1 || lineMode == 2;
    spec.mWraps = lineMode == 2;
    // Several lines win over a password: line mode 1 with password set gives a plain field.
    spec.mPassword = password && !spec.mMultiLine;
    return spec;
}

}  // namespace

// Members are built in declaration order: the delegate exists before the native field that is
// given its address, and the editor comes last because it takes that field.
MTextField::MTextField(CEditText* owner, PlatformContentView* view, u32 lineMode, bool password,
                       bool takesClicks)
    : mOwner(owner),
      mLineMode(lineMode),
      mDelegate(owner, this),
      mNative(PlatformTextField::Create(view, SpecOf(lineMode, password, takesClicks), &mDelegate)),
      mEditor(mNative)
{
}

MTextField::~MTextField()
{
    // Stops the delegate before the field goes.
    mDelegate.StopObserving();
    delete mNative;
}

bool MTextField::ShouldChangeText(std::string& text)
{
    // An empty replacement (a deletion) is the platform's own decision.
    if (text.empty())
        return true;
    return mOwner->FilterText(text);
}

LStr MTextField::StringValue() const
{
    const std::string text = mNative->Text();
    return LStr(text.data(), u32(text.size()));
}

void MTextField::SetStringValue(const LStr& text)
{
    mNative->SetText(std::string(text.CStr(), text.Length()));
}

void MTextField::SetFrame(const PlatformRect& rect)
{
    mNative->SetFrame(rect);
}

PlatformRect MTextField::Frame() const
{
    return mNative->Frame();
}

void MTextField::SetFont(const LFont& font)
{
    // A font without a native one leaves the field's font as it is.
    if (const PlatformFont* native = font.NativeFont())
        mNative->SetFont(*native);
}

void MTextField::SetColors(const PlatformRGBA& text, const PlatformRGBA& background)
{
    mNative->SetColors(text, background);
}

bool MTextField::MakeFirstResponder()
{
    return mNative->Focus();
}

bool MTextField::IsFirstResponder() const
{
    return mNative->HasFocus();
}
