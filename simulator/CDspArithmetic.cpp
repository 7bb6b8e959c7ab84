/*
 * Arithmetic modules of the signal graph, each working on four lanes at a time. Process reads the
 * current values of the input ports and writes the output vector, keeping no signal state between
 * calls. Add, mix and mux have a variable number of inputs, held in a port array that owns its
 * ports.
 */
#include "simulator/CDspArithmetic.h"

#include <new>

CDspInPortArray::~CDspInPortArray()
{
    SetCount(0);
}

// Grows and shrinks at the end, and the array holds pointers, so the remaining ports keep their
// addresses. When memory runs out, the ports already added stay and the result is false.
bool CDspInPortArray::SetCount(u32 n)
{
    while (mPorts.Count() > n) {
        const u32 last = mPorts.Count() - 1;
        delete mPorts[last];
        mPorts.Remove(last, 1);
    }
    while (mPorts.Count() < n) {
        CDspInPort* port = new (std::nothrow) CDspInPort;
        if (!port)
            return false;
        if (!mPorts.AppendOne(port)) {
            delete port;
            return false;
        }
    }
    return true;
}

CDspAdd::CDspAdd(CSimGraph* owner, u32 partId) : CDspInListModule(owner, partId)
{
    mInputs.SetCount(2);
}

bool CDspAdd::SetInputCount(u32 n)
{
    return mInputs.SetCount(n < 2 ? 2 : n);
}

void CDspAdd::Process()
{
    CDspInPort* const* in = mInputs.Data();
    const u32 n = mInputs.Count();
    CDspVec r = Zero();
    for (u32 i = 0; i < n; i++)
        r = r + in[i]->Value();
    mOut.mVector = r;
}

void CDspSub::Process()
{
    mOut[0].mVector = mIn[0].Value() - mIn[1].Value();
}

void CDspMin::Process()
{
    mOut[0].mVector = Min(mIn[0].Value(), mIn[1].Value());
}

void CDspMax::Process()
{
    mOut[0].mVector = Max(mIn[0].Value(), mIn[1].Value());
}

void CDspRecip::Process()
{
    mOut[0].mVector = Splat(1.0f) / mIn[0].Value();
}

void CDspRound::Process()
{
    mOut[0].mVector = RoundEven(mIn[0].Value());
}

CDspSign::CDspSign(CSimGraph* owner, u32 partId) : CDspFixedModule(owner, partId)
{
    SetRange(1.0f);
}

void CDspSign::SetRange(f32 range)
{
    mRange = Splat(range);
    mHalfRange = Splat(range * 0.5f);
}

void CDspSign::Process()
{
    const CDspVec a = mIn[0].Value();
    // Values from half the range up are shifted down by the range: with range 1, 0.25 stays 0.25
    // and 0.75 becomes -0.25.
    mOut[0].mVector = Select(a < mHalfRange, a, a - mRange);
}

void CDspBal::Process()
{
    const CDspVec x = mIn[0].Value();
    // Crossfades from input 0 to input 1: a factor of 0 gives the first, 1 the second, 0.5 their
    // mean.
    mOut[0].mVector = (mIn[1].Value() - x) * mIn[2].Value() + x;
}

CDspMix::CDspMix(CSimGraph* owner, u32 partId) : CDspInListModule(owner, partId)
{
    mInputs.SetCount(2);
}

bool CDspMix::SetPairCount(u32 pairs)
{
    return mInputs.SetCount(pairs < 1 ? 2 : 2 * pairs);
}

void CDspMix::Process()
{
    CDspInPort* const* in = mInputs.Data();
    const u32 n = mInputs.Count();
    CDspVec r = Zero();
    // Testing i + 1 skips an unpaired last input, which a partly failed SetPairCount can leave.
    for (u32 i = 0; i + 1 < n; i += 2)
        r = r + in[i]->Value() * in[i + 1]->Value();
    mOut.mVector = r;
}

CDspMux::CDspMux(CSimGraph* owner, u32 partId) : CDspModule(owner, partId)
{
    SetDataInputCount(2);
}

bool CDspMux::SetDataInputCount(u32 n)
{
    const bool done = mData.SetCount(n < 1 ? 1 : n);
    const u32 count = mData.Count();
    // Taken from the count actually reached, so a failed growth cannot let Process index past the
    // ports.
    mTop = SplatI(count > 0 ? i32(count - 1) : 0);
    return done;
}

void CDspMux::Process()
{
    if (mData.Count() == 0)
        return;  // no data input could be made
    CDspInPort* const* data = mData.Data();
    // A SEL that does not convert gives INT32_MIN, which the clamp turns into input 0.
    const CDspIVec k = MinI(MaxI(RoundToInt(mSel.Value()), SplatI(0)), mTop);
    alignas(16) i32 index[4];
    StoreI(k, index);
    // Each lane picks its own input. With three inputs, selectors 0, 1, 5 and -1 read inputs 0, 1,
    // 2 and 0.
    mOut.mVector = Lanes(Lane(data[index[0]]->Value(), 0), Lane(data[index[1]]->Value(), 1),
                         Lane(data[index[2]]->Value(), 2), Lane(data[index[3]]->Value(), 3));
}
