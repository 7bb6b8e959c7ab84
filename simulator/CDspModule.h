#pragma once

// The interface every DSP module offers to its graph and to the engine.
//
// A module simulates one part of a set for the four voice lanes of a graph. Its inputs are
// CDspInPort objects: each carries a constant (the input's own value) and a current-vector
// pointer that Process reads; the pointer designates the constant until the graph's wiring
// stores the address of a source's output vector into it (SourceSlot), so wiring and unwiring
// are pointer stores and reading an input costs one load. Outputs are CDspOutPort objects
// holding their vector inside the module, or CDspStatePort objects designating a vector kept
// elsewhere.
//
// Life: created by the factory on the main thread during a graph build (constructor, then the
// class's setters, input constants and cost), wired by the graph, Reset when the graph is
// reset, Process once per sample tick with the engine mutex held (audio thread: never
// allocates, locks or calls the platform), deleted on the main thread when its graph is
// rebuilt or destroyed.

#include "simulator/CDspVec.h"
#include "simulator/Forward.h"

#include "foundation/LTypes.h"

// One input. The virtual operations serve the graph's wiring; Process uses Value, which is
// not virtual. Not copyable: the current-vector pointer may designate the port's own constant.
class CDspInPort {
public:
    explicit CDspInPort(f32 constant = 0.0f);
    CDspInPort(const CDspInPort&) = delete;
    CDspInPort& operator=(const CDspInPort&) = delete;
    virtual ~CDspInPort() = default;

    // Number of carried vectors: 1 (the oscillator's sync port carries 3).
    virtual u32 VectorCount() const;
    // The constant of carried vector i (null beyond VectorCount).
    virtual CDspVec* ConstantVector(u32 i);
    // The address of the current-vector pointer of carried vector i (null beyond VectorCount).
    virtual const CDspVec** SourceSlot(u32 i);

    // The vector Process reads for carried vector 0.
    const CDspVec& Value() const { return *mCurrent; }
    // Sets the constant of carried vector 0 in all four lanes.
    void SetConstant(f32 value) { mConstant = Splat(value); }

    // The module whose output feeds this input and which of its outputs; set by the graph
    // build, null while unconnected.
    void SetSource(CDspModule* module, u32 outputIndex)
    {
        mSource = module;
        mSourceOutput = outputIndex;
    }
    CDspModule* SourceModule() const { return mSource; }
    u32 SourceOutput() const { return mSourceOutput; }

protected:
    CDspVec mConstant;
    const CDspVec* mCurrent;        // not owned: mConstant or a source's output vector
    CDspModule* mSource = nullptr;  // not owned
    u32 mSourceOutput = 0;
};

// One output whose vector lives inside the module (0 in all lanes at construction).
class CDspOutPort {
public:
    CDspOutPort() = default;
    CDspOutPort(const CDspOutPort&) = delete;
    CDspOutPort& operator=(const CDspOutPort&) = delete;
    virtual ~CDspOutPort() = default;

    // Number of vectors: 1 (the oscillator's sync output has 3).
    virtual u32 VectorCount() const;
    // The address of vector i (null beyond VectorCount).
    virtual CDspVec* Vector(u32 i);

    // What the module writes in Process.
    CDspVec mVector{};
};

// An output that designates a vector kept elsewhere (the graph's keyboard vectors, or the
// constant of one of the module's own inputs). Its inherited mVector is not used.
class CDspStatePort : public CDspOutPort {
public:
    explicit CDspStatePort(CDspVec* target = nullptr) : mTarget(target) {}

    void SetTarget(CDspVec* target) { mTarget = target; }

    u32 VectorCount() const override;
    CDspVec* Vector(u32 i) override;

private:
    CDspVec* mTarget;  // not owned
};

class CDspModule {
public:
    // owner: the graph that creates the module (not owned); partId: the part's "ptid".
    CDspModule(CSimGraph* owner, u32 partId) : mOwner(owner), mPartId(partId) {}
    CDspModule(const CDspModule&) = delete;
    CDspModule& operator=(const CDspModule&) = delete;
    virtual ~CDspModule();

    // Back to the start values of the module's state. Default: nothing.
    virtual void Reset();
    // One sample tick of all four lanes. Default: nothing (outputs changed only by callbacks).
    virtual void Process();
    // Whether the module takes part in the per-sample evaluation order.
    virtual bool IsScheduled() const = 0;
    virtual u32 InputCount() const;   // default 0
    virtual u32 OutputCount() const;  // default 0
    // Port i, or null when i is not below the count (default: none).
    virtual CDspInPort* InputPort(u32 i);
    virtual CDspOutPort* OutputPort(u32 i);
    // Input i as the wiring and the ordering see it; by default InputPort (i).
    virtual CDspInPort* WiredInput(u32 i);
    // Which batch kernel may compute this module together with others of the same key
    // (CDspBatch.h); default kDspBatchNone, Process alone.
    virtual u32 BatchKey() const;
    // The state this module shares with others (its outputs live there), which the first of them
    // to run in an engine frame steps while the others leave it alone; default null, none.
    virtual const void* SharedState() const;

    CSimGraph* Owner() const { return mOwner; }
    u32 PartId() const { return mPartId; }
    // The part's processing cost in percent of the load figure; the factory sets it last.
    f32 Cost() const { return mCost; }
    void SetCost(f32 cost) { mCost = cost; }

private:
    CSimGraph* mOwner;  // not owned
    u32 mPartId;
    f32 mCost = 0.0f;
};
