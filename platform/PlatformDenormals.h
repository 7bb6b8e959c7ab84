#pragma once

// Denormal numbers on the audio threads.
//
// Filters and envelopes decaying towards zero produce denormal floats, which many CPUs compute
// a hundred times slower than normal ones. Every render thread calls this before it renders.

// Makes the calling thread flush denormal results to zero and read denormal inputs as zero
// (MXCSR FTZ and DAZ on x86, FPCR FZ on AArch64; nothing elsewhere). Cheap when already set.
// Any thread; affects only the calling thread.
void PlatformFlushDenormals();
