#pragma once

// The application object of programs without windows (tests, tools, headless runs): with it the
// main thread's run loop (PlatformRunLoop::Main) exists and worker-thread loops can be made.
// Make one on the main thread, before any run loop is used, and keep it until the end of main.

class PlatformCoreApp {
public:
    // argc and argv must outlive the object (Qt keeps them).
    PlatformCoreApp(int& argc, char** argv);
    ~PlatformCoreApp();
    PlatformCoreApp(const PlatformCoreApp&) = delete;
    PlatformCoreApp& operator=(const PlatformCoreApp&) = delete;

    // False when the application object could not be made (another one exists already).
    bool IsValid() const { return mApp != nullptr; }

private:
    struct App;
    App* mApp;  // owned
};
