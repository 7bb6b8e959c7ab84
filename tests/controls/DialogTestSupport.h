#pragma once

// What the tests of ready-made dialogs share: acts done from inside a dialog's modal run with
// real Qt events (keys, clicks on a pane, the close box), a guard that ends a run that nothing
// else ends, screenshots of the dialog's window under $TAVRIX_ARTIFACT_DIR, and a check of the
// laid-out panes (every shown pane inside the window, none on another, none empty).
//
// Needs the window environment (tests/support/WindowTestEnvironment.h). Main thread only.

#include "controls/LDialog.h"
#include "framework/LFrame.h"
#include "framework/LWindow.h"
#include "framework/native/MWindowView.h"
#include "platform/PlatformWindowQt.h"

#include "tests/framework/CLRectPrint.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace dialogtest {

inline QWidget* TopWidget(LFrame& dialog)
{
    return PlatformWindowAccess::Widget(dialog.Window()->Native());
}

inline QWindow* Handle(LFrame& dialog)
{
    return TopWidget(dialog)->windowHandle();
}

// The window's picture as <name>.png in $TAVRIX_ARTIFACT_DIR (nothing when it is not set).
inline void SaveShot(LFrame& dialog, const std::string& name)
{
    const char* dir = std::getenv("TAVRIX_ARTIFACT_DIR");
    if (!dir)
        return;
    QDir().mkpath(QString::fromUtf8(dir));
    TopWidget(dialog)->grab().save(QString::fromUtf8(dir) + "/" + QString::fromStdString(name) +
                                   ".png");
}

// The centre of pane (a child of the dialog) in the top-level window's coordinates.
inline QPoint CentreOf(LFrame& dialog, const LPane& pane)
{
    QWidget* content = PlatformWindowAccess::ContentWidget(dialog.Window()->Native());
    const CLRect& r = pane.Rect();
    return content->mapTo(content->window(),
                          QPoint((r.mLeft + r.mRight) / 2, (r.mTop + r.mBottom) / 2));
}

enum class Act { kReturn, kEnter, kEscape, kCloseBox, kClick };

inline const char* ActName(Act act)
{
    switch (act) {
    case Act::kReturn: return "Return";
    case Act::kEnter: return "Enter";
    case Act::kEscape: return "Escape";
    case Act::kCloseBox: return "the close box";
    case Act::kClick: return "a click";
    }
    return "";
}

// Does act (on pane for a click) to the dialog's window.
inline void Do(LFrame& dialog, Act act, const LPane* pane = nullptr)
{
    switch (act) {
    case Act::kReturn: QTest::keyClick(Handle(dialog), Qt::Key_Return); break;
    case Act::kEnter: QTest::keyClick(Handle(dialog), Qt::Key_Enter); break;
    case Act::kEscape: QTest::keyClick(Handle(dialog), Qt::Key_Escape); break;
    case Act::kCloseBox: Handle(dialog)->close(); break;
    case Act::kClick:
        QTest::mouseClick(Handle(dialog), Qt::LeftButton, {}, CentreOf(dialog, *pane));
        break;
    }
}

// Runs then() once the window shows and has been up long enough that a click counts (a press
// into a window that became key less than 0.1 s before is no click). The poll goes with the
// window's widget, and a hidden widget (the dialog is gone) runs nothing.
inline void WhenShown(QWidget* window, std::function<void()> then)
{
    auto* poll = new QTimer(window);
    poll->setInterval(10);
    QPointer<QWidget> watched(window);
    QObject::connect(poll, &QTimer::timeout, [poll, watched, then] {
        if (!watched || !watched->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(MWindowView::kFirstMouseMs + 150, [watched, then] {
            if (watched && watched->isVisible())
                then();
        });
    });
    poll->start();
}

// Runs act once the dialog's run has shown it (first a screenshot when shot is not empty).
// Call before the blocking run.
inline void DuringRun(LFrame& dialog, std::function<void()> act, std::string shot = {})
{
    WhenShown(TopWidget(dialog), [&dialog, act, shot] {
        if (!shot.empty())
            SaveShot(dialog, shot);
        act();
    });
}

// A key to the application's modal window once a dialog made inside the call under test has
// shown (with title, when given, that dialog); ran, when given, is set then.
inline void KeyToModalWindow(Qt::Key key, bool* ran = nullptr, const char* title = nullptr)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    const QString wanted = title ? QString::fromUtf8(title) : QString();
    QObject::connect(poll, &QTimer::timeout, [poll, key, ran, since, wanted] {
        QWindow* modal = QGuiApplication::modalWindow();
        if (since->elapsed() > testsupport::kWindowTimeBoxMs) {
            ADD_FAILURE() << "no modal window came up";
            poll->stop();
            poll->deleteLater();
            return;
        }
        if (!modal || !modal->isVisible() || (!wanted.isEmpty() && modal->title() != wanted))
            return;
        poll->stop();
        poll->deleteLater();
        QPointer<QWindow> watched(modal);
        QTimer::singleShot(MWindowView::kFirstMouseMs + 150, [watched, key, ran] {
            if (!watched)
                return;
            if (ran)
                *ran = true;
            QTest::keyClick(watched, key);
        });
    });
    poll->start();
}

// While it lives, a run of the dialog that outlives the time box fails the test and is ended
// with the default result.
class RunGuard {
public:
    explicit RunGuard(LModalDialog& dialog)
    {
        mTimer.setSingleShot(true);
        QObject::connect(&mTimer, &QTimer::timeout, [&dialog] {
            ADD_FAILURE() << "the dialog's run outlived its time box";
            dialog.SetResult(LModalDialog::kDefault);
        });
        mTimer.start(testsupport::kWindowTimeBoxMs);
    }

private:
    QTimer mTimer;
};

// Every shown child of the dialog has a non-empty rectangle inside the dialog and meets no
// other shown child.
inline void ExpectTidyLayout(const LFrame& dialog)
{
    const CLRect frame{0, 0, dialog.Rect().Width(), dialog.Rect().Height()};
    int n = 0;
    for (const LPane* a = dialog.Children().Front(); a; a = SSListOf<LPane>::Next(a), ++n) {
        if (!a->HasFlags(LPane::kShown))
            continue;
        const CLRect& r = a->Rect();
        EXPECT_FALSE(r.IsEmpty()) << "pane " << n + 1 << " " << r;
        EXPECT_TRUE(r.mLeft >= 0 && r.mTop >= 0 && r.mRight <= frame.mRight &&
                    r.mBottom <= frame.mBottom)
            << "pane " << n + 1 << " " << r << " outside " << frame;
        int m = n + 1;
        for (const LPane* b = SSListOf<LPane>::Next(a); b; b = SSListOf<LPane>::Next(b), ++m)
            if (b->HasFlags(LPane::kShown)) {
                EXPECT_FALSE(r.Intersects(b->Rect()))
                    << "panes " << n + 1 << " " << r << " and " << m + 1 << " " << b->Rect();
            }
    }
}

}  // namespace dialogtest
