#pragma once

// The three values that give a wire route its shape, for tests that compare routes.

#include "editor/WireRoute.h"

#include <ostream>

namespace routetest {

struct Shape {
    i32 mXa;
    i32 mXb;
    i32 mYm;

    bool operator==(const Shape&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Shape& s)
{
    return out << "{xa " << s.mXa << ", xb " << s.mXb << ", ym " << s.mYm << "}";
}

inline Shape ShapeOf(const WireRoute& route)
{
    return {route.mXa, route.mXb, route.mYm};
}

inline Shape SavedOf(const WireRoute& route)
{
    return {route.mSavedXa, route.mSavedXb, route.mSavedYm};
}

// A route with those ends and that shape, saved as it is.
inline WireRoute Route(CLPoint start, CLPoint end, Shape shape)
{
    WireRoute route;
    route.SetEnds(start, end);
    route.mXa = route.mSavedXa = shape.mXa;
    route.mXb = route.mSavedXb = shape.mXb;
    route.mYm = route.mSavedYm = shape.mYm;
    return route;
}

} // namespace routetest
