// The benchmark proves the audio path allocation-free with the same counting the tests use.
#include "tests/support/AllocationCounter.cpp"
