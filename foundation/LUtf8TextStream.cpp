/*
 * Passes bytes through from a stream it does not own, so reading and stepping back move that
 * stream's own position.
 */
#include "foundation/LUtf8TextStream.h"

#include "foundation/LByteStream.h"

LUtf8TextStream::LUtf8TextStream(LByteStream& stream)
    : mStream(&stream)
{
    u64 start = stream.Position();
    u8 mark[3];
    u64 count = sizeof mark;
    stream.Read(mark, count);
    // After a short read or any other three bytes, seeking back makes them readable again as text.
    if (count != 3 || mark[0] != 0xEF || mark[1] != 0xBB || mark[2] != 0xBF)
        stream.Seek(start);
}

bool LUtf8TextStream::ReadChar(u8& byte)
{
    u64 count = 1;
    mStream->Read(&byte, count);
    if (count == 1)
        return true;
    byte = 0;
    return false;
}

void LUtf8TextStream::Unget()
{
    u64 position = mStream->Position();
    if (position > 0)
        mStream->Seek(position - 1);
}

u32 LUtf8TextStream::Read(void* buffer, u32 n)
{
    u64 count = n;
    mStream->Read(buffer, count);
    return u32(count);
}
