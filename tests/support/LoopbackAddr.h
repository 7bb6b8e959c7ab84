#pragma once

// Loopback addresses for the network tests, benchmarks and fuzzers: sessions bound to the
// loopback interface and sent to ::1 never leave the machine.

#include "device/LNetIfList.h"
#include "device/NetAddr.h"
#include "foundation/LTypes.h"

namespace testsupport {

// ::1 at port.
inline NetAddr Loopback6(u16 port)
{
    const u8 one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return NetAddr::IPv6(one, port);
}

// The loopback interface's index; 0 when there is none.
inline u32 LoopbackIndex()
{
    LNetIfList list;
    for (u32 i = 0; i < list.Count(); ++i) {
        if ((list.At(i).mFlags & kPlatformNetIfLoopback) && list.At(i).mIndex != 0)
            return list.At(i).mIndex;
    }
    return 0;
}

}  // namespace testsupport
