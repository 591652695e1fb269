// The stored preview fitted into a caller's box (see RipStoredPreview.h).

#include "RipStoredPreview.h"

QelVImage qelre::FitStoredPreview(const NPath& stored, int& width, int& height)
{
    QelVImage preview(stored.Data(NString::kEncodingUTF8).c_str(), "r");
    const double ratio = double(preview.Xsize()) / double(preview.Ysize());
    if (ratio > 1)
        height = int(double(width) / ratio);
    else
        width = int(ratio * double(height));
    return preview.resize_linear(width, height);
}
