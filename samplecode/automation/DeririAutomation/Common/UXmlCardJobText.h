#pragma once

// What the card job writer's parts share: UTF-8 paths without the byte-order
// mark, number texts ("12.5 point"), option look-ups on the job's ink scheme
// (or the local RIP settings), and the log of a failure before its code is
// returned.

#include "NInkScheme.h"
#include "NString.h"

#include <cstdint>
#include <string>

namespace xmlcardjob {

std::string Plain(const std::string& text);
// The shortest decimal text that reads back to the same double.
std::string Number(double value);
// Two decimals.
std::string Number2(double value);
std::string Points(double value);
std::string Points2(double value);

// The job's ink scheme, else the local RIP settings (may be null).
NInkScheme* SchemeOr(NInkScheme* scheme);
bool Option(NInkScheme* scheme, const char* name, bool fallback);
std::string OptionText(NInkScheme* scheme, const char* name);
// The "URL" of a working path; false when the path is not defined.
bool WorkingPath(NInkScheme* scheme, const char* name, std::string& url);

// Writes the message with its code to the plug-in's log; answers the code.
int16_t Fail(const std::string& message, int code);

// The data folder's name, "/" and the file name.
std::string DataForm(const std::string& dataFolder, const std::string& fileName);

} // namespace xmlcardjob
