#pragma once

// The six parts of a URL in the split of RFC 1808: scheme, net location, path, parameters,
// query and fragment. Parsing follows the RFC's order (fragment, scheme, net location, query,
// parameters; the rest is the path); no part is decoded.
//
// Two places differ from the RFC on purpose:
// - Compose always writes "//", the net location and a path that starts with "/", so it is a
//   round trip for hierarchical URLs (file:///V/a, http://h/p) but turns "g:h" into "g:///h";
// - resolving collapses "." and ".." completely: a ".." never climbs above the root (the RFC
//   keeps "/../g"), and a trailing "/" or a trailing "." or ".." segment does not survive
//   ("g/" resolves to ".../g", where the RFC gives ".../g/").

#include "foundation/LStr.h"
#include "foundation/LTextSink.h"

class LURLParts {
public:
    LURLParts() = default;
    // A null text leaves every part empty.
    explicit LURLParts(const char* text);

    // Appends scheme and ":" (when there is a scheme), "//", the net location, "/" unless the
    // path starts with one, the path, then ";" parameters, "?" query and "#" fragment for each
    // that is not empty.
    void Compose(LTextSink& sink) const;

    // Makes this relative reference absolute against base. keepWholeBasePath: the base path is
    // a folder, so the reference goes below all of it rather than beside its last segment.
    void ResolveAgainst(const LURLParts& base, bool keepWholeBasePath);

    bool IsEmpty() const;

    LStr mScheme;
    LStr mNetLoc;
    LStr mPath;
    LStr mParams;
    LStr mQuery;
    LStr mFragment;
};
