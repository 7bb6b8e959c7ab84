/*
 * Default encoding of strings and arrays on top of the raw Write and Read calls, laid out so that
 * a payload can be read from either end, along with the service's fallbacks for queues that keep
 * no groups.
 */
#include "document/CUndoService.h"

#include "document/CRecordField.h"
#include "foundation/LArray.h"

#include <cstring>

void CUndoWriter::WriteString(const LStr& text)
{
    WriteU8(0);
    Write(text.CStr(), text.Length());
    WriteU8(0);
}

void CUndoWriter::WriteArray(u8 arrayType, const void* elements, u32 count)
{
    WriteU32(count);
    if (count != 0 && elements) {
        switch (arrayType) {
        case kArrayU8:
            Write(elements, count);
            break;
        case kArrayString: {
            const LStr* texts = static_cast<const LStr*>(elements);
            for (u32 i = 0; i < count; ++i)
                WriteString(texts[i]);
            break;
        }
        default: // i32, u32, float
            Write(elements, count * 4);
            break;
        }
    }
    // The count stands on both sides of the elements, so a backward reader also meets it before
    // them.
    WriteU32(count);
}

bool CUndoReader::ReadString(LStr* text)
{
    // Backwards, this is the closing zero, and the loop then stops at the opening one.
    u8 mark = 1;
    if (!ReadU8(&mark) || mark != 0)
        return false;
    LArrayOf<char> bytes;
    for (;;) {
        char c = 0;
        if (!Read(&c, 1))
            return false;
        if (c == 0)
            break;
        if (!bytes.AppendOne(c))
            return false;
    }
    u32 n = bytes.Count();
    // Read backwards, "abc" arrives as "cba"; swapping the ends inwards restores it, and a middle
    // byte stays put.
    if (Backwards()) {
        for (u32 i = 0; i < n / 2; ++i) {
            char t = bytes[i];
            bytes[i] = bytes[n - 1 - i];
            bytes[n - 1 - i] = t;
        }
    }
    text->InitBytes(bytes.Data(), n);
    return true;
}

void CUndoService::AttachStream(CUndoStrm*)
{
}

u32 CUndoReader::NestedCount() const
{
    return 0;
}

void CUndoReader::ReplayNested(u32, u8) {}

void CUndoService::BeginGroup(const LStr&) {}

void CUndoService::EndGroup() {}

void CUndoService::BeginComposite(LHandler*, CUndoReplay, const LStr& actionName, u8)
{
    // Context, replay function and mode are dropped, so a composite step never merges here.
    BeginGroup(actionName);
}

void CUndoService::EndComposite()
{
    EndGroup();
}
