#pragma once

// Forward declarations of the framework classes, for headers that only name them.

class CExtCmd;
class LHandler;

struct LEvent;
