#pragma once

// Fixtures of the tests of the list windows: a set document as its windows see it (the set's
// record holder, a preference tree holding the document's reference, the document context,
// and the document's real undo queue, which answers "CUndoStrm_Find" as the windows' next
// handler), a plain window frame to host a list, and real Qt mouse events and screenshots for
// any window frame. Main thread only.

#include "document/CDsgnRecord.h"
#include "document/CPrefRecords.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/CUndoQ.h"
#include "document/RecordClasses.h"
#include "editor/CTXsDocContext.h"
#include "framework/LEventNames.h"
#include "framework/LFrame.h"
#include "framework/LThemeColor.h"
#include "framework/LWindow.h"
#include "framework/native/MWindowView.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindowQt.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/SetBuilder.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QCursor>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>

namespace asnrig {

class TestDoc : public LHandler {
public:
    // The application follows the document in the chain, as it does in the program.
    TestDoc()
        : LHandler(gApplication),
          mSet((RegisterDocumentRecordClasses(), NewDsgnRecord())),
          mPrefs(NewPrefRecord())
    {
        InsertListRecord(mPrefs.Root(), nullptr, kPrefDocuments, 0,
                         testset::New(kFamilyYTXS, kKindPRDC));
        mContext.mRoot = mSet.Root();
        mContext.mDocRef = GetListItem(mPrefs.Root(), kPrefDocuments, 0);
    }

    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(CUndoStrm_Find))
            return mUndo.HandleEvent(event);
        return LHandler::HandleEvent(event);
    }

    CRecord* Set() const { return GetSubRecord(mSet.Root(), kDsgnSet); }
    CRecord* Part(u32 i) const { return GetListItem(Set(), kSetParts, i); }
    testset::SetBuilder Builder() const { return testset::SetBuilder(Set()); }

    CRecordRoot mSet;
    CRecordRoot mPrefs;
    CUndoQ mUndo;
    CTXsDocContext mContext;
};

// A titled window (kind 1, style 3) on the window background, for a list of the tests.
class HostFrame : public LFrame {
public:
    explicit HostFrame(LHandler* next) : LFrame(next, nullptr, Spec())
    {
        LThemeColorRef background;
        SetThemeColor(background, 1);
        SetBackColor(background);
    }

private:
    static LFrameSpec Spec()
    {
        LFrameSpec spec;
        spec.Init(LFrameSpec::kOrdinaryWindow, new LWindowStyle(3));
        return spec;
    }
};

inline QWidget* Widget(LFrame& frame)
{
    return PlatformWindowAccess::Widget(frame.Window()->Native());
}

inline QWindow* Handle(LFrame& frame)
{
    return Widget(frame)->windowHandle();
}

// A point of the frame's content in the coordinates of its window.
inline QPoint InWindow(LFrame& frame, int x, int y)
{
    QWidget* content = PlatformWindowAccess::ContentWidget(frame.Window()->Native());
    return content->mapTo(content->window(), QPoint(x, y));
}

// Shows the window and waits until it is key and settled for clicks.
inline bool ShowAndSettle(LFrame& frame)
{
    frame.Show();
    const bool shown =
        testsupport::ProcessUntil([&] { return frame.Window()->Native()->IsKey(); });
    testsupport::ProcessFor(MWindowView::kFirstMouseMs + 50);
    return shown;
}

// The left button at a point of the content, straight from the window system.
inline void Mouse(LFrame& frame, int x, int y, QEvent::Type type)
{
    static int stamp = 200000;
    QWindow* window = Handle(frame);
    const QPointF local = InWindow(frame, x, y);
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPointF global = window->mapToGlobal(local);
    QCursor::setPos(global.toPoint());
    qt_handleMouseEvent(window, local, global, held, button, type, {}, ++stamp);
}

inline void Click(LFrame& frame, const CLPoint& p)
{
    Mouse(frame, p.mX, p.mY, QEvent::MouseButtonPress);
    testsupport::ProcessFor(30);
    Mouse(frame, p.mX, p.mY, QEvent::MouseButtonRelease);
    testsupport::ProcessFor(30);
}

// The centre of a pane of a cell (or any pane) in the content of the window frame.
inline CLPoint CentreInWindow(LPane& pane)
{
    const CLPoint origin = pane.LocalToWindow(nullptr);
    const CLRect& r = pane.Rect();
    return {origin.mX + r.Width() / 2, origin.mY + r.Height() / 2};
}

// What the window shows, saved as an artefact.
inline void Screenshot(LFrame& frame, const std::string& name)
{
    testsupport::ProcessFor(100);
    QWidget* widget = Widget(frame);
    const QImage shot = widget->screen()->grabWindow(widget->winId()).toImage();
    SaveArtifact(PlatformImageAccess::Make(shot), name);
}

} // namespace asnrig
