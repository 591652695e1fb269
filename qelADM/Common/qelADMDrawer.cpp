/*
 * Adapts the suites' handle-based calls to methods of the drawer and offscreen objects behind the
 * handles. Geometry goes in through the widen helpers and comes back through narrow, or a cast for
 * a point, so the suite objects keep no drawing state of their own. The picture calls all meet in
 * one helper that loads, draws and releases the image. Most drawer calls use the handle unchecked,
 * so it must be a live drawer, while a null icon, image or text is handled here.
 */
#include "qelADMDrawer.h"
#include "qelADMTesting.h"

#include "qelADMBasic.h"
#include "qelADMPlatform.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace {

NRect<long> widen(const ADMRect& r)
{
    NRect<long> out;
    out.top = r.top;
    out.left = r.left;
    out.bottom = r.bottom;
    out.right = r.right;
    return out;
}

NPoint<long> widen(const ADMPoint& p)
{
    NPoint<long> out;
    out.v = p.v;
    out.h = p.h;
    return out;
}

// Each edge keeps only its low 16 bits: 300 comes back as 300, but 40000 comes back as -25536.
ADMRect narrow(const NRect<long>& r)
{
    return ADMRect{static_cast<int16>(r.top), static_cast<int16>(r.left), static_cast<int16>(r.bottom),
                   static_cast<int16>(r.right)};
}

// A null array or a count of zero or less gives an empty vector, so the polygon and curve calls
// then pass a length of 0.
std::vector<NPoint<long>> widen(const ADMPoint* points, int32 count)
{
    std::vector<NPoint<long>> out;
    for (int32 i = 0; points && i < count; ++i)
        out.push_back(widen(points[i]));
    return out;
}

// The drawer fonts of the font codes (code + 1 is the row).
struct FontRow {
    int style;
    int size;
};
// Each row is a style and a size. Code -1 uses row 0 and code 13 uses row 14; code 4, for example,
// uses row 5, which is style 2 at size 9.
constexpr FontRow kFontRows[15] = {{0, 12}, {0, 12}, {0, 12}, {0, 9},  {2, 12}, {2, 9},  {1, 12}, {1, 9},
                                   {0, 12}, {0, 9},  {0, 12}, {2, 12}, {0, 12}, {1, 12}, {0, 12}};

} // namespace

ADMDrawerRef qelADMDrawerSuite5::Create(void* portRef, const ADMRect& bounds, ADMFont, bool)
{
    // Only the size of the bounds counts: left 10, right 110, top 20, bottom 70 makes a 100 by 50
    // drawer. The position, the font and the flag are dropped, so a caller who needs a font must
    // set it afterwards.
    return new NDrawer(portRef, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

// For drawers made by Create. A null handle does nothing, and an image's own drawer is ended with
// EndADMDrawer instead.
void qelADMDrawerSuite5::Destroy(ADMDrawerRef drawer)
{
    delete drawer;
}

void* qelADMDrawerSuite5::GetPortRef(ADMDrawerRef drawer)
{
    return drawer->GetPortRef();
}

void qelADMDrawerSuite5::Clear(ADMDrawerRef drawer)
{
    drawer->Clear();
}

void qelADMDrawerSuite5::GetBoundsRect(ADMDrawerRef drawer, ADMRect* rect)
{
    NRect<long> r;
    drawer->GetBoundsRect(r);
    *rect = narrow(r);
}

void qelADMDrawerSuite5::GetClipRect(ADMDrawerRef drawer, ADMRect* rect)
{
    NRect<long> r;
    drawer->GetClipRect(r);
    *rect = narrow(r);
}

void qelADMDrawerSuite5::SetClipRect(ADMDrawerRef drawer, const ADMRect& rect)
{
    drawer->SetClipRect(widen(rect));
}

void qelADMDrawerSuite5::SubtractClipRect(ADMDrawerRef drawer, const ADMRect& rect)
{
    drawer->SubtractClipRect(widen(rect));
}

void qelADMDrawerSuite5::GetOrigin(ADMDrawerRef drawer, ADMPoint* point)
{
    NPoint<long> p;
    drawer->GetOrigin(p);
    point->v = static_cast<int16>(p.v);
    point->h = static_cast<int16>(p.h);
}

void qelADMDrawerSuite5::SetOrigin(ADMDrawerRef drawer, const ADMPoint& point)
{
    drawer->SetOrigin(widen(point));
}

void qelADMDrawerSuite5::GetRGBColor(ADMDrawerRef drawer, ADMRGBColor* colour)
{
    NRGBColor c;
    drawer->GetRGBColor(c);
    *colour = ADMRGBColor{c.red, c.green, c.blue};
}

void qelADMDrawerSuite5::SetRGBColor(ADMDrawerRef drawer, const ADMRGBColor& colour)
{
    drawer->SetRGBColor(NRGBColor(colour.red, colour.green, colour.blue));
}

// Reduces the colour codes to two: 0 is black, while 1 to 19, 254 and -1 are white. Any other
// code, such as 20, leaves the current colour as it was.
void qelADMDrawerSuite5::SetADMColor(ADMDrawerRef drawer, ADMColor colour)
{
    if (colour == 0)
        drawer->SetRGBColor(NRGBColor(0, 0, 0));
    else if ((colour >= 1 && colour <= 19) || colour == 254 || colour == -1)
        drawer->SetRGBColor(NRGBColor(65535, 65535, 65535));
}

void qelADMDrawerSuite5::SetFont(ADMDrawerRef drawer, ADMFont font)
{
    const int row = font + 1;
    // Codes outside -1 to 13 have no row in the table; the drawer then keeps its present size and
    // face.
    if (row < 0 || row > 14)
        return;
    drawer->SetTextSize(kFontRows[row].size);
    drawer->SetTextFont("Arial Narrow", kFontRows[row].style);
}

void qelADMDrawerSuite5::SetFontSize(ADMDrawerRef drawer, float size)
{
    // The fraction is cut off, not rounded, so 10.9 sets size 10.
    drawer->SetTextSize(static_cast<int>(size));
}

void qelADMDrawerSuite5::SetFontName(ADMDrawerRef drawer, const char* name, float size)
{
    // A font set by name gets style 0, whatever style an earlier SetFont chose.
    drawer->SetTextFont(name, 0);
    drawer->SetTextSize(static_cast<int>(size));
}

void qelADMDrawerSuite5::GetTransform(ADMDrawerRef drawer, ADMRealMatrix* matrix)
{
    NDrawerTransform t;
    drawer->GetTransform(t);
    *matrix = ADMRealMatrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
}

void qelADMDrawerSuite5::SetTransform(ADMDrawerRef drawer, const ADMRealMatrix& m)
{
    NDrawerTransform t;
    t.a = m.a;
    t.b = m.b;
    t.c = m.c;
    t.d = m.d;
    t.tx = m.tx;
    t.ty = m.ty;
    drawer->SetTransform(t);
}

void qelADMDrawerSuite5::ResetTransform(ADMDrawerRef drawer)
{
    // The identity matrix: a and d are 1, the rest 0.
    SetTransform(drawer, ADMRealMatrix{1, 0, 0, 1, 0, 0});
}

void qelADMDrawerSuite5::DrawLine(ADMDrawerRef drawer, const ADMPoint& from, const ADMPoint& to, float lineWidth,
                                  int32 flags)
{
    drawer->DrawLine(widen(from), widen(to), lineWidth, flags);
}

void qelADMDrawerSuite5::DrawPolygon(ADMDrawerRef drawer, const ADMPoint* points, int32 count, float lineWidth,
                                     int32 flags)
{
    // The widened copy lives only until this call returns, so the pointer passed on is good for
    // the length of the drawing call.
    const auto wide = widen(points, count);
    drawer->DrawPolygon(wide.data(), static_cast<long>(wide.size()), lineWidth, flags);
}

void qelADMDrawerSuite5::FillPolygon(ADMDrawerRef drawer, const ADMPoint* points, int32 count)
{
    const auto wide = widen(points, count);
    drawer->FillPolygon(wide.data(), static_cast<long>(wide.size()));
}

void qelADMDrawerSuite5::DrawCurve(ADMDrawerRef drawer, const ADMPoint* points, int32 count, float lineWidth,
                                   int32 flags)
{
    const auto wide = widen(points, count);
    drawer->DrawCurve(wide.data(), static_cast<long>(wide.size()), lineWidth, flags);
}

void qelADMDrawerSuite5::DrawRect(ADMDrawerRef drawer, const ADMRect& rect, float lineWidth, int32 flags)
{
    drawer->DrawRect(widen(rect), lineWidth, flags);
}

void qelADMDrawerSuite5::FillRect(ADMDrawerRef drawer, const ADMRect& rect)
{
    drawer->FillRect(widen(rect));
}

void qelADMDrawerSuite5::ClearRect(ADMDrawerRef drawer, const ADMRect& rect)
{
    drawer->ClearRect(widen(rect));
}

void qelADMDrawerSuite5::DrawOval(ADMDrawerRef drawer, const ADMRect& rect, float lineWidth, int32 flags)
{
    drawer->DrawOval(widen(rect), lineWidth, flags);
}

void qelADMDrawerSuite5::FillOval(ADMDrawerRef drawer, const ADMRect& rect)
{
    drawer->FillOval(widen(rect));
}

// Shared end of the four picture calls. Exactly one of rect and point is given: a non-null rect
// wins, and with a null rect the point is dereferenced unchecked.
void qelADMDrawerSuite5::_drawPicture(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID,
                                      const NRect<long>* rect, const NPoint<long>* point, ADMRecolorStyle style)
{
    // Tests the bit, not the whole value: styles 4 and 5 load at the display's resolution, style 3
    // at 72.
    const double resolution = (style & 4) ? GetDisplayMainResolutionCocoa() : 72.0;
    // The temporary string lives until the end of this full expression, so its characters stay
    // valid for the whole load.
    ADMImageRef picture = GetImageResourcePlatform(qelADMBasicSuite4::GetPluginFileSpec(plugin),
                                                   std::to_string(pictureID).c_str(), "png", resolution);
    // A picture that cannot be loaded is skipped silently; the caller gets no sign of it.
    if (!picture)
        return;
    if (rect)
        drawer->DrawIcon(picture, *rect);
    else
        drawer->DrawIcon(picture, *point);
    // The reference obtained by the load is given back on both drawing paths, so a new early
    // return above must release it too.
    ReleaseImageResourcePlatform(picture);
}

void qelADMDrawerSuite5::DrawResPicture(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID,
                                        const ADMPoint& point)
{
    // Style 0 has no bit 4, so the plain call loads at 72 dots per inch.
    DrawRecoloredResPicture(drawer, plugin, pictureID, point, 0);
}

void qelADMDrawerSuite5::DrawRecoloredResPicture(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID,
                                                 const ADMPoint& point, ADMRecolorStyle style)
{
    const NPoint<long> p = widen(point);
    _drawPicture(drawer, plugin, pictureID, nullptr, &p, style);
}

void qelADMDrawerSuite5::DrawResPictureCentered(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID,
                                                const ADMRect& rect)
{
    DrawRecoloredResPictureCentered(drawer, plugin, pictureID, rect, 0);
}

void qelADMDrawerSuite5::DrawRecoloredResPictureCentered(ADMDrawerRef drawer, SPPluginRef plugin, int32 pictureID,
                                                         const ADMRect& rect, ADMRecolorStyle style)
{
    const NRect<long> r = widen(rect);
    _drawPicture(drawer, plugin, pictureID, &r, nullptr, style);
}

void qelADMDrawerSuite5::DrawIcon(ADMDrawerRef drawer, ADMIconRef icon, const ADMPoint& point)
{
    if (icon)
        drawer->DrawIcon(icon, widen(point));
}

void qelADMDrawerSuite5::DrawIconCentered(ADMDrawerRef drawer, ADMIconRef icon, const ADMRect& rect)
{
    if (icon)
        drawer->DrawIcon(icon, widen(rect));
}

void qelADMDrawerSuite5::DrawADMImage(ADMDrawerRef drawer, ADMOffscreenRef image, const ADMPoint& point)
{
    // The handle is dereferenced for the drawer, so null has to be stopped first.
    if (image)
        drawer->DrawImage(*image, widen(point));
}

void qelADMDrawerSuite5::DrawADMImageCentered(ADMDrawerRef drawer, ADMOffscreenRef image, const ADMRect& rect)
{
    if (image)
        drawer->DrawImage(*image, widen(rect));
}

int32 qelADMDrawerSuite5::GetTextWidth(ADMDrawerRef drawer, const char* text)
{
    // A positive fixed advance replaces the drawer's own measurement, so the result then does not
    // depend on the drawer or its font. The text is passed on as it came, null included; only the
    // measured path below turns null into an empty string.
    if (qeladm::FixedTextAdvance() > 0)
        return qeladm::FixedTextWidth(text);
    return static_cast<int32>(drawer->GetTextWidth(text ? text : ""));
}

void qelADMDrawerSuite5::GetFontInfo(ADMDrawerRef drawer, ADMFontInfo* info)
{
    NDrawerFontInfo f;
    drawer->GetFontInfo(f);
    // The casts to whole numbers drop any fraction the drawer's metrics carry.
    info->height = static_cast<int64>(f.height);
    info->ascent = static_cast<int64>(f.ascent);
    info->descent = static_cast<int64>(f.descent);
    info->leading = static_cast<int64>(f.leading);
    info->maxWidth = static_cast<int64>(f.maxWidth);
}

void qelADMDrawerSuite5::DrawText(ADMDrawerRef drawer, const char* text, const ADMPoint& point)
{
    drawer->DrawText(text ? text : "", widen(point), 0);
}

void qelADMDrawerSuite5::DrawTextLeft(ADMDrawerRef drawer, const char* text, const ADMRect& rect)
{
    // The third argument places the text in the rectangle: 0 is left, 1 centred and -1 right, as
    // the two calls below use it.
    drawer->DrawText(text ? text : "", widen(rect), 0, 0);
}

void qelADMDrawerSuite5::DrawTextCentered(ADMDrawerRef drawer, const char* text, const ADMRect& rect)
{
    drawer->DrawText(text ? text : "", widen(rect), 1, 0);
}

void qelADMDrawerSuite5::DrawTextRight(ADMDrawerRef drawer, const char* text, const ADMRect& rect)
{
    drawer->DrawText(text ? text : "", widen(rect), -1, 0);
}

// Same result as DrawTextCentered; only the order of the arguments differs.
void qelADMDrawerSuite5::DrawTextInABox(ADMDrawerRef drawer, const ADMRect& rect, const char* text)
{
    DrawTextCentered(drawer, text, rect);
}

// Each non-null port taken here needs a ReleaseADMWindowPort with the same view, which is what
// unlocks it.
void* qelADMDrawerSuite5::GetADMWindowPort(void* view)
{
    return view ? LockContext(view) : nullptr;
}

// The unlock goes by the view alone; the port argument is ignored.
void qelADMDrawerSuite5::ReleaseADMWindowPort(void* view, void*)
{
    if (view)
        UnlockContext(view);
}

// ---- images ----

ADMOffscreenRef qelADMImageSuite2::Create(int32 width, int32 height, int32 options)
{
    return Create(width, height, 72.0f, options);
}

ADMOffscreenRef qelADMImageSuite2::Create(int32 width, int32 height, float resolution, int32 options)
{
    // Options 0 and 1 mean the same image and become mode 0; other values go to the constructor
    // unchanged, so 2 stays 2.
    const long mode = options == 0 || options == 1 ? 0 : options;
    try {
        return new NOffscreen(width, height, resolution, mode);
    } catch (int) {
        // Only a thrown int becomes null. Other exceptions, such as a failed allocation, pass
        // through to the caller.
        return nullptr;
    }
}

void qelADMImageSuite2::Destroy(ADMOffscreenRef image)
{
    delete image;
}

// The colour is written only when the answer is 0; on -1 or -2 it keeps its old value. The image
// must not be null.
int32 qelADMImageSuite2::GetPixel(ADMOffscreenRef image, const ADMPoint& point, ADMRGBColor* colour)
{
    // h is the column and v the row, both from 0, so a 10 by 5 image takes h up to 9 and v up to
    // 4.
    if (point.h < 0 || point.h >= image->GetWidth() || point.v < 0 || point.v >= image->GetHeight())
        return -1;
    const long mode = image->GetMode();
    // Decided before the pixel access begins, so this return leaves no access open.
    if (mode < 0 || mode > 3)
        return -2;
    const auto* base = static_cast<const uint8_t*>(image->BeginBaseAddressAccess());
    // Steps by the byte width, not width times pixel size, since rows may be padded. With 40 bytes
    // a row and 32 bits a pixel, v 2 and h 3 give 2 * 40 + 3 * 4 = 92.
    const uint8_t* p = base + static_cast<size_t>(point.v) * image->GetByteWidth() +
                       static_cast<size_t>(point.h) * (image->GetBitsPerPixel() / 8);
    uint8_t r = 0, g = 0, b = 0;
    // Mode 0 skips the pixel's first byte and reads red, green, blue; mode 2 starts with red;
    // modes 1 and 3 start with blue.
    if (mode == 0) {
        r = p[1], g = p[2], b = p[3];
    } else if (mode == 2) {
        r = p[0], g = p[1], b = p[2];
    } else {
        b = p[0], g = p[1], r = p[2];
    }
    // The bytes are already copied out, as the base pointer is not to be used once access ends.
    // Scaling by 256 leaves the low byte zero: 255 becomes 65280 and 128 becomes 32768.
    image->EndBaseAddressAccess();
    *colour = ADMRGBColor{static_cast<uint16>(r * 256), static_cast<uint16>(g * 256), static_cast<uint16>(b * 256)};
    return 0;
}
