#pragma once

// Shared fixtures of the chunk format tests: a test class holding every field kind, the set
// that the stored golden file was written from, byte helpers, and a small chunk tree that
// tests parse a file into, edit and write out again with fresh lengths.

#include "RecordTestSupport.h"

#include "tests/support/SetBuilder.h"

#include "document/CRecordReader.h"
#include "document/LChunkWriter.h"
#include "document/RecordChunkTags.h"
#include "document/RecordChunkWriter.h"
#include "foundation/FourCCText.h"
#include "foundation/LBufStream.h"
#include "foundation/LByteBuf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace chunktest {

using Bytes = std::vector<u8>;

// ---- A class with one field of every kind ---------------------------------------------------

constexpr u32 kKindAllKinds = FourCC("XALL");

enum CAllKindsField : u8 {
    kAllI32 = 0,
    kAllU32 = 1,
    kAllU8 = 2,
    kAllFloat = 3, // 4 decimals
    kAllString = 4,
    kAllI32s = 5,
    kAllU32s = 6,
    kAllU8s = 7,
    kAllFloats = 8, // 3 decimals
    kAllStrings = 9,
    kAllSub = 10,   // required YUND/PRAM
    kAllList = 11,  // list of YUND/CMSI
    kAllLate = 12,  // a value after the first non-value field: never saved; default 7
    kAllHidden = 13, // unnamed
};

inline void RegisterAllKindsClass()
{
    static constexpr CRecordField kFields[] = {
        FieldI32(FourCC("si32")),
        FieldU32(FourCC("ui32")),
        FieldU8(FourCC("uch8")),
        FieldFloat(FourCC("rl32"), 4),
        FieldString(FourCC("strg")),
        FieldArray(FourCC("ai32"), kArrayI32),
        FieldArray(FourCC("au32"), kArrayU32),
        FieldArray(FourCC("au08"), kArrayU8),
        FieldArray(FourCC("arl3"), kArrayFloat, 0, 3),
        FieldArray(FourCC("astr"), kArrayString),
        FieldRecord(FourCC("subr"), kFamilyYUND, kKindPRAM),
        FieldList(FourCC("list"), kFamilyYUND, kKindCMSI),
        FieldU32(FourCC("late"), 7),
        FieldU8(0),
    };
    static CRecordClass sAllKinds(kFamilyYUND, kKindAllKinds, std::size(kFields), kFields);
}

// Registers the system's classes and the test class before a fixture's members are built.
class ChunkFixture : public ::testing::Test {
protected:
    ChunkFixture()
    {
        RegisterDocumentRecordClasses();
        RegisterAllKindsClass();
    }
};

// ---- Building records -----------------------------------------------------------------------

using testset::Append;
using testset::IoUnit;
using testset::New;
using testset::Param;
using testset::Params;
using testset::Part;
using testset::Program;
using testset::SetFloats;
using testset::SetI32s;
using testset::SetText;
using testset::SetTexts;
using testset::SetU32s;
using testset::SetU8s;
using testset::SwitchGroup;
using testset::Wire;

// An IO assignment as the parameter records keep it.
inline CRecord* Assign(const char* key, const char* ty, const char* un, const char* od)
{
    return Param(key, "", Params({Param("ty", ty), Param("un", un), Param("od", od)}));
}

template <class T>
CRecord* Value(u32 kind, T value)
{
    CRecord* v = New(kFamilyYUND, kind);
    if constexpr (std::is_same_v<T, f32>)
        SetFloatField(v, nullptr, 0, false, value);
    else if constexpr (std::is_same_v<T, const char*>)
        SetText(v, 0, value);
    else
        SetScalarField(v, nullptr, 0, u64(u32(value)), false);
    return v;
}

// The record with every field kind, values chosen for the writer's traps: an odd-length byte
// array (pad byte), floats that lose digits, the largest float, line ends, a value after the
// first non-value field and an unnamed field (neither is saved).
inline CRecord* AllKinds()
{
    CRecord* r = New(kFamilyYUND, kKindAllKinds);
    SetI32Field(r, nullptr, kAllI32, -123456, false);
    SetU32Field(r, nullptr, kAllU32, 0xDEADBEEFu, false);
    SetU8Field(r, nullptr, kAllU8, 200, false);
    SetFloatField(r, nullptr, kAllFloat, false, -1234.5f);
    SetText(r, kAllString, "Gr\xC3\xBC\xC3\x9F" "e\r\n");
    SetI32s(r, kAllI32s, {std::numeric_limits<i32>::min()});
    SetU32s(r, kAllU32s, {7, 8});
    SetU8s(r, kAllU8s, {0xFF, 0x00, 0x7F, 0x01, 0x02});
    SetFloats(r, kAllFloats, {0.125f, -3.25f, std::numeric_limits<f32>::max(), 1e-4f});
    SetTexts(r, kAllStrings, {"x", "yz"});
    CRecord* sub = GetSubRecord(r, kAllSub);
    SetText(sub, kParamName, "k");
    SetText(sub, kParamValue, "v");
    Append(r, kAllList, Value(kKindCMSI, 1));
    Append(r, kAllList, Value(kKindCMSI, -2));
    SetU32Field(r, nullptr, kAllLate, 99, false);
    SetU8Field(r, nullptr, kAllHidden, 1, false);
    return r;
}

// The set of the golden file: every saved class of a document, values at the edges of their
// types, texts with CR, CR LF and non-ASCII characters, and every chunk kind the writer makes.
inline CRecord* BuildGoldenSet()
{
    CRecord* root = NewDsgnRecord();
    CRecord* set = GetSubRecord(root, kDsgnSet);
    CRecord* config = GetSubRecord(set, kSetConfig);
    SetU8Field(config, nullptr, kConfigGraphs, 1, false);
    SetU8Field(config, nullptr, kConfigPtrx, 10, false);

    Append(set, kSetParts,
           Part(100000001, FourCC("VCO0"),
                "Lead osc\r\nsecond line\rthird \xE2\x80\x94 \xC3\xA9 \xC3\xBC \xE9\x9F\xB3",
                {std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()},
                {"440", "10k", "4.7u", "1M", "-2.2m", ""},
                Params({Param("ins", "2"), Param("crv", "0.25"), Assign("ai", "1", "0", "3")})));
    Append(set, kSetParts, Part(2, FourCC("LPF0"), "", {-15, -32768}, {"1.5k", "100n"}, nullptr));
    Append(set, kSetParts,
           Part(3, FourCC("FNS0"), "PROG_BANK0", {0, 0}, {},
                Params({Param("fnus", "1346847307"), Assign("di", "2", "0", "5"),
                        Assign("do", "3", "1", "5")})));
    Append(set, kSetParts, Part(4, FourCC("OUT0"), "Out", {}, {}, Params({})));
    CRecord* values = New(kFamilyYUND, kKindCMAR);
    SetI32s(values, 0, {-1, 0, std::numeric_limits<i32>::max()});
    SetU32s(values, 1, {0xFFFFFFFFu, 1});
    SetU8s(values, 2, {1, 2, 3});
    SetFloats(values, 3, {2.0f, -0.04f, 12.5f});
    SetTexts(values, 4, {"a\r\nb", "", "\xC2\xB5s"});
    Append(values, 5, Value(kKindCMSI, -5));
    Append(values, 5, Value(kKindCMUI, 0xFFFFFFFFu));
    Append(values, 5, Value(kKindCMUC, 255));
    Append(values, 5, Value(kKindCMRL, 2.5f));
    Append(values, 5, Value(kKindCMST, "text\r"));
    Append(values, 5, nullptr);
    Append(values, 5, AllKinds());
    CRecord* inner = New(kFamilyYUND, kKindCMAR);
    SetU8s(inner, 2, {9});
    Append(values, 5, inner);
    CRecord* keyboard = Part(5, FourCC("KBD0"), "Values", {12, 34}, {}, values);
    SetU8Field(keyboard, nullptr, kPartSelected, 1, false);
    SetU32Field(keyboard, nullptr, kPartNumber, 3, false);
    Append(set, kSetParts, keyboard);

    Append(set, kSetConnections, Wire(100000001, 0, 2, 1, {-30, 0, 45}));
    Append(set, kSetConnections, Wire(2, 0, 4, 0, {}));
    Append(set, kSetConnections, Wire(3, 1, 100000001, 2, {0, 0, 0}));
    Append(set, kSetIoUnits, IoUnit(8, 4, 8));
    Append(set, kSetIoUnits, IoUnit(0, 0, 0));
    Append(set, kSetSwitchGroups, SwitchGroup("Gr", 1, 0, {100000001, 3}));
    Append(set, kSetSwitchGroups, SwitchGroup("Empty group", 0, 1, {}));
    Append(GetSubRecord(set, kSetMisc), kParamsItems,
           Param("fnprog", "", Params({Param("bnksws", "2"), Param("prgsws", "4")})));

    CRecord* programs = GetSubRecord(root, kDsgnPrograms);
    Append(programs, kProgListItems,
           Program("Init", {{2, 5}, {3, std::bit_cast<u32>(0.5f)}}));
    Append(programs, kProgListItems, Program("", {}));
    Append(programs, kProgListItems, Program("L\xC3\xA4" "d\r\nx", {{5, 0xFFFFFFFFu}}));
    return root;
}

// ---- Bytes ----------------------------------------------------------------------------------

inline std::string SourcePath(const char* relative)
{
    const char* root = std::getenv("TAVRIX_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + relative;
}

inline constexpr const char* kGoldenPath = "tests/document/data/golden.txs";

inline Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes GoldenBytes()
{
    Bytes bytes = ReadFileBytes(SourcePath(kGoldenPath));
    EXPECT_FALSE(bytes.empty()) << "missing " << kGoldenPath;
    return bytes;
}

// What WriteRecordStream makes of record in memory.
inline Bytes WriteBytes(const CRecord* record)
{
    LByteBuf buffer;
    {
        LBufStream stream;
        stream.InitOnHandle(buffer);
        EXPECT_TRUE(WriteRecordStream(stream, record));
        stream.Flush();
    }
    return Bytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// A read-only stream over bytes of the test's.
class MemStream final : public LByteStream {
public:
    explicit MemStream(const Bytes& bytes) : LByteStream(kStreamReadOnly), mBytes(bytes) {}
    void Seek(u64 position) override { mPosition = position; }
    void Flush() override {}
    void Write(const void*, u64) override { SetError(kStreamErrNotWritable); }
    void Read(void* destination, u64& count) override
    {
        u64 k = mPosition < mBytes.size() ? mBytes.size() - mPosition : 0;
        if (k > count)
            k = count;
        if (k)
            std::memcpy(destination, mBytes.data() + mPosition, size_t(k));
        mPosition += k;
        count = k;
    }

private:
    const Bytes& mBytes; // not owned
};

inline CRecordReadResult ReadRoot(const Bytes& bytes, CRecordRoot& holder)
{
    MemStream stream(bytes);
    return ReadRecordRoot(stream, holder);
}

inline void PutU32(Bytes& out, u32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(u8(v >> shift));
}

inline u32 GetU32(const Bytes& in, size_t at)
{
    return (u32(in[at]) << 24) | (u32(in[at + 1]) << 16) | (u32(in[at + 2]) << 8) |
           u32(in[at + 3]);
}

inline void SetU32(Bytes& out, size_t at, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = u8(v >> (24 - 8 * i));
}

inline Bytes Text(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Word(u32 v)
{
    Bytes out;
    PutU32(out, v);
    return out;
}

// A chunk with header and, for an odd length, a zero pad byte.
inline Bytes Chunk(u32 tag, const Bytes& data)
{
    Bytes out = Word(tag);
    PutU32(out, u32(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

// Offset of the first chunk with tag whose data starts with lead (a field code or kind).
inline size_t FindChunk(const Bytes& bytes, u32 tag, u32 lead)
{
    for (size_t i = 0; i + 12 <= bytes.size(); ++i) {
        if (GetU32(bytes, i) == tag && GetU32(bytes, i + 8) == lead)
            return i;
    }
    ADD_FAILURE() << "no such chunk";
    return 0;
}

// The bytes of a chain of depth 'YUND' 'CMAR' records, each the only item of its parent's
// 'uary' list, built from the outside in (a tree that deep cannot be made in memory).
inline Bytes ChainBytes(u32 depth)
{
    constexpr u32 kLevelBytes = 24; // 'YUND' length 'CMAR' 'UDAR' length 'uary'
    constexpr u32 kInnermost = 12;  // 'YUND' length 'CMAR'
    Bytes bytes;
    bytes.reserve(size_t(depth) * kLevelBytes);
    for (u32 level = 1; level < depth; ++level) {
        u32 below = (depth - level - 1) * kLevelBytes + kInnermost;
        PutU32(bytes, kFamilyYUND);
        PutU32(bytes, 4 + 8 + 4 + below);
        PutU32(bytes, kKindCMAR);
        PutU32(bytes, kChunkList);
        PutU32(bytes, 4 + below);
        PutU32(bytes, FourCC("uary"));
    }
    PutU32(bytes, kFamilyYUND);
    PutU32(bytes, 4);
    PutU32(bytes, kKindCMAR);
    return bytes;
}

// ---- A chunk tree for editing files ----------------------------------------------------------

// A chunk as the set file nests them: record chunks and 'UDUD'/'UDAR' start with a word (kind
// or code) followed by child chunks; every other tag holds plain data.
struct ChunkNode {
    u32 mTag = 0;
    Bytes mLead; // the kind or code word; empty for plain chunks
    std::vector<ChunkNode> mKids;
    Bytes mData; // plain chunks only

    static bool IsContainer(u32 tag)
    {
        return tag == kFamilyYTXS || tag == kFamilyYTVX || tag == kFamilyYUND ||
               tag == kChunkSubRecord || tag == kChunkList;
    }

    // The kind or code; for plain chunks their first word ('UDPA' starts with its code).
    u32 Lead() const
    {
        const Bytes& b = IsContainer(mTag) ? mLead : mData;
        return b.size() >= 4 ? GetU32(b, 0) : 0;
    }

    // Parses well-formed bytes (the golden file); returns the chunk at 'at' and advances it.
    static ChunkNode Parse(const Bytes& bytes, size_t& at)
    {
        ChunkNode node;
        node.mTag = GetU32(bytes, at);
        size_t length = GetU32(bytes, at + 4);
        size_t start = at + 8;
        size_t end = start + length;
        if (IsContainer(node.mTag)) {
            node.mLead.assign(bytes.begin() + start, bytes.begin() + start + 4);
            size_t p = start + 4;
            while (p < end)
                node.mKids.push_back(Parse(bytes, p));
        } else {
            node.mData.assign(bytes.begin() + start, bytes.begin() + end);
        }
        at = end + (length & 1);
        return node;
    }

    static ChunkNode Parse(const Bytes& bytes)
    {
        size_t at = 0;
        return Parse(bytes, at);
    }

    Bytes Data() const
    {
        if (!IsContainer(mTag))
            return mData;
        Bytes out = mLead;
        for (const ChunkNode& kid : mKids) {
            Bytes b = kid.Write();
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    }

    Bytes Write() const { return Chunk(mTag, Data()); }

    // The first chunk, depth first, with tag and lead (0: any lead).
    ChunkNode* Find(u32 tag, u32 lead = 0)
    {
        if (mTag == tag && (lead == 0 || Lead() == lead))
            return this;
        for (ChunkNode& kid : mKids) {
            if (ChunkNode* found = kid.Find(tag, lead))
                return found;
        }
        return nullptr;
    }
};

inline ChunkNode Plain(u32 tag, const Bytes& data)
{
    ChunkNode n;
    n.mTag = tag;
    n.mData = data;
    return n;
}

} // namespace chunktest
