/*
 * Paints the two progress bars and runs their timers. StartProgress zeroes the counts and puts a
 * timer on the item, DoProgress stores a changed value and total and repaints, and Draw turns the
 * stored pair into a bar through frameAndBar and _drawProgressBar. The plus pane adds a prompt and
 * an estimate, which Draw works out from the ticks since its first draw of unfinished progress;
 * its timer just invalidates the item so that Draw runs again. Its Track raises the abort flag
 * that CustomTest hands out. StopProgress has to run before a pane goes away, so both destructors
 * call it.
 */
#include "ProgressBarPane.h"

#include "GlobalsADMItem.h"
#include "qelADMDrawer.h"
#include "qelADMUtils.h"

#include <qelsdk/PIUSuites.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32 kKeyStrokeAction = -15;
constexpr uint16 kEscapeKey = 27;
constexpr uint16 kPeriodKey = 46;
constexpr ADMModifiers kCommandModifier = 0x40;

struct Rgb8 {
    int r, g, b;
};

// Hue, saturation and value in 0..255, integer arithmetic.
void toHsv(int r, int g, int b, int& h, int& s, int& v)
{
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    v = mx;
    if (mx == 0) {
        s = h = 0;
        return;
    }
    s = (mx - mn) * 255 / mx;
    // Only a grey ends here, as a difference of 1 already gives a saturation of at least 1. The
    // return keeps d, the divisor below, from being 0.
    if (s == 0) {
        h = 0;
        return;
    }
    // The hue is built on a scale of six sectors of 255 and then divided by six. Green (0, 255, 0)
    // has rc 255 and b as minimum, so 255 + 255 = 510 gives 85. Pure red gives 1275 + 255 = 1530
    // and so 255, which fromHsv folds back to 0.
    const int d = mx - mn;
    const int rc = (mx - r) * 255 / d, gc = (mx - g) * 255 / d, bc = (mx - b) * 255 / d;
    int h6;
    if (r == mx)
        h6 = g == mn ? 1275 + bc : 255 - gc;
    else if (g == mx)
        h6 = b == mn ? 255 + rc : 765 - bc;
    else
        h6 = r == mn ? 765 + gc : 1275 - rc;
    h = h6 / 6;
}

Rgb8 fromHsv(double h, double s, double v)
{
    auto byte = [](double x) { return int(uint8_t(int(x * 255))); };
    if (s == 0)
        return {byte(v), byte(v), byte(v)};
    double h6 = 6 * h;
    // A hue of 1 is the same red as 0; left at 6 it would reach the default case with f = 0 and
    // come out magenta.
    if (h6 >= 6)
        h6 = 0;
    const int k = int(std::floor(h6));
    const double f = h6 - k;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (k) {
    case 0:
        return {byte(v), byte(t), byte(p)};
    case 1:
        return {byte(q), byte(v), byte(p)};
    case 2:
        return {byte(p), byte(v), byte(t)};
    case 3:
        return {byte(p), byte(q), byte(v)};
    case 4:
        return {byte(t), byte(p), byte(v)};
    default:
        return {byte(v), byte(p), byte(q)};
    }
}

void frameAndBar(IADMDrawer drawer, qelADMItemSuite& items, IADMItem item, double value, double total,
                 ADMRect& inner)
{
    qelADMDrawerSuite5 d;
    ADMRect l{};
    items.GetLocalRect(item, &l);
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(9));
    d.DrawRect(drawer, l, 1, 0);
    inner = {int16(l.top + 1), int16(l.left + 1), int16(l.bottom - 1), int16(l.right - 1)};
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(18));
    d.FillRect(drawer, inner);
    // The clip stays set after the return: a value above the total cannot paint over the frame,
    // and the plus pane's texts are cut at the same edge.
    d.SetClipRect(drawer, inner);
    ADMRect bar = inner;
    // A total of 0 skips the division and leaves the bar at full width. Otherwise the width is
    // rounded to the nearest pixel: 1 of 3 in an inner width of 100 gives 33.3, so 33. The clamp
    // comes before the conversion to int, which is undefined for a double out of range.
    if (total != 0) {
        const double w = double(inner.right - inner.left) * value / total;
        const double rounded = w >= 0 ? std::floor(w + 0.5) : std::ceil(w - 0.5);
        bar.right = int16(inner.left + int(std::clamp(rounded, -32768.0, 32767.0)));
    }
    _drawProgressBar(drawer, bar);
}

void textColour(IADMDrawer drawer)
{
    // Sets the font as well as the colour, so it has to run before a text width is measured.
    qelADMDrawerSuite5 d;
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(29));
    d.SetFontName(drawer, "Helvetica", 9);
}

std::string withoutMark(const char* text)
{
    // strncmp stops at a terminating zero, so a text shorter than the three-byte UTF-8 mark is not
    // read past its end.
    return std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? std::string(text + 3) : std::string(text);
}

// The length-prefixed text as a zero-terminated one.
std::string fromPascal(const unsigned char* text)
{
    // The first byte is the length, so at most 255 bytes come out, fewer than the prompt can hold.
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

} // namespace

void _drawProgressBar(IADMDrawer drawer, const ADMRect& r)
{
    qelADMDrawerSuite5 d;
    const ADMRGBColor c = *GlobalsADMItem::ColorPart(20);
    const int mid = r.top + (r.bottom - r.top) / 2;
    // With an odd height the extra row goes to the lower half: 11 rows split into 5 and 6. An
    // empty half runs no loop, so its count of 0 never becomes a divisor.
    const int nu = mid - r.top;
    auto row = [&](int y, uint16_t red, uint16_t green, uint16_t blue) {
        d.SetRGBColor(drawer, ADMRGBColor{red, green, blue});
        d.FillRect(drawer, ADMRect{int16(y), r.left, int16(y + 1), r.right});
    };
    // Row i loses i / nu of a fifth of the red and of a tenth of the green, while blue stays; with
    // nu = 5 the last row has lost four fifths of that share.
    for (int i = 0; i < nu; ++i)
        row(r.top + i, uint16_t(float(c.red) - float(i) * float(c.red / 5) / float(nu)),
            uint16_t(float(c.green) - float(i) * float(c.green / 10) / float(nu)), c.blue);

    int h = 0, s = 0, v = 0;
    // The 16-bit channels are cut to 8 bits for the hue arithmetic; blend multiplies by 256 to get
    // back to the drawer's scale.
    toHsv(c.red / 256, c.green / 256, c.blue / 256, h, s, v);
    const Rgb8 a = fromHsv(h / 255.0, 2.0 * s / 255.0, v / 255.0);
    const Rgb8 b = fromHsv(h / 255.0, double(2 * s / 3) / 255.0, v / 255.0);
    const int nl = r.bottom - mid;
    auto blend = [&](int x, int y, int i) {
        const float from = 256.0f * float(x), to = 256.0f * float(y);
        return uint16_t(from + float(i) * (to - from) / float(nl));
    };
    for (int i = 0; i < nl; ++i)
        row(mid + i, blend(a.r, b.r, i), blend(a.g, b.g, i), blend(a.b, b.b, i));
}

// ---- plain bar ----

ProgressBarPane::ProgressBarPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData), CStProgress(false)
{
    if (item)
        suite.SetCustomData(item, this);
}

ProgressBarPane::~ProgressBarPane()
{
    StopProgress();
}

ItemPane* ProgressBarPane::Clone()
{
    IADMItem copy = CloneADM();
    return copy ? new ProgressBarPane(Suite(), copy, nullptr) : nullptr;
}

unsigned char ProgressBarPane::timerProc(wxControl*, wxTimer*)
{
    return 1;
}

wxTimer* ProgressBarPane::StartProgress()
{
    // The counts are cleared even when a timer already runs, so a second call starts the display
    // over, keeps that timer and returns null. A pane without an item also returns null.
    _value = _total = 0;
    if (_timer || !GetItemRef())
        return nullptr;
    _timer = Suite().CreateTimer(GetItemRef(), 500, 0, timerProc, nullptr);
    return _timer;
}

void ProgressBarPane::StopProgress()
{
    if (_timer && GetItemRef())
        Suite().AbortTimer(GetItemRef(), _timer);
    // Clearing the pointer makes a repeated stop harmless and lets StartProgress create a timer
    // again.
    _timer = nullptr;
}

void ProgressBarPane::DoProgress(double value, double total)
{
    if (value == _value && total == _total)
        return;
    _value = value;
    _total = total;
    if (IADMItem item = GetItemRef()) {
        Suite().Invalidate(item);
        Suite().Update(item);
    }
}

void ProgressBarPane::Draw(IADMDrawer drawer)
{
    if (!Visible())
        return;
    ADMRect inner{};
    frameAndBar(drawer, Suite(), GetItemRef(), _value, _total, inner);
}

// ---- bar with prompt, estimate and abort key ----

ProgressBarPlusPane::ProgressBarPlusPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    // timerProc gets the item alone and casts this pointer straight back to ProgressBarPlusPane,
    // so it must be stored as that type: a pointer to one of the base classes could have another
    // address.
    if (item)
        suite.SetCustomData(item, this);
}

ProgressBarPlusPane::~ProgressBarPlusPane()
{
    // A tick after this point would fetch the pane from the item's custom data when its memory is
    // already gone.
    StopProgress();
}

ItemPane* ProgressBarPlusPane::Clone()
{
    // The clone starts without progress, prompt, timer or user data; only the item is copied.
    IADMItem copy = CloneADM();
    return copy ? new ProgressBarPlusPane(Suite(), copy, nullptr) : nullptr;
}

unsigned char ProgressBarPlusPane::timerProc(wxControl* item, wxTimer*)
{
    qelADMItemSuite* items = PaneItemSuite();
    if (items && item)
        if (auto* pane = static_cast<ProgressBarPlusPane*>(items->GetCustomData(item)))
            items->Invalidate(pane->GetItemRef());
    return 1;
}

wxTimer* ProgressBarPlusPane::StartProgress()
{
    _value = _total = 0;
    // 0 marks the clock as not started, so time before the first draw of unfinished progress is
    // not counted.
    _startTick = 0;
    if (_timer || !GetItemRef())
        return nullptr;
    _timer = Suite().CreateTimer(GetItemRef(), 500, 0, timerProc, nullptr);
    return _timer;
}

void ProgressBarPlusPane::StopProgress()
{
    if (_timer && GetItemRef())
        Suite().AbortTimer(GetItemRef(), _timer);
    _timer = nullptr;
}

void ProgressBarPlusPane::SetPrompt(const char* text)
{
    const std::string t = text ? text : "";
    // The first byte left out decides the cut. With 261 ASCII letters and then a two-byte
    // character, t[262] is that character's second byte, so n drops to 261, where its first byte
    // ends the loop.
    size_t n = std::min(t.size(), kPromptBytes);
    // Never half a UTF-8 character: back up to the start of the one cut.
    if (n < t.size())
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(_prompt, t.data(), n);
    _prompt[n] = 0;
    if (IADMItem item = GetItemRef()) {
        Suite().Invalidate(item);
        Suite().Update(item);
    }
}

void ProgressBarPlusPane::DoProgress(double value, double total)
{
    if (value == _value && total == _total)
        return;
    _value = value;
    _total = total;
    if (IADMItem item = GetItemRef()) {
        Suite().Invalidate(item);
        Suite().Update(item);
    }
}

void ProgressBarPlusPane::DoUpdate()
{
    if (IADMItem item = GetItemRef())
        qelADMUtils::Update(item, true);
}

void ProgressBarPlusPane::CustomPromptProgress(const unsigned char* text)
{
    SetPrompt(fromPascal(text).c_str());
}

void ProgressBarPlusPane::CustomInfoProgress(const unsigned char* text)
{
    // SetInfo is empty in this class, so the text is dropped unless a derived class overrides it.
    SetInfo(fromPascal(text).c_str());
}

void ProgressBarPlusPane::CustomStartProgress()
{
    DoShow(1);
    StartProgress();
}

void ProgressBarPlusPane::CustomStopProgress()
{
    DoHide();
    StopProgress();
}

int ProgressBarPlusPane::CustomTest()
{
    const int abort = _abort;
    _abort = 0;
    return abort;
}

bool ProgressBarPlusPane::Track(IADMTracker tracker)
{
    qelADMTrackerSuite t;
    if (t.GetAction(tracker) == kKeyStrokeAction) {
        const uint16 key = t.GetVirtualKey(tracker);
        if (key == kEscapeKey || (key == kPeriodKey && t.TestModifier(tracker, kCommandModifier))) {
            _abort = 1;
            return true;
        }
    }
    return ItemADMPane::Track(tracker);
}

void ProgressBarPlusPane::Draw(IADMDrawer drawer)
{
    if (!Visible())
        return;
    ADMRect inner{};
    frameAndBar(drawer, Suite(), GetItemRef(), _value, _total, inner);
    qelADMDrawerSuite5 d;
    ADMRect t = inner;
    t.top += 3;
    t.right -= 2;
    textColour(drawer);
    // Measured once, with the line break that the drawn estimate also ends in.
    if (_timeWidth == 0)
        _timeWidth = d.GetTextWidth(drawer, "00:00:00\n");
    _estimate.clear();
    if (_value != _total) {
        uint32_t ticks = 0;
        bool haveTicks = true;
        try {
            ticks = sPSUIHooks->TickCount();
        } catch (...) {
            // A host without the hooks suite: no estimate can be made.
            haveTicks = false;
        }
        if (haveTicks && _startTick == 0) {
            _startTick = ticks;
        } else if (haveTicks) {
            // The unsigned subtraction stays right if the tick counter wraps between the two
            // readings. At 60 ticks a second, 300 holds the estimate back for five seconds.
            const double elapsed = double(ticks - _startTick);
            if (elapsed > 300) {
                // Nothing done yet, or no total: nothing to extrapolate from.
                double remaining = 0;
                // Assumes the rest goes at the average pace so far: 25 of 100 after 600 ticks
                // gives 2400 in all, 1800 to go, so 30 seconds and "00:00:30". A value above the
                // total gives a negative rest, which is shown as zero.
                if (_value != 0 && _total != 0)
                    remaining = (std::trunc(_total / _value * elapsed) - elapsed) / 60.0;
                const long seconds = remaining > 0 ? long(remaining) : 0;
                char text[32];
                std::snprintf(text, sizeof text, "%02d:%02d:%02d\n", int(seconds / 3600 % 24),
                              int(seconds / 60 % 60), int(seconds % 60));
                _estimate = text;
                d.DrawTextRight(drawer, text, t);
            }
        }
    }
    // The estimate's width is taken off even when none is drawn, so the prompt does not shift when
    // one appears.
    t.right = int16(t.right - (_timeWidth + 2));
    if (_prompt[0])
        d.DrawTextCentered(drawer, withoutMark(_prompt).c_str(), t);
}
