// libjpeg's error and message callbacks for the JPEG reader and writer.

#include "QelJpegError.h"

#include <vips/vips.h>

namespace qeljpeg {

jpeg_error_mgr* InstallErrorManager(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = qelvips__new_error_exit;
    err.pub.output_message = qelvips__new_output_message;
    return &err.pub;
}

} // namespace qeljpeg

extern "C" {

void qelvips__new_error_exit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<qeljpeg::ErrorManager*>(cinfo->err);
    (*cinfo->err->output_message)(cinfo);
    longjmp(err->jmp, 1);
}

void qelvips__new_output_message(j_common_ptr cinfo)
{
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    vips_error("VipsJpeg", "%.200s", buffer);
}

} // extern "C"
