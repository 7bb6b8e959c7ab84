#pragma once

// Forward declarations of the editor, for headers that only name them.

class CPartBoxTexts;

struct CPartBox;
struct WireRoute;
