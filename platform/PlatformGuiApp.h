#pragma once

// The application object of the program with windows (QApplication underneath) and the events
// of the process that it hands to its callbacks: the event loop has started (with the files
// named on the command line), a quit request (SIGINT or SIGTERM), and the program becoming
// active or inactive.
//
// Make one on the main thread at the start of main, before any run loop is used. It gives Qt
// the application's name "TavrixSet" and the project's version (which
// platform/PlatformBundleVersion.h reads back), sets the numeric locale back to "C" (Qt takes
// the C library locale from the environment, and numbers in files must not follow it), and
// makes the main run loop (platform/PlatformRunLoop.h) on this thread. Where an X display is
// there (also under Wayland, through XWayland) Qt's xcb platform is used, unless the user chose
// one with QT_QPA_PLATFORM or -platform: windows are placed and stacked exactly only on X11.
// Closing the last window never ends the event loop: the framework decides when the program
// quits.
//
// SIGINT and SIGTERM are caught while the object lives, unless they were ignored when it was
// made (shells start background jobs so). Their handler only writes one byte to a pipe; the
// event loop reads it and calls QuitRequested, so a signal that arrives before the loop runs
// is answered as soon as it does. Main thread only.

#include <string>
#include <vector>

class PlatformGuiAppCallbacks {
public:
    virtual ~PlatformGuiAppCallbacks() = default;

    // Once, from the event loop, as soon as the first Exec with a receiver runs: the arguments
    // that Qt did not take as its own options, in order, without the program's name.
    virtual void Launched(const std::vector<std::string>& files) = 0;
    // SIGINT or SIGTERM arrived (several in a row may give one call).
    virtual void QuitRequested() = 0;
    // A window of the program took the focus (true) or the program lost it (false).
    virtual void ActiveChanged(bool active) = 0;
};

class PlatformGuiApp {
public:
    // argc and argv must outlive the object (Qt keeps them).
    PlatformGuiApp(int& argc, char** argv);
    // Restores the signal dispositions that were in place before.
    ~PlatformGuiApp();
    PlatformGuiApp(const PlatformGuiApp&) = delete;
    PlatformGuiApp& operator=(const PlatformGuiApp&) = delete;

    // False when the application object could not be made (another one exists already, or
    // Qt failed). Nothing else works then.
    bool IsValid() const { return mApp != nullptr; }

    // The receiver of the events above (not owned; null: none). Set it before Exec.
    void SetCallbacks(PlatformGuiAppCallbacks* callbacks);
    // Runs the event loop until Exit; its code. Launched comes first.
    int Exec();
    // Ends Exec with code once the current event has been handled; does nothing when Exec
    // does not run.
    void Exit(int code);

private:
    struct App;
    App* mApp;  // owned
};
