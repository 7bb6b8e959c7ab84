#pragma once

// Shared pieces of the preference binding tests: records that delete themselves, a dump of a
// record's named fields (what the preference store keeps), a dump of a stored dictionary
// tree, and an in-memory store node.

#include "RecordChunkTestSupport.h"

#include "foundation/LCFDictPrefs.h"
#include "foundation/LPrefDict.h"

#include <memory>
#include <string>

namespace preftest {

struct RecordDeleter {
    void operator()(CRecord* record) const { DeleteRecord(record); }
};
using RecordPtr = std::unique_ptr<CRecord, RecordDeleter>;

inline RecordPtr MakeRecord(u32 family, u32 kind)
{
    return RecordPtr(chunktest::New(family, kind));
}

// The named fields of a record tree as text; unnamed fields are left out.
inline void NamedDumpInto(std::string& out, const CRecord* record)
{
    if (!record) {
        out += "null";
        return;
    }
    u32 kind = record->mClass->Kind();
    out += std::string{char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind)} + "{";
    for (u32 i = 0; i < record->mClass->FieldCount(); ++i) {
        const CRecordField& f = record->mClass->Field(i);
        if (!f.IsNamed())
            continue;
        out += std::string(FourCCToString(f.mCode).CStr()) + "=";
        rectest::DumpValueInto(out, record, u8(i), NamedDumpInto);
        out += ";";
    }
    out += "}";
}

inline std::string NamedDump(const CRecord* record)
{
    std::string out;
    NamedDumpInto(out, record);
    return out;
}

// A stored tree as text: {key:"text" key:#hex-bytes key:{...}} in key order.
inline std::string DictDump(const LPrefDict* dict)
{
    if (!dict)
        return "none";
    static const char kHex[] = "0123456789abcdef";
    std::string out = "{";
    for (u32 i = 0; i < dict->Count(); ++i) {
        if (i)
            out += " ";
        out += std::string(dict->KeyAt(i).CStr(), dict->KeyAt(i).Length()) + ":";
        const LStr& bytes = dict->BytesAt(i);
        switch (dict->KindAt(i)) {
        case LPrefDict::Kind::kText:
            out += "\"" + std::string(bytes.CStr(), bytes.Length()) + "\"";
            break;
        case LPrefDict::Kind::kData:
            out += "#";
            for (u32 k = 0; k < bytes.Length(); ++k) {
                u8 b = u8(bytes.CStr()[k]);
                out += kHex[b >> 4];
                out += kHex[b & 15];
            }
            break;
        case LPrefDict::Kind::kDict:
            out += DictDump(dict->DictAt(i));
            break;
        }
    }
    return out + "}";
}

// A writable store in memory: the root node over a fresh dictionary.
class MemoryStore {
public:
    explicit MemoryStore(u32 mode = kPrefsWritable) : mDict(LPrefDict::New()), mRoot(mDict, mode)
    {
        mDict->Release(); // the node keeps a count of its own
    }
    LCFDictPrefs& Root() { return mRoot; }
    LPrefDict* Dict() { return mDict; }
    std::string Dump() { return DictDump(mDict); }

private:
    LPrefDict* mDict; // counted by mRoot
    LCFDictPrefs mRoot;
};

} // namespace preftest
