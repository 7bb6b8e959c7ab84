/*
 * Carries a route's offsets between the record and WireRoute. The ends must be set before either
 * call, because offsets count from the start point.
 */
#include "editor/WireRouteRecord.h"

#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/SetEditing.h"
#include "editor/WireRoute.h"

#include <algorithm>

void ApplyWireRouteOffsets(WireRoute& route, const CRecord* connection)
{
    i32 offsets[3];
    GetWireRouteOffsets(connection, offsets);
    route.ApplyOffsets(offsets);
}

bool StoreWireRouteOffsets(CRecord* connection, LHandler* context, WireRoute& route)
{
    i32 offsets[3];
    route.GetOffsets(offsets);
    // The length is tested before the values are compared, so a shorter array is never read past
    // its end.
    const i32* stored = static_cast<const i32*>(GetArrayData(connection, kConnRoute));
    if (GetArrayLength(connection, kConnRoute) == 3 && std::equal(offsets, offsets + 3, stored))
        return false;
    SetArrayField(connection, context, kConnRoute, offsets, 3, false);
    return true;
}
