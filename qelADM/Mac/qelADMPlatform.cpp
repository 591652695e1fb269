#include "qelADMPlatform.h"

#include "qelADMViewPort.h"

#include <QelBundle.h>
#include <QelResources.h>
#include <QelText.h>
#include <qelsdk/PIUSupport.h>

#include <cairo.h>
#include <turbojpeg.h>

#include <wx/display.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::optional<qeltext::Encoding> encodingOf(int32 code)
{
    switch (code) {
    case kQelEncodingMacRoman:
        return qeltext::Encoding::MacRoman;
    case kQelEncodingWindowsLatin1:
        return qeltext::Encoding::WindowsLatin1;
    case kQelEncodingISOLatin1:
        return qeltext::Encoding::ISOLatin1;
    case kQelEncodingASCII:
        return qeltext::Encoding::ASCII;
    case kQelEncodingUTF8:
        return qeltext::Encoding::UTF8;
    default:
        return std::nullopt;
    }
}

bool sameNoCase(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

cairo_surface_t* decodeJpeg(const std::string& bytes)
{
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return nullptr;
    int w = 0, h = 0, sub = 0, space = 0;
    cairo_surface_t* s = nullptr;
    if (tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &w, &h, &sub,
                            &space) == 0 &&
        w > 0 && h > 0 && w <= 32767 && h <= 32767) {
        s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_flush(s);
        // ARGB32 in machine order is B, G, R, A bytes on little-endian hosts.
        const int format = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? TJPF_BGRA : TJPF_ARGB;
        if (tjDecompress2(tj, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                          cairo_image_surface_get_data(s), w, cairo_image_surface_get_stride(s), h, format, 0) != 0) {
            cairo_surface_destroy(s);
            s = nullptr;
        } else {
            cairo_surface_mark_dirty(s);
        }
    }
    tjDestroy(tj);
    return s;
}

struct PngSource {
    const std::string* bytes;
    size_t at;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* src = static_cast<PngSource*>(closure);
    if (src->bytes->size() - src->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, src->bytes->data() + src->at, length);
    src->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decodePng(const std::string& bytes)
{
    PngSource src{&bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &src);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

} // namespace

std::optional<std::filesystem::path> _getResourceURL(const SPPlatformFileSpecification& spec, const char* name,
                                                     const char* type)
{
    char bundle[4096];
    if (!name || !type || SPFileSpecToPath(&spec, bundle, sizeof bundle) != 0)
        return std::nullopt;
    return qelbundle::findResource(bundle, name, type);
}

bool GetResourcePath(std::string& path, const SPPlatformFileSpecification& spec, const char* name, const char* type)
{
    auto url = _getResourceURL(spec, name, type);
    if (!url)
        return false;
    path = url->string();
    return true;
}

ADMImageRef GetImageResourcePlatform(const SPPlatformFileSpecification& spec, const char* name, const char* type,
                                     double resolution)
{
    auto url = _getResourceURL(spec, name, type);
    if (!url)
        return nullptr;
    std::ifstream in(*url, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cairo_surface_t* image = nullptr;
    if (sameNoCase(type, "png"))
        image = decodePng(bytes);
    else if (sameNoCase(type, "jpg"))
        image = decodeJpeg(bytes);
    if (image && resolution != 72.0) {
        cairo_surface_t* scaled = ScaleImageResourcePlatform(image, resolution / 72.0);
        cairo_surface_destroy(image);
        image = scaled;
    }
    return image;
}

ADMImageRef ScaleImageResourcePlatform(ADMImageRef image, double factor)
{
    if (!image || !(factor > 0) || !std::isfinite(factor))
        return nullptr;
    const double w = std::trunc(cairo_image_surface_get_width(image) * factor);
    const double h = std::trunc(cairo_image_surface_get_height(image) * factor);
    if (w < 1 || h < 1 || w > 32767 || h > 32767)
        return nullptr;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
    cairo_t* cr = cairo_create(out);
    cairo_scale(cr, w / cairo_image_surface_get_width(image), h / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    return out;
}

void ReleaseImageResourcePlatform(ADMImageRef image)
{
    if (image)
        cairo_surface_destroy(image);
}

float GetDisplayMainResolutionCocoa()
{
    const wxSize px = wxGetDisplaySize();
    const wxSize mm = wxGetDisplaySizeMM();
    if (mm.x <= 0 || px.x <= 0)
        return 72.0f;
    return static_cast<float>(px.x) / static_cast<float>(mm.x) * 25.4f;
}

void* CreateNSImage(ADMImageRef) { return nullptr; }
void ReleaseNSImage(void*) {}
// Views are drawn outside their paint through an offscreen port.
void* LockContext(void* view)
{
    return qelADMViewPort::Lock(qelADMViewPort::FindByHandle(view));
}
void UnlockContext(void* view)
{
    if (wxWindow* window = qelADMViewPort::FindByHandle(view))
        qelADMViewPort::Unlock(window);
}
void* GetCurrentGraphicsContext() { return nullptr; }
void SetCurrentCGraphicsContext(void*) {}
void* GetFrontWindow() { return nullptr; }
void SetFrontWindow(void*) {}
void SetNSWinParent(void*, void*) {}
double GetNSViewScale(void*) { return 1.0; }
void SetButtonBezelStyle(void*, int32) {}
void SetFirstResponder(void*, void*) {}
void DrawTransparentScrollbar(void*, bool) {}
void PopUpButtonMakeSeparator(void*, int32) {}

// Pictures of classic resource files are not drawn on this platform.
void* GetPICTResource(int16) { return nullptr; }
void ReleasePICTResource(void*) {}

int32 GetSTRResource(int16 id, int32 key, char* buffer, int32 length, int32 encoding)
{
    if (!buffer || length <= 0)
        return -1;
    buffer[0] = 0;
    auto data = qelresources::find(0x53545223 /* 'STR#' */, id);
    if (!data || data->size() < 3 || static_cast<unsigned char>((*data)[0]) != static_cast<uint32>(key & 0xFF))
        return -1;
    const size_t n = (static_cast<unsigned char>((*data)[1]) << 8) | static_cast<unsigned char>((*data)[2]);
    if (3 + n > data->size())
        return -1;
    auto target = encodingOf(encoding);
    auto text = qeltext::decode(std::string_view(*data).substr(3, n), qeltext::Encoding::MacRoman);
    if (!target || !text)
        return -1;
    auto bytes = qeltext::encode(*text, *target);
    if (!bytes || bytes->size() + 1 > static_cast<size_t>(length))
        return -1;
    std::memcpy(buffer, bytes->data(), bytes->size());
    buffer[bytes->size()] = 0;
    return 0;
}

int32 EncodingSTRConversion(char* buffer, int32 length, int32 from, int32 to)
{
    auto source = encodingOf(from), target = encodingOf(to);
    if (!buffer || length <= 0 || !source || !target)
        return -1;
    const size_t n = strnlen(buffer, static_cast<size_t>(length));
    if (n == static_cast<size_t>(length))
        return -1;
    auto text = qeltext::decode(std::string_view(buffer, n), *source);
    auto bytes = text ? qeltext::encode(*text, *target) : std::nullopt;
    if (!bytes || bytes->size() + 1 > static_cast<size_t>(length))
        return -1;
    std::memcpy(buffer, bytes->data(), bytes->size());
    buffer[bytes->size()] = 0;
    return 0;
}
