#pragma once

// The coverage dialog's entry points for the run: the modal dialog 16000
// over the run's channel list (the item it ended with: 1 OK, 2 Cancel, or a
// negative code when it could not be shown), and the question where to save
// the report (the system's save-file dialog over the proposed path; 0 and
// the chosen path, or the dialog's non-zero result, e.g. when cancelled).

#include <cstdint>
#include <string>

class SpanderaPlugin;

int32_t RunSpanderaDialog(SpanderaPlugin& plugin);
int32_t AskReportPath(const std::string& proposal, std::string& chosen);
