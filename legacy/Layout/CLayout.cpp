/*
 * Holds a document made of three owned parts, a header, rules and a body, and passes most
 * operations on to them. Text enters through LoadFromStream, which cuts it into scopes and gives
 * each recognised one to the part it names or to the title. Drawing and rendering visit the parts
 * that have children in the order header, rules, body. GetBoundsPt computes where the parts lie
 * when the body is repeated in rows and columns, and GetBoundsPix converts that result. The parts
 * exist from InitLayout to DisposeLayout, and most methods use them without a null test.
 */
#include "CLayout.h"

#include "CLayoutBody.h"
#include "CLayoutHeader.h"
#include "CLayoutRules.h"
#include "CLayoutTextItem.h"
#include "CScopeSearch.h"
#include "ULayoutFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kUtf8 = 4;

// Accepts null, so the callers can ask about a part without testing its pointer.
bool hasChildren(const CLayoutContainer* container)
{
    return container && container->CountItems() > 0;
}

} // namespace

CLayout::CLayout(CMemoryController* controller, CLayoutElement* parent) : CLayoutElement(controller, parent)
{
    InitLayout();
}

CLayout::CLayout(const CLayout& other, CLayoutElement* parent) : CLayoutElement(other.GetMemoryController(), parent)
{
    InitLayout();
    // The parent comes from the argument, not from the other layout, while the content is copied
    // in full.
    CopyLayout(other, true);
}

CLayout::~CLayout()
{
    DisposeLayout();
}

void CLayout::InitLayout()
{
    _header = new CLayoutHeader(GetMemoryController(), this);
    _body = new CLayoutBody(GetMemoryController(), this);
    _rules = new CLayoutRules(GetMemoryController(), this);
    // The qualified name keeps the call to this class's Reset even when a derived class overrides
    // it. The parts have to exist by now for them to be reset as well.
    CLayout::Reset();
}

void CLayout::DisposeLayout()
{
    delete _header;
    delete _body;
    delete _rules;
    // Null pointers make a second call harmless and let Reset see that the parts are gone.
    _header = nullptr;
    _body = nullptr;
    _rules = nullptr;
}

uint32_t CLayout::GetClassID() const
{
    return layoutcodes::kDocument;
}

CLayoutElement* CLayout::Clone(CLayoutElement* parent) const
{
    auto* copy = new CLayout(GetMemoryController(), parent);
    *copy = *this;
    return copy;
}

CLayout& CLayout::operator=(const CLayout& other)
{
    if (this != &other)
        CopyLayout(other, true);
    return *this;
}

void CLayout::CopyLayout(const CLayout& other, bool copyAll)
{
    // The parts are assigned by value into this layout's own objects, so the pointers stay
    // distinct and each layout deletes its own three.
    CopyLayoutElement(other, copyAll);
    _title = other._title;
    *_header = *other._header;
    *_body = *other._body;
    *_rules = *other._rules;
    _path = other._path;
    _gate = other._gate;
}

const CLayoutFileGate* CLayout::FileGateOf(const CLayoutElement* element)
{
    // The search begins with the element itself and ends at the nearest CLayout above it, whatever
    // gate that one holds. An element outside any document, or a null one, gives null.
    for (; element; element = element->GetSuper())
        if (const auto* document = dynamic_cast<const CLayout*>(element))
            return document->FileGate();
    return nullptr;
}

void CLayout::Reset()
{
    _path = NPath();
    // Testing one pointer is enough, because the three parts are created and deleted together. The
    // title is left as it is.
    if (_header) {
        _header->Reset();
        _body->Reset();
        _rules->Reset();
    }
    CLayoutElement::Reset();
}

void CLayout::ResetForLoad()
{
    // The base version sets this element's own scale alone; the parts are emptied and reset right
    // after. Unlike Reset, this keeps the path.
    CLayoutElement::Scale(1.0);
    Empty();
    _header->Reset();
    _body->Reset();
    _rules->Reset();
}

void CLayout::Empty()
{
    _header->Empty();
    _body->Empty();
    _rules->Empty();
}

CLayoutHeader* CLayout::GetHeader() const
{
    return _header;
}

CLayoutBody* CLayout::GetBody() const
{
    return _body;
}

CLayoutRules* CLayout::GetRules() const
{
    return _rules;
}

bool CLayout::HasHeader() const
{
    return hasChildren(_header);
}

bool CLayout::HasBody() const
{
    return hasChildren(_body);
}

bool CLayout::HasRules() const
{
    return hasChildren(_rules);
}

void CLayout::GetTitle(char* buffer, size_t size) const
{
    CLayoutTextItem::CopyOut(_title.DataBOM(), buffer, size);
}

void CLayout::SetTitle(const NString& title)
{
    _title = title;
}

int16_t CLayout::GetPath(char* buffer, size_t size) const
{
    CLayoutTextItem::CopyOut(_path.DataBOM(), buffer, size);
    return 0;
}

int16_t CLayout::SetPath(const NString& path, bool read)
{
    if (read) {
        const std::string bytes = NString::RemoveBOMEncoding(path.Data(kUtf8));
        // The file is read before the path is stored, so a failed read returns its code and _path
        // keeps its former value. Without the read flag the path is merely recorded.
        const int16_t result = ULayoutFile::ReadFile(GetMemoryController(), this, bytes.c_str());
        if (result != 0)
            return result;
    }
    _path = NPath(path);
    return 0;
}

void CLayout::DrawSelf(void* drawer, double scale)
{
    if (!IsVisible())
        return;
    // The order decides what covers what: the body is drawn last and lies over the rules and the
    // header where they overlap.
    if (HasHeader())
        _header->DrawSelf(drawer, scale);
    if (HasRules())
        _rules->DrawSelf(drawer, scale);
    if (HasBody())
        _body->DrawSelf(drawer, scale);
}

int16_t CLayout::FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                            const char* profileName, uint8_t preserve, int intent, char blackPoint)
{
    if (!IsVisible())
        return 0;
    int16_t result = 0;
    // The casts give the three pointers one common type, which the braced list needs. The first
    // nonzero result stops the loop and is returned, so the parts after it are not rendered.
    for (CLayoutContainer* part : {static_cast<CLayoutContainer*>(_header), static_cast<CLayoutContainer*>(_rules),
                                   static_cast<CLayoutContainer*>(_body)}) {
        if (result != 0)
            break;
        if (hasChildren(part))
            result = part->FilterSelf(rect, image, mode, flags, scale, profileName, preserve, intent, blackPoint);
    }
    return result;
}

void CLayout::Scale(double newScale)
{
    _header->Scale(newScale);
    _body->Scale(newScale);
    _rules->Scale(newScale);
    CLayoutElement::Scale(newScale);
}

void CLayout::TextScale(double factor)
{
    _header->TextScale(factor);
    _body->TextScale(factor);
    _rules->TextScale(factor);
}

int16_t CLayout::LoadFromStream(const char* text, long length, const char* basePath)
{
    if (!text || length <= 0)
        return 0;
    // The scanner works with 32-bit offsets, so a longer text is cut at INT32_MAX.
    const auto bounded = int32_t(std::min<long>(length, INT32_MAX));
    CScopeSearch scopes;
    scopes.SetBuffer(text, bounded);
    scopes.SetScopeChars('<', '>');
    scopes.SetMarker(0);
    int32_t start = 0, end = 0;
    while (scopes.SearchFromMarker(&start, &end)) {
        const char* inner = text + start + 1;
        // The delimiters are left out: with start 10 and end 25 the inner text begins at 11 and
        // has 14 characters. An empty scope gives 0 and is skipped.
        const long innerLength = long(end) - long(start) - 1;
        if (innerLength <= 0)
            continue;
        const std::string_view view(inner, size_t(innerLength));
        int16_t result = 0;
        // The keywords are found as case-sensitive substrings anywhere in the scope, and the first
        // match in this order wins: a scope with both TITLE and HEADER is read as a title. Scopes
        // with none of them are ignored.
        if (const size_t at = view.find("TITLE"); at != std::string_view::npos) {
            const size_t string = view.find("STRING=", at);
            if (string == std::string_view::npos)
                continue;
            const size_t open = view.find('"', string);
            if (open == std::string_view::npos)
                continue;
            const size_t close = view.find('"', open + 1);
            if (close == std::string_view::npos)
                continue;
            // In TITLE STRING="Page" the quotes stand at 13 and 18, so 18 - 13 - 1 = 4 characters
            // are taken. If the option or a quote is missing, the scope is skipped and the old
            // title stays.
            const NString title(inner + open + 1, close - open - 1, kUtf8);
            SetTitle(NString(title.DataBOM(), kUtf8));
        } else if (view.find("HEADER") != std::string_view::npos) {
            result = _header->LoadOptionsFromStream(inner, innerLength, basePath);
        } else if (view.find("BODY") != std::string_view::npos) {
            result = _body->LoadOptionsFromStream(inner, innerLength, basePath);
        } else if (view.find("RULES") != std::string_view::npos) {
            result = _rules->LoadOptionsFromStream(inner, innerLength, basePath);
        }
        if (result != 0)
            return result;
    }
    return 0;
}

qelTypes::DRect CLayout::GetBoundsPt(bool withHeader, long rows, long columns, double scale,
                                     qelTypes::DRect* headerRect, qelTypes::DRect* rulesRect,
                                     qelTypes::DRect* bodyRect) const
{
    double hw = 0, hh = 0;
    if (withHeader && HasHeader()) {
        hw = _header->GetWidthPt(scale);
        hh = _header->GetHeightPt(scale);
    }
    const double rh = HasRules() ? _rules->GetHeightPt(scale) : 0;
    double bl = 0, bt = hh, bw = 0, bh = 0;
    if (HasBody()) {
        bl = _body->IsAutoLeft() ? 0 : _body->GetLeftPt(scale);
        // An automatic top puts the body right under the header; an explicit one is used as it is,
        // whatever the header's height.
        bt = _body->IsAutoTop() ? hh : _body->GetTopPt(scale);
        bw = _body->GetWidthPt(scale);
        bh = _body->GetHeightPt(scale);
    }
    // The rules stand once above the repeated body. With a header 30 high and 200 wide, rules 10
    // high and an automatic body of 50 by 20 in 3 rows and 4 columns, bt is 30, rb is 40, bb is
    // 100 and br is 200, so the bounds are 0, 0, 100, 200.
    const double rb = bt + rh;
    const double bb = rb + double(rows) * bh;
    const double br = bl + double(columns) * bw;
    qelTypes::DRect bounds{0, 0, 0, 0};
    if (hw > 0 && hh > 0)
        bounds = {0, 0, hh, hw};
    // The columns of the body give the rules their width, so without a body the rules add nothing
    // to the bounds.
    if (br > bl) {
        if (rb > bt) {
            // The bounds start at the origin and can only grow, so a body at left 50 still gives
            // bounds from 0, while one at -10 moves the left edge to -10.
            bounds.top = std::min({bounds.top, bt, 0.0});
            bounds.left = std::min({bounds.left, bl, 0.0});
            bounds.bottom = std::max(bounds.bottom, rb);
            bounds.right = std::max(bounds.right, br);
        }
        if (bb > rb) {
            bounds.top = std::min(bounds.top, rb);
            bounds.left = std::min(bounds.left, bl);
            bounds.bottom = std::max(bounds.bottom, bb);
            bounds.right = std::max(bounds.right, br);
        }
    }
    // The part rectangles are optional and are filled in even for a missing part, which then has
    // no height or no width.
    if (headerRect)
        *headerRect = {0, 0, hh, hw};
    if (rulesRect)
        *rulesRect = {bt, bl, rb, br};
    if (bodyRect)
        *bodyRect = {rb, bl, bb, br};
    return bounds;
}

qelTypes::VRect CLayout::GetBoundsPix(bool withHeader, long rows, long columns, double res, double scale,
                                      qelTypes::VRect* headerRect, qelTypes::VRect* rulesRect,
                                      qelTypes::VRect* bodyRect) const
{
    qelTypes::DRect header{}, rules{}, body{};
    const qelTypes::DRect bounds = GetBoundsPt(withHeader, rows, columns, scale, &header, &rules, &body);
    // Edges are converted one by one rather than as sizes, so the bottom of the rules and the top
    // of the body, both rb, fall on the same pixel and no gap opens between them.
    const auto pix = [res](const qelTypes::DRect& r) {
        const auto p = [res](double v) { return int32_t(PointsToWholePixels(v, res)); };
        return qelTypes::VRect{p(r.top), p(r.left), p(r.bottom), p(r.right)};
    };
    if (headerRect)
        *headerRect = pix(header);
    if (rulesRect)
        *rulesRect = pix(rules);
    if (bodyRect)
        *bodyRect = pix(body);
    return pix(bounds);
}
