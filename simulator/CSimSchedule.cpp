#include "simulator/CSimSchedule.h"

#include "simulator/CSimGraph.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

namespace {

// One vector a module reads or writes.
struct CAccess {
    u32 mNode;           // position in the plain sequence
    u32 mVector;         // index into the sorted vector addresses (after Number)
    const CDspVec* mAt;  // the vector's address (before Number)
    bool mWrites;
};

template <class T>
T* Begin(LArrayOf<T>& a)
{
    return a.Data();
}
template <class T>
T* End(LArrayOf<T>& a)
{
    return a.Data() + a.Count();
}

bool Add(LArrayOf<CAccess>& accesses, u32 node, const CDspVec* at, bool writes)
{
    return !at || accesses.AppendOne(CAccess{node, 0, at, writes});
}

struct SlotLess {
    bool operator()(const CSimWirePair& a, const CSimWirePair& b) const
    {
        return std::less<const CDspVec* const*>()(a.mSlot, b.mSlot);
    }
};

// What slot will designate once the wiring is applied: its pair's vector, or (a slot the wiring
// does not store) what it designates now.
const CDspVec* Target(const LArrayOf<CSimWirePair>& pairs, const CDspVec** slot)
{
    const CSimWirePair key{slot, nullptr};
    const CSimWirePair* begin = pairs.Data();
    const CSimWirePair* end = begin + pairs.Count();
    const CSimWirePair* at = std::lower_bound(begin, end, key, SlotLess());
    return (at != end && at->mSlot == slot) ? at->mVector : *slot;
}

// The vectors module reads (its inputs' targets) and writes (its outputs) as node. A module
// that shares a state with one before it in the sequence leaves the shared outputs alone (the
// first one stepped the state this frame) and only reads them, so it runs after that one.
bool Collect(CDspModule* module, u32 node, bool sharesEarlierState,
             const LArrayOf<CSimWirePair>& pairs, LArrayOf<CAccess>& accesses)
{
    for (u32 i = 0, n = module->InputCount(); i < n; i++) {
        CDspInPort* in = module->InputPort(i);
        for (u32 k = 0, vectors = in ? in->VectorCount() : 0; k < vectors; k++) {
            const CDspVec** slot = in->SourceSlot(k);
            if (slot && !Add(accesses, node, Target(pairs, slot), false))
                return false;
        }
    }
    for (u32 o = 0, n = module->OutputCount(); o < n; o++) {
        CDspOutPort* out = module->OutputPort(o);
        for (u32 k = 0, vectors = out ? out->VectorCount() : 0; k < vectors; k++) {
            if (!Add(accesses, node, out->Vector(k), !sharesEarlierState))
                return false;
        }
    }
    return true;
}

// Gives every access the index of its vector among the distinct addresses; their count.
bool Number(LArrayOf<CAccess>& accesses, u32& distinct)
{
    LArrayOf<const CDspVec*> addresses;
    if (!addresses.SetCount(accesses.Count()))
        return false;
    for (u32 i = 0; i < accesses.Count(); i++)
        addresses[i] = accesses[i].mAt;
    std::less<const CDspVec*> less;
    std::sort(Begin(addresses), End(addresses), less);
    const CDspVec** last = std::unique(Begin(addresses), End(addresses));
    distinct = u32(last - Begin(addresses));
    for (u32 i = 0; i < accesses.Count(); i++) {
        CAccess& a = accesses[i];
        a.mVector = u32(std::lower_bound(Begin(addresses), last, a.mAt, less) - Begin(addresses));
    }
    return true;
}

// The height of every node (see the header), walking the sequence backwards: per vector, the
// height of its next writer and the greatest height of its readers before that write.
bool Heights(const LArrayOf<CAccess>& accesses, u32 nodes, u32 vectors, LArrayOf<i32>& height)
{
    LArrayOf<i32> nextWriter;
    LArrayOf<i32> readers;
    LArrayOf<u32> first;  // first access of each node (accesses are in node order)
    if (!nextWriter.SetCount(vectors) || !readers.SetCount(vectors) ||
        !first.SetCount(nodes + 1) || !height.SetCount(nodes))
        return false;
    std::fill(Begin(nextWriter), End(nextWriter), -1);
    std::fill(Begin(readers), End(readers), -1);
    for (u32 n = 0, a = 0; n <= nodes; n++) {
        while (a < accesses.Count() && accesses[a].mNode < n)
            a++;
        first[n] = a;
    }
    for (u32 n = nodes; n-- > 0;) {
        i32 h = 0;
        for (u32 a = first[n]; a < first[n + 1]; a++) {
            const CAccess& x = accesses[a];
            h = std::max(h, nextWriter[x.mVector] + 1);  // -1 + 1 when there is none
            if (x.mWrites)
                h = std::max(h, readers[x.mVector] + 1);
        }
        height[n] = h;
        // Its writes first: the readers seen so far follow it; then it is a reader itself.
        for (u32 a = first[n]; a < first[n + 1]; a++) {
            if (accesses[a].mWrites) {
                nextWriter[accesses[a].mVector] = h;
                readers[accesses[a].mVector] = -1;
            }
        }
        for (u32 a = first[n]; a < first[n + 1]; a++) {
            if (!accesses[a].mWrites)
                readers[accesses[a].mVector] = std::max(readers[accesses[a].mVector], h);
        }
    }
    return true;
}

}  // namespace

CSimSchedule::~CSimSchedule()
{
    Clear();
}

void CSimSchedule::Clear()
{
    delete[] mModules;
    mModules = nullptr;
    mModuleCount = 0;
    delete[] mSteps;
    mSteps = nullptr;
    mStepCount = 0;
    mValid = false;
}

void CSimSchedule::Swap(CSimSchedule& other)
{
    std::swap(mModules, other.mModules);
    std::swap(mModuleCount, other.mModuleCount);
    std::swap(mSteps, other.mSteps);
    std::swap(mStepCount, other.mStepCount);
    std::swap(mValid, other.mValid);
}

u32 CSimSchedule::BatchedModuleCount() const
{
    u32 n = 0;
    for (u32 i = 0; i < mStepCount; i++)
        n += mSteps[i].mBatch ? mSteps[i].mCount : 0;
    return n;
}

bool CSimSchedule::Build(const CSimWiring* const* wirings, u32 graphs,
                         const CDspKernelSet& kernels)
{
    Clear();
    // The plain sequence, and every pair of the wirings by slot.
    LArrayOf<CDspModule*> sequence;
    LArrayOf<CSimWirePair> pairs;
    for (u32 g = 0; g < graphs; g++) {
        const CSimWiring& w = *wirings[g];
        for (u32 i = w.OrderCount(); i-- > 0;) {
            if (!sequence.AppendOne(w.OrderAt(i)))
                return false;
        }
        if (!pairs.Append(w.Pairs().Data(), w.Pairs().Count()))
            return false;
    }
    std::sort(Begin(pairs), End(pairs), SlotLess());
    const u32 nodes = sequence.Count();

    LArrayOf<CAccess> accesses;
    LArrayOf<const void*> shared;  // the shared states met so far, sorted
    for (u32 n = 0; n < nodes; n++) {
        const void* state = sequence[n]->SharedState();
        bool earlier = false;
        if (state) {
            const void** begin = shared.Data();
            const void** at = std::lower_bound(begin, begin + shared.Count(), state,
                                               std::less<const void*>());
            earlier = at != begin + shared.Count() && *at == state;
            if (!earlier && !shared.InsertOne(u32(at - begin), state))
                return false;
        }
        if (!Collect(sequence[n], n, earlier, pairs, accesses))
            return false;
    }
    u32 vectors = 0;
    LArrayOf<i32> height;
    if (!Number(accesses, vectors) || !Heights(accesses, nodes, vectors, height))
        return false;

    // By height, highest first; the plain sequence within a height.
    LArrayOf<u32> byHeight;
    if (!byHeight.SetCount(nodes))
        return false;
    for (u32 n = 0; n < nodes; n++)
        byHeight[n] = n;
    std::stable_sort(Begin(byHeight), End(byHeight),
                     [&](u32 a, u32 b) { return height[a] > height[b]; });

    // The step of every node: within a height, one per batch key, else one each.
    LArrayOf<CSimStep> steps;
    LArrayOf<u32> keyOfStep;
    LArrayOf<u32> stepOf;
    if (!stepOf.SetCount(nodes))
        return false;
    for (u32 i = 0; i < nodes;) {
        const u32 groupStart = steps.Count();
        u32 end = i;
        while (end < nodes && height[byHeight[end]] == height[byHeight[i]])
            end++;
        for (; i < end; i++) {
            const u32 n = byHeight[i];
            const u32 key = sequence[n]->BatchKey();
            const CDspBatchFn fn = kernels.mFns[DspBatchKind(key) % kDspBatchKinds];
            u32 step = steps.Count();
            if (fn) {
                for (u32 s = groupStart; s < steps.Count(); s++) {
                    if (steps[s].mBatch && keyOfStep[s] == key) {
                        step = s;
                        break;
                    }
                }
            }
            if (step == steps.Count() &&
                (!steps.AppendOne(CSimStep{fn, 0, 0}) || !keyOfStep.AppendOne(key)))
                return false;
            steps[step].mCount++;
            stepOf[n] = step;
        }
    }

    // The modules in step order (the plain sequence within a step); a batch of one runs alone.
    u32 at = 0;
    for (u32 s = 0; s < steps.Count(); s++) {
        steps[s].mFirst = at;
        at += steps[s].mCount;
        if (steps[s].mCount < 2)
            steps[s].mBatch = nullptr;
    }
    LArrayOf<u32> filled;
    if (!filled.SetCount(steps.Count()))
        return false;
    std::fill(Begin(filled), End(filled), 0u);
    mModules = new (std::nothrow) CDspModule*[nodes ? nodes : 1];
    mSteps = new (std::nothrow) CSimStep[steps.Count() ? steps.Count() : 1];
    if (!mModules || !mSteps) {
        Clear();
        return false;
    }
    for (u32 i = 0; i < nodes; i++) {
        const u32 n = byHeight[i];
        const u32 s = stepOf[n];
        mModules[steps[s].mFirst + filled[s]++] = sequence[n];
    }
    std::copy(Begin(steps), End(steps), mSteps);
    mModuleCount = nodes;
    mStepCount = steps.Count();
    mValid = true;
    return true;
}
