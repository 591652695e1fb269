#pragma once

// The job handle that qelRE_CreateJob gives its caller: the flags word of
// the creation (plus the changed bit the engine sets itself), the job and
// its engine (deleted before the job), the callbacks, whether the job has
// been preprocessed since its last change, the aborted flag and the lock
// that serialises the calls on the handle.
//
// `aborted` and `preprocessed` are atomic: qelRE_Abort comes from another
// thread while a call holds the lock, and the running call stops at its next
// check. Once set the aborted flag stays set. An abort that finds a call
// running only raises flags (`abortPending`, the job's abort request); the
// outermost call (`calls` counts the calls in progress on the holding
// thread) closes the job's images when it returns, on its own thread.
// `ownHandler` is the error handler this handle registered; it is
// current on the calling thread while a call on the handle runs, so a second
// job's errors never reach this job's callback.

#include "NMutex.h"
#include "NRipEngine.h"
#include "NRipJob.h"
#include "qelRE.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QelRipEngineErrorHandler;

class CRipEngineData {
public:
    static constexpr uint64_t kShowTime = 0x4;
    static constexpr uint64_t kSaveTickets = 0x8;
    static constexpr uint64_t kTrace = 0x10;
    static constexpr uint64_t k8Bits = 0x200;
    static constexpr uint64_t k16Bits = 0x400;
    static constexpr uint64_t kRefactorAtOnce = 0x1000;
    static constexpr uint64_t kChanged = 0x8000;

    explicit CRipEngineData(uint64_t flags) : flags(flags) {}
    virtual ~CRipEngineData();
    CRipEngineData(const CRipEngineData&) = delete;
    CRipEngineData& operator=(const CRipEngineData&) = delete;

    // Refactors the job, makes the engine when there is none (handing it the
    // callbacks stored here) and marks it for a new preprocessing; 0, or -1
    // (reported) when the refactor fails or the handle was aborted meanwhile.
    int Preprocess();

    // Writes the job's pages into work files named from `workPath` (its
    // extension "tif" when it is not one the engine writes): one file for one
    // page and one copy, else one a page and copy named as FormatFileName
    // does; the page argument counts only for one copy. 0, or non-zero on
    // failure; the cancellation (RaiseIfAborted) before each file once the
    // handle was aborted. CRipEngineDataExport.cpp.
    int ExportToDisk(const NPath& workPath, int page);
    // Writes the preview of one page, or of every page (-1) in turn, fitted
    // into width x height, as `path` (its extension "tif" when it is not one
    // the engine writes); every page of -1 goes to that one name, so the last
    // one stays. The page progress callback hears each page. 0, or the first
    // non-zero result of the engine's PreviewToDisk; the cancellation before
    // each page once the handle was aborted. CRipEngineDataExport.cpp.
    int PreviewToDisk(int page, int width, int height, const NPath& path, unsigned long flags);
    // Raises the cancellation (QelCancelException "Process cancelled") once
    // the handle was aborted: the check every call makes at its steps, and
    // before it hands over a file it wrote.
    void RaiseIfAborted() const;

    uint64_t flags;
    std::unique_ptr<NRipJob> job;
    std::unique_ptr<NRipEngine> engine;
    qelRE_ProgressCB progress = nullptr;
    void* progressData = nullptr;
    qelRE_ErrorHandlerCB error = nullptr;
    void* errorData = nullptr;
    qelRE_PageProgressCB pageProgress = nullptr;
    void* pageProgressData = nullptr;
    std::atomic<bool> preprocessed{false};
    std::atomic<bool> aborted{false};
    std::atomic<bool> abortPending{false};
    std::atomic<int> calls{0};
    NMutex mutex;
    QelRipEngineErrorHandler* ownHandler = nullptr;
    // Whether the job's container was counted in the container cache: only
    // then does the handle's end count it out.
    bool containerPushed = false;
    // The files the last qelRE_ExportToDisk delivered, in the order it
    // wrote them, under the names they took (a free name beside a taken
    // one included): what the export wrote, as the caller reads it.
    std::vector<std::string> delivered;
};
