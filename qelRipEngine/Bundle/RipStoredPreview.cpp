// The stored preview fitted into a caller's box (see RipStoredPreview.h).

#include "RipStoredPreview.h"

#include "QelLoadFile.h"

QelVImage qelre::FitStoredPreview(const NRipTicketFile::TFile& stored, int& width, int& height)
{
    QelVImage preview = qelvips::LoadFile(stored);
    const double ratio = double(preview.Xsize()) / double(preview.Ysize());
    if (ratio > 1)
        height = int(double(width) / ratio);
    else
        width = int(ratio * double(height));
    return preview.resize_linear(width, height);
}
