#pragma once

// Forward declarations of the simulator classes, for headers that only name them.

class CDspInPort;
class CDspLfoState;
class CDspModule;
class CDspOutPort;
class CDspPinHub;
class CDspStatePort;
class CSimContext;
class CSimEngine;
class CSimGraph;
class CSimGraphPair;
class CSimStateBinds;
class CSimWiring;

struct CDspVec;
