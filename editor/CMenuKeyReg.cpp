/*
 * Keeps a table of user-chosen menu keys and puts them on the menu items that have none from their
 * resource. Run makes the owner the item tracer; HandleEvent then follows the menu events from
 * armed to capturing to the chosen item, which goes to RegisterItem. A new key passes through
 * StoreRow, CleanTable and ApplyEverywhere, in that order, and a loaded table through the last
 * two. Row order carries meaning: new rows are appended, so the highest row is the newest
 * assignment and wins a conflict. Apply can itself blank keys in the table.
 */
#include "editor/CMenuKeyReg.h"

#include "controls/DialogResources.h"
#include "document/CParamRecords.h"
#include "document/CRecord.h"
#include "document/CRecordBuf.h"
#include "document/ParamTable.h"
#include "document/RecordFamilies.h"
#include "editor/CMenuKeyDlg.h"
#include "editor/ShowMessageDialog.h"
#include "foundation/StrHelpers.h"
#include "framework/LEventNames.h"
#include "framework/LMenu.h"
#include "framework/LMenuBar.h"
#include "framework/LMenuItem.h"
#include "framework/LMenuSet.h"
#include "framework/LMenuTracer.h"
#include "framework/LStrListRes.h"
#include "framework/LWindow.h"

#include <vector>

namespace {

CRecord* NewTable()
{
    return NewRecord(FindRecordClass(kFamilyYUND, kKindPRMT));
}

bool IsTable(const CRecord* record)
{
    return record && record->mClass && record->mClass->Family() == kFamilyYUND &&
           record->mClass->Kind() == kKindPRMT;
}

// A detached copy of record through a record buffer; null when it cannot be made.
CRecord* CopyRecord(const CRecord* record)
{
    if (!record)
        return nullptr;
    LByteBuf bytes;
    {
        // The inner scope ends the writer before bytes is read; a failed Close yields null instead
        // of a partial copy.
        CRecordBufWriter out(kRecordBufTag, kRecordBufType, bytes);
        out.Put(record);
        if (!out.Close())
            return nullptr;
    }
    CRecordBufReader in(bytes.Data(), bytes.Size());
    return in.Get();
}

u32 RowCount(const CRecord* table)
{
    u32 cols = 0;
    u32 rows = 0;
    ParamTableSize(table, &cols, &rows);
    return rows;
}

// A value of a row (its first cell); false when the row lacks it.
bool RowValue(const CRecord* table, u32 row, const char* name, LStr& value)
{
    value = LStr();
    return ParamTableFind(table, 0, row, name, &value);
}

LStr RowString(const CRecord* table, u32 row, const char* name)
{
    LStr value;
    RowValue(table, row, name, value);
    return value;
}

struct KeyUse {
    const char* mKey;
    bool mUsed = false;
};

// Whether an item whose key comes from its resource has the key spec text.
bool ResourceKeyInUse(LMenuBar* bar, const LStr& key)
{
    KeyUse use{key.CStr()};
    bar->ForEachItem(&use, [](void* context, LMenuItem* item) {
        auto* u = static_cast<KeyUse*>(context);
        if (item->HasKey() && StrEq(item->KeySpec().CStr(), u->mKey))
            u->mUsed = true;
    });
    return use.mUsed;
}

// One item that is to get a user key.
struct Wanted {
    LMenuItem* mItem;
    bool mExact;
    LStr mKey;
    u32 mRow;
};

struct Collect {
    CRecord* mTable;
    std::vector<Wanted> mWanted;
};

void CollectItem(void* context, LMenuItem* item)
{
    auto* collect = static_cast<Collect*>(context);
    if (item->HasKey() || item->Submenu())
        return;
    const LStr command = item->FirstCommand();
    const u32 rows = RowCount(collect->mTable);
    i32 found = -1;
    bool exact = false;
    if (!command.IsEmpty()) {
        for (u32 row = 0; row < rows; ++row) {
            if (!LStr::Equals(RowString(collect->mTable, row, kMenuKeyCmd), command))
                continue;
            LStr text;
            if (RowValue(collect->mTable, row, kMenuKeyText, text) &&
                LStr::Equals(text, item->Text())) {
                found = i32(row);
                exact = true;
                break;
            }
            // A row with another text is only remembered, so the last one stands if no text
            // matches. With rows 1 and 4 of this command and the item's text in neither, found
            // ends as 4 and exact stays false.
            found = i32(row);
        }
    }
    const LStr key = found >= 0 ? RowString(collect->mTable, u32(found), kMenuKeyKey) : LStr();
    if (key.IsEmpty()) {
        // Clears a key left from an earlier Apply when its row is gone or blank.
        item->SetUserKeySpec("");
        return;
    }
    collect->mWanted.push_back(Wanted{item, exact, key, u32(found)});
}

}  // namespace

CMenuKeyReg::CMenuKeyReg(LHandler* owner) : mOwner(owner), mTable(NewTable()) {}

CMenuKeyReg::~CMenuKeyReg()
{
    // The tracer is one shared slot, so it is released only while it still names this owner.
    if (LMenuBar::ItemTracer() == mOwner && mArmed)
        LMenuBar::SetItemTracer(nullptr);
    DeleteRecord(mTable);
}

void CMenuKeyReg::Load(CRecord* prefs, u8 field)
{
    CRecord* copy = CopyRecord(GetSubRecord(prefs, field));
    // The old table is deleted only once the copy proves to be a table, so a bad field leaves the
    // keys as they were.
    if (!IsTable(copy)) {
        DeleteRecord(copy);
        return;
    }
    DeleteRecord(mTable);
    mTable = copy;
    CleanTable();
    ApplyEverywhere();
}

void CMenuKeyReg::Save(CRecord* prefs, u8 field)
{
    if (!prefs)
        return;
    if (CRecord* copy = CopyRecord(mTable))
        SetSubRecord(prefs, nullptr, field, copy);
}

void CMenuKeyReg::Run()
{
    if (!mTable)
        return;
    mArmed = 1;
    mCapturing = 0;
    LMenuBar::SetItemTracer(mOwner);
}

bool CMenuKeyReg::HandleEvent(const LEvent& event)
{
    if (event.Is(LMenuBar_Added) && event.mSender) {
        Apply(static_cast<LMenuBar*>(event.mSender));
        return false;
    }
    if (event.Is(LMenuBar_Ready) && event.mSender) {
        if (mCapturing) {
            // A second opening ends the capture; the normal enabling goes on.
            LMenuBar::SetItemTracer(nullptr);
            mArmed = 0;
            mCapturing = 0;
        } else if (mArmed) {
            auto* bar = static_cast<LMenuBar*>(event.mSender);
            bar->ResetItems();
            for (u32 i = 0; i < bar->MenuCount(); ++i)
                bar->MenuAt(i)->EnableAll();
            mCapturing = 1;
        }
        return false;
    }
    if (event.Is(LMenuItem_Selected) && mArmed && event.mSender) {
        // The state is cleared before RegisterItem runs its modal dialog, so a menu choice made
        // meanwhile is not captured as well. Returning true keeps the chosen command from being
        // carried out.
        LMenuBar::SetItemTracer(nullptr);
        mArmed = 0;
        mCapturing = 0;
        RegisterItem(static_cast<LMenuItem*>(event.mSender));
        return true;
    }
    return false;
}

void CMenuKeyReg::RegisterItem(LMenuItem* item)
{
    if (!item)
        return;
    if (item->HasKey()) {
        ShowMessage(0);
        return;
    }
    LMenuBar* bar = LMenuBar::Current();
    LMenu* menu = FindMenuOnChain(item, "");
    if (!bar || !menu || bar->LocateMenu(menu, nullptr) < 0)
        return;
    CMenuKeyDlg dialog(mOwner);
    while (dialog.DoModal() == LModalDialog::kDefault) {
        const LStr key = dialog.CapturedKey();
        // Only resource keys are refused here, and the same dialog then opens again. A key another
        // user row holds is accepted: the new row is last, so Apply takes the key from the older
        // one.
        if (key.IsEmpty() || !ResourceKeyInUse(bar, key)) {
            StoreRow(item, key);
            CleanTable();
            ApplyEverywhere();
            return;
        }
        ShowMessage(1);
    }
}

void CMenuKeyReg::StoreRow(LMenuItem* item, const LStr& key)
{
    u32 cols = 0;
    u32 rows = 0;
    ParamTableSize(mTable, &cols, &rows);
    if (cols == 0)
        ParamTableAppendCol(mTable, nullptr);
    ParamTableAppendRow(mTable, nullptr);
    ParamTableSize(mTable, &cols, &rows);
    // Without a row after the append, rows - 1 would wrap to the largest u32.
    if (rows == 0)
        return;
    const u32 row = rows - 1;
    ParamTableSet(mTable, nullptr, 0, row, kMenuKeyCmd, item->FirstCommand());
    ParamTableSet(mTable, nullptr, 0, row, kMenuKeyText, item->Text());
    ParamTableSet(mTable, nullptr, 0, row, kMenuKeyKey, key);
}

void CMenuKeyReg::CleanTable()
{
    u32 row = RowCount(mTable);
    // Runs from the newest row to the oldest, so deleting the current row moves only rows already
    // visited.
    while (row-- > 0) {
        LStr command;
        if (!RowValue(mTable, row, kMenuKeyCmd, command) || command.IsEmpty()) {
            ParamTableDeleteRow(mTable, nullptr, row);
            continue;
        }
        LStr text;
        const bool hasText = RowValue(mTable, row, kMenuKeyText, text);
        bool sibling = false;
        for (u32 earlier = row; earlier-- > 0;) {
            if (!LStr::Equals(RowString(mTable, earlier, kMenuKeyCmd), command))
                continue;
            LStr other;
            if (hasText && RowValue(mTable, earlier, kMenuKeyText, other) &&
                LStr::Equals(other, text)) {
                // An older assignment of the same item.
                ParamTableDeleteRow(mTable, nullptr, earlier);
                // The deletion moved the current row down by one. If row 3 replaces row 1, it now
                // stands at 2, and the search goes on at row 0.
                --row;
            } else {
                sibling = true;
            }
        }
        // A blank row with a sibling stays, because its exact text stops CollectItem from giving
        // the item the sibling's key.
        if (RowString(mTable, row, kMenuKeyKey).IsEmpty() && !sibling)
            ParamTableDeleteRow(mTable, nullptr, row);
    }
}

void CMenuKeyReg::Apply(LMenuBar* bar)
{
    if (!bar)
        return;
    Collect collect{mTable, {}};
    bar->ForEachItem(&collect, CollectItem);
    std::vector<Wanted>& wanted = collect.mWanted;
    for (size_t i = 0; i < wanted.size(); ++i) {
        Wanted& entry = wanted[i];
        for (size_t j = i + 1; j < wanted.size() && !entry.mKey.IsEmpty(); ++j) {
            Wanted& later = wanted[j];
            if (!LStr::Equals(later.mKey, entry.mKey))
                continue;
            // The older row loses its key in the table as well. If row 2 and row 5 both give the
            // same key, row 2 is blanked and row 5 keeps it.
            if (later.mRow < entry.mRow) {
                later.mKey = LStr();
                ParamTableSet(mTable, nullptr, 0, later.mRow, kMenuKeyKey, LStr());
            } else if (later.mRow > entry.mRow) {
                entry.mKey = LStr();
                ParamTableSet(mTable, nullptr, 0, entry.mRow, kMenuKeyKey, LStr());
            } else {
                // Both items use one row, so only an item whose text matched keeps the key; if
                // neither matched, both lose it, though the row keeps its key.
                if (!later.mExact)
                    later.mKey = LStr();
                if (!entry.mExact)
                    entry.mKey = LStr();
            }
        }
        entry.mItem->SetUserKeySpec(entry.mKey.CStr());
    }
    bar->RebuildNative();
}

void CMenuKeyReg::ApplyEverywhere()
{
    // The bars share one table, so a key blanked while serving one bar is already gone for the
    // next.
    Apply(LMenuBar::Current());
    for (LWindow* window = LWindow::NextInList(nullptr); window;
         window = LWindow::NextInList(window)) {
        if (LMenuSet* set = window->MenuSet())
            Apply(set);
    }
}

void CMenuKeyReg::ShowMessage(u32 n)
{
    ShowMessageDialog(mOwner, GetStrListString(LoadDialogStrings("CMENUKEYREG"), n));
}
