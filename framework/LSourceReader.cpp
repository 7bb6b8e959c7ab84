/*
 * Hands on the characters of an inner reader one at a time and keeps the position reached, which
 * SetError copies so that PrintError can report it later. Read goes through ReadChar, so block
 * reads move the position too.
 */
#include "framework/LSourceReader.h"

#include "foundation/LTextSink.h"
#include "foundation/NumberText.h"

bool LSourceReader::ReadChar(u8& byte)
{
    // 0 marks an empty slot, so Unget after the end of input pushes nothing back.
    if (mPushed) {
        byte = mPushed;
        mPushed = 0;
        mLast = byte;
        return true;
    }
    if (!mInner.ReadChar(byte)) {
        byte = 0;
        mLast = 0;
        return false;
    }
    // For CR LF the CR adds the line; the LF then finds mLast == '\r' and changes neither count.
    if (byte == '\r' || (byte == '\n' && mLast != '\r')) {
        ++mLine;
        mColumn = 0;
    } else if (byte != '\n') {
        ++mColumn;
    }
    mLast = byte;
    return true;
}

void LSourceReader::Unget()
{
    mPushed = mLast;
}

u32 LSourceReader::Read(void* buffer, u32 n)
{
    u8* out = static_cast<u8*>(buffer);
    u32 count = 0;
    while (count < n && ReadChar(out[count]))
        ++count;
    return count;
}

void LSourceReader::SetError(const char* name)
{
    if (mHasError)
        return;
    mHasError = 1;
    mErrorLine = mLine;
    mErrorColumn = mColumn;
    mErrorName = LStr(name);
}

void LSourceReader::PrintError(LTextSink& out) const
{
    if (!mHasError)
        return;
    out.AppendCStr("Error: ");
    out.AppendCStr(mErrorName.CStr());
    out.AppendCStr(", Line ");
    WriteInt(i64(mErrorLine) + 1, out);
    out.AppendCStr(", Char ");
    WriteInt(mErrorColumn, out);
    out.AppendCStr("\n");
}
