#pragma once

// The steps of one engine frame: the modules of the evaluation orders of the graphs that play,
// arranged so that running the steps gives exactly what running graph 0's order and then graph
// 1's would give (CSimGraph::ProcessAll), with modules of one kind that depend on none of each
// other gathered into batches (CDspBatch.h), across both graphs.
//
// A module reads the vectors its inputs designate and writes its output vectors; the modules
// that share a state across the graphs (LFO0, NSG0) all write their shared outputs. Over the
// plain sequence (graph 0's order from its last entry to its first, then graph 1's), a module
// must come after the last earlier writer of every vector it reads or writes, and after every
// earlier reader of a vector it writes since that vector was last written. Each module's height
// is the longest chain of such dependencies from it to a module that nothing depends on, so two
// modules of one height never depend on each other. The steps run the heights from the highest
// down; within a height, the modules of one batch key form one step (at the place of the first
// of them), every other module a step of its own, in the order of the plain sequence.
//
// Threads: Build and the accessors on the main thread without the engine mutex; Run with it held
// (audio thread); Swap under it.

#include "foundation/LTypes.h"
#include "simulator/CDspBatch.h"
#include "simulator/CDspModule.h"
#include "simulator/Forward.h"

// mCount modules from mFirst: through mBatch, or when it is null, the one module's Process.
struct CSimStep {
    CDspBatchFn mBatch;
    u32 mFirst;
    u32 mCount;
};

class CSimSchedule {
public:
    CSimSchedule() = default;
    ~CSimSchedule();
    CSimSchedule(const CSimSchedule&) = delete;
    CSimSchedule& operator=(const CSimSchedule&) = delete;

    // The schedule of the evaluation orders in wirings[0 ... graphs - 1] (as BuildWiring made
    // them, applied or not) with the batch kernels of kernels. False when memory ran out; the
    // schedule is then empty and not valid (the engine runs the graphs' orders instead).
    bool Build(const CSimWiring* const* wirings, u32 graphs, const CDspKernelSet& kernels);
    void Clear();
    bool IsValid() const { return mValid; }

    // One frame. Engine mutex held.
    void Run() const
    {
        CDspModule* const* modules = mModules;
        const CSimStep* step = mSteps;
        for (const CSimStep* end = step + mStepCount; step < end; step++) {
            if (step->mBatch)
                step->mBatch(modules + step->mFirst, step->mCount);
            else
                modules[step->mFirst]->Process();
        }
    }
    // Exchanges the two schedules. Engine mutex held.
    void Swap(CSimSchedule& other);

    u32 StepCount() const { return mStepCount; }
    // i < StepCount().
    const CSimStep& StepAt(u32 i) const { return mSteps[i]; }
    u32 ModuleCount() const { return mModuleCount; }
    // i < ModuleCount().
    CDspModule* ModuleAt(u32 i) const { return mModules[i]; }
    // Modules that run in batches of two or more.
    u32 BatchedModuleCount() const;

private:
    CDspModule** mModules = nullptr;  // owned (new[]); the modules not owned, in step order
    u32 mModuleCount = 0;
    CSimStep* mSteps = nullptr;       // owned (new[])
    u32 mStepCount = 0;
    bool mValid = false;
};
