/*
 * Paints the numbered rulers beside a scrolled image and the box in their corner. Messages change
 * a rule's zoom, resolution or origin and invalidate it; for the first two, UpdateMarks also picks
 * new tick steps from the tables below. At draw time DrawRule copies that state into a
 * TRuleDrawData and has its tick drawer refresh an offscreen picture when the cached one no longer
 * matches. The drawers for both directions share paintTicks, which gets the tick positions from
 * LayoutMarks and only then paints. LayoutMarks uses nothing but its arguments, so steps and pixel
 * distances must be computed before it runs.
 */
#include "RulePanes.h"

#include "ButtonPaneSupport.h"
#include "GlobalsADMItem.h"
#include "NDrawer.h"
#include "UUnitConvert.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace buttonpane;

namespace {

constexpr int kSteps = 18;
// Must stay in ascending order, because UpdateMarks takes the first entry that is wide enough on
// screen.
constexpr double kStep[kSteps] = {0.1, 0.2, 0.5, 1,    2,    5,    10,    20,    50,
                                  100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000};
// The medium interval that goes with the minor step at the same index. Each is two or five times
// its minor step, so that the running sum in LayoutMarks lands on it; a value that is no whole
// multiple would give no medium ticks.
constexpr double kMedium[kSteps] = {0.5, 1,    1,    5,    10,    10,    50,    100,    100,
                                    500, 1000, 1000, 5000, 10000, 10000, 50000, 100000, 100000};
constexpr double kMajorMinimum = 32; // pixels between numbered ticks at least
constexpr double kMinorMinimum = 5;

// Toward zero for positive values, and floor(x + 0.99999) for negative ones,
// as the rules have always truncated.
double truncated(double x)
{
    // The addend just short of 1 leaves whole numbers alone (-3 stays -3) and takes -2.4 to -2. A
    // value a hair above a whole number, such as -2.999995, goes to -3 where plain truncation
    // would give -2.
    return x < 0 ? std::floor(x + 0.99999) : std::floor(x);
}

bool sameStep(double a, double b)
{
    // LayoutMarks reaches its value by repeated addition of steps like 0.1, which binary fractions
    // can't hold exactly, so an exact comparison could miss the medium tick.
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

NRGBColor toDrawer(const ADMRGBColor& c)
{
    return NRGBColor(c.red, c.green, c.blue);
}

// A one-pixel line from (h1, v1) to (h2, v2), along a row or a column:
// the pixels it covers are filled, so that a tick lands on its own column.
void line(NDrawer* drawer, long h1, long v1, long h2, long v2)
{
    NRect<long> r;
    r.top = std::min(v1, v2), r.left = std::min(h1, h2);
    // Right and bottom are exclusive, so the side along which both ends agree is widened by one;
    // otherwise the rectangle would be empty.
    r.bottom = std::max(v1, v2) + (v1 == v2 ? 1 : 0);
    r.right = std::max(h1, h2) + (h1 == h2 ? 1 : 0);
    drawer->FillRect(r);
}

// The label's characters one at a time, each one advance further along; a
// coordinate left of or above the document's origin keeps its minus sign.
void drawLabel(NDrawer* drawer, double label, long h, long v, int advance, bool horizontal)
{
    char text[32] = {};
    qelADMBasicSuite4().ValueToString(float(label), text, sizeof text, 0, 0, false);
    // A leading UTF-8 byte order mark is skipped, since the loop below would draw its three bytes
    // as characters.
    const char* digits = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
    char one[2] = {0, 0};
    for (const char* c = digits; *c; ++c) {
        one[0] = *c;
        NPoint<long> at;
        at.h = h, at.v = v;
        drawer->DrawText(one, at, 0);
        (horizontal ? h : v) += advance;
    }
}

int16_t paintTicks(const qelTypes::VRect* rect, NDrawer* drawer, void* data, bool horizontal)
{
    if (!rect || !drawer || !data)
        return -50;
    const auto& d = *static_cast<const RulePane::TRuleDrawData*>(data);
    const long width = long(rect->right) - rect->left, height = long(rect->bottom) - rect->top;

    NRect<long> savedClip, clip;
    drawer->GetClipRect(savedClip);
    clip.top = rect->top, clip.left = rect->left, clip.bottom = rect->bottom, clip.right = rect->right;
    drawer->SetClipRect(clip);
    qelADMDrawerSuite5 suite;
    suite.SetFont(drawer, 2);
    suite.SetFontSize(drawer, float(d.fontSize));
    // Integer arithmetic: at font size 9 the characters are 5 pixels apart along a horizontal rule
    // and 8 pixels apart when stacked down a vertical one.
    const int advance = horizontal ? d.fontSize * 5 / 9 : d.fontSize * 8 / 9;

    drawer->SetRGBColor(toDrawer(d.backColor));
    drawer->FillRect(clip);
    const NRGBColor numbers =
        RulePane::WhiteNumbersOn(d.backColor) ? NRGBColor(0xFFFF, 0xFFFF, 0xFFFF) : NRGBColor(0, 0, 0);
    // The ticks are laid from the rectangle's top-left corner.
    auto* cr = static_cast<cairo_t*>(drawer->GetPortRef());
    // The clip and the background above use the rectangle's own coordinates, so the shift to its
    // corner has to come after them. It is undone before the saved clip is put back.
    cairo_save(cr);
    cairo_translate(cr, rect->left, rect->top);

    std::vector<RulePane::TMajorMark> majors;
    std::vector<RulePane::TMinorMark> minors;
    RulePane::LayoutMarks(d, horizontal ? width : height, majors, minors);
    for (const RulePane::TMajorMark& m : majors) {
        drawer->SetRGBColor(toDrawer(d.tickColor));
        if (horizontal)
            line(drawer, m.position, -1, m.position, height);
        else
            line(drawer, 0, m.position - 1, width, m.position - 1);
        drawer->SetRGBColor(numbers);
        if (horizontal)
            drawLabel(drawer, m.label, m.position + 2, 1, advance, true);
        else
            drawLabel(drawer, m.label, 1, m.position + 1, advance, false);
    }
    drawer->SetRGBColor(toDrawer(d.tickColor));
    for (const RulePane::TMinorMark& m : minors) {
        if (horizontal)
            line(drawer, m.position, height - m.length, m.position, height);
        else
            line(drawer, width - m.length, m.position, width, m.position);
    }
    cairo_restore(cr);
    drawer->SetClipRect(savedClip);
    return 0;
}

} // namespace

// ---- rule ----

RulePane::RulePane(qelADMItemSuite& suite, IADMItem item, double factor, double resolution, short units,
                   void* userData)
    : ItemADMPane(suite, item, userData), mFactor(factor), mResolution(resolution), mUnits(units)
{
}

double RulePane::Convert2Pix(double length, double resolution, double factor, short units)
{
    // Each unit scales linearly, which lets UpdateMarks multiply the length by the zoom
    // beforehand. At 72 pixels per inch, 2 inches give 144 and 25.4 millimetres give 72. The
    // factor matters to unit 6 alone, and an unknown unit counts as pixels.
    switch (units) {
    case 0:
        return length;
    case 1:
        return length * resolution / 72;
    case 2:
        return length * resolution;
    case 3:
        return length * resolution / 25.4;
    case 4:
        return length * resolution / 2.54;
    case 5:
        return length * resolution / 0.1656;
    case 6:
        return length * factor;
    case 7:
        return length * resolution / 0.0254;
    default:
        return length;
    }
}

// Picks the smallest steps whose ticks are far enough apart at the present zoom, resolution and
// unit. In pixels at zoom 1 that is 50 for the major step, 5 for the minor one and 10 for the
// medium interval; in inches at 72 pixels per inch it is 1, 0.1 and 0.5. If even the largest step
// is too narrow, it is used anyway.
void RulePane::UpdateMarks()
{
    auto px = [&](double s) { return Convert2Pix(s * mZoom, mResolution, mFactor, mUnits); };
    mMajorStep = kStep[kSteps - 1];
    // The search starts at step 1, so numbered ticks fall on whole numbers and the whole-number
    // division in LayoutMarks has a nonzero divisor.
    for (int i = 3; i < kSteps; ++i)
        if (px(kStep[i]) >= kMajorMinimum) {
            mMajorStep = kStep[i];
            break;
        }
    mMajorPixels = px(mMajorStep);
    int minor = kSteps - 1;
    for (int i = 0; i < kSteps; ++i)
        if (px(kStep[i]) >= kMinorMinimum) {
            minor = i;
            break;
        }
    mMinorStep = kStep[minor];
    mMinorPixels = px(mMinorStep);
    mMediumInterval = kMedium[minor];
}

void RulePane::LayoutMarks(const TRuleDrawData& d, long extent, std::vector<TMajorMark>& majors,
                           std::vector<TMinorMark>& minors)
{
    majors.clear();
    minors.clear();
    // Nothing is laid out for a zero zoom, which is a divisor below, or for a pixel distance that
    // isn't positive, with which the loops would not advance.
    if (d.majorPixels <= 0 || d.minorPixels <= 0 || d.zoom == 0)
        return;
    const bool negative = d.origin < 0;
    // Dividing by the zoom turns screen pixels into document pixels, which are then converted to
    // the rule's unit.
    const double start =
        UUnitConvert::Convert(double(d.origin) / d.zoom, d.resolution, d.factor, 0, short(d.units));
    const int64_t major = int64_t(std::trunc(d.majorStep));
    const int64_t m = major != 0 ? int64_t(std::trunc(start)) / major : 0;
    // The label of the major tick at or before the rule's start. The division rounds toward zero,
    // so a negative origin needs one more step back.
    double label = double(m) * d.majorStep - (negative ? d.majorStep : 0);

    const double q = double(d.origin) / d.majorPixels;
    const double f = q - truncated(q);
    // The first tick lies at or before the edge, so that the minor ticks of a partly scrolled
    // interval still appear. With a major step of 50 pixels, origin 130 puts label 100 at -30 and
    // 150 at 20; origin -20 puts label -50 at -30 and 0 at 20. Label and position must step back
    // together for negative origins.
    double t = negative ? -(f * d.majorPixels + d.majorPixels) : -f * d.majorPixels;
    bool first = true;
    while (first || t < double(extent)) {
        first = false;
        majors.push_back({long(truncated(t)), label});
        double k = d.minorStep;
        double p = t + d.minorPixels;
        do {
            int length = 3;
            if (sameStep(k, d.mediumInterval)) {
                length = 5;
                // The count restarts at each medium tick, so the next one comes a full interval
                // later.
                k = 0;
            }
            minors.push_back({long(std::trunc(p)), length});
            k += d.minorStep;
            // Stopping a pixel short of the next major tick keeps rounding from placing a minor
            // tick on top of it. Steps of 50 and 5 pixels give nine minor ticks, at 5 to 45.
            p += d.minorPixels;
        } while (p < t + d.majorPixels - 1);
        t += d.majorPixels;
        label += d.majorStep;
    }
}

// The data must point to a double for zoom and resolution. An unchanged value is still reported as
// handled but causes no recalculation and no redraw; null data is reported as not handled.
bool RulePane::HearRuleMessage(int32_t message, void* data)
{
    if (!data)
        return false;
    if (message == kMsgZoom || message == kMsgResolution) {
        const double value = *static_cast<const double*>(data);
        double& field = message == kMsgZoom ? mZoom : mResolution;
        if (value != field) {
            field = value;
            UpdateMarks();
            Suite().Invalidate(GetItemRef());
        }
        return true;
    }
    if (message == kMsgOffset || message == kMsgInflate) {
        ItemPane::ListenToMessage(message, data);
        return true;
    }
    return false;
}

void RulePane::ListenToMessage(int32_t message, void* data)
{
    HearRuleMessage(message, data);
}

void RulePane::SetOrigin(int64_t origin)
{
    if (origin == mOrigin)
        return;
    mOrigin = origin;
    Suite().Invalidate(GetItemRef());
}

void RulePane::DrawRule(IADMDrawer drawer, CPIDrawerGW& ticks)
{
    if (!Visible())
        return;
    qelADMDrawerSuite5 d;
    const ADMRect local = LocalRect(*this);
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(14));
    d.DrawRect(drawer, local, 1, 0);
    // The frame takes one pixel on each side, so the picture is two pixels smaller than the item
    // and is placed one pixel in.
    const long width = long(local.right) - local.left - 2, height = long(local.bottom) - local.top - 2;
    if (width <= 0 || height <= 0)
        return;
    // The drawn width starts at 0 while the width here is positive, so the first draw builds the
    // picture. The drawn values are stored only after success, which is what makes a failed build
    // try again.
    if (mZoom != mDrawnZoom || mOrigin != mDrawnOrigin || width != mDrawnWidth || height != mDrawnHeight) {
        TRuleDrawData data{mFactor,
                           mResolution,
                           mUnits,
                           mZoom,
                           mOrigin,
                           mMajorStep,
                           mMinorStep,
                           mMediumInterval,
                           mMajorPixels,
                           mMinorPixels,
                           *GlobalsADMItem::ColorPart(14),
                           *GlobalsADMItem::ColorPart(15),
                           int32_t(9 * GlobalsADMItem::ScaleY() + 0.5)};
        const qelTypes::VRect area{0, 0, int32_t(height), int32_t(width)};
        if (ticks.UpdateOffscreen(&area, &data, nullptr, 72) != 0)
            return; // no picture: the frame alone, and another try at the next draw
        ++mRebuilds;
        mDrawnZoom = mZoom;
        mDrawnOrigin = mOrigin;
        mDrawnWidth = width;
        mDrawnHeight = height;
    }
    ticks.DrawOffscreen(int16_t(local.left + 1), int16_t(local.top + 1), drawer);
}

ItemPane* RulePane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    return new RulePane(Suite(), copy, mFactor, mResolution, mUnits, GetUserData());
}

// ---- tick drawers ----

int16_t CPIRuleHDrawerGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    return paintTicks(rect, drawer, data, true);
}

int16_t CPIRuleVDrawerGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    return paintTicks(rect, drawer, data, false);
}

// ---- horizontal and vertical rules ----

RuleHPane::RuleHPane(qelADMItemSuite& suite, IADMItem item, double factor, double resolution, short units,
                     void* userData)
    : RulePane(suite, item, factor, resolution, units, userData)
{
}

// The shared messages are tried first; what remains is this direction's own origin, which must
// arrive as a pointer to an int32_t and is widened for SetOrigin.
void RuleHPane::ListenToMessage(int32_t message, void* data)
{
    if (HearRuleMessage(message, data))
        return;
    if (message == kMsgOriginH && data)
        SetOrigin(*static_cast<const int32_t*>(data));
}

void RuleHPane::Draw(IADMDrawer drawer)
{
    DrawRule(drawer, mTicks);
}

RuleVPane::RuleVPane(qelADMItemSuite& suite, IADMItem item, double factor, double resolution, short units,
                     void* userData)
    : RulePane(suite, item, factor, resolution, units, userData)
{
}

void RuleVPane::ListenToMessage(int32_t message, void* data)
{
    if (HearRuleMessage(message, data))
        return;
    if (message == kMsgOriginV && data)
        SetOrigin(*static_cast<const int32_t*>(data));
}

void RuleVPane::Draw(IADMDrawer drawer)
{
    DrawRule(drawer, mTicks);
}

// ---- origin box ----

RulesOriginPane::RulesOriginPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    if (item)
        suite.SetFont(item, 2);
}

void RulesOriginPane::Draw(IADMDrawer drawer)
{
    if (!Visible())
        return;
    qelADMDrawerSuite5 d;
    const ADMRect local = LocalRect(*this);
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(16));
    d.DrawRect(drawer, local, 1, 0);
    const ADMRect inner{short(local.top + 1), short(local.left + 1), short(local.bottom - 1),
                        short(local.right - 1)};
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(1));
    d.FillRect(drawer, inner);
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(14));
    // Single pixels at 1, 3, 5 and so on make the dots. Both loops use odd positions, so in a box
    // large enough the two lines share the pixel at row and column 11.
    for (short x = 1; x < inner.right; x += 2)
        d.FillRect(drawer, ADMRect{11, x, 12, short(x + 1)});
    for (short y = 1; y < inner.bottom; y += 2)
        d.FillRect(drawer, ADMRect{y, 11, short(y + 1), 12});
}

ItemPane* RulesOriginPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    return new RulesOriginPane(Suite(), copy, GetUserData());
}
