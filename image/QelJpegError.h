#pragma once

// The error manager every compressor and decompressor of the JPEG reader and
// writer uses: libjpeg's messages go to libvips' error log under "VipsJpeg",
// and an error unwinds to the jump context of the call in progress. It owns
// no file: whoever opened the file closes it, once, when it releases the
// rest of its state.

#include <cstdio>
// libjpeg's header needs the standard types declared first.
#include <csetjmp>

#include <jpeglib.h>

namespace qeljpeg {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jmp;
};

// Installs the system's callbacks into err and returns its libjpeg record.
jpeg_error_mgr* InstallErrorManager(ErrorManager& err);

} // namespace qeljpeg

extern "C" {
void qelvips__new_error_exit(j_common_ptr cinfo);
void qelvips__new_output_message(j_common_ptr cinfo);
}
