#pragma once

// Fixtures of the set editing tests: a document holder with its set and the in-memory undo
// queue of the record model tests (RecordTestSupport.h), which keeps groups and composite steps
// the way the document's queue does.

#include "RecordTestSupport.h"

#include "document/CRecord.h"
#include "document/RecordClasses.h"

#include <string>

namespace settest {

// A document root (DSGN) bound to a holder, its set, and an undo queue.
class SetFixture : public rectest::RecordFixture {
protected:
    SetFixture() { ClearRecordMergeIdentity(); }

    CRecord* Part(u32 i) const { return GetListItem(mSet, kSetParts, i); }
    u32 PartCount() const { return GetListCount(mSet, kSetParts); }
    CRecord* Wire(u32 i) const { return GetListItem(mSet, kSetConnections, i); }
    u32 WireCount() const { return GetListCount(mSet, kSetConnections); }
    std::string SetDump() const { return rectest::Dump(mSet); }

    rectest::UndoQueue mQueue;
    rectest::Holder mHolder{NewDsgnRecord()};
    CRecord* mSet = GetSubRecord(mHolder.Root(), kDsgnSet);
};

} // namespace settest
