#pragma once

// The character source of the layout compiler: a character reader wrapped around another one
// that counts lines and columns and keeps the first error reported while compiling with the
// place where it was met.
//
// Lines count from 0: a carriage return, or a line feed not directly after a carriage return,
// starts a new line at column 0; every other character read from the inner reader adds 1 to
// the column. A character pushed back is returned again without being counted again (one
// character deep). Not shared between threads.

#include "foundation/LCharReader.h"
#include "foundation/LStr.h"
#include "foundation/LTypes.h"

class LTextSink;

class LSourceReader : public LCharReader {
public:
    explicit LSourceReader(LCharReader& inner) : mInner(inner) {} // inner: not owned

    // A pushed-back character first, else the inner reader's next; false (0) at the end.
    bool ReadChar(u8& byte) override;
    // Pushes the last character read back.
    void Unget() override;
    // Up to n characters through ReadChar; the count read.
    u32 Read(void* buffer, u32 n) override;

    // Keeps the first error only: its name and the current line and column.
    virtual void SetError(const char* name);
    // With an error recorded: "Error: <name>, Line <line + 1>, Char <column>" and a line feed.
    virtual void PrintError(LTextSink& out) const;

    bool HasError() const { return mHasError != 0; }
    const LStr& ErrorName() const { return mErrorName; }
    u32 ErrorLine() const { return mErrorLine; }     // from 0
    u32 ErrorColumn() const { return mErrorColumn; }
    u32 Line() const { return mLine; }
    u32 Column() const { return mColumn; }

private:
    LCharReader& mInner;
    u8 mLast = 0;   // the last character read
    u8 mPushed = 0; // the pushed-back character; 0 when none
    u32 mLine = 0;
    u32 mColumn = 0;
    u8 mHasError = 0;
    u32 mErrorLine = 0;
    u32 mErrorColumn = 0;
    LStr mErrorName;
};
