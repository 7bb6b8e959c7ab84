/*
 * Sets the flush bits in the calling thread's floating-point control register and keeps its other
 * bits.
 */
#include "platform/PlatformDenormals.h"

#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

void PlatformFlushDenormals()
{
#if defined(__SSE__) || defined(__x86_64__)
    constexpr unsigned kFtz = 0x8000;  // flush-to-zero
    constexpr unsigned kDaz = 0x0040;  // denormals-are-zero
    const unsigned csr = _mm_getcsr();
    // One missing bit is enough to write: 0x1F80 becomes 0x9FC0. With both set, only the read is
    // paid.
    if ((csr & (kFtz | kDaz)) != (kFtz | kDaz))
        _mm_setcsr(csr | kFtz | kDaz);
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    constexpr uint64_t kFz = uint64_t(1) << 24;
    if (!(fpcr & kFz))
        __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr | kFz));
#endif
}
