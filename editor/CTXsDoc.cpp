/*
 * Ties one set's records to its windows, its simulator and its file. Menu commands and control
 * events arrive in HandleEvent and edit records, run the engine or open windows; record edits come
 * back through OnChange, which updates the engine directly for small changes and starts the
 * rebuild timer for structural ones. The timer's expiry returns to HandleEvent, which calls
 * RebuildSim. MIDI input takes a separate path, from the read thread through a timer to the main
 * loop. The destructor depends on its order: listeners and MIDI input stop first, then the windows
 * go, then the timers.
 */
#include "editor/CTXsDoc.h"

#include "controls/CPianoKbd.h"
#include "device/CDevStatusPoller.h"
#include "document/CDsgnRecord.h"
#include "document/CPrefRecords.h"
#include "document/CProgSwitchConfig.h"
#include "document/CProgRecords.h"
#include "document/CRecord.h"
#include "document/CRecordClass.h"
#include "document/CSetRecords.h"
#include "document/CUndoStrm.h"
#include "document/Params.h"
#include "document/PrefValues.h"
#include "document/SetEditing.h"
#include "device/TftpFileOps.h"
#include "editor/CIOWin.h"
#include "editor/CTXsAsnWin.h"
#include "editor/CTXsFndrWin.h"
#include "editor/CTXsPrgRWin.h"
#include "editor/CTXsPrgWin.h"
#include "editor/CTXsPtCfgWin.h"
#include "editor/CTXsSwGrpWin.h"
#include "editor/CTXsWin.h"
#include "editor/DeviceCommands.h"
#include "editor/DocPrompts.h"
#include "editor/SetFile.h"
#include "foundation/LFileTypeTable.h"
#include "foundation/FormatTemplate.h"
#include "foundation/LRefArray.h"
#include "foundation/StrHelpers.h"
#include "foundation/VolumeUrl.h"
#include "framework/LDisplayList.h"
#include "framework/LEventNames.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LResSource.h"
#include "framework/LRunLoopHost.h"
#include "framework/LStdCmds.h"
#include "framework/LStrListRes.h"
#include "framework/documents/DocList.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr const char* kCmdWriteDev = "cWriteDev";
constexpr const char* kCmdReadDev = "cReadDev";
constexpr const char* kCmdVoices = "cVoices";

// The commands that show one of the document's windows.
struct WindowCommand {
    const char* mWord;
    void (CTXsDoc::*mShow)();
};
// Both EnableMenus and DoCommand walk this table, so a new row is enabled in the menu and
// dispatched without further code.
constexpr WindowCommand kWindowCommands[] = {
    {"cPartCfg", &CTXsDoc::ShowPartCfg},   {"cPartFndr", &CTXsDoc::ShowPartFinder},
    {"cAiAsn", &CTXsDoc::ShowAiAsn},       {"cDiAsn", &CTXsDoc::ShowDiAsn},
    {"cDoAsn", &CTXsDoc::ShowDoAsn},       {"cProgram", &CTXsDoc::ShowProgram},
    {"cIOUnits", &CTXsDoc::ShowIOUnits},   {"cSwGrp", &CTXsDoc::ShowSwGrp},
    {"cProgmr", &CTXsDoc::EditProgSwitches},
};

// The member is null before the destructor runs, so code called back during the deletion sees no
// window through its usual null test.
template <class Window>
void ForgetAndDelete(Window*& window)
{
    Window* going = window;
    window = nullptr;
    delete going;
}

// Makes the window on first use, then shows it.
template <class Window, class... Args>
void ShowWindow(Window*& window, Args&&... args)
{
    // A failed allocation leaves the pointer null: nothing is shown, and the next command tries
    // again.
    if (!window)
        window = new (std::nothrow) Window(args...);
    if (window)
        window->Show();
}
// The set's named value with the serial number of its device.
constexpr const char* kDevSerial = "devser";



constexpr u32 kMidiNoteOn = 0x90;
constexpr u32 kMidiNoteOff = 0x80;

LRefOf<LStrListHolder> LoadList(const char* name)
{
    LRefOf<LStrListHolder> list;
    LoadStrList(list, FourCC("CST#"), LResId(name));
    return list;
}

CUndoTexts LoadUndoTexts()
{
    const LRefOf<LStrListHolder> list = LoadList("CUNDOQ");
    CUndoTexts texts;
    texts.mUndo = GetStrListString(list, 0);
    texts.mRedo = GetStrListString(list, 1);
    texts.mUndoNamed = GetStrListString(list, 2);
    texts.mRedoNamed = GetStrListString(list, 3);
    return texts;
}

bool IsClass(const CRecord* record, u32 family, u32 kind)
{
    return record && record->mClass && record->mClass->Family() == family &&
           record->mClass->Kind() == kind;
}

// 1 below 2, else 2, whatever the byte holds.
u32 ClampGraphs(u32 crds)
{
    return crds < 2 ? 1 : 2;
}

// The decimal number a text starts with; 0 when it starts with none.
i32 LeadingNumber(const char* text)
{
    // The starting 0 is also the failure result, since from_chars leaves the value alone when it
    // finds no number or one out of range. It skips no leading spaces; "8 voices" gives 8.
    i32 value = 0;
    const char* end = text + StrLen(text);
    std::from_chars(text, end, value);
    return value;
}

}  // namespace

CTXsDocRoot::~CTXsDocRoot() = default;

CTXsDoc::CTXsDoc(LHandler* app, LAsyncLoop* worker, CDevStatusPoller* poller, CRecord* docRef)
    : CDoc(app, docRef),
      CTXsDocRoot(NewDsgnRecord()),
      mWorker(worker),
      mDocRef(docRef),
      mUndo(CUndoQ::kDefaultCapacity, LoadUndoTexts()),
      mMidiIn(worker),
      mMidiTimer(LRunLoopHost::Main(), this, &MidiDrain)
{
    // The context has to be filled before the windows are made from it. Root() is valid here
    // because the base classes are constructed before this body runs.
    mContext.mRoot = Root();
    mContext.mPoller = poller;
    mContext.mDocRef = docRef;

    mWindow = new CTXsWin(this, nullptr, mContext, *this);
    UpdateTitle();

    // A rectangle without width or height, such as 0,0,0,0, counts as none stored, and the window
    // keeps the bounds it was made with.
    const CPrefRect stored = GetRectField(mDocRef, kPrefDocWindow);
    if (stored.mLeft < stored.mRight && stored.mTop < stored.mBottom) {
        // A rectangle of another desktop (a screen since unplugged) comes back onto this one
        // before the placer limits its size.
        CLRect rect{stored.mLeft, stored.mTop, stored.mRight, stored.mBottom};
        LDisplayList displays;
        displays.DisplayAt(0);
        KeepRectOnScreen(displays, rect, rect);
        mWindow->SetWindowBounds(rect, nullptr);
    }

    mSim.SetChangeCallback(this, &SimChanged);
    mSim.SetGraphCount(ClampGraphs(GetU8Field(GetSubRecord(Set(), kSetConfig), kConfigGraphs)));
    // Both lines of the load display before the window's first layout measures it.
    UpdateSimStatus();

    // Two trees are watched with one callback: the set's own, and the preferences tree that holds
    // mDocRef, because the program values the simulator plays with are stored there and not in the
    // set.
    AddListener(this, &OnRecordChange);
    mPrefsHolder = GetRecordRoot(mDocRef);
    if (mPrefsHolder)
        mPrefsHolder->AddListener(this, &OnRecordChange);
}

CTXsDoc::~CTXsDoc()
{
    // The listeners go first, so the window place written below and the windows' own teardown no
    // longer reach OnChange.
    if (mPrefsHolder)
        mPrefsHolder->RemoveListener(this, &OnRecordChange);
    RemoveListener(this, &OnRecordChange);
    // MIDI input is closed well before mMidiTimer is invalidated, because MidiWake arms that timer
    // from the read thread.
    mMidiIn.Close();
    // Has to come while mWindow still exists, since the rectangle is read from it.
    StoreWindowPlace();
    // A window's frame tells us it goes while it is half destroyed: each is forgotten first.
    ForgetAndDelete(mProgWin);
    ForgetAndDelete(mDoAsn);
    ForgetAndDelete(mDiAsn);
    ForgetAndDelete(mAiAsn);
    ForgetAndDelete(mPartCfg);
    ForgetAndDelete(mSwGrp);
    ForgetAndDelete(mIOUnits);
    ForgetAndDelete(mFinder);
    CTXsWin* window = mWindow;
    mWindow = nullptr;
    delete window;
    mMidiTimer.Invalidate();
    mRebuildTimer.Stop();
    mSim.SetChangeCallback(nullptr, nullptr);
}

void CTXsDoc::StoreWindowPlace()
{
    if (!mWindow)
        return;
    const CLRect rect = mWindow->GetWindowRect();
    if (rect.mLeft < rect.mRight && rect.mTop < rect.mBottom)
        SetRectField(mDocRef, kPrefDocWindow, {rect.mLeft, rect.mTop, rect.mRight, rect.mBottom},
                     nullptr);
}

LFrame* CTXsDoc::GetFrame()
{
    return mWindow;
}

CRecord* CTXsDoc::Set() const
{
    return GetSubRecord(Root(), kDsgnSet);
}

u32 CTXsDoc::VoiceCount() const
{
    // Four voices for each graph: a stored 0 or 1 gives 4, and 2 or more gives 8.
    return 4 * ClampGraphs(GetU8Field(GetSubRecord(Set(), kSetConfig), kConfigGraphs));
}

CRecord* CTXsDoc::PartValues() const
{
    return GetSubRecord(mDocRef, kPrefDocPartValues);
}

// ---- Files ---------------------------------------------------------------------------------

void CTXsDoc::ShowMessage(u32 message, const LStr& path, u32 reasonIndex)
{
    const LStr reason = GetStrListString(LoadList("TXSDOC"), reasonIndex);
    DocPrompts().mShowMessage(mWindow, FileMessageText(message, path, reason));
}

bool CTXsDoc::Open(const LStr& path, LStr& reason)
{
    // An empty path skips the read and keeps the new records made by the constructor. A failed
    // read returns before the undo queue, the path or the title is touched.
    if (!path.IsEmpty()) {
        const CSetFileResult result = ReadSetFile(path, *this);
        if (result != CSetFileResult::kOk) {
            // The application tells the user, naming the file and this reason.
            reason = GetStrListString(LoadList("TXSDOC"), SetFileReasonIndex(result));
            return false;
        }
    }
    // The modified flag and the undo queue are reset only after the read, so that loading the file
    // counts neither as an edit nor as a step to undo.
    SetModified(false);
    CUndoStrm reset;
    reset.ResetQueue(this);
    SetDocRefPath(mDocRef, path);
    UpdateTitle();
    Show();
    if (mWindow)
        mWindow->CentreView();
    return true;
}

bool CTXsDoc::SaveTo(const LStr& path)
{
    // The flag, the stored path and the last folder change only after a successful write; a
    // failure leaves the document modified and tied to its earlier path.
    const CSetFileResult result = WriteSetFile(path, Root());
    if (result != CSetFileResult::kOk) {
        ShowMessage(kMsgSaveFailed, path, SetFileReasonIndex(result));
        return false;
    }
    SetModified(false);
    SetDocRefPath(mDocRef, path);
    if (CRecord* prefs = mDocRef ? mDocRef->mParent : nullptr)
        SetLastFolder(prefs, path);
    UpdateTitle();
    return true;
}

bool CTXsDoc::SaveAs()
{
    LRefArray strings;
    const LRefOf<LStrListHolder> list = LoadList("TVXFFMT");
    for (u32 i = 0; i < GetStrListCount(list); ++i)
        strings.InsertAt(strings.Count(), GetStrListString(list, i));
    const LFileTypeTable types(strings);
    // The first listed type decides the extension; "txs" stands in when the list gives no types.
    const LStr extension = types.Count() > 0 ? types.Extension(0) : LStr("txs");
    const CRecord* prefs = mDocRef ? mDocRef->mParent : nullptr;
    const LStr initial =
        MakeDefaultFileName(GetDocRefPathString(mDocRef), GetLastFolder(prefs), extension);
    LStr chosen;
    if (!DocPrompts().mRunSavePanel(mWindow, types, initial, chosen))
        return false;
    return SaveTo(chosen);
}

bool CTXsDoc::CanClose()
{
    if (!IsModified())
        return true;
    const LStr appName("TavrixSet");
    // With kSave the result of the save decides, so cancelling the panel or failing to write keeps
    // the document open. Answers other than the two named also keep it open.
    switch (DocPrompts().mAskSaveChanges(mWindow, appName, GetDisplayName())) {
    case CSaveAnswer::kSave:
        return SaveAs();
    case CSaveAnswer::kDontSave:
        return true;
    default:
        return false;
    }
}

// ---- The simulator -------------------------------------------------------------------------

void CTXsDoc::ApplyProgramValues()
{
    const CRecord* program = PartValues();
    const u32 count = GetListCount(program, kProgValues);
    for (u32 i = 0; i < count; ++i)
        mSim.ApplyParam(GetListItem(program, kProgValues, i));
}

void CTXsDoc::RebuildSim()
{
    ++mRebuilds;
    // The engine is rebuilt from the set alone, so the program values from the preferences have to
    // be applied again afterwards. The status comes last, to show the load of the new build.
    mSim.Rebuild(Set());
    ApplyProgramValues();
    UpdateSimStatus();
}

void CTXsDoc::UpdateSimStatus()
{
    if (!mWindow)
        return;
    const CSimLoad load = mSim.GetLoad();
    // Both figures are rounded up, so a small load does not show as 0: 12.2 and 30.5 give "13%"
    // over "(31)".
    char text[48];
    std::snprintf(text, sizeof text, "%ld%%\n(%ld)", long(std::ceil(load.mOrdered)),
                  long(std::ceil(load.mAll)));
    mWindow->LoadDisplay().SetText(LStr(text));
}

void CTXsDoc::SimChanged(void* context)
{
    static_cast<CTXsDoc*>(context)->UpdateSimStatus();
}

void CTXsDoc::ShowSimState()
{
    if (!mWindow)
        return;
    // Both controls are set from what the engine and the MIDI input report, not from the click.
    // The label works in reverse: 0 while the input is open, 1 while it is closed.
    mWindow->SimSwitch().SetState(mSim.IsRunning() ? 1 : 0);
    mWindow->MidiLabel().SetState(mMidiIn.IsOpen() ? 0 : 1);
}

void CTXsDoc::ToggleSimulator()
{
    if (mSim.IsRunning()) {
        // Input is closed before the engine stops, so no new messages queue up for a stopped
        // simulator.
        mMidiIn.Close();
        mSim.Stop();
    } else {
        // MIDI input only while the simulator plays.
        if (mSim.Start()) {
            const CRecord* prefs = mDocRef ? mDocRef->mParent : nullptr;
            const LStr source =
                GetParamStringOr(GetSubRecord(prefs, kPrefMisc), kPrefMidiIn, "");
            mMidiIn.SetSourceName(source.CStr());
            mMidiIn.Open(this, &MidiWake);
        }
    }
    ShowSimState();
}

void CTXsDoc::MidiWake(void* context)
{
    // Runs on the MIDI read thread, so it does no more than arm the timer; the queue is read and
    // the engine called later, from the main run loop.
    static_cast<CTXsDoc*>(context)->mMidiTimer.Arm(0);
}

void CTXsDoc::MidiDrain(void* context)
{
    static_cast<CTXsDoc*>(context)->DrainMidiIn();
}

void CTXsDoc::DrainMidiIn()
{
    CMidiShortMessage message;
    // Runs until the queue is empty, so messages that arrived between the arming and the firing
    // are handled in the same pass.
    while (mMidiIn.Pop(message)) {
        // By MIDI convention a note-on with velocity 0 is a note-off: 0x90, 60, 0 fails this test,
        // and the next one releases note 60.
        if (message.mStatus == kMidiNoteOn && message.mData2 != 0)
            mSim.NoteOn(message.mData1, message.mData2);
        else if (message.mStatus == kMidiNoteOn || message.mStatus == kMidiNoteOff)
            mSim.NoteOff(message.mData1);
    }
}

// ---- Record changes ------------------------------------------------------------------------

void CTXsDoc::OnRecordChange(void* context, CRecordChange* change)
{
    static_cast<CTXsDoc*>(context)->OnChange(change);
}

void CTXsDoc::OnChange(CRecordChange* change)
{
    CRecord* record = change->mRecord;
    if (IsClass(record, kFamilyYTVX, kKindCNFG) && change->mField == kConfigGraphs &&
        change->mKind == CRecordChange::kFieldChanged) {
        mSim.SetGraphCount(ClampGraphs(GetU8Field(record, kConfigGraphs)));
        UpdateSimStatus();
    } else if (IsClass(record, kFamilyYTVX, kKindPART)) {
        // This notice comes before the part enters the tree, so its inputs are padded by the time
        // the insertion starts a rebuild.
        if (change->mKind == CRecordChange::kWillInsert) {
            PadPartInputs(record);
        } else if (change->mField == kPartSelected) {
            BindPartCfg();
        } else if (change->mField == kPartInputs) {
            // New input values go straight to the engine, without a rebuild.
            mSim.SetPartInputs(record);
        }
    } else if (IsClass(record, kFamilyYTVX, kKindPRPR)) {
        const CRecord* program = record->mParent;
        // A recalled program's values are in the simulator already.
        const bool applying = mProgWin && mProgWin->List().IsApplying();
        // The preferences tree also reports changes to values outside this document's program, so
        // the parent has to be the very record PartValues returns. An attached value counts like a
        // changed one.
        if (program && program == PartValues() && !applying &&
            (change->mKind == CRecordChange::kFieldChanged ||
             change->mKind == CRecordChange::kTreeAttached))
            mSim.ApplyParam(record);
    } else if (IsClass(record, kFamilyYTVX, kKindTVXS) && record == Set()) {
        if (change->mField == kSetParts) {
            // Adding or removing parts can alter the numbering and the single selected part as
            // well as the simulation, so all three are brought up to date.
            NumberPartsByType(record);
            BindPartCfg();
            StartRebuildTimer();
        } else if (change->mField == kSetConnections) {
            StartRebuildTimer();
        }
    }
    // Stands outside the chain above, so it is tested for every change, including those a branch
    // has already handled. Each start begins the delay again: edits at 0, 60 and 120 ms give one
    // rebuild at about 220 ms.
    if (IsPartParamsChange(change))
        StartRebuildTimer();
}

// ---- Events --------------------------------------------------------------------------------

void CTXsDoc::EnableMenus(LEvent& event)
{
    auto* bar = static_cast<LMenuBar*>(event.mSender);
    if (!bar)
        return;
    if (mUndo.CanUndo())
        bar->EnableCommand(LStdCmd_Undo, mUndo.UndoText().CStr());
    if (mUndo.CanRedo())
        bar->EnableCommand(LStdCmd_Redo, mUndo.RedoText().CStr());
    bar->EnableCommand(LStdCmd_Close);
    if (IsModified())
        bar->EnableCommand(LStdCmd_Save);
    bar->EnableCommand(LStdCmd_SaveAs);
    if (mContext.mPoller && mContext.mPoller->HasSerialDevice()) {
        bar->EnableCommand(kCmdWriteDev);
        bar->EnableCommand(kCmdReadDev);
    }
    for (const WindowCommand& command : kWindowCommands)
        bar->EnableCommand(command.mWord);
    bar->EnableCommand(kCmdVoices);
    // Marks are set both ways: a menu reset keeps them.
    bar->ForEachItem(this, &MarkVoicesItem);
}

void CTXsDoc::MarkVoicesItem(void* context, LMenuItem* item)
{
    // Items with a submenu are skipped, so the mark goes to the choices themselves. The whole text
    // has to match: at 8 voices the item "8" is marked and "4" is cleared.
    if (!item->HasCommand(kCmdVoices) || item->Submenu())
        return;
    const u32 voices = static_cast<CTXsDoc*>(context)->VoiceCount();
    char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(voices));
    item->SetMarked(StrEq(item->Text().CStr(), text));
}

void CTXsDoc::ChooseVoices(const LStr& text)
{
    // "8" gives 2 and stores 2; "4" gives 1, and a text without a number gives 0, both storing 1.
    // The engine is not called here: the field's change notice reaches OnChange, which sets the
    // graph count.
    const i32 n = LeadingNumber(text.CStr()) / 4;
    CRecord* config = GetSubRecord(Set(), kSetConfig);
    if (config)
        SetU8Field(config, this, kConfigGraphs, n < 2 ? 1 : 2, false);
}

void CTXsDoc::TransferSet(bool write)
{
    // Tested again although EnableMenus did so, because the device may have gone since the menu
    // was made ready.
    if (!mContext.mPoller || !mContext.mPoller->HasSerialDevice())
        return;
    const LStr devser = GetParamString(GetSubRecord(Set(), kSetMisc), kDevSerial, "");
    LStr serial;
    u8 address[16] = {};
    if (!ChooseSetDevice(this, *mContext.mPoller, devser, write ? 0 : 1, serial, address))
        return;
    const CDeviceLink link = CDeviceLink::To(address);
    if (write)
        RunWriteSet(this, link, Root());
    else
        RunReadSet(this, link, Root(), this);
}

// ---- The document's other windows --------------------------------------------------------

void CTXsDoc::ShowPartCfg()
{
    // True when the window existed before this call. Only a new one needs binding here, because
    // BindPartCfg does nothing without a window, and from then on OnChange keeps it on the
    // selected part.
    const bool made = mPartCfg != nullptr;
    if (!mPartCfg)
        mPartCfg = new (std::nothrow) CTXsPtCfgWin(this, nullptr, mContext);
    if (mPartCfg && !made)
        BindPartCfg();
    if (mPartCfg)
        mPartCfg->Show();
}

void CTXsDoc::BindPartCfg()
{
    if (mPartCfg)
        mPartCfg->SetConfiguredPart(SingleSelectedPart(Set()));
}

void CTXsDoc::ShowPartFinder()
{
    ShowWindow(mFinder, this, nullptr, mContext);
}

void CTXsDoc::ShowAiAsn()
{
    ShowWindow(mAiAsn, this, nullptr, &mContext);
}

void CTXsDoc::ShowDiAsn()
{
    ShowWindow(mDiAsn, this, nullptr, &mContext);
}

void CTXsDoc::ShowDoAsn()
{
    ShowWindow(mDoAsn, this, nullptr, &mContext);
}

void CTXsDoc::ShowProgram()
{
    // The window is given the engine's address, so it must not outlive mSim; the destructor body
    // deletes it before the members go.
    ShowWindow(mProgWin, this, nullptr, mContext, &mSim);
}

void CTXsDoc::ShowIOUnits()
{
    ShowWindow(mIOUnits, this, nullptr, &mContext);
}

void CTXsDoc::ShowSwGrp()
{
    ShowWindow(mSwGrp, this, nullptr, &mContext);
}

void CTXsDoc::EditProgSwitches()
{
    CRecord* set = Set();
    if (!set)
        return;
    CTXsPrgRWin dialog(this, nullptr);
    const CProgSwitchSettings stored = GetProgSwitchSettings(set);
    dialog.SetCounts(stored.mBanks, stored.mProgs);
    dialog.DoModal();
    ApplyProgSwitchSettings(this, set, dialog.Settings());
}

void CTXsDoc::ScrollToFinderSelection()
{
    // Needs mFinder to be set, which HandleEvent checks before calling. If the selected id finds
    // no part, the view stays where it is.
    const CRecord* part = FindPart(Set(), mFinder->List().FirstSelectedPartId());
    if (part && mWindow) {
        const CPartPos pos = GetPartPos(part);
        mWindow->ScrollTo({pos.mX, pos.mY});
    }
}

bool CTXsDoc::DoCommand(LEvent& event)
{
    // The caller has made sure there is a sender. True means the event is settled, either consumed
    // or replaced, and must not go to CDoc; false passes it on.
    auto* item = static_cast<LMenuItem*>(event.mSender);
    if (item->HasCommand(LStdCmd_Undo) || item->HasCommand(LStdCmd_Redo)) {
        if (item->HasCommand(LStdCmd_Undo))
            mUndo.Undo();
        else
            mUndo.Redo();
        LEvent::Consume(event);
        return true;
    }
    if (item->HasCommand(LStdCmd_Close)) {
        // The document does not delete itself: the event becomes a CDoc_Close with this document
        // as sender. When closing is refused, the command is simply consumed.
        if (CanClose())
            event = LEvent::Make(CDoc_Close, this, CDoc::Next());
        else
            LEvent::Consume(event);
        return true;
    }
    if (item->HasCommand(LStdCmd_Save)) {
        const LStr path = GetDocRefPathString(mDocRef);
        // An untitled set has no path yet, so Save falls back to the panel.
        if (!path.IsEmpty())
            SaveTo(path);
        else
            SaveAs();
        LEvent::Consume(event);
        return true;
    }
    if (item->HasCommand(LStdCmd_SaveAs)) {
        SaveAs();
        LEvent::Consume(event);
        return true;
    }
    if (item->HasCommand(kCmdWriteDev) || item->HasCommand(kCmdReadDev)) {
        TransferSet(item->HasCommand(kCmdWriteDev));
        LEvent::Consume(event);
        return true;
    }
    for (const WindowCommand& command : kWindowCommands) {
        if (item->HasCommand(command.mWord)) {
            (this->*command.mShow)();
            LEvent::Consume(event);
            return true;
        }
    }
    if (item->HasCommand(kCmdVoices)) {
        ChooseVoices(item->Text());
        LEvent::Consume(event);
        return true;
    }
    return false;
}

LEvent CTXsDoc::HandleEvent(LEvent event)
{
    // Goes to this document's own queue ahead of the other branches, which keeps each document's
    // undo steps apart.
    if (event.Is(CUndoStrm_Find))
        return mUndo.HandleEvent(event);
    if (event.Is(LMenuBar_Ready) && event.mSender) {
        // The document's items are enabled first, then the base class gets the same event to add
        // its own.
        EnableMenus(event);
        return CDoc::HandleEvent(event);
    }
    if (event.Is(LMenuItem_Selected) && event.mSender) {
        if (DoCommand(event))
            return event;
        return CDoc::HandleEvent(event);
    }
    if (mWindow && event.mSender == &mWindow->SimSwitch()) {
        if (event.Is(LStdCtl_Selected)) {
            ToggleSimulator();
            LEvent::Consume(event);
            return event;
        }
        return CDoc::HandleEvent(event);
    }
    if ((event.Is(CPianoKbd_CEv_On) || event.Is(CPianoKbd_CEv_Off)) && event.mSender) {
        // The sender here is the keyboard's event object, not a pane, and it carries the note. It
        // has no velocity in use, so notes start with kNoteVelocity.
        const u8 note = static_cast<CPianoKbd::CEv*>(event.mSender)->mNote;
        if (event.Is(CPianoKbd_CEv_On))
            mSim.NoteOn(note, kNoteVelocity);
        else
            mSim.NoteOff(note);
        LEvent::Consume(event);
        return event;
    }
    if (event.Is(CTXsFndrList_UserSel) && mFinder && event.mSender == &mFinder->List()) {
        ScrollToFinderSelection();
        LEvent::Consume(event);
        return event;
    }
    // The sender is compared as well, so the expiry of another timer passes on to the base class.
    if (event.Is(LTimer_Expire) && event.mSender == &mRebuildTimer) {
        RebuildSim();
        LEvent::Consume(event);
        return event;
    }
    return CDoc::HandleEvent(event);
}
