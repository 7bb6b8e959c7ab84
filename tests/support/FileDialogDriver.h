#pragma once

// Drives the open and save dialogs of the platform layer while they run modal on Qt's
// offscreen platform: the steps run inside the run once the dialog shows, and a run that
// outlasts the time box is cancelled, which fails the test. Main thread only.

#include "platform/PlatformFileDialogQt.h"
#include "tests/support/WindowTestEnvironment.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// The widget of the dialog running now, or null.
inline QFileDialog* RunningFileDialog()
{
    return PlatformFileDialogAccess::Widget(PlatformFileDialogAccess::Running());
}

// Calls run (which runs a dialog) with steps(widget) queued to run once the dialog shows;
// gives what run gives.
inline bool RunFileDialogDriven(const std::function<bool()>& run,
                                const std::function<void(QFileDialog*)>& steps)
{
    bool timedOut = false;
    QTimer::singleShot(0, [&] {
        if (ProcessUntil([] { return RunningFileDialog() && RunningFileDialog()->isVisible(); }))
            steps(RunningFileDialog());
    });
    QTimer box;
    box.setSingleShot(true);
    QObject::connect(&box, &QTimer::timeout, [&] {
        if (QFileDialog* widget = RunningFileDialog()) {
            timedOut = true;
            widget->reject();
        }
    });
    box.start(kWindowTimeBoxMs);
    const bool result = run();
    EXPECT_FALSE(timedOut) << "the dialog's run did not end";
    return result;
}

// Types name into the dialog's name field, replacing its text, and presses Return.
inline void TypeFileName(QFileDialog* widget, const char* name)
{
    QLineEdit* field = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromUtf8(name));
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace testsupport
