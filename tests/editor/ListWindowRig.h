#pragma once

// Fixtures of the list window tests: the shipped resource files on the resource chain, a set
// document as its windows see it (a record holder with a document root, the document's real
// undo queue answering "CUndoStrm_Find" as the windows' next handler, a document reference
// with its current values) that records the events reaching it, a driver of a real window on
// Qt's offscreen platform (made key, clicked with the window system's own mouse events,
// photographed), and the drag callbacks of a drag of this application over one.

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
#include "framework/LResChain.h"
#include "framework/LResFile.h"
#include "framework/LResFiles.h"
#include "framework/LWindow.h"
#include "framework/native/MWindowView.h"
#include "platform/PlatformImageQt.h"
#include "platform/PlatformWindowQt.h"
#include "tests/controls/ListDragTestSupport.h"
#include "tests/support/DrawingProbe.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QCursor>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local,
                                      const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace listwin {

// The framework's and the application's resource files on the chain.
class ShippedResources : public testing::Environment {
public:
    void SetUp() override
    {
        LStr path;
        ASSERT_EQ(FindAndOpenResFile(kFrameworkResFileName, kSystemResFile, path), kResFileOk)
            << path.CStr();
        ASSERT_EQ(FindAndOpenResFile(kAppResFileName, kAppResFile, path), kResFileOk)
            << path.CStr();
        mChain.AddSource(&mFramework);
        mChain.AddSource(&mApp);
        gResChain = &mChain;
    }
    void TearDown() override
    {
        gResChain = nullptr;
        for (i32 refNum : {kAppResFile, kSystemResFile})
            CloseResFile(refNum);
    }

private:
    LResFile mFramework{kSystemResFile};
    LResFile mApp{kAppResFile};
    LResChain mChain;
};

// The document: its records, undo queue and preference entry; the next handler of its
// windows, counting the finder's selection events; its own next handler is the application,
// whose main loop runs the modal sessions.
class TestDoc : public LHandler {
public:
    TestDoc()
        : LHandler(gApplication),
          mHolder((RegisterDocumentRecordClasses(), NewDsgnRecord())),
          mPrefs(NewPrefRecord())
    {
        mDocRef = NewRecord(FindRecordClass(kFamilyYTXS, kKindPRDC));
        InsertListRecord(mPrefs.Root(), nullptr, kPrefDocuments, 0, mDocRef);
    }
    CTXsDocContext Context() { return CTXsDocContext{mHolder.Root(), nullptr, mDocRef}; }
    CRecord* Set() const { return GetSubRecord(mHolder.Root(), kDsgnSet); }
    CRecord* Part(u32 i) const { return GetListItem(Set(), kSetParts, i); }

    LEvent HandleEvent(LEvent event) override
    {
        if (event.Is(CUndoStrm_Find))
            return mUndo.HandleEvent(event);
        if (event.Is(CTXsFndrList_UserSel)) {
            ++mUserSels;
            LEvent::Consume(event);
            return event;
        }
        return LHandler::HandleEvent(event);
    }

    CRecordRoot mHolder;
    CRecordRoot mPrefs;
    CRecord* mDocRef;  // owned by mPrefs
    CUndoQ mUndo;
    int mUserSels = 0;
};

// A framework window driven by the window system's own events.
class WindowDriver {
public:
    explicit WindowDriver(LFrame& frame) : mFrame(frame) {}

    PlatformWindow* Native() { return mFrame.Window()->Native(); }
    QWidget* Widget() { return PlatformWindowAccess::Widget(Native()); }
    QWidget* Content() { return PlatformWindowAccess::ContentWidget(Native()); }
    QWindow* Handle() { return Widget()->windowHandle(); }

    // Shown and key, past the first-mouse interval.
    bool ShowKey()
    {
        mFrame.Show();
        if (!testsupport::ProcessUntil([&] { return Widget()->isVisible(); }))
            return false;
        Native()->MakeKeyAtOnce();
        Handle()->requestActivate();
        const bool key = testsupport::ProcessUntil([&] { return Native()->IsKey(); });
        testsupport::ProcessFor(MWindowView::kFirstMouseMs + 50);
        return key;
    }

    // Points of a pane's rectangle in the frame's content.
    void Press(const CLPoint& p, Qt::KeyboardModifiers mods = {})
    {
        Mouse(p, QEvent::MouseButtonPress, mods);
    }
    void Release(const CLPoint& p, Qt::KeyboardModifiers mods = {})
    {
        Mouse(p, QEvent::MouseButtonRelease, mods);
        testsupport::ProcessEvents();
    }
    void Click(const CLPoint& p, Qt::KeyboardModifiers mods = {})
    {
        Press(p, mods);
        Release(p, mods);
    }

    QImage Screenshot(const std::string& name)
    {
        testsupport::ProcessFor(50);
        const QImage shot = Widget()->screen()->grabWindow(Widget()->winId()).toImage();
        SaveArtifact(PlatformImageAccess::Make(shot), name);
        return shot;
    }

private:
    void Mouse(const CLPoint& p, QEvent::Type type, Qt::KeyboardModifiers mods)
    {
        QWindow* window = Handle();
        const QPointF local = Content()->mapTo(Widget(), QPoint(p.mX, p.mY));
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const QPointF global = window->mapToGlobal(local);
        QCursor::setPos(global.toPoint());
        qt_handleMouseEvent(window, local, global, held, Qt::LeftButton, type, mods, ++mStamp);
    }

    LFrame& mFrame;
    int mStamp = 200000;
};

// The drag callbacks of a window's drop target for a drag of this application at a
// point of the window's content; the answers are platform operations.
class WindowDrag {
public:
    WindowDrag(WindowDriver& driver, listdrag::HereSource& source, u32 mask)
        : mDriver(driver), mSource(source), mMask(mask)
    {
    }
    u32 Enter(const CLPoint& p)
    {
        u32 operations = 0;
        Drop()->DraggingEntered(Info(p), operations);
        return operations;
    }
    u32 Move(const CLPoint& p) { return Drop()->DraggingUpdated(Info(p)); }
    u32 DropAt(const CLPoint& p) { return Drop()->PerformDrop(Info(p)); }
    LDrop* Drop() { return FindDrop(mDriver.Native()); }

private:
    PlatformDragInfo Info(const CLPoint& p)
    {
        const QPoint global = mDriver.Content()->mapToGlobal(QPoint(p.mX, p.mY));
        PlatformDragInfo info;
        info.mX = global.x();
        info.mY = global.y();
        info.mSourceMask = mMask;
        info.mFromHere = true;
        info.mData = &mSource;
        return info;
    }
    WindowDriver& mDriver;
    listdrag::HereSource& mSource;
    u32 mMask;
};

// The middle of a pane's rectangle, in the coordinates of its window frame's content.
inline CLPoint Middle(const CLRect& r)
{
    return {(r.mLeft + r.mRight) / 2, (r.mTop + r.mBottom) / 2};
}

} // namespace listwin
