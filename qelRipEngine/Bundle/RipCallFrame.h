#pragma once

// The call frame every handle function of the bundle runs its work in (see
// qelRipEngineLibrary.cpp): a null handle or one without a job answers -1;
// otherwise the handle's lock, the job's share of the PDF framework for the
// PDF files this thread opens (NRipCache::PdfShare), the job's own ink
// schemes for what this thread resolves (NRipInkSchemes), the process's refactor
// and render lock (one job's refactor and render at a time, with that job's
// own working profiles installed), the process's first error handler and
// the handle's own on this thread, then the steps asked for: the job's
// notification filter on this thread, the preprocessing on demand and the
// cancellation checks (before the work, and after it for an abort that came
// meanwhile). Whatever the work raises is reported and answers -1.

#include <functional>
#include <string>

class CRipEngineData;

namespace qelre {

constexpr unsigned kFrameFilter = 0x1;
constexpr unsigned kFramePreprocess = 0x2;
constexpr unsigned kFrameCancel = 0x4;
constexpr unsigned kFrameAll = kFrameFilter | kFramePreprocess | kFrameCancel;

int RunFrame(void* handle, unsigned steps, const std::function<int(CRipEngineData&)>& work);

// Hands what is being caught to the current error handler (inside a catch).
void ReportCurrent();

// Runs `work` inside a frame; when it fails (non-zero) without having
// reported anything on this thread, as a page that fails with the bare
// failure marker does, reports QelRuntimeException `failure`, so that no call
// fails in silence. A failure already reported is not reported twice.
int ReportedFailure(const std::string& failure, const std::function<int()>& work);

} // namespace qelre
