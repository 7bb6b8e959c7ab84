#pragma once

// A simulator graph: the DSP modules of one set for four voice lanes, built from the set record
// starting at the output part and following the connections backwards, with the evaluation
// order in which they run once per sample tick.
//
// Building and wiring are separate. Build replaces the modules (main thread, while the engine
// renders silence); BuildWiring computes the evaluation order and the pointer stores of the
// wiring into a CSimWiring without touching the graph (main thread, no lock); ApplyWiring
// installs it with the engine mutex held, in time bounded by one pointer swap and one store per
// wired vector. Feedback loops are cut for the order only: the looped input is still wired and
// reads the value of the previous tick.
//
// Threads: Build, BuildWiring, FindModule, SumCost on the main thread; ApplyWiring, Reset,
// ProcessAll and SetVoiceLane with the engine mutex held (ProcessAll on the audio thread).

#include "foundation/LArray.h"
#include "foundation/LTypes.h"
#include "simulator/CDspModule.h"
#include "simulator/CDspVec.h"
#include "simulator/Forward.h"

class CSimBuildIndex;
class CSwGrpExclusive;
struct CRecord;

// One store of a wiring: *mSlot := mVector.
struct CSimWirePair {
    const CDspVec** mSlot;    // an input's current-vector pointer
    const CDspVec* mVector;   // a source's output vector or the input's own constant
};

// The result of BuildWiring: the evaluation order and the pointer stores. Owns its order
// array; ApplyWiring exchanges it with the graph's, so afterwards it holds the previous order.
class CSimWiring {
public:
    CSimWiring() = default;
    ~CSimWiring();
    CSimWiring(const CSimWiring&) = delete;
    CSimWiring& operator=(const CSimWiring&) = delete;

    void Clear();
    // False when memory ran out (the order is then empty).
    bool SetOrder(CDspModule* const* modules, u32 count);

    u32 OrderCount() const { return mOrderCount; }
    // Evaluation order entry i (0: nearest the output), i < OrderCount().
    CDspModule* OrderAt(u32 i) const { return mOrder[i]; }
    const LArrayOf<CSimWirePair>& Pairs() const { return mPairs; }
    LArrayOf<CSimWirePair>& Pairs() { return mPairs; }

private:
    friend class CSimGraph;
    CDspModule** mOrder = nullptr;  // owned (new[]); mOrderCount entries
    u32 mOrderCount = 0;
    LArrayOf<CSimWirePair> mPairs;
};

class CSimGraph {
public:
    // context: the engine's services (not owned; outlives the graph); index 0 or 1.
    CSimGraph(CSimContext* context, u32 index);
    // Deletes the modules from the last to the first.
    ~CSimGraph();
    CSimGraph(const CSimGraph&) = delete;
    CSimGraph& operator=(const CSimGraph&) = delete;

    CSimContext& Context() const { return *mContext; }
    u32 Index() const { return mIndex; }

    // The keyboard vectors, one lane per voice: pitch [V, 1 V per octave, key 60 = 0], gate
    // (1 sounding, 0 released), velocity (0 ... 1). KBD0 modules output them.
    CDspVec* PitchVector() { return &mPitch; }
    CDspVec* GateVector() { return &mGate; }
    CDspVec* VelocityVector() { return &mVelocity; }
    // The switch-group list where switch modules of this graph register; bound to the set
    // record at every build.
    CSwGrpExclusive& SwitchGroups() { return *mSwitchGroups; }

    // Replaces every module by those of set (a YTVX TVXS): the first OUT0 part and whatever
    // feeds it, then every VDS0, JKO0 and FNS0 part. A set without an OUT0 part leaves the
    // graph empty. The evaluation order is emptied; the new modules run once a wiring is
    // applied. Main thread, while the engine's rebuilding flag is set.
    void Build(const CRecord* set);
    // Computes the evaluation order and the wiring of the current modules into wiring.
    // False when memory ran out (wiring then holds what could be made). Main thread.
    bool BuildWiring(CSimWiring& wiring) const;
    // Stores every pair and exchanges the evaluation order with wiring's. Engine mutex held.
    void ApplyWiring(CSimWiring& wiring);

    // Gate := 0 in all lanes (pitch and velocity kept), then Reset of every module. Engine
    // mutex held.
    void Reset();
    // Process of every module of the evaluation order, the deepest first. Engine mutex held.
    void ProcessAll()
    {
        CDspModule* const* order = mOrder;
        for (u32 i = mOrderCount; i-- > 0;)
            order[i]->Process();
    }
    // The vector the OUT0 module's input designates; zeros while there is none.
    const CDspVec& Output() const { return **mOutputRef; }
    // The address of the OUT0 input's current-vector pointer, or of a static slot that
    // designates zeros.
    const CDspVec* const* OutputRef() const { return mOutputRef; }

    // The first module of the module list with that part id, or null.
    CDspModule* FindModule(u32 partId) const;
    u32 ModuleCount() const { return mModules.Count(); }
    CDspModule* ModuleAt(u32 i) const { return i < mModules.Count() ? mModules[i] : nullptr; }
    // The applied evaluation order (0: nearest the output).
    u32 OrderCount() const { return mOrderCount; }
    CDspModule* OrderAt(u32 i) const { return i < mOrderCount ? mOrder[i] : nullptr; }

    // The cost figures: over the evaluation order (mOrdered) and over every module (mAll).
    struct Cost {
        f32 mOrdered;
        f32 mAll;
    };
    Cost SumCost() const;

    // Lane of the three keyboard vectors := pitch, gate, velocity; lane 0 ... 3. Engine mutex
    // held.
    void SetLane(u32 lane, f32 pitch, f32 gate, f32 velocity);

private:
    // Appends module (which the graph then owns) and, following the connections into it,
    // creates and adds its sources. True when every connection into it could be resolved.
    bool AddModule(CSimBuildIndex& index, CDspModule* module);
    // AddModule of a new module for every part of the type that has none yet.
    bool AddPartsOfType(CSimBuildIndex& index, const CRecord* set, u32 type);
    // Appends to the module list and the index; false when out of memory (nothing appended).
    bool AppendModule(CSimBuildIndex& index, CDspModule* module);
    void DeleteModules();

    CSimContext* mContext;  // not owned
    u32 mIndex;
    CDspVec mPitch{};
    CDspVec mGate{};
    CDspVec mVelocity;
    CSwGrpExclusive* mSwitchGroups;  // owned
    LArrayOf<CDspModule*> mModules;  // owned modules, in creation order
    CDspModule** mOrder = nullptr;   // owned (new[]): modules not owned; evaluation order
    u32 mOrderCount = 0;
    const CDspVec* const* mOutputRef;  // not owned
};

// The two graphs of an engine: voices 0 to 3 in graph 0, 4 to 7 in graph 1.
class CSimGraphPair {
public:
    explicit CSimGraphPair(CSimContext* context);
    ~CSimGraphPair();  // graph 1, then graph 0
    CSimGraphPair(const CSimGraphPair&) = delete;
    CSimGraphPair& operator=(const CSimGraphPair&) = delete;

    CSimGraph& Graph(u32 i) { return *mGraphs[i & 1]; }
    const CSimGraph& Graph(u32 i) const { return *mGraphs[i & 1]; }
    CSimGraph* const* Graphs() const { return mGraphs; }

    void ResetAll();                             // engine mutex held
    void BuildAll(const CRecord* set);           // main thread, rebuilding
    bool BuildWiringAll(CSimWiring wiring[2]) const;  // main thread
    void ApplyWiringAll(CSimWiring wiring[2]);   // engine mutex held
    // Graph voice / 4, lane voice % 4; voices 8 and above are ignored. Engine mutex held.
    void SetVoiceLane(u32 voice, f32 pitch, f32 gate, f32 velocity);

private:
    CSimGraph mGraph0;
    CSimGraph mGraph1;
    CSimGraph* mGraphs[2];  // not owned: the two members
};
