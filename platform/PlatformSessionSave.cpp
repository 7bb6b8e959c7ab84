/*
 * Forwards Qt's commitDataRequest signal to one plain function pointer kept in file-level state.
 * Each call drops the old connection, stores the new pair, and connects again only when there are
 * both a handler and a QGuiApplication.
 */
#include "platform/PlatformSessionSave.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>

namespace {

void* gContext = nullptr;
PlatformSessionSaveFn gHandler = nullptr;
QMetaObject::Connection gConnection;

}  // namespace

void PlatformSetSessionSaveHandler(void* context, PlatformSessionSaveFn handler)
{
    // Disconnecting a default-made or already dropped connection just returns false.
    QObject::disconnect(gConnection);
    gContext = context;
    gHandler = handler;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!handler || !app)
        return;
    gConnection = QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                                   [](QSessionManager&) {
                                       if (gHandler)
                                           gHandler(gContext);
                                   });
}
