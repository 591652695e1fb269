// Opening and closing engine images, and the operations on a path.

#include "CVipsLayerPort.h"

#include "NFile.h"
#include "NPath.h"
#include "QelSaveToFile.h"
#include "QelVImage.h"

#include <exception>
#include <new>

int16_t CVipsLayerPort::_open(const NString& path, QelVImage** image, const char* mode)
{
    try {
        NPath file(path);
        file.Convert(NString::kEncodingUTF8);
        NFile check(file);
        if (!check.Exists() || !check.IsFile())
            return -43;
        *image = new QelVImage(file.CStr(NString::kEncodingUTF8), mode);
        return 0;
    } catch (...) {
        return -1;
    }
}

int16_t CVipsLayerPort::_close(QelVImage** image)
{
    delete *image;
    *image = nullptr;
    return 0;
}

int16_t CVipsLayerPort::InfoFile(QelVImage*, int16_t*, long*, long*, int16_t*, int16_t*, int*, int*,
                                 CPSRsrcController*)
{
    return 777;
}

int16_t CVipsLayerPort::InfoFile(const NString& path, int16_t* mode, long* width, long* height, int16_t* depth,
                                 int16_t* channels, int* hres, int* vres, CPSRsrcController* resources)
{
    QelVImage* image = nullptr;
    int16_t result = _open(path, &image, "r");
    if (result == 0)
        result = InfoFile(image, mode, width, height, depth, channels, hres, vres, resources);
    const int16_t closed = _close(&image);
    return result ? result : closed;
}

int16_t CVipsLayerPort::ReadFile(const NString& path, CPILayerPort* port, int* hres, int* vres, void** profile,
                                 unsigned int* profileSize, CPSRsrcController* resources)
{
    QelVImage* image = nullptr;
    int16_t result = _open(path, &image, "r");
    if (result == 0)
        result = ReadFile(image, port, hres, vres, profile, profileSize, resources);
    const int16_t closed = _close(&image);
    return result ? result : closed;
}

int16_t CVipsLayerPort::WriteFile(const NString& path, CPILayerPort* port, int hres, int vres,
                                  CPSRsrcController* resources)
{
    // A handle the port's pixels replace, saved below through the safe
    // save: opened for writing ("w"), libvips would keep a record of the
    // file to write that it frees only once the image is written, and this
    // image never is.
    QelVImage* image = nullptr;
    int16_t result = _open(path, &image, "p");
    if (result == 0)
        result = WriteFile(image, port, hres, vres, resources);
    if (result == 0) {
        // The port's pixels are in a new memory image: save it, the format
        // chosen by the path's extension.
        try {
            NPath file(path);
            if (qelvips::SaveToFile(image->image(), file.CStr(NString::kEncodingUTF8)))
                result = -1;
        } catch (...) {
            result = -1;
        }
        vips_error_clear();
    }
    const int16_t closed = _close(&image);
    return result ? result : closed;
}
