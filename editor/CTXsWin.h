#pragma once

// The document window of a set: a control strip (the simulator switch, the MIDI label, the
// piano keyboard and the simulator load) above the set view with its two scroll bars. The
// window keeps the bars and the view's scroll position in step and offers the "PARTS" menu,
// from which a part is added at the centre of the visible area. The simulator switch, the
// keyboard and the MIDI label belong to the document, which hears their events as the
// window's next handler.
//
// Main thread only.

#include "controls/CPianoKbd.h"
#include "controls/CStateButton.h"
#include "controls/LScrollBar.h"
#include "controls/LTextPane.h"
#include "editor/CTXsDocContext.h"
#include "editor/CTXsView.h"
#include "framework/LFrame.h"

class CTXsViewDoc;
class LMenu;

class CTXsWin : public LFrame {
public:
    // next: the document (not owned); container: null for the window. context: the document's
    // records, poller and reference; viewDoc: what the view follows (both outlive the window).
    CTXsWin(LHandler* next, LPane* container, const CTXsDocContext& context,
            CTXsViewDoc& viewDoc);
    ~CTXsWin() override;

    LEvent HandleEvent(LEvent event) override;
    void OnRectChanged(const CLRect& old) override;

    // A part of the type with that display name at the centre of the visible area, then the
    // only selected part; nothing when the text names no type.
    void AddPart(const LStr& typeName);
    // The view to the centre of its extent, then the bars.
    void CentreView();
    // The bars to the diagram point, then the view to what the bars report.
    void ScrollTo(const CLPoint& point);

    CStateButton& SimSwitch() { return mSimSwitch; }
    LTextPane& MidiLabel() { return mMidiLabel; }
    CPianoKbd& Keyboard() { return mKeyboard; }
    LTextPane& LoadDisplay() { return mLoadDisplay; }
    CTXsView& View() { return mView; }
    LScrollBar& HorizontalBar() { return mHBar; }
    LScrollBar& VerticalBar() { return mVBar; }

private:
    void UpdateScrollBars();
    // The part types by category, with separators between categories that have items.
    static void FillPartsMenu(LMenu* menu);
    // The items of the types a set holds at most once, disabled while the set has one.
    void DisableSingletons(LMenu* menu);
    CRecord* Set() const;

    CTXsDocContext mContext;
    LFrame mControlFrame;
    CStateButton mSimSwitch;
    LTextPane mMidiLabel;
    CPianoKbd mKeyboard;
    LTextPane mLoadDisplay;
    LFrame mViewFrame;
    CTXsView mView;
    LScrollBar mHBar;
    LScrollBar mVBar;
};
