/*
 * Ends an object by plain delete, so objects made another way must override Dispose.
 */
#include "foundation/LRefObj.h"

void LRefObj::Dispose()
{
    delete this;
}
