/*
 * Lets mArray manage the block and size fields, freeing the block at destruction.
 */
#include "foundation/LByteBuf.h"

LByteBuf::LByteBuf()
    : mArray(&mData, &mSize)
{
}

LByteBuf::LByteBuf(u32 initialSize)
    : mArray(&mData, &mSize, 1, initialSize)
{
}

LByteBuf::~LByteBuf()
{
    mArray.Free();
}
