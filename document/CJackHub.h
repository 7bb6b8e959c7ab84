#pragma once

// Keeps track of which jack output feeds which jack input. Sources are the simulator's jack
// outputs, sinks its jack inputs, one of each per graph and part; each names the device pin
// of its jack (an IoAssign: address unit x 256 + pin), which the hub drives (sources) or
// reads (sinks) in the simulator's PHYS record.
//
// The scan finds the patch cables on the device: it drives the output pin of one source at a
// time, lets the producer of pin states report the input pins, and binds every sink of the
// source's graph whose input pin then reads on to that source. A sink keeps the source it
// was found on until the cycle over all sources ends; then every sink whose source changed
// is told (reason kJackConnect, the source or null). Each step reads the input pins for the
// source driven since the previous step, then drives the next one; the first step of a
// cycle only drives. The PHYS counters pace the scan: a step runs on an insertion into the
// PHYS tree or a change of PHYS field 1 (new input values), and does nothing while field 1 is
// behind the value of field 0 noted at the previous step; so a producer sets the input pins
// for the outputs it was given, then raises field 1 to at least field 0 as it was then.
// A source whose IoAssign kind is 0 (not assigned) drives nothing, such a sink reads off.
//
// Program values name, for a sink's part, the part id of the source it is patched to
// (ApplyProgramValue); the hub then tells the sink that source directly.
//
// Objects are the caller's, passed back exactly as given (the source pointer of a callback is
// the pointer given to AddSource); part ids are given with them. A callback may add or remove
// sources and sinks, its own included: a removed sink is not called afterwards, and a sink
// added during a walk over the sinks is not called by it.
//
// Main thread only, without locks (inside the simulator's rebuilds and record notices).

#include "document/CRecordChange.h"
#include "document/Forward.h"
#include "document/IoAssign.h"
#include "foundation/LArray.h"
#include "foundation/LTypes.h"

// Reasons of a sink's callback.
constexpr u32 kJackConnect = 0;    // source is now patched to the sink (null: nothing is)
constexpr u32 kJackSourceGone = 1; // source was registered again or removed: let go of it

using CJackCallback = void (*)(void* object, u32 reason, void* source);

class CJackHub {
public:
    // phys: the simulator's PHYS record (not owned), the root of a holder that outlives this
    // object; the hub listens to that holder.
    explicit CJackHub(CRecord* phys);
    ~CJackHub();
    CJackHub(const CJackHub&) = delete;
    CJackHub& operator=(const CJackHub&) = delete;

    // Registers object as the source of partId in graph graphIndex, driving pin. An earlier
    // registration of object is removed first; every sink bound to object loses it, and every
    // sink is called with (kJackSourceGone, object). The scan restarts. False when out of
    // memory (object is then no source).
    bool AddSource(void* object, u32 partId, u32 graphIndex, const IoAssign& pin);
    // Removes object's registration: sinks bound to it lose it, every sink is called with
    // (kJackSourceGone, object), and the scan restarts.
    void RemoveSource(void* object);
    // Registers object and callback as a sink of partId in graph graphIndex reading pin, with
    // no source bound, replacing an earlier registration of the pair. The scan restarts.
    // False when out of memory; a null callback is ignored.
    bool AddSink(void* object, u32 partId, u32 graphIndex, CJackCallback callback,
                 const IoAssign& pin);
    void RemoveSink(void* object, CJackCallback callback);

    // The source of graphIndex registered for partId (the last one registered), or null.
    void* FindSource(u32 partId, u32 graphIndex) const;
    // For a program value (YTVX PRPR {part id, value}): every sink of that part id is called
    // with (kJackConnect, the source of its graph whose part id is the value, or null).
    void ApplyProgramValue(const CRecord* value);

    // One scan step (above). A step asked for while one runs (by a notice of its own pin
    // writes) does nothing.
    void Scan();

    u32 SourceCount() const { return mSources.Count(); }
    u32 SinkCount() const { return mSinks.Count(); }

private:
    struct Source {
        void* mObject; // not owned
        u32 mPartId;
        u32 mGraph;
        u32 mPin;      // unit x 256 + pin
        u8 mHasPin;    // the IoAssign kind is not 0
    };
    struct Sink {
        void* mObject; // not owned
        u32 mPartId;
        u32 mGraph;
        CJackCallback mCallback;
        u32 mPin;
        u8 mHasPin;
        void* mBound;  // the source found by the last completed cycle, or null; not owned
        void* mFound;  // the source found so far in the current cycle, or null; not owned
        u64 mSerial;   // registration order: sinks are kept in it
    };

    static void OnChange(void* context, CRecordChange* change);
    void Step();
    // Writes the output pins of the graph-0 sources: on for the pin of the source at the scan
    // position, off for every other one.
    void DriveOutputs();
    // Calls every sink, in registration order, with (kJackSourceGone, object).
    void TellSourceGone(void* object);
    // The index of the first sink registered after serial, or the sink count.
    u32 SinkAfter(u64 serial) const;
    i32 FindSink(void* object, CJackCallback callback) const;
    i32 FindSourceIndex(void* object) const;
    // Removes object's source entry and every binding to it; false when it had none.
    bool DropSource(void* object);

    CRecord* mPhys;         // not owned
    CRecordRoot* mHolder;   // not owned; null when the record has no holder
    LArrayOf<Source> mSources;
    LArrayOf<Sink> mSinks;
    u64 mNextSerial = 1;
    i32 mPosition = -1;     // the source driven at present; -1: the scan restarts
    u32 mNotedCounter = 0;  // PHYS field 0 at the last step
    bool mScanning = false;
};
