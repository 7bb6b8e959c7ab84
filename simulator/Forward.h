#pragma once

// Forward declarations of the simulator classes, for headers that only name them.

class CDspInPort;
class CDspLfoState;
class CDspModule;
class CDspOutPort;
class CDspStatePort;
class CSimGraph;

struct CDspVec;
