#include "platform/PlatformCoreApp.h"

#include <clocale>
#include <new>

#include <QCoreApplication>

#include "platform/PlatformRunLoop.h"

struct PlatformCoreApp::App {
    App(int& argc, char** argv) : mQt(argc, argv) {}
    QCoreApplication mQt;
};

PlatformCoreApp::PlatformCoreApp(int& argc, char** argv) : mApp(nullptr)
{
    if (QCoreApplication::instance())
        return;
    try {
        mApp = new App(argc, argv);
    } catch (...) {
        mApp = nullptr;
        return;
    }
    // Qt takes the C library locale from the environment; numbers in files and on the wire
    // must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    // Made here so that the main loop belongs to this thread from the start.
    PlatformRunLoop::Main();
}

PlatformCoreApp::~PlatformCoreApp()
{
    delete mApp;
}
