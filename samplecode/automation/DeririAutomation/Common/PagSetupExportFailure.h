#pragma once

// What a page-setup export that ended on an exception tells the user and
// the script: a result code and the cause in words. Only the user's
// cancel is -128; a failure never is.
//
// - a host code thrown as an int32: that code, no words of its own (the
//   alert's text and the number say it);
// - an allocation that failed: -108, "Not enough memory." (the
//   framework's QelOutOfMemoryException: -108 with its words);
// - a file the system refused (std::system_error of the system's errors,
//   std::filesystem::filesystem_error with its paths): the host's file
//   code of the reason, -43 not found, -34 disk full, -61 not writable,
//   -36 any other, with the system's words; the framework's file
//   exceptions likewise (-43 a file or path not found, -61 read-only,
//   access denied or no permission, -36 any other input or output error);
// - a stream that failed (std::ios_base::failure): -36 with its words;
// - any other exception: 'fbar', the failure that is no code, with its
//   words (the framework's name and message, else what()).

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>

class wxWindow;

namespace UPagSetupExportFailure {

struct TFailure {
    int32_t code = 0;
    std::string cause; // UTF-8; empty for a host code
};

// The failure of the exception being handled; call inside a catch block.
TFailure Current();

// The export's error alert: the plug-in's string `text` followed by the
// code, and the cause on a line of its own when there is one.
void Alert(const TFailure& failure, SPPluginRef plugin, long text, wxWindow* parent);

} // namespace UPagSetupExportFailure
