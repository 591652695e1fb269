#pragma once

// What the exported preview functions share: a job's stored preview fitted
// into the caller's box, and the silence of the preview's own failures.
//
// Fitting keeps the stored preview's aspect ratio r = width / height: a wide
// preview (r > 1) takes the box's width and the height width / r, any other
// the box's height and the width r x height (both truncated). The preview is
// resized linearly.
//
// A preview's own failures ("Preview not found", a short buffer, a failed
// move) are its caller's answer, not a report: while a TQuietErrors lives,
// what the engine hands to the error handler on this thread goes nowhere
// (the engine has logged it already); only the preprocessing, run outside
// it, reports.

#include "NErrorHandler.h"
#include "NRipTicketFile.h"
#include "QelVImage.h"

namespace qelre {

// The stored preview `stored` (opened by NRipJob::OpenPreviewFile) fitted
// into width x height; the two are set to the fitted size. Raises what
// reading or resizing raises.
QelVImage FitStoredPreview(const NRipTicketFile::TFile& stored, int& width, int& height);

class TQuietErrors {
public:
    TQuietErrors() : _previous(NErrorHandler::setForThread(&_quiet)) {}
    ~TQuietErrors() { NErrorHandler::setForThread(_previous); }
    TQuietErrors(const TQuietErrors&) = delete;
    TQuietErrors& operator=(const TQuietErrors&) = delete;

private:
    struct TQuiet : NErrorHandler {
        void exception(const NException&) override {}
        void exception(const std::exception&) override {}
        void exception() override {}
    } _quiet;
    NErrorHandler* _previous;
};

} // namespace qelre
