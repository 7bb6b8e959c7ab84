#pragma once

// The simulator of one set document: the simulated device state (PHYS and FNCS records), the
// services modules use (pins, controllers, jacks, function switches, program binds), the two
// graphs, the voice allocator and the audio sink. It renders on the audio thread and is
// changed on the main thread; one recursive mutex and one rebuilding flag keep them apart.
//
// The audio thread holds the mutex for each block it renders. The main thread holds it only for
// lane writes, input-constant copies, applying a wiring and raising the rebuilding flag; graph
// builds and wiring computations run without it while the flag keeps the audio thread away
// from the graphs (every block rendered meanwhile is silence). The flag is raised under the
// mutex, so a block being rendered finishes first, and lowered by an atomic store.
//
// The graph count follows the set's 'crds': one graph (4 voices) below 2, else two (8 voices),
// whatever the stored byte says.
//
// A frame runs the modules of the graphs that play in the steps of a schedule (CSimSchedule.h),
// made with every wiring: independent modules of one kind, in both graphs, computed together,
// with the samples the graphs' evaluation orders would give one graph after the other.
//
// Threads: Render on the audio thread (from the sink); everything else on the main thread.

#include "document/CRecordRoot.h"
#include "foundation/LTypes.h"
#include "framework/LCFTimer.h"
#include "simulator/CAudioSink.h"
#include "simulator/CSimContext.h"
#include "simulator/CSimGraph.h"
#include "simulator/CSimSchedule.h"
#include "simulator/CVoiceAllocator.h"

#include <atomic>

struct CRecord;

// Called after every SyncState (context not owned). Main thread.
using CSimChangeFn = void (*)(void* context);

// The two load figures, in percent of the audio thread's time.
struct CSimLoad {
    f32 mOrdered;  // the modules that run per sample
    f32 mAll;      // every module built
};

class CSimEngine {
public:
    CSimEngine();
    // Stops the sink, then takes everything down in reverse order.
    ~CSimEngine();
    CSimEngine(const CSimEngine&) = delete;
    CSimEngine& operator=(const CSimEngine&) = delete;

    // What the owner is told after the wiring changed (SyncState).
    void SetChangeCallback(void* context, CSimChangeFn fn)
    {
        mChangeContext = context;
        mChangeFn = fn;
    }

    // Opens the audio sink, resets the graphs and starts the output. Nothing when running.
    // False when the sink could not be opened or started (the engine stays stopped; Start may
    // be tried again; SinkErrorText says why). Renders nothing on the calling thread, whose
    // floating-point mode it leaves alone.
    bool Start();
    // Closes the sink. Nothing when stopped. Never call it with the mutex held.
    void Stop();
    bool IsRunning() const { return mRunning != 0; }
    const char* SinkErrorText() const { return mSink.ErrorText(); }

    // Rebuilds both graphs from set (a YTVX TVXS), wires them, and follows its 'crds'.
    void Rebuild(const CRecord* set);
    // One graph when n is below 2, else two; a change forgets every held key and resets the
    // graphs (all gates 0).
    void SetGraphCount(u32 n);
    u32 GraphCount() const { return mGraphCount; }
    u32 VoiceCount() const { return mVoices.VoiceCount(); }

    // The part's input values (its 'invs') become the constants of its modules' inputs. The
    // texts are parsed without the mutex, which is held only for the stores.
    void SetPartInputs(const CRecord* part);
    // A program value (YTVX PRPR) to the pin hub, then to the jack hub.
    void ApplyParam(const CRecord* prpr);
    // Asks the modules of graph 0 that take part in program recall for their values and stores
    // them in program (a YTVX PROG) under their part ids.
    void CollectState(CRecord* program, u32 argument);
    // Hands every bound module its value from program (0 when it has none; program may be
    // null), then rewires.
    void ApplyState(const CRecord* program);

    // Key 0 ... 127, velocity 1 ... 127: the voice allocator's voice gets pitch key / 12 - 5,
    // gate 1 and velocity / 127. A key already held changes nothing; with every voice sounding
    // the key waits for one.
    void NoteOn(u8 key, u8 velocity);
    void NoteOff(u8 key);

    // The cost totals of graph 0, each times the graph count.
    CSimLoad GetLoad() const;

    // Recomputes the wiring of both graphs and applies it under the mutex, then calls the
    // change callback. The sync timer calls it; so do Rebuild and ApplyState.
    void SyncState();

    // The render source of the sink: frames lane sums pushed into sink. Audio thread; locks the
    // mutex for the whole block.
    static void Render(void* engine, CAudioSink& sink, u32 frames);

    // Access for the owner and for tests.
    CSimContext& Context() { return mContext; }
    CSimGraphPair& Graphs() { return mGraphs; }
    CRecordRoot& PhysHolder() { return mPhysHolder; }
    CRecordRoot& FncsHolder() { return mFncsHolder; }
    CAudioSink& Sink() { return mSink; }
    // The steps of a frame with one graph or with two. Main thread.
    const CSimSchedule& Schedule(u32 graphs) const { return mSchedules[graphs < 2 ? 0 : 1]; }
    bool IsRebuilding() const { return mRebuilding.load(std::memory_order_acquire) != 0; }

private:
    static void OnStateChange(void* engine);
    static void OnSyncTimer(void* engine);

    // Under the mutex, so that a block being rendered finishes first.
    void RaiseRebuilding();
    void LowerRebuilding() { mRebuilding.store(0, std::memory_order_release); }
    // Graph count and voice count := n (1 or 2) and the graphs reset; rebuilding raised.
    void ApplyGraphCount(u32 n);
    void RenderBlock(CAudioSink& sink, u32 frames);

    CRecordRoot mPhysHolder;  // a YTVX PHYS
    CRecordRoot mFncsHolder;  // a YTVX FNCS
    LCFTimer mSyncTimer;      // on the main run loop; fires SyncState
    CSimContext mContext;
    CSimGraphPair mGraphs;
    CVoiceAllocator mVoices;
    CAudioSink mSink;
    u32 mGraphCount = 1;                // written by the main thread while rebuilding
    u8 mRunning = 0;
    std::atomic<u8> mRebuilding{0};
    std::atomic<bool> mDying{false};    // the destructor runs: no more timer arms
    void* mChangeContext = nullptr;     // not owned
    CSimChangeFn mChangeFn = nullptr;
    CSimWiring mWiring[2];              // reused by SyncState (main thread)
    // The steps of a frame with one graph [0] and with two [1]: run by the render under the
    // mutex, exchanged under it with the ones SyncState made (main thread).
    CSimSchedule mSchedules[2];
    CSimSchedule mNextSchedules[2];
};
