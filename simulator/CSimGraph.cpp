#include "simulator/CSimGraph.h"

#include "document/CRecord.h"
#include "document/CSetRecords.h"
#include "document/CSwGrpExclusive.h"
#include "document/PartTypes.h"
#include "simulator/CSimOrderTree.h"
#include "simulator/CreateDspModule.h"

#include <algorithm>
#include <new>

namespace {

// What the output reference designates while the graph has no output module.
const CDspVec kZeroVector{};
const CDspVec* const kZeroSlot = &kZeroVector;

u32 PartCount(const CRecord* set)
{
    return GetListCount(set, kSetParts);
}

const CRecord* PartAt(const CRecord* set, u32 i)
{
    return GetListItem(set, kSetParts, i);
}

}  // namespace

// Look-ups of one build: parts by id, connections by destination and the modules made so far
// by part id, each sorted, so that a build costs O(n log n) in the size of the set rather than
// a scan of the set per module.
class CSimBuildIndex {
public:
    struct IdIndex {
        u32 mId;
        u32 mIndex;
    };

    bool Init(const CRecord* set)
    {
        mSet = set;
        const u32 parts = PartCount(set);
        if (!mParts.SetCount(parts))
            return false;
        for (u32 i = 0; i < parts; i++)
            mParts[i] = IdIndex{GetU32Field(PartAt(set, i), kPartId), i};
        const u32 conns = GetListCount(set, kSetConnections);
        if (!mConns.SetCount(conns))
            return false;
        for (u32 i = 0; i < conns; i++)
            mConns[i] = IdIndex{GetU32Field(GetListItem(set, kSetConnections, i), kConnDstPart), i};
        // By id, keeping list order among equal ids.
        std::stable_sort(Begin(mParts), End(mParts), IdLess());
        std::stable_sort(Begin(mConns), End(mConns), IdLess());
        return true;
    }

    // The first part (in list order) with the id, or null.
    const CRecord* FindPart(u32 id) const
    {
        const IdIndex* i = std::lower_bound(Begin(mParts), End(mParts), id, IdLess());
        return (i != End(mParts) && i->mId == id) ? PartAt(mSet, i->mIndex) : nullptr;
    }
    // The connections into part id: positions lo ... hi - 1 of ConnAt, in list order.
    void ConnRange(u32 id, u32* lo, u32* hi) const
    {
        const auto range = std::equal_range(Begin(mConns), End(mConns), id, IdLess());
        *lo = u32(range.first - Begin(mConns));
        *hi = u32(range.second - Begin(mConns));
    }
    const CRecord* ConnAt(u32 position) const
    {
        return GetListItem(mSet, kSetConnections, mConns[position].mIndex);
    }

    // The first module made for the part id, or null.
    CDspModule* FindModule(u32 id) const
    {
        const IdModule* i = std::lower_bound(Begin(mModules), End(mModules), id, IdLess());
        return (i != End(mModules) && i->mId == id) ? i->mModule : nullptr;
    }
    // Notes a module appended to the graph's list (after those of its part id made earlier).
    bool AddModule(CDspModule* module)
    {
        const u32 id = module->PartId();
        const IdModule* at = std::upper_bound(Begin(mModules), End(mModules), id, IdLess());
        return mModules.InsertOne(u32(at - Begin(mModules)), IdModule{id, module});
    }

private:
    struct IdModule {
        u32 mId;
        CDspModule* mModule;  // not owned
    };

    // Orders entries, and entries against ids, by their id.
    struct IdLess {
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return IdOf(a) < IdOf(b);
        }
        static u32 IdOf(u32 id) { return id; }
        static u32 IdOf(const IdIndex& e) { return e.mId; }
        static u32 IdOf(const IdModule& e) { return e.mId; }
    };

    template <class T>
    static T* Begin(LArrayOf<T>& a)
    {
        return a.Data();
    }
    template <class T>
    static T* End(LArrayOf<T>& a)
    {
        return a.Data() + a.Count();
    }
    template <class T>
    static const T* Begin(const LArrayOf<T>& a)
    {
        return a.Data();
    }
    template <class T>
    static const T* End(const LArrayOf<T>& a)
    {
        return a.Data() + a.Count();
    }

    const CRecord* mSet = nullptr;  // not owned
    LArrayOf<IdIndex> mParts;
    LArrayOf<IdIndex> mConns;
    LArrayOf<IdModule> mModules;
};

namespace {

// One module whose connections AddModule is following.
struct CAddFrame {
    CDspModule* mModule;
    u32 mNext;  // the next position of the connection range
    u32 mEnd;
    bool mFailed;
    bool mWaiting;           // a source created for connection mWaitConn is being added
    u32 mWaitConn;           // position of that connection
    CDspModule* mWaitSource;  // not owned: the module being added
};

}  // namespace

// ---- CSimWiring ----------------------------------------------------------------------------

CSimWiring::~CSimWiring()
{
    delete[] mOrder;
}

void CSimWiring::Clear()
{
    delete[] mOrder;
    mOrder = nullptr;
    mOrderCount = 0;
    mPairs.SetCount(0);
}

bool CSimWiring::SetOrder(CDspModule* const* modules, u32 count)
{
    delete[] mOrder;
    mOrder = nullptr;
    mOrderCount = 0;
    if (count == 0)
        return true;
    mOrder = new (std::nothrow) CDspModule*[count];
    if (!mOrder)
        return false;
    for (u32 i = 0; i < count; i++)
        mOrder[i] = modules[i];
    mOrderCount = count;
    return true;
}

// ---- CSimGraph -----------------------------------------------------------------------------

CSimGraph::CSimGraph(CSimContext* context, u32 index)
    : mContext(context),
      mIndex(index),
      mVelocity(Splat(0.5f)),
      mSwitchGroups(new CSwGrpExclusive(nullptr)),
      mOutputRef(&kZeroSlot)
{
}

CSimGraph::~CSimGraph()
{
    mOrderCount = 0;
    DeleteModules();
    delete[] mOrder;
    mSwitchGroups->Clear();
    delete mSwitchGroups;
}

void CSimGraph::DeleteModules()
{
    // One at a time from the end, so that a destructor that reaches the graph (a jack telling
    // its sinks) finds only living modules in the list.
    while (mModules.Count()) {
        const u32 last = mModules.Count() - 1;
        CDspModule* module = mModules[last];
        mModules.Remove(last, 1);
        delete module;
    }
}

CDspModule* CSimGraph::FindModule(u32 partId) const
{
    for (u32 i = 0; i < mModules.Count(); i++) {
        if (mModules[i]->PartId() == partId)
            return mModules[i];
    }
    return nullptr;
}

void CSimGraph::Build(const CRecord* set)
{
    mOrderCount = 0;
    DeleteModules();
    mSwitchGroups->Bind(set);
    mOutputRef = &kZeroSlot;

    const u32 parts = PartCount(set);
    const CRecord* output = nullptr;
    for (u32 i = 0; i < parts && !output; i++) {
        if (GetU32Field(PartAt(set, i), kPartType) == kPartTypeOUT0)
            output = PartAt(set, i);
    }
    if (!output)
        return;  // an empty graph renders silence
    CSimBuildIndex index;
    if (!index.Init(set))
        return;
    CDspModule* module = CreateDspModule(this, output);
    if (!module)
        return;
    AddModule(index, module);  // the result is not needed: unresolved inputs keep constants
    if (mModules.Count() && mModules[0] == module) {
        if (CDspInPort* in = module->InputPort(0)) {
            if (const CDspVec** slot = in->SourceSlot(0))
                mOutputRef = slot;
        }
    }
    // These drive device pins or listen to them, and need no path to the output.
    AddPartsOfType(index, set, kPartTypeVDS0);
    AddPartsOfType(index, set, kPartTypeJKO0);
    AddPartsOfType(index, set, kPartTypeFNS0);
}

bool CSimGraph::AddPartsOfType(CSimBuildIndex& index, const CRecord* set, u32 type)
{
    bool ok = true;
    for (u32 i = 0; i < PartCount(set); i++) {
        const CRecord* part = PartAt(set, i);
        if (GetU32Field(part, kPartType) != type || index.FindModule(GetU32Field(part, kPartId)))
            continue;
        CDspModule* module = CreateDspModule(this, part);
        if (!module || !AddModule(index, module))
            ok = false;
    }
    return ok;
}

bool CSimGraph::AppendModule(CSimBuildIndex& index, CDspModule* module)
{
    if (!mModules.AppendOne(module))
        return false;
    if (!index.AddModule(module)) {
        mModules.Remove(mModules.Count() - 1, 1);
        return false;
    }
    return true;
}

bool CSimGraph::AddModule(CSimBuildIndex& index, CDspModule* module)
{
    // Depth first like a recursion over the sources, with the frames on a heap stack: a long
    // chain of parts must not exhaust the thread's stack.
    if (!AppendModule(index, module)) {
        delete module;
        return false;
    }
    LArrayOf<CAddFrame> stack;
    auto push = [&](CDspModule* m) {
        CAddFrame f{m, 0, 0, false, false, 0, nullptr};
        index.ConnRange(m->PartId(), &f.mNext, &f.mEnd);
        return stack.AppendOne(f);
    };
    if (!push(module))
        return false;
    bool result = true;
    bool childResult = true;
    while (stack.Count()) {
        CAddFrame& f = stack[stack.Count() - 1];
        if (f.mWaiting) {
            f.mWaiting = false;
            if (!childResult) {
                f.mFailed = true;  // the input stays unconnected; the source stays in the list
            } else {
                const CRecord* conn = index.ConnAt(f.mWaitConn);
                const u32 srco = GetU8Field(conn, kConnSrcOutput);
                if (srco < f.mWaitSource->OutputCount())
                    f.mModule->InputPort(GetU8Field(conn, kConnDstInput))
                        ->SetSource(f.mWaitSource, srco);
            }
        }
        if (f.mNext >= f.mEnd) {
            childResult = !f.mFailed;
            result = childResult;
            stack.Remove(stack.Count() - 1, 1);
            continue;
        }
        const u32 position = f.mNext++;
        const CRecord* conn = index.ConnAt(position);
        const u32 dsti = GetU8Field(conn, kConnDstInput);
        CDspInPort* in = dsti < f.mModule->InputCount() ? f.mModule->InputPort(dsti) : nullptr;
        if (!in) {
            f.mFailed = true;
            continue;
        }
        const u32 srcp = GetU32Field(conn, kConnSrcPart);
        const u32 srco = GetU8Field(conn, kConnSrcOutput);
        if (CDspModule* source = index.FindModule(srcp)) {
            if (srco < source->OutputCount())
                in->SetSource(source, srco);  // else the input stays on its constant
            continue;
        }
        const CRecord* part = index.FindPart(srcp);
        CDspModule* source = part ? CreateDspModule(this, part) : nullptr;
        if (!source) {
            f.mFailed = true;
            continue;
        }
        if (!AppendModule(index, source)) {
            delete source;
            f.mFailed = true;
            continue;
        }
        f.mWaiting = true;
        f.mWaitConn = position;
        f.mWaitSource = source;
        if (!push(source)) {  // f may have moved; reach the frame again by index
            stack[stack.Count() - 1].mWaiting = false;
            stack[stack.Count() - 1].mFailed = true;
        }
    }
    return result;
}

bool CSimGraph::BuildWiring(CSimWiring& wiring) const
{
    wiring.Clear();
    bool ok = true;
    if (mModules.Count()) {
        CSimOrderTree tree;
        ok = tree.Build(mModules[0]);
        LArrayOf<CDspModule*> order;
        if (!tree.CollectOrder(order) || !wiring.SetOrder(order.Data(), order.Count()))
            ok = false;
    }
    LArrayOf<CSimWirePair>& pairs = wiring.Pairs();
    for (u32 m = 0; m < mModules.Count(); m++) {
        CDspModule* module = mModules[m];
        const u32 inputs = module->InputCount();
        for (u32 i = 0; i < inputs; i++) {
            CDspInPort* in = module->WiredInput(i);
            if (!in)
                continue;
            const u32 vectors = in->VectorCount();
            u32 n = 0;
            CDspModule* source = in->SourceModule();
            CDspOutPort* out = (source && in->SourceOutput() < source->OutputCount())
                                   ? source->OutputPort(in->SourceOutput())
                                   : nullptr;
            if (out) {
                n = out->VectorCount() < vectors ? out->VectorCount() : vectors;
                for (u32 k = 0; k < n; k++) {
                    const CDspVec** slot = in->SourceSlot(k);
                    const CDspVec* vector = out->Vector(k);
                    if (!vector)
                        vector = in->ConstantVector(k);  // a port without a vector: unwired
                    if (slot && vector && !pairs.AppendOne(CSimWirePair{slot, vector}))
                        ok = false;
                }
            }
            for (u32 k = n; k < vectors; k++) {
                const CDspVec** slot = in->SourceSlot(k);
                const CDspVec* constant = in->ConstantVector(k);
                if (slot && constant && !pairs.AppendOne(CSimWirePair{slot, constant}))
                    ok = false;
            }
        }
    }
    return ok;
}

void CSimGraph::ApplyWiring(CSimWiring& wiring)
{
    const CSimWirePair* pairs = wiring.mPairs.Data();
    for (u32 i = 0, n = wiring.mPairs.Count(); i < n; i++)
        *pairs[i].mSlot = pairs[i].mVector;
    CDspModule** order = mOrder;
    const u32 count = mOrderCount;
    mOrder = wiring.mOrder;
    mOrderCount = wiring.mOrderCount;
    wiring.mOrder = order;
    wiring.mOrderCount = count;
}

void CSimGraph::Reset()
{
    mGate = Zero();
    for (u32 i = 0; i < mModules.Count(); i++)
        mModules[i]->Reset();
}

CSimGraph::Cost CSimGraph::SumCost() const
{
    Cost cost{0.0f, 0.0f};
    for (u32 i = 0; i < mOrderCount; i++)
        cost.mOrdered += mOrder[i]->Cost();
    for (u32 i = 0; i < mModules.Count(); i++)
        cost.mAll += mModules[i]->Cost();
    return cost;
}

void CSimGraph::SetLane(u32 lane, f32 pitch, f32 gate, f32 velocity)
{
    ::SetLane(mPitch, lane, pitch);
    ::SetLane(mGate, lane, gate);
    ::SetLane(mVelocity, lane, velocity);
}

// ---- CSimGraphPair -------------------------------------------------------------------------

CSimGraphPair::CSimGraphPair(CSimContext* context)
    : mGraph0(context, 0), mGraph1(context, 1), mGraphs{&mGraph0, &mGraph1}
{
}

CSimGraphPair::~CSimGraphPair() = default;  // members go in reverse: graph 1, then graph 0

void CSimGraphPair::ResetAll()
{
    mGraph0.Reset();
    mGraph1.Reset();
}

void CSimGraphPair::BuildAll(const CRecord* set)
{
    mGraph0.Build(set);
    mGraph1.Build(set);
}

bool CSimGraphPair::BuildWiringAll(CSimWiring wiring[2]) const
{
    const bool ok0 = mGraph0.BuildWiring(wiring[0]);
    const bool ok1 = mGraph1.BuildWiring(wiring[1]);
    return ok0 && ok1;
}

void CSimGraphPair::ApplyWiringAll(CSimWiring wiring[2])
{
    mGraph0.ApplyWiring(wiring[0]);
    mGraph1.ApplyWiring(wiring[1]);
}

void CSimGraphPair::SetVoiceLane(u32 voice, f32 pitch, f32 gate, f32 velocity)
{
    if (voice >= 8)
        return;
    mGraphs[voice / 4]->SetLane(voice % 4, pitch, gate, velocity);
}
