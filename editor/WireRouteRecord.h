#pragma once

// A wire's route kept in its connection record (YTVX CONN) as the three offsets of its
// 'scps' field: {xa - x0, xb - x0, ym - y0} (editor/WireRoute.h). Main thread only.

#include "document/Forward.h"
#include "foundation/LTypes.h"

class LHandler;
struct WireRoute;

// The route from the wire's stored offsets at the route's current ends (missing values read
// as 0); its saved values become the result.
void ApplyWireRouteOffsets(WireRoute& route, const CRecord* connection);
// The saved values become the current ones, and the route's offsets are written to the wire
// (undoable through context) unless it already holds exactly those three values. Whether
// anything was written.
bool StoreWireRouteOffsets(CRecord* connection, LHandler* context, WireRoute& route);
