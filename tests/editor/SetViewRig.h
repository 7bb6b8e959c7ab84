#pragma once

// Fixtures of the set view tests: a set document as the view sees it (a record holder with a
// document root whose sub-record 0 is the set, and the document's real undo queue, which
// answers "CUndoStrm_Find"), and the diagram model written out as text, so that a model kept
// up to date from change notices can be compared with one loaded afresh.

#include "document/CDsgnRecord.h"
#include "document/CRecord.h"
#include "document/CRecordRoot.h"
#include "document/CSetRecords.h"
#include "document/CUndoQ.h"
#include "document/RecordClasses.h"
#include "editor/CTXsViewDoc.h"
#include "editor/CTXsViewModel.h"
#include "tests/framework/CLRectPrint.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace setview {

class TestSetDoc : public CTXsViewDoc {
public:
    TestSetDoc() : mHolder((RegisterDocumentRecordClasses(), NewDsgnRecord())) {}

    CRecordRoot& RecordHolder() override { return mHolder; }
    CRecord* Set() const { return GetSubRecord(mHolder.Root(), kDsgnSet); }
    CRecord* Part(u32 i) const { return GetListItem(Set(), kSetParts, i); }
    CRecord* Wire(u32 i) const { return GetListItem(Set(), kSetConnections, i); }
    u32 PartCount() const { return GetListCount(Set(), kSetParts); }
    u32 WireCount() const { return GetListCount(Set(), kSetConnections); }

    CRecordRoot mHolder;
    CUndoQ mUndo;
};

// Every box (place, sizes, names, selection), route (all seven values and the saved three)
// and junction point of the model.
inline std::string DumpModel(const CTXsViewModel& model)
{
    std::ostringstream out;
    out << "grid " << model.Grid() << "\n";
    for (u32 i = 0; i < model.BoxCount(); ++i) {
        const CPartBox& box = model.Box(i);
        out << "box " << i << (box.IsHidden() ? " hidden" : "") << " " << box.mRect << " "
            << box.mLabelHeight << "/" << box.mRowHeight << " '" << box.mNames->mLabel.CStr()
            << "' in " << box.InputCount() << " out " << box.OutputCount() << " sel "
            << int(box.mNames->mSelected) << "\n";
    }
    for (u32 i = 0; i < model.RouteCount(); ++i) {
        const WireRoute& r = model.Route(i);
        out << "route " << i << " (" << r.mX0 << "," << r.mY0 << ")-(" << r.mX1 << "," << r.mY1
            << ") a " << r.mXa << " b " << r.mXb << " m " << r.mYm << " saved " << r.mSavedXa
            << "," << r.mSavedXb << "," << r.mSavedYm << "\n";
    }
    for (const CWireJunctions& j : model.Junctions()) {
        out << "junctions " << j.mSourcePart << ":" << j.mSourceOutput;
        for (const CLPoint& p : j.mPoints)
            out << " (" << p.mX << "," << p.mY << ")";
        out << "\n";
    }
    return out.str();
}

// The junction entries in a fixed order, for comparing models whose wires were added in
// another order of sources.
inline std::string SortedDump(const CTXsViewModel& model)
{
    std::string dump = DumpModel(model);
    std::istringstream in(dump);
    std::string line;
    std::string head;
    std::vector<std::string> junctions;
    while (std::getline(in, line)) {
        if (line.rfind("junctions", 0) == 0)
            junctions.push_back(line);
        else
            head += line + "\n";
    }
    std::sort(junctions.begin(), junctions.end());
    for (const std::string& j : junctions)
        head += j + "\n";
    return head;
}

} // namespace setview
