#pragma once

// The allocator keeps the memory a large read or write frees for the next
// one instead of handing it back to the system at once: on a virtual machine
// every page handed back and touched again costs a fault of several
// microseconds, and how much was handed back depended on what ran before, so
// the same import took from one to four times as long. Blocks below 32 MB
// come from the heap and up to 128 MB of free heap is kept. Called once, at
// the start of the process; a no-op where the allocator is not glibc's.
void KeepFreedMemoryForReuse();
