#pragma once

// Rectangles and points in test messages: "{left, top, right, bottom}" and "{x, y}".

#include "framework/CLRect.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const CLRect& r)
{
    return out << "{" << r.mLeft << ", " << r.mTop << ", " << r.mRight << ", " << r.mBottom << "}";
}

inline std::ostream& operator<<(std::ostream& out, const CLPoint& p)
{
    return out << "{" << p.mX << ", " << p.mY << "}";
}
