#pragma once

// The base of every document: a handler between the document's windows and the application
// that turns the events of its main frame into document events. Its next handler is the
// application, where the document manager hears "CDoc_Active" and "CDoc_Close".
//
// The document knows its entry in the preferences' document list (a 'PRDC' record: 'Dspc' the
// file's volume URL, empty for an untitled document; 'Dopn' set while it is open), which the
// document manager keeps. Main thread only.

#include "document/Forward.h"
#include "foundation/LStr.h"
#include "framework/LHandler.h"

class LFrame;

class CDoc : public LHandler {
public:
    // next: the application (not owned); docRef: the document's reference (not owned).
    CDoc(LHandler* next, CRecord* docRef);
    ~CDoc() override;

    // Events whose sender is the main frame: "LFrame_Activate" becomes {"CDoc_Active", this,
    // next}; "LFrame_Close" is consumed when CanClose refuses, else becomes {"CDoc_Close",
    // this, next}. Everything else takes the default path.
    LEvent HandleEvent(LEvent event) override;
    // The main frame; null here.
    virtual LFrame* GetFrame();
    // Reads the document from the file at the volume URL (empty: a new untitled document).
    // False when it cannot; reason then gets one sentence for the user when the document can
    // say why (it stays empty otherwise). True here.
    virtual bool Open(const LStr& path, LStr& reason);
    // Whether the document may close (after asking the user); true here.
    virtual bool CanClose();
    // Shows and selects the main frame, when there is one.
    virtual void Show();

    CRecord* DocRef() const { return mDocRef; }
    // The decoded last segment of 'Dspc', or "untitled" when it is empty.
    LStr GetDisplayName() const;
    // The main frame's title becomes the display name (nothing without a frame).
    void UpdateTitle();

    // The path when it is not empty; else "untitled." + extension in the folder of lastFile
    // when that is not empty, else in the documents folder.
    static LStr MakeDefaultFileName(const LStr& path, const LStr& lastFile,
                                    const LStr& extension);

private:
    CRecord* mDocRef; // not owned
};
