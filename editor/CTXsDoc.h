#pragma once

// The controller of one open set document. It sits between the set's windows and the
// application in every handler chain and owns the set's record tree (as its second base), the
// undo queue, the simulator engine and MIDI input, their timers and the set window.
//
// It keeps the simulator in step with the records through their change notices: edits of the
// parts, wires or part parameters restart a 100 ms timer, so a burst of edits rebuilds once,
// 100 ms after the last; moves never rebuild. It serves the document's menu commands, plays
// notes from the piano keyboard and from MIDI input, and opens and saves the set file (saving
// is atomic and reports its failures; a file that is no set, or a damaged one, is refused).
//
// The voice setting 'crds' is read as 1 below 2 and as 2 otherwise wherever it takes effect
// (the engine, the Voices check mark); the stored byte is left as the file has it.
//
// Main thread only, but the MIDI wake-up, which the MIDI read thread calls.

#include "document/CRecordRoot.h"
#include "document/CUndoQ.h"
#include "editor/CTXsDocContext.h"
#include "editor/CTXsViewDoc.h"
#include "framework/LCFTimer.h"
#include "framework/LTimer.h"
#include "framework/documents/CDoc.h"
#include "simulator/CMidiInQueue.h"
#include "simulator/CSimEngine.h"

class CDevStatusPoller;
class CIOWin;
class CTXsAiAsnWin;
class CTXsDiAsnWin;
class CTXsDoAsnWin;
class CTXsFndrWin;
class CTXsPrgWin;
class CTXsPtCfgWin;
class CTXsSwGrpWin;
class CTXsWin;
class LAsyncLoop;
class LFrame;
class LMenuItem;

// The holder of a set document's records.
class CTXsDocRoot : public CRecordRoot {
public:
    explicit CTXsDocRoot(CRecord* root) : CRecordRoot(root) {}
    ~CTXsDocRoot() override;
};

class CTXsDoc : public CDoc, public CTXsDocRoot, public CTXsViewDoc {
public:
    static constexpr LTicks kRebuildDelayMs = 100;
    static constexpr u8 kNoteVelocity = 64;

    // app: the next handler (not owned); worker, poller: the application's (not owned);
    // docRef: the document's 'PRDC' in the preferences (not owned, outlives the document).
    CTXsDoc(LHandler* app, LAsyncLoop* worker, CDevStatusPoller* poller, CRecord* docRef);
    ~CTXsDoc() override;

    LEvent HandleEvent(LEvent event) override;
    LFrame* GetFrame() override;
    // The set file at the volume URL (empty: an untitled set). A missing, unreadable, foreign
    // or damaged file gives false with the reason (the application tells the user).
    bool Open(const LStr& path, LStr& reason) override;
    // True when unmodified, or after the user saved or chose not to.
    bool CanClose() override;

    // Writes the set to the file; false (the user told why, the document still modified) when
    // it could not.
    bool SaveTo(const LStr& path);
    // The save panel, then SaveTo; false when cancelled or the save failed.
    bool SaveAs();

    CTXsWin* MainWindow() const { return mWindow; }
    // The set window's rectangle into the reference's 'wplc', without undo.
    void StoreWindowPlace();

    // The document's other windows: each is made on first use, then shown and selected; they
    // live until the document goes (closing one hides it).
    // The part configuration window follows the set's single selected part.
    void ShowPartCfg();
    void ShowPartFinder();
    void ShowAiAsn();
    void ShowDiAsn();
    void ShowDoAsn();
    void ShowProgram();
    void ShowIOUnits();
    void ShowSwGrp();
    // "cProgmr": the programmer dialog over the set's program-change switches, stored back
    // as the dialog ended (one undo step).
    void EditProgSwitches();
    CTXsPtCfgWin* PartConfig() const { return mPartCfg; }
    CTXsFndrWin* PartFinder() const { return mFinder; }
    CTXsAiAsnWin* AiAssignments() const { return mAiAsn; }
    CTXsDiAsnWin* DiAssignments() const { return mDiAsn; }
    CTXsDoAsnWin* DoAssignments() const { return mDoAsn; }
    CTXsPrgWin* ProgramWindow() const { return mProgWin; }
    CIOWin* IOUnits() const { return mIOUnits; }
    CTXsSwGrpWin* SwitchGroups() const { return mSwGrp; }

    void RebuildSim();
    void UpdateSimStatus();
    static void OnRecordChange(void* context, CRecordChange* change);
    void DrainMidiIn();

    // CTXsViewDoc
    CRecordRoot& RecordHolder() override { return *this; }

    CRecord* Set() const;
    // 4 or 8: the voices the set plays with.
    u32 VoiceCount() const;
    const CTXsDocContext& Context() const { return mContext; }
    CUndoQ& UndoQueue() { return mUndo; }
    CSimEngine& Simulator() { return mSim; }
    CMidiInQueue& MidiIn() { return mMidiIn; }
    const LTimer& RebuildTimer() const { return mRebuildTimer; }
    // Rebuilds so far.
    u32 RebuildCount() const { return mRebuilds; }
    // The simulator switch: on (simulator and MIDI input) or off.
    void ToggleSimulator();

private:
    void OnChange(CRecordChange* change);
    void StartRebuildTimer() { mRebuildTimer.Start(kRebuildDelayMs, 0); }
    void EnableMenus(LEvent& event);
    bool DoCommand(LEvent& event);
    void ChooseVoices(const LStr& text);
    // "cWriteDev" (write) and "cReadDev": the device choice, then the transfer.
    void TransferSet(bool write);
    static void MarkVoicesItem(void* context, LMenuItem* item);
    void ShowSimState();
    void ApplyProgramValues();
    CRecord* PartValues() const;
    static void MidiWake(void* context);
    static void MidiDrain(void* context);
    static void SimChanged(void* context);
    void ShowMessage(u32 message, const LStr& path, u32 reasonIndex);
    // The part configuration window, when there is one, to the single selected part.
    void BindPartCfg();
    // The set view to the finder's first selected part.
    void ScrollToFinderSelection();

    LAsyncLoop* mWorker;  // not owned
    CRecord* mDocRef;     // not owned
    CUndoQ mUndo;
    CTXsDocContext mContext;
    CTXsWin* mWindow = nullptr;  // owned
    CTXsFndrWin* mFinder = nullptr;  // owned
    CIOWin* mIOUnits = nullptr;  // owned
    CTXsSwGrpWin* mSwGrp = nullptr;  // owned
    CTXsPtCfgWin* mPartCfg = nullptr;  // owned
    CTXsAiAsnWin* mAiAsn = nullptr;  // owned
    CTXsDiAsnWin* mDiAsn = nullptr;  // owned
    CTXsDoAsnWin* mDoAsn = nullptr;  // owned
    CSimEngine mSim;
    CMidiInQueue mMidiIn;
    CTXsPrgWin* mProgWin = nullptr;  // owned
    LTimer mRebuildTimer{this};
    LCFTimer mMidiTimer;
    CRecordRoot* mPrefsHolder = nullptr;  // not owned; the tree that holds mDocRef
    u32 mRebuilds = 0;
};
