/*
 * Paints buttons, popups, checkboxes, radio buttons and sliders with cairo, in greys taken from
 * the shared skin. Each public Draw function picks a state and hands over to one painter per
 * control, which reads the item's local rectangle and value, lays down the body and then adds
 * glyph, picture or text. The body is built in a fixed order, gradient, inner line, border, so
 * later layers cover earlier ones. Text goes through the dialog manager's drawer instead of cairo,
 * and its font must be set before anything is measured or drawn.
 */
#include "ItemADMSkin.h"

#include "GlobalsADMItem.h"

#include "qelADMDrawer.h"
#include "qelADMItem.h"
#include "qelADMList.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The four integers are part numbers for GlobalsADMItem::ColorPart, not colours, so a look follows
// whatever skin is loaded.
struct Look {
    int border, inner, top, bottom;
    double alpha;
};
constexpr Look kNormal{21, 22, 23, 24, 1.0};
constexpr Look kPressed{25, 26, 27, 28, 1.0};
// Disabled uses the normal parts at half opacity, so the background shows through.
constexpr Look kDisabled{21, 22, 23, 24, 0.5};

struct Box {
    double x, y, w, h;
};

// Reading red alone is enough because the parts used in this file have three equal components; the
// tinted part 20 would lose its colour here. A stored 32767 gives about 0.5.
double grey(int part)
{
    return GlobalsADMItem::ColorPart(part)->red / 65535.0;
}

// The drawer's port has to be a cairo context. It is borrowed, so nothing here destroys it.
cairo_t* contextOf(IADMDrawer drawer)
{
    return static_cast<cairo_t*>(drawer->GetPortRef());
}

// cairo_arc joins the current point to the start of the arc with a straight line, which is how the
// four sides appear between the corners.
void roundedRect(cairo_t* cr, const Box& b, double r)
{
    cairo_new_path(cr);
    cairo_move_to(cr, b.x + r, b.y);
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, 3 * kPi / 2, 0);
    cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, kPi / 2);
    cairo_arc(cr, b.x + r, b.y + b.h - r, r, kPi / 2, kPi);
    cairo_arc(cr, b.x + r, b.y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The unit circle is stretched by the matrix, which is restored before the path is used so that a
// later stroke keeps an even width. The path survives the restore, as cairo does not save it with
// the state. Width and height must not be zero, or the matrix cannot be inverted.
void ellipse(cairo_t* cr, const Box& b)
{
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, b.x + b.w / 2, b.y + b.h / 2);
    cairo_scale(cr, b.w / 2, b.h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_close_path(cr);
}

// A point at the top centre widens to shoulders 4 units above the base. In a box 10 wide and 15
// high the tip is at (5, 0) and the shoulders are at y 11.
void sliderThumb(cairo_t* cr, const Box& b)
{
    cairo_new_path(cr);
    cairo_move_to(cr, b.x + b.w / 2, b.y);
    cairo_line_to(cr, b.x + b.w, b.y + b.h - 4);
    cairo_line_to(cr, b.x + b.w, b.y + b.h);
    cairo_line_to(cr, b.x, b.y + b.h);
    cairo_line_to(cr, b.x, b.y + b.h - 4);
    cairo_close_path(cr);
}

enum class Shape { Rounded, Ellipse, Thumb };

void shapePath(cairo_t* cr, Shape shape, const Box& b)
{
    switch (shape) {
    case Shape::Rounded:
        roundedRect(cr, b, 2);
        break;
    case Shape::Ellipse:
        ellipse(cr, b);
        break;
    case Shape::Thumb:
        sliderThumb(cr, b);
        break;
    }
}

// Clipped to the shape, a vertical gradient from the top grey at b.y to the
// bottom grey at b.y + b.h.
void fillGradient(cairo_t* cr, Shape shape, const Box& b, double top, double bottom, double alpha)
{
    // The clip can only shrink, so save and restore are what remove it again for the next layer.
    cairo_save(cr);
    shapePath(cr, shape, b);
    cairo_clip(cr);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(b.x, b.y, b.x, b.y + b.h);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top, top, top, alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom, bottom, bottom, alpha);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this releases just the local one.
    cairo_pattern_destroy(gradient);
    cairo_restore(cr);
}

// The line lies half on each side of the path, so whole-unit edges blur over two pixels; this is
// why the boxes start at .5 coordinates.
void stroke(cairo_t* cr, Shape shape, const Box& b, double level, double alpha)
{
    cairo_save(cr);
    shapePath(cr, shape, b);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, level, level, level, alpha);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The body of a control: gradient, inner line, border. With `lowerInner`
// the inner line is kept to the lower half of its rectangle (the track).
void skinBody(cairo_t* cr, Shape shape, const Box& b, int border, int inner, int top, int bottom,
              double alpha, bool lowerInner = false)
{
    fillGradient(cr, shape, b, grey(top), grey(bottom), alpha);
    // For a height of 20 the inner line runs from 1 to 19.5 and the border from 0 to 18, which
    // leaves the inner line visible as a rim below the border.
    const Box innerBox{b.x, b.y + 1, b.w, b.h - 1.5};
    if (lowerInner) {
        cairo_save(cr);
        const double from = innerBox.y + innerBox.h / 2;
        // One unit wider on both sides and at the bottom, so the clip does not cut the outer half
        // of the line.
        cairo_rectangle(cr, innerBox.x - 1, from, innerBox.w + 2, innerBox.y + innerBox.h + 1 - from);
        cairo_clip(cr);
        stroke(cr, shape, innerBox, grey(inner), alpha);
        cairo_restore(cr);
    } else {
        stroke(cr, shape, innerBox, grey(inner), alpha);
    }
    stroke(cr, shape, {b.x, b.y, b.w, b.h - 2}, grey(border), alpha);
}

void skinBody(cairo_t* cr, Shape shape, const Box& b, const Look& look)
{
    skinBody(cr, shape, b, look.border, look.inner, look.top, look.bottom, look.alpha);
}

// Glyphs are drawn in part 29's grey c over a shadow of grey 1 - c without
// blur, one unit lower (the host's shadow offset (0, -1) is in y-up space).
template <class Path> void glyph(cairo_t* cr, double alpha, bool strokeIt, Path path)
{
    const double c = grey(29);
    for (int pass = 0; pass < 2; ++pass) {
        // The shadow goes first and the glyph covers it. With c = 1 the shadow is black, with c =
        // 0 it is white.
        const double level = pass == 0 ? 1 - c : c;
        cairo_save(cr);
        if (pass == 0)
            cairo_translate(cr, 0, 1);
        path();
        cairo_set_source_rgba(cr, level, level, level, alpha);
        if (strokeIt) {
            cairo_set_line_width(cr, 2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
}

ADMRect localRect(const BaseADMItem& pane)
{
    ADMRect r{0, 0, 0, 0};
    pane.Suite().GetLocalRect(pane.GetItemRef(), &r);
    return r;
}

std::string withoutMark(const char* text)
{
    // Skips a UTF-8 byte order mark so that it is neither measured nor drawn.
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0)
        text += 3;
    return text;
}

std::string itemText(const BaseADMItem& pane)
{
    // Room for 256 bytes and the NUL, which is written again below so the text ends whatever the
    // suite leaves there.
    char text[257] = {};
    pane.Suite().GetText(pane.GetItemRef(), text, 257);
    text[256] = 0;
    return withoutMark(text);
}

// The label rectangle of an item, from "Helvetica" 9's metrics, in the
// colour of part 29.
ADMRect prepareLabel(IADMDrawer drawer, const ADMRect& l, short left, short right)
{
    // Leaves font and colour set on the drawer, and the callers rely on that: it has to run before
    // they draw or measure text.
    qelADMDrawerSuite5 d;
    d.SetFontName(drawer, "Helvetica", 9);
    ADMFontInfo info{};
    d.GetFontInfo(drawer, &info);
    const ADMRGBColor* c = GlobalsADMItem::ColorPart(29);
    // The grey level back to a colour, each component truncated: all three
    // equal part 29's red.
    const uint16_t level = uint16_t(double(c->red) / 65535.0 * 65535.0);
    d.SetRGBColor(drawer, ADMRGBColor{level, level, level});
    ADMRect r;
    // For a rectangle from 0 to 20 and an ascent of 9, the top is 10 - 9 + 1 = 2.
    r.top = short(l.top + (l.bottom - l.top) / 2 - info.ascent + 1);
    r.bottom = short(r.top + info.height + info.descent);
    r.left = left;
    r.right = right;
    return r;
}

void label(IADMDrawer drawer, const ADMRect& l, const std::string& text, short left, bool centred)
{
    if (text.empty())
        return;
    const ADMRect r = prepareLabel(drawer, l, left, l.right);
    qelADMDrawerSuite5 d;
    if (centred)
        d.DrawTextCentered(drawer, text.c_str(), r);
    else
        d.DrawTextLeft(drawer, text.c_str(), r);
}

void drawButton(const BaseADMItem& pane, IADMDrawer drawer, const Look& look)
{
    cairo_t* cr = contextOf(drawer);
    const ADMRect l = localRect(pane);
    // On an 80 x 20 item the body spans x 1.5 to 79.5, and the border, 2 units shorter than the
    // box, ends at y 18.5.
    skinBody(cr, Shape::Rounded,
             {l.left + 1.5, l.top + 0.5, double(l.right - l.left - 2), double(l.bottom - l.top)}, look);
    label(drawer, l, itemText(pane), l.left, true);
}

void drawPopup(const BaseADMItem& pane, IADMDrawer drawer, const Look& look)
{
    cairo_t* cr = contextOf(drawer);
    const ADMRect l = localRect(pane);
    skinBody(cr, Shape::Rounded,
             {l.left + 1.5, l.top + 0.5, double(l.right - l.left - 1), double(l.bottom - l.top)}, look);
    // Integer division keeps the middle whole: a height of 21 gives 10.
    const double mid = (l.bottom - l.top) / 2;
    const double right = l.right;
    // Two triangles in one path, one pointing up above the middle and one pointing down below it,
    // filled together.
    glyph(cr, look.alpha, false, [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, right - 7.5, mid - 5);
        cairo_line_to(cr, right - 9.5, mid - 2);
        cairo_line_to(cr, right - 5, mid - 2);
        cairo_close_path(cr);
        cairo_move_to(cr, right - 7.5, mid + 3);
        cairo_line_to(cr, right - 9.5, mid);
        cairo_line_to(cr, right - 5, mid);
        cairo_close_path(cr);
    });
    qelADMList* list = pane.Suite().GetList(pane.GetItemRef());
    // Without a list, an entry or an active entry the popup keeps its body and arrows and shows no
    // text.
    if (!list || list->NumberOfEntries() <= 0)
        return;
    qelADMEntry* active = list->GetActiveEntry();
    if (!active)
        return;
    char text[257] = {};
    active->GetText(text, 257);
    text[256] = 0;
    const ADMRect r = prepareLabel(drawer, l, short(l.left + 8), short(l.right - 12));
    qelADMDrawerSuite5 d;
    // Has to follow prepareLabel, since the width is measured in the font set there. On a popup
    // 120 wide the label rectangle is 100 wide and the text is fitted to 95, leaving 5 spare.
    const std::string fitted =
        ItemADMSkin::FitLabel(withoutMark(text), double(l.right - l.left - 25),
                              [&](const std::string& s) { return d.GetTextWidth(drawer, s.c_str()); });
    if (!fitted.empty())
        d.DrawTextLeft(drawer, fitted.c_str(), r);
}

void drawCheckbox(const BaseADMItem& pane, IADMDrawer drawer, const Look& look)
{
    cairo_t* cr = contextOf(drawer);
    const ADMRect l = localRect(pane);
    // Centred on the item's height and not scaled with it: in an item 20 high the box starts at
    // 0.5 + 10 - 7 = 3.5.
    const Box b{l.left + 1.5, l.top + 0.5 + (l.bottom - l.top) / 2 - 7, 14, 15};
    skinBody(cr, Shape::Rounded, b, look);
    if (pane.Suite().GetBooleanValue(pane.GetItemRef())) {
        // Relative to the box corner, the tick runs from (3, 5) down to (6, 9) and up to (13, 0),
        // so it reaches the upper right corner.
        const double x = b.x + 2 + 1, y = b.y + 2 - 4;
        glyph(cr, look.alpha, true, [&] {
            cairo_new_path(cr);
            cairo_move_to(cr, x, y + std::floor(2.0 * 11 / 3));
            cairo_line_to(cr, x + std::floor(10.0 / 3), y + 11);
            cairo_line_to(cr, x + 10, y + std::floor(11.0 / 4));
        });
    }
    label(drawer, l, itemText(pane), short(l.left + 20), false);
}

void drawRadio(const BaseADMItem& pane, IADMDrawer drawer, const Look& look)
{
    cairo_t* cr = contextOf(drawer);
    const ADMRect l = localRect(pane);
    // The box is 13 x 15, but skinBody draws the border 2 units shorter, so the visible outline is
    // a 13 x 13 circle.
    const Box c{l.left + 1.5, l.top + 0.5 + (l.bottom - l.top) / 2 - 7, 13, 15};
    skinBody(cr, Shape::Ellipse, c, look);
    if (pane.Suite().GetBooleanValue(pane.GetItemRef()))
        glyph(cr, look.alpha, false, [&] { ellipse(cr, {c.x + 4.5, c.y + 4, 4, 4}); });
    label(drawer, l, itemText(pane), short(l.left + 20), false);
}

void drawSlider(cairo_t* cr, const ADMRect& r, int minimum, int maximum, int value, double alpha, bool track)
{
    // The track is inset by 5.5 on both sides, half a thumb plus the half-unit offset, so the
    // middle of the 10-unit thumb meets the track's ends at minimum and maximum. Its gradient has
    // its own parts, 17 and 18.
    if (track)
        skinBody(cr, Shape::Rounded, {r.left + 5.5, r.top + 1.5, double(r.right - r.left - 11), 6}, 21, 22,
                 17, 18, alpha, true);
    skinBody(
        cr, Shape::Thumb,
        {ItemADMSkin::SliderThumbX(r, minimum, maximum, value), r.top + 0.5, 10, double(r.bottom - r.top)},
        21, 22, 23, 24, alpha);
}

void drawItemSlider(const BaseADMItem& pane, IADMDrawer drawer, double alpha)
{
    qelADMItemSuite& items = pane.Suite();
    IADMItem item = pane.GetItemRef();
    drawSlider(contextOf(drawer), localRect(pane), items.GetMinIntValue(item), items.GetMaxIntValue(item),
               items.GetIntValue(item), alpha, true);
}

void drawPictureButton(const BaseADMItem& pane, IADMDrawer drawer, int pictureID, const Look& look)
{
    cairo_t* cr = contextOf(drawer);
    const ADMRect l = localRect(pane);
    skinBody(cr, Shape::Rounded,
             {l.left + 1.5, l.top + 0.5, double(l.right - l.left - 2), double(l.bottom - l.top)}, look);
    // The picture is drawn alike for all three looks; the state shows in the body behind it.
    qelADMDrawerSuite5().DrawRecoloredResPicture(drawer, pane.Suite().GetPluginRef(pane.GetItemRef()),
                                                 pictureID, ADMPoint{short(l.top + 1), short(l.left + 2)}, 0);
}

} // namespace

// The travel is the width less 11. In a rectangle from 0 to 111 with range 0 to 100, the value 25
// gives 0.5 + 25 x 100 / 100 = 25.5. The value is not clamped, so one outside the range puts the
// thumb outside its travel.
double ItemADMSkin::SliderThumbX(const IASRect& rect, int minimum, int maximum, int value)
{
    const double left = rect.left + 0.5;
    // An empty range would divide by zero; the thumb rests at the left end instead.
    if (maximum == minimum)
        return left;
    return left + double(value - minimum) * double(rect.right - rect.left - 11) / double(maximum - minimum);
}

// Shortens until the measured width fits: "Layer" becomes "Laye...", then "Lay...". Cuts are made
// in base, which never holds the dots, so they do not pile up. Each turn shortens base, so the
// loop ends, at worst with an empty string when not even one character and the dots fit.
std::string ItemADMSkin::FitLabel(const std::string& text, double width,
                                  const std::function<double(const std::string&)>& measure)
{
    std::string base = text;
    std::string candidate = text;
    while (!candidate.empty() && measure(candidate) > width) {
        // Drop one whole character (its UTF-8 continuation bytes with it).
        size_t end = base.size();
        while (end > 0 && (static_cast<unsigned char>(base[end - 1]) & 0xC0) == 0x80)
            --end;
        // The loop above stopped just behind the character's first byte, and this removes it too.
        // For a two-byte character such as é, end drops by one there and by one more here.
        base.resize(end > 0 ? end - 1 : 0);
        candidate = base.empty() ? std::string() : base + "...";
    }
    return candidate;
}

// Up, Down and Disable differ in the Look they pass, so a change to a control's shape belongs in
// its painter and reaches all three.
void ItemADMSkin::DrawButtonUp(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawButton(pane, drawer, kNormal);
}
void ItemADMSkin::DrawButtonDown(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawButton(pane, drawer, kPressed);
}
void ItemADMSkin::DrawButtonDisable(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawButton(pane, drawer, kDisabled);
}
void ItemADMSkin::DrawPopupUp(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawPopup(pane, drawer, kNormal);
}
void ItemADMSkin::DrawPopupDown(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawPopup(pane, drawer, kPressed);
}
void ItemADMSkin::DrawPopupDisable(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawPopup(pane, drawer, kDisabled);
}
void ItemADMSkin::DrawCheckboxUp(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawCheckbox(pane, drawer, kNormal);
}
void ItemADMSkin::DrawCheckboxDown(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawCheckbox(pane, drawer, kPressed);
}
void ItemADMSkin::DrawCheckboxDisable(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawCheckbox(pane, drawer, kDisabled);
}
void ItemADMSkin::DrawRadioButtonUp(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawRadio(pane, drawer, kNormal);
}
void ItemADMSkin::DrawRadioButtonDown(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawRadio(pane, drawer, kPressed);
}
void ItemADMSkin::DrawRadioButtonDisable(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawRadio(pane, drawer, kDisabled);
}
void ItemADMSkin::DrawPictureButtonUp(const BaseADMItem& pane, IADMDrawer drawer, int pictureID)
{
    drawPictureButton(pane, drawer, pictureID, kNormal);
}
void ItemADMSkin::DrawPictureButtonDown(const BaseADMItem& pane, IADMDrawer drawer, int pictureID)
{
    drawPictureButton(pane, drawer, pictureID, kPressed);
}
void ItemADMSkin::DrawPictureButtonDisable(const BaseADMItem& pane, IADMDrawer drawer, int pictureID)
{
    drawPictureButton(pane, drawer, pictureID, kDisabled);
}
void ItemADMSkin::DrawSliderEnable(const BaseADMItem& pane, IADMDrawer drawer)
{
    drawItemSlider(pane, drawer, 1.0);
}
void ItemADMSkin::DrawSliderDisable(const BaseADMItem& pane, IADMDrawer drawer)
{
    // Half opacity applies to track and thumb alike, matching kDisabled.
    drawItemSlider(pane, drawer, 0.5);
}
// Takes rectangle, range and value from the caller and ignores the pane. No track is drawn, so
// whatever the caller painted beneath the thumb stays visible.
void ItemADMSkin::DrawCustomSliderEnable(const BaseADMItem&, IADMDrawer drawer, const IASRect& rect,
                                         int minimum, int maximum, int value)
{
    drawSlider(contextOf(drawer), rect, minimum, maximum, value, 1.0, false);
}
void ItemADMSkin::DrawCustomSliderDisable(const BaseADMItem&, IADMDrawer drawer, const IASRect& rect,
                                          int minimum, int maximum, int value)
{
    drawSlider(contextOf(drawer), rect, minimum, maximum, value, 0.5, false);
}
