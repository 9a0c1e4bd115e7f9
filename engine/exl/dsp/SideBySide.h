#pragma once

/*
    Whether the exl::dsp filters may run several independent recurrences side by side in SIMD
    registers. Side by side or one after the other, every lane performs the same operations in the
    same order, so the samples are identical either way; the switch exists so that a build can show
    exactly that.

    EXL_DSP_SIDE_BY_SIDE (default 1) may be set to 0 by the build. EXL_DSP_SSE2_LANES is 1 where the
    side-by-side code is compiled: the switch on and SSE2 present.
*/

#if ! defined(EXL_DSP_SIDE_BY_SIDE)
 #define EXL_DSP_SIDE_BY_SIDE 1
#endif

#if EXL_DSP_SIDE_BY_SIDE && defined(__SSE2__)
 #define EXL_DSP_SSE2_LANES 1
#else
 #define EXL_DSP_SSE2_LANES 0
#endif
