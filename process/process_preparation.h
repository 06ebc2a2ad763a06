#pragma once

// Readies the process the way the program runs it, for the program itself
// and for everything that drives its real window (tests, the benchmark, the
// screenshot maker), so that they measure and see what the program does:
// masks floating-point exceptions, lets every thread allocate from one heap,
// keeps the renderer's large per-frame blocks in memory for reuse, and leaves
// a software renderer's drawing threads one core short of all, so that the
// frame's own thread keeps one. Call first, before any thread starts.
void PrepareProcess();
