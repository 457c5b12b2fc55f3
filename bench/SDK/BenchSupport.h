#pragma once
// Shared by the adapter benchmarks: a count of heap allocations (this library replaces the global
// operator new of every benchmark that links it) and the memcpy reference of the same bytes.
#include <cstdint>
#include <vector>

// Heap allocations made by the process so far.
uint64_t AllocationCount();

// Seconds to memcpy every block `rounds` times into one scratch buffer.
double MemcpySeconds(const std::vector<std::vector<uint8_t>>& blocks, int rounds);
