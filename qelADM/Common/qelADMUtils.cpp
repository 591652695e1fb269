/*
 * Translates between the host's 16-bit geometry, 8-bit texts and modifier bits and the toolkit's
 * windows, strings and mouse events. SetLocalRect, SetBoundsRect and Size all resize through one
 * helper that remembers a negative size, and GetLocalRect and GetBoundsRect answer from that
 * memory while it still matches the window. Incoming texts are decoded by their leading mark;
 * outgoing ones are cut to the buffer, except the UTF-8 form, which is written whole or not at
 * all. The remembered sizes are the state the functions share, and they have no lock, so calls
 * belong on the GUI thread.
 */
#include "qelADMUtils.h"

#include "qelADMTesting.h"

#include "qelADMPlatform.h"

#include <QelText.h>

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/stattext.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace {

// Keeps the low 16 bits: values from -32768 to 32767 pass unchanged, while 40000 comes out as
// -25536.
int16 narrow(int32 v)
{
    return static_cast<int16>(v);
}

// Windows asked for a negative width or height. The toolkit refuses such a
// size (and reads -1 as "keep the current one"), so the window gets an empty
// extent instead while the dialog manager answers the size as asked: a later
// growth by the same amount gives the item its size back, as the host's
// rectangles do. The asked size holds only while the window keeps the extent
// it was given; a window's entry goes with the window.
struct TAskedSize {
    wxSize asked, given;
};

// An entry with an empty optional means that the window's destroy handler is bound but no asked
// size is in force.
std::unordered_map<wxWindow*, std::optional<TAskedSize>>& askedSizes()
{
    static std::unordered_map<wxWindow*, std::optional<TAskedSize>> sizes;
    return sizes;
}

void forgetAskedSize(wxWindowDestroyEvent& event)
{
    // Destroy events climb to parent windows, so the event's window may be a child of the one the
    // handler was bound to. Erasing by the event's own window removes the right entry, or nothing
    // if it has none.
    askedSizes().erase(event.GetWindow());
    // Lets the other handlers of the destruction run too.
    event.Skip();
}

// Resizes `w` to (width, height) through `apply`, which takes the size the
// toolkit is given.
template <class F> void resize(wxWindow* w, int width, int height, F apply)
{
    auto& sizes = askedSizes();
    if (width >= 0 && height >= 0) {
        // Drops the asked size even if the new size equals the extent given before: after (-5, 20)
        // was given as (0, 20), an explicit (0, 20) must answer 0 and not -5. The entry is emptied
        // and not erased, because erasing it would make the next negative size bind a second
        // destroy handler.
        if (const auto found = sizes.find(w); found != sizes.end())
            found->second.reset();
        apply(wxSize(width, height));
        return;
    }
    const auto [entry, added] = sizes.try_emplace(w);
    if (added)
        w->Bind(wxEVT_DESTROY, &forgetAskedSize);
    apply(wxSize(std::max(width, 0), std::max(height, 0)));
    // Records the size the window really took, which minimum sizes or the platform may make
    // different from the one applied. Asked for (-10, 20), a window that takes (0, 20) still
    // answers -10 wide, so a caller growing it by 30 arrives at 20.
    entry->second = TAskedSize{wxSize(width, height), w->GetSize()};
}

wxSize sizeOf(wxWindow* w)
{
    const wxSize size = w->GetSize();
    const auto& sizes = askedSizes();
    const auto found = sizes.find(w);
    // Any resize made elsewhere changes the real size, and the asked one then no longer counts.
    if (found != sizes.end() && found->second && found->second->given == size)
        return found->second->asked;
    return size;
}

wxString fromCodePoints(const std::u32string& text)
{
    wxString out;
    for (char32_t c : text)
        out += wxUniChar(static_cast<wxUint32>(c));
    return out;
}

std::u32string toCodePoints(const wxString& text)
{
    std::u32string out;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        out += static_cast<char32_t>((*it).GetValue());
    return out;
}

wxString decodeText(std::string_view bytes, qeltext::Encoding encoding)
{
    if (bytes.empty())
        return wxString();
    if (encoding == qeltext::Encoding::UTF8)
        return wxString::FromUTF8(bytes.data(), bytes.size());
    // An encoding other than UTF-8 may fail to decode; that yields the empty string, as FromUTF8
    // does for malformed bytes.
    auto text = qeltext::decode(bytes, encoding);
    return text ? fromCodePoints(*text) : wxString();
}

// UTF-16 within the text's own bytes (an incomplete last unit is dropped).
wxString decodeUtf16(std::string_view bytes, bool bigEndian)
{
    // Clearing the lowest bit rounds the size down to whole units: 7 bytes become 6.
    std::string le(bytes.substr(0, bytes.size() & ~size_t(1)));
    // Swaps each pair so that one decoder serves both orders: 30 42 becomes 42 30, which is U+3042
    // in little-endian order.
    if (bigEndian)
        for (size_t i = 0; i + 1 < le.size(); i += 2)
            std::swap(le[i], le[i + 1]);
    return decodeText(le, qeltext::Encoding::UTF16LE);
}

// Copies at most length - 1 bytes and terminates.
void copyTerminated(const std::string& bytes, char* buffer, int32 length)
{
    if (!buffer || length <= 0)
        return;
    size_t n = std::min(bytes.size(), static_cast<size_t>(length - 1));
    // Ends the copy at a NUL inside the text, as a reader of the buffer would. With a length of 4,
    // "abcdef" gives "abc"; bytes of the buffer after the terminator stay as they were.
    const void* nul = std::memchr(bytes.data(), 0, n);
    if (nul)
        n = static_cast<const char*>(nul) - bytes.data();
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = 0;
}

} // namespace

wxRect qelADMUtils::ADMRectToWX(const ADMRect& r)
{
    return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

ADMRect qelADMUtils::wxRectToADM(const wxRect& r)
{
    ADMRect out;
    out.top = narrow(r.y);
    out.left = narrow(r.x);
    // The far edges are exclusive: y 10 with height 20 gives bottom 30. The sum is formed in full
    // width and narrowed afterwards.
    out.bottom = narrow(r.y + r.height);
    out.right = narrow(r.x + r.width);
    return out;
}

void qelADMUtils::SetLocalRect(wxWindow* w, const ADMRect& r)
{
    // Only the size of the rectangle counts; the window stays where it is.
    resize(w, r.right - r.left, r.bottom - r.top, [w](wxSize s) { w->SetSize(s); });
}

void qelADMUtils::GetLocalRect(wxWindow* w, ADMRect* r)
{
    // The whole window's size moved to the origin, borders included, unlike GetClientRect.
    wxSize s = sizeOf(w);
    *r = wxRectToADM(wxRect(0, 0, s.x, s.y));
}

void qelADMUtils::SetBoundsRect(wxWindow* w, const ADMRect& r)
{
    resize(w, r.right - r.left, r.bottom - r.top,
           [w, &r](wxSize s) { w->SetSize(wxRect(wxPoint(r.left, r.top), s)); });
}

void qelADMUtils::GetBoundsRect(wxWindow* w, ADMRect* r)
{
    *r = wxRectToADM(wxRect(w->GetPosition(), sizeOf(w)));
}

void qelADMUtils::SetClientRect(wxWindow* w, const ADMRect& r)
{
    // Goes straight to the toolkit, so a negative size is not remembered here.
    w->SetClientSize(r.right - r.left, r.bottom - r.top);
}

void qelADMUtils::GetClientRect(wxWindow* w, ADMRect* r)
{
    wxSize s = w->GetClientSize();
    *r = wxRectToADM(wxRect(0, 0, s.x, s.y));
}

void qelADMUtils::GetBestSize(wxWindow* w, ADMPoint* size)
{
    wxSize s = w->GetBestSize();
    size->h = narrow(s.x);
    size->v = narrow(s.y);
}

void qelADMUtils::Move(wxWindow* w, int32 x, int32 y)
{
    w->Move(x, y);
}

void qelADMUtils::Size(wxWindow* w, int32 width, int32 height)
{
    wxPoint p = w->GetPosition();
    // Passes the current position along, and wxSIZE_FORCE makes the toolkit carry out the resize
    // even when the geometry is unchanged.
    resize(w, width, height, [w, p](wxSize s) { w->SetSize(p.x, p.y, s.x, s.y, wxSIZE_FORCE); });
}

void qelADMUtils::SetMinWidth(wxWindow* w, int32 width)
{
    // Reads the pair first so that the other dimension's minimum survives; -1 in either means that
    // no minimum is set.
    wxSize s = w->GetMinSize();
    s.x = width;
    w->SetMinSize(s);
}

void qelADMUtils::SetMinHeight(wxWindow* w, int32 height)
{
    wxSize s = w->GetMinSize();
    s.y = height;
    w->SetMinSize(s);
}

int32 qelADMUtils::GetMinWidth(wxWindow* w)
{
    return w->GetMinSize().x;
}

int32 qelADMUtils::GetMinHeight(wxWindow* w)
{
    return w->GetMinSize().y;
}

void qelADMUtils::Show(wxWindow* w, uint8 show)
{
    w->Show(show != 0);
    w->Refresh();
}

bool qelADMUtils::IsVisible(wxWindow* w)
{
    // The window's own flag: a shown item in a hidden parent still answers true.
    return w->IsShown();
}

void qelADMUtils::Enable(wxWindow* w, uint8 enable)
{
    w->Enable(enable != 0);
    w->Refresh();
}

bool qelADMUtils::IsEnabled(wxWindow* w)
{
    // Leaves the parents out of the answer; the toolkit's IsEnabled would report false for each
    // item of a disabled dialog.
    return w->IsThisEnabled();
}

void qelADMUtils::LocalToScreenPoint(wxWindow* w, ADMPoint* p)
{
    wxPoint s = w->ClientToScreen(wxPoint(p->h, p->v));
    p->h = narrow(s.x);
    p->v = narrow(s.y);
}

void qelADMUtils::ScreenToLocalPoint(wxWindow* w, ADMPoint* p)
{
    wxPoint s = w->ScreenToClient(wxPoint(p->h, p->v));
    p->h = narrow(s.x);
    p->v = narrow(s.y);
}

void qelADMUtils::LocalToScreenRect(wxWindow* w, ADMRect* r)
{
    wxPoint a = w->ClientToScreen(wxPoint(r->left, r->top));
    wxPoint b = w->ClientToScreen(wxPoint(r->right, r->bottom));
    r->left = narrow(a.x);
    r->top = narrow(a.y);
    r->right = narrow(b.x);
    r->bottom = narrow(b.y);
}

void qelADMUtils::ScreenToLocalRect(wxWindow* w, ADMRect* r)
{
    wxPoint a = w->ScreenToClient(wxPoint(r->left, r->top));
    wxPoint b = w->ScreenToClient(wxPoint(r->right, r->bottom));
    r->left = narrow(a.x);
    r->top = narrow(a.y);
    r->right = narrow(b.x);
    r->bottom = narrow(b.y);
}

void qelADMUtils::Invalidate(wxWindow* w)
{
    // Counted here and in InvalidateRect only. Show and Enable refresh the window directly and
    // leave the count alone.
    qeladm::CountInvalidation(w);
    w->Refresh(true);
}

void qelADMUtils::InvalidateRect(wxWindow* w, const ADMRect& r)
{
    qeladm::CountInvalidation(w);
    // Both corners are part of the area.
    w->RefreshRect(wxRect(wxPoint(r.left, r.top), wxPoint(r.right, r.bottom)), true);
}

void qelADMUtils::Update(wxWindow* w, bool yield)
{
    // Paints what is already invalid at once, without waiting for the event loop.
    w->Update();
    // Runs the pending events with user input disabled, so a click cannot start another action in
    // the middle of this one.
    if (yield)
        wxSafeYield();
}

wxString qelADMUtils::ValueToString(double value, int32 precision, bool keepZeros)
{
    wxString text = precision == -1 ? wxString::FromCDouble(value) : wxString::FromCDouble(value, precision);
    size_t point = text.find('.');
    // Without a point there is no fraction to trim, and the early return keeps the zeros of a
    // whole number such as 100.
    if (point == wxString::npos)
        return text;
    wxString separator = wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
    if (separator.empty())
        separator = ".";
    // Text before the point is unchanged, so the index in point now marks the start of the
    // separator, which may be longer than one character.
    text.Replace(".", separator);
    // The zeros of an exponent are no trailing zeros of the fraction.
    if (!keepZeros && text.find_first_of("eE") == wxString::npos) {
        // With a comma as separator, "2,50" has its last other character at index 2 and is cut to
        // "2,5". In "3,00" that character is the comma itself, so the text is cut from there and
        // leaves "3".
        size_t last = text.find_last_not_of('0');
        if (last == point + separator.length() - 1 || last == point)
            text.erase(point);
        else if (last != wxString::npos && last > point)
            text.erase(last + 1);
    }
    return text;
}

void qelADMUtils::ValueToString(float value, char* buffer, int32 length, int32 precision, bool keepZeros)
{
    wxString text = ValueToString(static_cast<double>(value), precision, keepZeros);
    wxScopedCharBuffer bytes = text.mb_str(wxConvLibc);
    copyTerminated(std::string(bytes.data(), bytes.length()), buffer, length);
}

bool qelADMUtils::StringToValue(const char* text, float* value)
{
    *value = 0;
    wxString s(text ? text : "", wxConvLibc);
    // Commas count as decimal points and not as grouping: "1,5" reads as 1.5 and "1,234" as 1.234,
    // while "1,234.5" becomes "1.234.5" and fails.
    s.Replace(",", ".");
    if (s.empty() || s == "-")
        return true;
    double d = 0;
    // Succeeds only if the whole text is a number, so trailing letters make it fail; the value
    // then stays at the 0 set above.
    if (!s.ToCDouble(&d))
        return false;
    *value = static_cast<float>(d);
    return true;
}

wxString qelADMUtils::ADMStringToWX(const char* text)
{
    if (!text)
        return wxString();
    std::string_view bytes(text);
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (bytes.size() >= 2 && starts("\xFF\xFE"))
        return decodeUtf16(bytes.substr(2), false);
    if (bytes.size() >= 2 && starts("\xFE\xFF"))
        return decodeUtf16(bytes.substr(2), true);
    if (bytes.size() >= 3 && starts("\xEF\xBB\xBF"))
        return decodeText(bytes.substr(3), qeltext::Encoding::UTF8);
    if (bytes.size() >= 5 && starts("+/v8-"))
        return decodeText(bytes.substr(5), qeltext::Encoding::UTF8);
    // Without a mark even valid UTF-8 is read as Mac Roman, so the bytes C3 A9 give two characters
    // and not one.
    return decodeText(bytes, qeltext::Encoding::MacRoman);
}

void qelADMUtils::WXStringToADM(const wxString& text, char* buffer, int32 length)
{
    auto bytes = qeltext::encode(toCodePoints(text), qeltext::Encoding::MacRoman);
    copyTerminated(bytes ? *bytes : std::string(), buffer, length);
}

void qelADMUtils::WXStringToUTF8(const wxString& text, char* buffer, int32 length)
{
    if (!buffer || length <= 0)
        return;
    wxScopedCharBuffer utf8 = text.utf8_str();
    size_t n = utf8.length();
    // Three bytes of mark, the text and the NUL must all fit: "abc" needs a length of 7, and at 6
    // only the NUL is written. Writing all or nothing keeps a multi-byte character from being cut
    // in half.
    if (n + 3 < static_cast<size_t>(length)) {
        std::memcpy(buffer, "\xEF\xBB\xBF", 3);
        std::memcpy(buffer + 3, utf8.data(), n);
        buffer[n + 3] = 0;
    } else {
        buffer[0] = 0;
    }
}

ADMModifiers qelADMUtils::GetModifiers(const wxMouseEvent& e)
{
    ADMModifiers m = 0;
    if (e.LeftIsDown() || e.MiddleIsDown() || e.RightIsDown() || e.Aux1IsDown() || e.Aux2IsDown())
        m |= kADMMouseDownModifier;
    if (e.RightIsDown())
        m |= kADMRightButtonModifier;
    if (e.ShiftDown())
        m |= kADMShiftKeyModifier;
    // ControlDown means the Command key on macOS and Ctrl elsewhere, while RawControlDown below is
    // the physical Control key. Outside macOS the two agree, so Ctrl sets both the menu and the
    // control bit.
    if (e.ControlDown())
        m |= kADMMenuKeyModifier;
    if (e.AltDown())
        m |= kADMModKeyModifier;
    if (e.RawControlDown())
        m |= kADMControlKeyModifier;
    // Mouse events do not carry the space bar, tab or caps lock, so these are asked of the
    // keyboard as it is now, not as it was when the event arose.
    if (wxGetKeyState(WXK_SPACE))
        m |= kADMSpaceKeyModifier;
    if (wxGetKeyState(WXK_TAB))
        m |= kADMTabKeyModifier;
    // The click bits exclude each other: a triple click sets the triple bit without the double
    // one.
    if (e.GetClickCount() == 2)
        m |= kADMDoubleClickModifier;
    if (wxGetKeyState(WXK_CAPITAL))
        m |= kADMCapsLockOnModifier;
    if (e.GetClickCount() == 3)
        m |= kADMTripleClickModifier;
    // Held keys can only add bits; they do not hide a key the keyboard reports.
    return m | qeladm::HeldKeys();
}

ADMModifiers qelADMUtils::GetModifiers(const wxMouseState& state)
{
    wxMouseEvent event;
    // Copies just the position, buttons and keys into a blank event, so both overloads share one
    // mapping. With no click count to go by, the double and triple bits stay clear.
    static_cast<wxMouseState&>(event) = state;
    return GetModifiers(event);
}

bool qelADMUtils::IsCustomCtrl(wxWindow* window)
{
    if (!window)
        return false;
    if (dynamic_cast<wxStaticTextBase*>(window))
        return true;
    for (const char* name : {"qelCustomCtrl", "qelTabCtrl"}) {
        // Found by name at run time, which spares this code the classes' headers; a class that is
        // not registered gives null and is passed over.
        const wxClassInfo* info = wxClassInfo::FindClass(name);
        if (info && window->IsKindOf(info))
            return true;
    }
    return false;
}

bool qelADMUtils::SetCursor(wxWindow* control, const SPPlatformFileSpecification& spec, const char* name,
                            const char* type, int32 hotSpotX, int32 hotSpotY)
{
    if (!control)
        return false;
    if (!name)
        return control->SetCursor(wxNullCursor);
    static const struct {
        const char* name;
        wxStockCursor stock;
    } kStock[] = {{"Photoshop Cursor Arrow", wxCURSOR_ARROW},
                  {"Photoshop Cursor Watch", wxCURSOR_WATCH},
                  {"Photoshop Cursor Hand", wxCURSOR_HAND},
                  {"Photoshop Cursor Pencil", wxCURSOR_PENCIL},
                  {"Photoshop Cursor Crosshair", wxCURSOR_CROSS}};
    // Stock names are matched exactly, case included, and win over a bundle image of the same
    // name.
    for (const auto& s : kStock)
        if (std::strcmp(name, s.name) == 0)
            return control->SetCursor(wxCursor(s.stock));
    wxCursor cursor;
    std::string path;
    if (GetResourcePath(path, spec, name, type ? type : "")) {
        // Loading a PNG fails unless its handler is registered. The check keeps it to one handler,
        // which the toolkit then owns.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image;
        if (image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) {
            // The hot spot must be set before the cursor is made, since the cursor's constructor
            // reads it from the image's options.
            image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotSpotX);
            image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotSpotY);
            cursor = wxCursor(image);
        }
    }
    // Named cursors of the platform exist only on macOS: the empty cursor.
    return control->SetCursor(cursor.IsOk() ? cursor : wxNullCursor);
}
