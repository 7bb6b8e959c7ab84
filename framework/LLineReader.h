#pragma once

// Reads the lines of one string, whatever its line ends (CR, LF, CR LF, LF CR): menus, file
// type lists and other multi-line resource strings are split with it. It keeps the string
// (shared) for its life. The text ends at a zero byte. Not shared between threads.

#include "foundation/LCharReader.h"
#include "foundation/LMemReadStream.h"
#include "foundation/LStr.h"

class LLineReader final : public LCharReader {
public:
    explicit LLineReader(const LStr& text);

    // The next line, without its line end, into line; the line end is consumed. True when
    // characters were read or a line end was consumed; false at the end (line is then "").
    bool ReadLine(LStr& line);

    bool ReadChar(u8& byte) override { return mStream.ReadChar(byte); }
    void Unget() override { mStream.Unget(); }
    u32 Read(void* buffer, u32 n) override { return mStream.Read(buffer, n); }

private:
    LStr mText;            // shared; keeps the bytes mStream reads
    LMemReadStream mStream; // over mText
};
