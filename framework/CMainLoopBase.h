#pragma once

// The main loop as the rest of the framework sees it: a handler whose next handler is the
// application, with the stack of the modal dialogs whose sessions are running (innermost last)
// and the application's active flag. CMacMainLoop is the implementation. Main thread only.

#include "foundation/LArray.h"
#include "foundation/LTypes.h"
#include "framework/CMacAsyncSignal.h"
#include "framework/LHandler.h"

class CMainLoopBase : public LHandler {
public:
    // next is the application (not owned). The modal stack is empty; inactive.
    explicit CMainLoopBase(LHandler* application);
    ~CMainLoopBase() override;

    // One step of a modal session: waits a little for events and handles them.
    virtual void RunModalOnce() = 0;
    // Asks the application to quit (through "CMainLoopBase_Quit", which it may veto).
    virtual void Quit() = 0;
    // Windows need an update: "CMainLoopBase_Deferred" is sent once, soon.
    virtual void RequestUpdate() = 0;
    // A new signal whose callback runs on the main thread (transfers ownership; end it with
    // Dispose). Null when it cannot be made.
    virtual CMacAsyncSignal* NewAsyncSignal(CMacAsyncSignal::Callback callback,
                                            void* context) = 0;

    // The innermost modal handler, or null.
    LHandler* ModalTop() const;
    u32 ModalDepth() const { return mModalHandlers.Count(); }
    bool IsActive() const { return mActive != 0; }

protected:
    // False when the stack cannot grow (nothing was pushed).
    bool PushModal(LHandler* handler);
    void PopModal();

    LArrayOf<LHandler*> mModalHandlers;  // not owned
    u8 mActive = 0;
};
