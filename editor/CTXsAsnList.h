#pragma once

// The base of the assignment lists: one row per part of the set whose type the subclass
// accepts, sorted by part type code (parts of one type keep the set's order). A row shows the
// part's assignment under the subclass's key ("ai", "di", "do") and writes every edit of the
// kind, unit or pin into the part's parameters with undo, the list being the undo context.
// Unit and pin are stored one less than shown.
//
// The list follows the set and the document's current values through change notices only:
// the row map is rebuilt when the part list changes; single rows are refreshed when a part's
// memo or number, its assignment or its current value changes, so undo and redo need no
// bookkeeping here. The user never selects rows. Main thread only.

#include "controls/LCellListPane.h"
#include "editor/CTXsAsnCell.h"
#include "foundation/LTypes.h"

#include <vector>

struct CRecord;
struct CRecordChange;
struct CTXsDocContext;

class CTXsAsnList : public LCellListPane {
public:
    // owner (not owned) is next handler and container; context (not owned) outlives the list.
    // Listens on the set's holder and on the document reference's holder.
    CTXsAsnList(LPane* owner, const CTXsDocContext* context);
    ~CTXsAsnList() override;

    virtual const char* ParamsKey() const = 0;
    virtual bool AcceptsPartType(u32 type) const = 0;

    // The row map from the set's parts; rows removed or appended to match; all refilled.
    void Rebuild();
    // From the prototype cell, in cell coordinates: the left edges of name, memo and kind and
    // the centres of the unit and pin fields.
    void GetColumnPositions(i32 out[5]);

    // The set (TVXS), the part of a row (null for a row beyond the map or a stale entry), and
    // the row of a part index (-1 when it has none).
    CRecord* Set() const;
    CRecord* PartOfRow(i32 row) const;
    i32 RowOfPart(u32 partIndex) const;
    const std::vector<u32>& RowMap() const { return mRows; }

    // The document's current value of a part, and setting it (without undo).
    u32 CurrentInt(const CRecord* part) const;
    f32 CurrentFloat(const CRecord* part) const;
    void SetCurrentInt(const CRecord* part, u32 value);
    void SetCurrentFloat(const CRecord* part, f32 value);

    LEvent HandleEvent(LEvent event) override;
    bool FillCell(LListCell* cell, const CLPoint& item) override;

protected:
    const CTXsDocContext* mContext; // not owned

private:
    static void OnRecordChange(void* self, CRecordChange* change);
    void RecordChanged(const CRecordChange* change);
    void RefreshPartIndex(u32 partIndex);
    void RefreshPartId(u32 id);
    void WriteAssignment(CTXsAsnCell* cell, i32 row);
    CRecord* CurrentValues() const;

    std::vector<u32> mRows; // for each row the index of its part in 'prts'
};
