/*
 * Gives the inline Init a callable body outside the header; the holder must be empty here too.
 */
#include "foundation/LRef.h"

void LRef::InitOutOfLine(LRefCounted* object)
{
    Init(object);
}
