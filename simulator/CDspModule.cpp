/*
 * Supplies the behaviour that ports and modules have unless a derived class overrides it. A port
 * carries one vector and answers null for any other index; a module has no ports, no work per tick
 * and no partners.
 */
#include "simulator/CDspModule.h"

#include "simulator/CDspBatch.h"

// A new port reads its own constant, so Value can be used before any wiring.
CDspInPort::CDspInPort(f32 constant) : mConstant(Splat(constant)), mCurrent(&mConstant) {}

u32 CDspInPort::VectorCount() const
{
    return 1;
}

CDspVec* CDspInPort::ConstantVector(u32 i)
{
    return i == 0 ? &mConstant : nullptr;
}

const CDspVec** CDspInPort::SourceSlot(u32 i)
{
    return i == 0 ? &mCurrent : nullptr;
}

u32 CDspOutPort::VectorCount() const
{
    return 1;
}

CDspVec* CDspOutPort::Vector(u32 i)
{
    return i == 0 ? &mVector : nullptr;
}

u32 CDspStatePort::VectorCount() const
{
    return 1;
}

CDspVec* CDspStatePort::Vector(u32 i)
{
    // Index 0 also gives null while no target is set.
    return i == 0 ? mTarget : nullptr;
}

CDspModule::~CDspModule() = default;

void CDspModule::Reset() {}

void CDspModule::Process() {}

u32 CDspModule::InputCount() const
{
    return 0;
}

u32 CDspModule::OutputCount() const
{
    return 0;
}

CDspInPort* CDspModule::InputPort(u32)
{
    return nullptr;
}

CDspOutPort* CDspModule::OutputPort(u32)
{
    return nullptr;
}

CDspInPort* CDspModule::WiredInput(u32 i)
{
    return InputPort(i);
}

u32 CDspModule::BatchKey() const
{
    return kDspBatchNone;
}

const void* CDspModule::SharedState() const
{
    return nullptr;
}
