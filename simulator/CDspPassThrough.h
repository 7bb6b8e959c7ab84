#pragma once

// Output ports that pass an input's signal on without a copy (the switch's COM, the jacks):
// such a module answers OutputPort with the output port of its input's source, so the wiring
// points the readers straight at the source's vector.
//
// A patch may close a loop of such modules only (a switch fed by a jack fed by that switch):
// the chain of OutputPort calls would never end. Each pass-through module therefore marks
// itself while it asks its source; met again in the same chain, it answers its own fallback
// port, so a loop without a computing module carries that module's constant. Main thread only
// (the wiring is computed there).

#include "simulator/CDspModule.h"

class CDspPassThrough {
public:
    // The output port of input's source when it has a source with such an output, else
    // fallback; fallback at once when this module is already being asked further up the chain.
    CDspOutPort* Resolve(const CDspInPort& input, CDspOutPort* fallback)
    {
        CDspModule* source = input.SourceModule();
        if (mAsking || !source || input.SourceOutput() >= source->OutputCount())
            return fallback;
        mAsking = true;
        CDspOutPort* port = source->OutputPort(input.SourceOutput());
        mAsking = false;
        return port ? port : fallback;
    }

private:
    bool mAsking = false;
};
