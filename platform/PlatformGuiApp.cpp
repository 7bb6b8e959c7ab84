#include "platform/PlatformGuiApp.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <new>

#include <signal.h>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include "platform/PlatformRunLoop.h"

#ifndef TAVRIX_VERSION
#error "TAVRIX_VERSION must name the project's version"
#endif

namespace {

int gSignalPipe[2] = {-1, -1};  // read end, write end

// The signals caught, with the dispositions they had before.
struct Caught {
    int mNumber;
    bool mInstalled;
    struct sigaction mOld;
};
Caught gCaught[] = {{SIGINT, false, {}}, {SIGTERM, false, {}}};
volatile sig_atomic_t gQuitSignalled = 0;  // a quit signal came: the process is on its way out

// Only async-signal-safe work: one byte into the pipe. A full pipe already holds a request.
void OnQuitSignal(int)
{
    const int saved = errno;
    gQuitSignalled = 1;
    const char byte = 1;
    ssize_t ignored = ::write(gSignalPipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

bool MakeSignalPipe()
{
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0)
        return true;
    gSignalPipe[0] = gSignalPipe[1] = -1;
    return false;
}

void CatchSignals()
{
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (Caught& c : gCaught) {
        // A signal ignored from the start stays so: shells start background jobs that way.
        c.mInstalled = ::sigaction(c.mNumber, nullptr, &c.mOld) == 0 &&
                       c.mOld.sa_handler != SIG_IGN &&
                       ::sigaction(c.mNumber, &action, nullptr) == 0;
    }
}

void RemoveSignalHandlers()
{
    if (gSignalPipe[0] < 0)
        return;
    // Once a quit signal came, another one while the program winds down must not end it
    // abruptly with the old disposition: it is ignored until the exit.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (Caught& c : gCaught) {
        if (c.mInstalled)
            ::sigaction(c.mNumber, gQuitSignalled ? &ignore : &c.mOld, nullptr);
        c.mInstalled = false;
    }
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
}

}  // namespace

struct PlatformGuiApp::App {
    App(int& argc, char** argv) : mQt(argc, argv) {}

    QApplication mQt;
    QSocketNotifier* mNotifier = nullptr;         // owned by mQt
    PlatformGuiAppCallbacks* mCallbacks = nullptr;  // not owned
    std::vector<std::string> mFiles;
    bool mLaunched = false;
};

PlatformGuiApp::PlatformGuiApp(int& argc, char** argv) : mApp(nullptr)
{
    if (QCoreApplication::instance())
        return;
    // Placing windows and stacking one behind another are exact on X11 only, so where X11 is
    // there too (XWayland) it is preferred unless the user chose a platform. Only for this
    // process: its children see the environment as it was.
    const char* display = std::getenv("DISPLAY");
    const bool preferX11 = !std::getenv("QT_QPA_PLATFORM") && display && *display;
    if (preferX11)
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    try {
        mApp = new App(argc, argv);
        // Qt has taken its own options out of argv by now.
        for (int i = 1; i < argc; ++i)
            mApp->mFiles.emplace_back(argv[i]);
    } catch (...) {
        delete mApp;
        mApp = nullptr;
    }
    if (preferX11)
        unsetenv("QT_QPA_PLATFORM");
    if (!mApp)
        return;
    std::setlocale(LC_NUMERIC, "C");
    try {
        QCoreApplication::setApplicationName(QStringLiteral("TavrixSet"));
        QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIX_VERSION));
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(&mApp->mQt, &QGuiApplication::applicationStateChanged,
                         [app = mApp](Qt::ApplicationState state) {
                             if (app->mCallbacks)
                                 app->mCallbacks->ActiveChanged(state == Qt::ApplicationActive);
                         });
    } catch (...) {
    }
    // Caught only once the loop can hear them; else they keep ending the program as before.
    if (MakeSignalPipe()) {
        try {
            mApp->mNotifier =
                new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &mApp->mQt);
            QObject::connect(mApp->mNotifier, &QSocketNotifier::activated, [app = mApp]() {
                char bytes[64];
                while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
                }
                if (app->mCallbacks)
                    app->mCallbacks->QuitRequested();
            });
            CatchSignals();
        } catch (...) {
            delete mApp->mNotifier;
            mApp->mNotifier = nullptr;
            RemoveSignalHandlers();
        }
    }
    PlatformRunLoop::Main();
}

PlatformGuiApp::~PlatformGuiApp()
{
    if (!mApp)
        return;
    mApp->mCallbacks = nullptr;
    delete mApp->mNotifier;
    mApp->mNotifier = nullptr;
    RemoveSignalHandlers();
    delete mApp;
}

void PlatformGuiApp::SetCallbacks(PlatformGuiAppCallbacks* callbacks)
{
    if (mApp)
        mApp->mCallbacks = callbacks;
}

int PlatformGuiApp::Exec()
{
    if (!mApp)
        return 1;
    try {
        QMetaObject::invokeMethod(
            &mApp->mQt,
            [app = mApp]() {
                if (app->mCallbacks && !app->mLaunched) {
                    app->mLaunched = true;
                    app->mCallbacks->Launched(app->mFiles);
                }
            },
            Qt::QueuedConnection);
        return QApplication::exec();
    } catch (...) {
        return 1;
    }
}

void PlatformGuiApp::Exit(int code)
{
    if (mApp)
        QCoreApplication::exit(code);
}
