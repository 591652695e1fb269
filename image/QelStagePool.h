#pragma once

// The few threads the image readers of the process share for the work they
// do beside their callers: a PNG's inflating and checksum stages, the lines
// a read from the top decodes ahead of its reader, the small PNG sources
// decoded whole ahead of theirs (QelPngAhead.h). A reader starts a call
// there only while it has such work and the call ends once it has none, so
// a page of hundreds of sources holds no thread for the sources it is not
// reading.
//
// Rules:
// - At most kStageThreads calls run at once in the whole process, one a
//   thread of the pool (made at the first call, never ended), so a call
//   started never waits for a thread; where none is free, where the pool's
//   threads cannot be made, or on a thread of the pool itself (a stage of a
//   read that runs on the pool), or where the call cannot be queued (no
//   memory), Start refuses, keeping no thread, and the reader does the
//   work itself.
// - A call must not wait for its reader, nor throw.
// - A started call is waited for (Wait) before its `StageCall` goes or is
//   started again.

#include "NThreadPool.h"

namespace qelvips {

constexpr int kStageThreads = 4;

// One reader's call on the pool: the function and its argument.
struct StageCall {
    NThreadPool::Job job;
    void (*call)(void* data) = nullptr;
    void* data = nullptr;
};

// Starts `call(data)` on a free thread of the pool, after waiting for the
// call `stage` ran before; false where it cannot (see above).
bool StartStage(StageCall& stage, void (*call)(void* data), void* data);

// Returns once the call `stage` last ran has returned; at once where none
// was started.
void WaitForStage(StageCall& stage);

// For tests: the next `count` starts fail as a start that cannot queue its
// call for want of memory does (0: none).
void FailStageStartsForTests(int count);

} // namespace qelvips
