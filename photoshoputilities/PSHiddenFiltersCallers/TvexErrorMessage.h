#pragma once

// The alert of a failed call between plug-ins: the text a service put under
// 'Msge' in its reply, a carriage return, the callee's name, a blank and the
// version, with the Mac Roman curly double quotes (bytes 210 and 211) made
// plain. A reply without 'Msge' shows nothing. A message that cannot be read
// or whose alert fails is not lost in silence: the standard error stream
// says why, with the message when it was read.
//
// The text goes to the alert procedure, which shows it as an error alert
// without a parent window; tests install one that captures the text.

#include "qelsdk/PIActions.h"

#include <string>

using TvexErrorAlertProc = void (*)(const std::string& text);

// Installs the alert procedure (null: the default, the dialog manager's error
// alert while the toolkit runs, else the standard error).
void SetTvexErrorAlertProc(TvexErrorAlertProc proc);

// The alert text for a message, callee and version.
std::string TvexErrorText(const std::string& message, const char* callee, const char* version);

void _TvexErrorMessage(PIActionDescriptor reply, const char* callee, const char* version);
