/*
 * Splits text into lines over a stream that keeps its place between calls.
 */
#include "framework/LLineReader.h"

#include "foundation/LStrBuilder.h"
#include "foundation/TextScanner.h"

LLineReader::LLineReader(const LStr& text) : mText(text), mStream(mText.CStr(), mText.Length())
{
}

bool LLineReader::ReadLine(LStr& line)
{
    LStrBuilder text;
    bool read = ::ReadLine(mStream, text);
    // Runs even when nothing was read, so empty lines count.
    bool ended = SkipLineEnd(mStream);
    line = read ? LStr(text.CStr(), text.Length()) : LStr();
    return read || ended;
}
