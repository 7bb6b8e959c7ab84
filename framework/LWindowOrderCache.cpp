/*
 * Keeps one shared list of window numbers and answers order questions from it. Invalidate empties
 * the list, and the next reader refills it from the platform. The walking functions turn numbers
 * back into native windows at each step and pass over those that no longer resolve, so a slightly
 * stale list is tolerated.
 */
#include "framework/LWindowOrderCache.h"

#include "foundation/LArray.h"
#include "foundation/LTicks.h"
#include "platform/PlatformRunLoop.h"
#include "platform/PlatformWindow.h"

namespace {

constexpr i32 kListedWaitMs = 1000;
constexpr u32 kRunLoopStepMs = 1;

// Allocated once and never deleted, so the list stays usable while static objects are destroyed.
LArrayOf<u64>& Numbers()
{
    static LArrayOf<u64>* numbers = new LArrayOf<u64>;
    return *numbers;
}

void Refill()
{
    LArrayOf<u64>& numbers = Numbers();
    const std::vector<uint64_t> order = PlatformWindowOrder();
    // A failed allocation leaves the count at 0, the invalid mark, so the next reader tries again.
    if (!numbers.SetCount(u32(order.size()))) {
        numbers.SetCount(0);
        return;
    }
    for (u32 i = 0; i < numbers.Count(); ++i)
        numbers[i] = order[i];
}

bool IsListed(u64 number)
{
    u32 count = 0;
    const u64* numbers = LWindowOrderCache::WindowNumbers(count);
    for (u32 i = 0; i < count; ++i) {
        if (numbers[i] == number)
            return true;
    }
    return false;
}

}  // namespace

void LWindowOrderCache::Invalidate()
{
    Numbers().SetCount(0);
}

const u64* LWindowOrderCache::WindowNumbers(u32& count)
{
    LArrayOf<u64>& numbers = Numbers();
    if (numbers.Count() == 0)
        Refill();
    count = numbers.Count();
    // Points into the shared array; do not keep it across an Invalidate or a refill.
    return numbers.Data();
}

PlatformWindow* FrontNSWindow()
{
    u32 count = 0;
    const u64* numbers = LWindowOrderCache::WindowNumbers(count);
    for (u32 i = 0; i < count; ++i) {
        if (PlatformWindow* window = PlatformWindowWithNumber(numbers[i]))
            return window;
    }
    return nullptr;
}

PlatformWindow* NextNSWindowBehind(const PlatformWindow* native)
{
    if (!native)
        return nullptr;
    u32 count = 0;
    const u64* numbers = LWindowOrderCache::WindowNumbers(count);
    u32 i = 0;
    while (i < count && numbers[i] != native->Number())
        ++i;
    // Steps past native itself. If native was not found, i is already count and the loop does not
    // run.
    for (++i; i < count; ++i) {
        if (PlatformWindow* window = PlatformWindowWithNumber(numbers[i]))
            return window;
    }
    return nullptr;
}

void WaitUntilListed(const PlatformWindow* native)
{
    if (!native || native->Number() < 1)
        return;
    const LTicks start = GetTicks();
    PlatformRunLoop* loop = PlatformRunLoop::Main();
    for (;;) {
        LWindowOrderCache::Invalidate();
        // The look comes before the time check, so even without a run loop the order is read once.
        if (IsListed(native->Number()) || TicksDiff(GetTicks(), start) >= kListedWaitMs || !loop)
            return;
        loop->RunOnce(kRunLoopStepMs);
    }
}
