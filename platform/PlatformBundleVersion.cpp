/*
 * Answers for the running program as if it were a bundle, with the version and name held by Qt's
 * application object. Both functions clear their result first and turn exceptions into false.
 */
#include "platform/PlatformBundleVersion.h"

#include "platform/PlatformFileSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

bool PlatformBundleVersion(const char* path, std::string& version)
{
    version.clear();
    try {
        std::string target, program;
        // Both paths are resolved, so they can be compared as plain strings.
        if (PlatformRealPath(path, target) != PlatformFsStatus::kOk ||
            PlatformRealPath("/proc/self/exe", program) != PlatformFsStatus::kOk)
            return false;
        size_t slash = program.rfind('/');
        // For /opt/app/run the folder is /opt/app; for /run the slash is at 0 and the folder is
        // the root.
        std::string folder = slash == 0 ? std::string("/") : program.substr(0, slash);
        if (target != program && target != folder)
            return false;
        version = QCoreApplication::applicationVersion().toStdString();
    } catch (...) {
        version.clear();
    }
    return !version.empty();
}

bool PlatformBundleDisplayName(std::string& name)
{
    name.clear();
    try {
        // The display name belongs to QGuiApplication; a console program falls back to its
        // application name.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            name = QGuiApplication::applicationDisplayName().toStdString();
        else if (QCoreApplication::instance())
            name = QCoreApplication::applicationName().toStdString();
    } catch (...) {
        name.clear();
    }
    return !name.empty();
}
