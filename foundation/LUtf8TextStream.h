#pragma once

// A character reader over a byte stream, from the stream's position on. A UTF-8 byte-order
// mark (EF BB BF) at that position is skipped; anything else is read from its first byte.

#include "foundation/Forward.h"
#include "foundation/LCharReader.h"
#include "foundation/LTypes.h"

class LUtf8TextStream final : public LCharReader {
public:
    explicit LUtf8TextStream(LByteStream& stream);

    bool ReadChar(u8& byte) override;
    // Moves the stream's position back one byte (not before 0).
    void Unget() override;
    u32 Read(void* buffer, u32 n) override;

private:
    LByteStream* mStream; // not owned
};
