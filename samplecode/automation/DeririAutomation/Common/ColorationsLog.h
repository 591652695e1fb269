#pragma once

// The colorations plug-in's log entries. Each is one line: the UTC stamp
// "%w, %e %b %Y %H:%M:%S GMT", one blank and the entry's text, handed to the
// current message log (CStLogMessages) with its line end (CR LF). With no
// message log installed, or one that is not listening, nothing happens.
// None of these reports a failure.
//
// | function                   | text after the stamp                          |
// |----------------------------|-----------------------------------------------|
// | AddLogMessage              | the message in Mac Roman                      |
// | AddLogException            | the exception's displayText()                 |
// | AddLogLoadColoFile, 0      | "Load:" path " Count:" count                  |
// | AddLogLoadColoFile, error  | "Load:" path " Error:" error                  |
// | AddLogSaveColoFile, 0      | "Save:" path " OK"                            |
// | AddLogSaveColoFile, error  | "Save:" path " Error:" error                  |
//
// Paths are written in Mac Roman; a text with characters that Mac Roman
// lacks stays as it came (NString::Convert changes nothing then).

#include "NException.h"
#include "NString.h"

void AddLogMessage(const NString& text);
void AddLogException(NException& exception);
void AddLogLoadColoFile(const NString& path, int error, int count);
void AddLogSaveColoFile(const NString& path, int error);
