#include "CLayoutContainer.h"

#include "CLayoutFieldItem.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CLayoutImageItem.h"
#include "CLayoutRepeat.h"
#include "CLayoutTextItem.h"
#include "CScopeSearch.h"
#include "CList.h"
#include "CListIterator.h"
#include "NDrawer.h"
#include "NString.h"
#include "UWordSearch.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string pascal(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

bool isValueItem(const CLayoutElement* e)
{
    const uint32_t code = e->GetClassID();
    return code == layoutcodes::kFieldItem || code == layoutcodes::kTextItem;
}

// The first occurrence of the needle within the window; -1 when absent.
long findWithin(const char* buffer, long start, long length, const std::string& needle, long reach)
{
    const long window = std::min(reach, length - start);
    if (window < 0)
        return -1;
    if (needle.empty())
        return start;
    const char* begin = buffer + start;
    const char* found = std::search(begin, begin + window, needle.begin(), needle.end());
    return found == begin + window ? -1 : start + (found - begin);
}

} // namespace

CLayoutContainer::CLayoutContainer(CMemoryController* controller, CLayoutElement* parent)
    : CLayoutElement(controller, parent)
{
    InitLayoutContainer();
}

CLayoutContainer::CLayoutContainer(const CLayoutContainer& other, CLayoutElement* parent)
    : CLayoutElement(other.GetMemoryController(), parent)
{
    InitLayoutContainer();
    CopyLayoutContainer(other);
}

CLayoutContainer::~CLayoutContainer()
{
    DisposeLayoutContainer();
}

void CLayoutContainer::InitLayoutContainer()
{
    _children = new CList(GetMemoryController(), sizeof(CLayoutElement*));
    CLayoutContainer::Reset();
    for (const char* name : {"BEGINCHAR=", "ENDCHAR=", "SEPARATORCHAR="})
        AddOptionName(name);
}

void CLayoutContainer::DisposeLayoutContainer()
{
    if (_children) {
        Empty();
        delete _children;
        _children = nullptr;
    }
}

uint32_t CLayoutContainer::GetClassID() const
{
    return layoutcodes::kContainer;
}

CLayoutElement* CLayoutContainer::Clone(CLayoutElement* parent) const
{
    auto* copy = new CLayoutContainer(GetMemoryController(), parent);
    *copy = *this;
    return copy;
}

CLayoutContainer& CLayoutContainer::operator=(const CLayoutContainer& other)
{
    if (this != &other)
        CopyLayoutContainer(other);
    return *this;
}

void CLayoutContainer::CopyLayoutContainer(const CLayoutContainer& other)
{
    CopyLayoutElement(other, true);
    _inherit = other._inherit;
    std::memcpy(_begin, other._begin, sizeof _begin);
    std::memcpy(_end, other._end, sizeof _end);
    std::memcpy(_separator, other._separator, sizeof _separator);
    Empty();
    for (int i = 0; i < other.CountItems(); ++i)
        if (CLayoutElement* child = other.GetItem(i))
            AddItem(child->Clone(this));
}

void CLayoutContainer::Reset()
{
    CLayoutElement::Reset();
    Empty();
    _inherit = true;
    _begin[0] = 1, _begin[1] = '"';
    _end[0] = 1, _end[1] = '"';
    _separator[0] = 1, _separator[1] = 10;
    _offsetH = 0.0;
    _offsetV = 0.0;
}

double CLayoutContainer::GetCurrOffsetHPt(double scale) const
{
    return _offsetH.GetValue(scale);
}

void CLayoutContainer::SetCurrOffsetHPt(double value, double scale)
{
    _offsetH.SetValue(value, scale);
}

double CLayoutContainer::GetCurrOffsetVPt(double scale) const
{
    return _offsetV.GetValue(scale);
}

void CLayoutContainer::SetCurrOffsetVPt(double value, double scale)
{
    _offsetV.SetValue(value, scale);
}

int CLayoutContainer::CountItems() const
{
    return _children ? _children->CountItems() : 0;
}

CLayoutElement* CLayoutContainer::GetItem(int index) const
{
    CLayoutElement* element = nullptr;
    if (!_children || index < 0 || !_children->GetItem(index, &element))
        return nullptr;
    return element;
}

void CLayoutContainer::AddItem(CLayoutElement* element)
{
    if (element)
        _children->AddItems(&element, 1);
}

void CLayoutContainer::Empty()
{
    if (!_children)
        return;
    {
        CLockedListIterator it(_children, CListIterator::kBeforeFirst);
        CLayoutElement* element = nullptr;
        while (it.Next(&element))
            delete element;
    }
    _children->Empty();
}

void CLayoutContainer::_delimiter(const unsigned char* own,
                                  void (CLayoutContainer::*get)(unsigned char*) const,
                                  unsigned char* out) const
{
    if (_inherit && ParentIs(layoutcodes::kContainer)) {
        (static_cast<const CLayoutContainer*>(GetSuper())->*get)(out);
        return;
    }
    std::memcpy(out, own, size_t(own[0]) + 1);
}

void CLayoutContainer::GetBeginChar(unsigned char* out) const
{
    _delimiter(_begin, &CLayoutContainer::GetBeginChar, out);
}

void CLayoutContainer::GetEndChar(unsigned char* out) const
{
    _delimiter(_end, &CLayoutContainer::GetEndChar, out);
}

void CLayoutContainer::GetSeparatorChar(unsigned char* out) const
{
    _delimiter(_separator, &CLayoutContainer::GetSeparatorChar, out);
}

static void storeDelimiter(unsigned char* field, const unsigned char* text)
{
    const size_t n = text ? std::min<size_t>(text[0], CLayoutContainer::kMaxDelimiter) : 0;
    field[0] = uint8_t(n);
    if (n)
        std::memcpy(field + 1, text + 1, n);
}

void CLayoutContainer::SetBeginChar(const unsigned char* text)
{
    storeDelimiter(_begin, text);
    _inherit = false;
}

void CLayoutContainer::SetEndChar(const unsigned char* text)
{
    storeDelimiter(_end, text);
    _inherit = false;
}

void CLayoutContainer::SetSeparatorChar(const unsigned char* text)
{
    storeDelimiter(_separator, text);
    _inherit = false;
}

int CLayoutContainer::ParseIntegerList(const char* value, long length, int32_t* out, int capacity)
{
    int count = 0;
    int32_t offset = 0;
    const auto total = int32_t(std::min<long>(length, INT32_MAX));
    while (value && offset < total && count < capacity) {
        int32_t start = 0, wordLength = 0, consumed = 0;
        if (!UWordSearch::GetWord(value + offset, total - offset, &start, &wordLength, &consumed, ",", 1))
            break;
        if (wordLength > 0)
            out[count++] = NString(value + offset + start, size_t(wordLength), 4).IntValue();
        if (consumed <= 0)
            break;
        offset += consumed;
    }
    return count;
}

void CLayoutContainer::ParseCharacterCodes(const char* value, long length, unsigned char* out)
{
    int32_t codes[kMaxDelimiter];
    const int count = ParseIntegerList(value, length, codes, kMaxDelimiter);
    out[0] = uint8_t(count);
    for (int i = 0; i < count; ++i)
        out[i + 1] = uint8_t(codes[i]);
}

double CLayoutContainer::GetWidthPt(double scale) const
{
    if (!IsAutoWidth())
        return CLayoutElement::GetWidthPt(scale);
    if (CountItems() == 0)
        return 0;
    double right = 0;
    for (int i = 0; i < CountItems(); ++i) {
        const CLayoutElement* child = GetItem(i);
        right = std::max(right, child->GetLeftPt(scale) + child->GetWidthPt(scale));
    }
    return right + 2 * GetItem(0)->GetLeftPt(scale);
}

double CLayoutContainer::GetHeightPt(double scale) const
{
    if (!IsAutoHeight())
        return CLayoutElement::GetHeightPt(scale);
    if (CountItems() == 0)
        return 0;
    double bottom = 0;
    for (int i = 0; i < CountItems(); ++i) {
        const CLayoutElement* child = GetItem(i);
        bottom = std::max(bottom, child->GetTopPt(scale) + child->GetHeightPt(scale));
    }
    return bottom + 2 * GetItem(0)->GetTopPt(scale);
}

void CLayoutContainer::Scale(double newScale)
{
    for (int i = 0; i < CountItems(); ++i)
        GetItem(i)->Scale(newScale);
    CLayoutElement::Scale(newScale);
}

void CLayoutContainer::TextScale(double factor)
{
    double growth = 0;
    for (int i = 0; i < CountItems(); ++i) {
        CLayoutElement* child = GetItem(i);
        const double before = child->GetHeightPt(1);
        child->TextScale(factor);
        growth = std::max(growth, child->GetHeightPt(1) - before);
    }
    if (growth != 0 && !IsAutoHeight())
        SetHeightPt(CLayoutElement::GetHeightPt(1) + growth, 1);
}

void CLayoutContainer::DrawSelf(void* drawerPtr, double scale)
{
    auto* drawer = static_cast<NDrawer*>(drawerPtr);
    if (!drawer)
        return;
    NPoint<long> origin;
    drawer->GetOrigin(origin);
    const long top = WholePoints(GetTopPt(scale));
    const long left = WholePoints(GetLeftPt(scale));
    const long bottom = WholePoints(GetTopPt(scale) + GetHeightPt(scale));
    const long right = WholePoints(GetLeftPt(scale) + GetWidthPt(scale));
    if (top < bottom && left < right) {
        NRect<long> clip;
        drawer->GetClipRect(clip);
        drawer->SetClipRect(NRect<long>{top, left, bottom, right});
        drawer->SetOrigin(NPoint<long>{top, left});
        _offsetH = 0.0;
        _offsetV = 0.0;
        for (int i = 0; i < CountItems(); ++i)
            GetItem(i)->DrawSelf(drawer, scale);
        drawer->SetClipRect(clip);
        drawer->SetOrigin(origin);
    }
}

int16_t CLayoutContainer::FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags,
                                     double scale, const char* profileName, uint8_t preserve, int intent,
                                     char blackPoint)
{
    if (!IsVisible())
        return 0;
    _offsetH = 0.0;
    _offsetV = 0.0;
    for (int i = 0; i < CountItems(); ++i) {
        const int16_t result = GetItem(i)->FilterSelf(rect, image, mode, flags, scale, profileName, preserve,
                                                      intent, blackPoint);
        if (result != 0)
            return result;
    }
    return 0;
}

long CLayoutContainer::GetStreamSizeASCII() const
{
    unsigned char begin[kMaxDelimiter + 1], end[kMaxDelimiter + 1], separator[kMaxDelimiter + 1];
    GetBeginChar(begin);
    GetEndChar(end);
    GetSeparatorChar(separator);
    long size = 0;
    for (int i = 0; i < CountItems(); ++i) {
        const CLayoutElement* child = GetItem(i);
        if (child->GetClassID() == layoutcodes::kRepeat)
            size += static_cast<const CLayoutContainer*>(child)->GetStreamSizeASCII();
        else if (isValueItem(child))
            size += begin[0] + long(static_cast<const CLayoutTextItem*>(child)->StringFilledUtf8().size()) +
                    end[0] + separator[0];
    }
    return size;
}

int16_t CLayoutContainer::SaveToStreamASCII(char* buffer) const
{
    unsigned char begin[kMaxDelimiter + 1], end[kMaxDelimiter + 1], separator[kMaxDelimiter + 1];
    GetBeginChar(begin);
    GetEndChar(end);
    GetSeparatorChar(separator);
    int16_t result = 0;
    char* at = buffer;
    for (int i = 0; i < CountItems(); ++i) {
        const CLayoutElement* child = GetItem(i);
        if (child->GetClassID() == layoutcodes::kRepeat) {
            const auto* repeat = static_cast<const CLayoutContainer*>(child);
            result = repeat->SaveToStreamASCII(at);
            at += repeat->GetStreamSizeASCII();
        } else if (isValueItem(child)) {
            const std::string value = static_cast<const CLayoutTextItem*>(child)->StringFilledUtf8();
            for (const std::string& part : {pascal(begin), value, pascal(end), pascal(separator)}) {
                std::memcpy(at, part.data(), part.size());
                at += part.size();
            }
        }
    }
    return result;
}

int16_t CLayoutContainer::LoadFromStreamASCII(const char* buffer, long length, long* used)
{
    long position = 0;
    bool ended = false;
    const int16_t result = buffer ? _loadASCII(buffer, length, position, ended) : 0;
    if (used)
        *used = position;
    return result;
}

int16_t CLayoutContainer::_loadASCII(const char* buffer, long length, long& position, bool& ended)
{
    unsigned char beginP[kMaxDelimiter + 1], endP[kMaxDelimiter + 1], separatorP[kMaxDelimiter + 1];
    GetBeginChar(beginP);
    GetEndChar(endP);
    GetSeparatorChar(separatorP);
    const std::string begin = pascal(beginP);
    const std::string pattern = pascal(endP) + pascal(separatorP);
    int16_t result = 0;
    for (int i = 0; i < CountItems() && !ended; ++i) {
        CLayoutElement* child = GetItem(i);
        if (child->GetClassID() == layoutcodes::kRepeat) {
            result = static_cast<CLayoutContainer*>(child)->_loadASCII(buffer, length, position, ended);
            continue;
        }
        if (!isValueItem(child))
            continue;
        const long at = findWithin(buffer, position, length, begin, kSearchWindow);
        if (at < 0)
            continue;
        const long valueStart = at + long(begin.size());
        const long valueEnd = findWithin(buffer, valueStart, length, pattern, length);
        if (valueEnd < 0) {
            // A record without its end: what follows cannot be told apart.
            ended = true;
            break;
        }
        long valueLength = valueEnd - valueStart;
        if (valueLength > kMaxValueBytes) {
            valueLength = kMaxValueBytes;
            // Step back to the lead byte of the character that would be cut.
            while (valueLength > 0 &&
                   (static_cast<unsigned char>(buffer[valueStart + valueLength]) & 0xC0) == 0x80)
                --valueLength;
        }
        const NString value(buffer + valueStart, size_t(valueLength), 4);
        static_cast<CLayoutTextItem*>(child)->SetStringUnfilled(NString(value.DataBOM(), 4));
        position = valueEnd + long(pattern.size());
    }
    return result;
}

int CLayoutContainer::GetIndexOrder(int index) const
{
    return index;
}

// --- Loading from a layout file ---------------------------------------------

CLayoutElement* CLayoutContainer::CreateElementFor(const char* inner, long length, CLayoutElement* parent,
                                                   const char* basePath)
{
    const std::string_view text(inner, size_t(length > 0 ? length : 0));
    CMemoryController* controller = parent->GetMemoryController();
    if (text.find("REPEAT") != std::string_view::npos)
        return new CLayoutRepeat(controller, parent);
    if (text.find("ITEM") != std::string_view::npos)
        return new CLayoutItem(controller, parent);
    if (text.find("TEXT") != std::string_view::npos)
        return new CLayoutTextItem(controller, parent);
    if (text.find("FIELD") != std::string_view::npos)
        return new CLayoutFieldItem(controller, parent);
    if (text.find("FILTERCOLOR") != std::string_view::npos)
        return new CLayoutFilterColorItem(controller, parent, basePath);
    if (text.find("GRADIENT") != std::string_view::npos)
        return new CLayoutGradientItem(controller, parent);
    if (text.find("IMAGE") != std::string_view::npos)
        return new CLayoutImageItem(controller, parent, basePath);
    return nullptr;
}

void CLayoutContainer::AddLoadedElement(CLayoutElement* element)
{
    AddItem(element);
}

int16_t CLayoutContainer::LoadOptionsFromStream(const char* text, long length, const char* basePath)
{
    if (!text || length <= 0)
        return 0;
    // The children's scopes are blanked in a copy of the text, so that their
    // options are not taken for the container's own.
    std::string buffer(text, size_t(std::min<long>(length, INT32_MAX)));
    CScopeSearch scopes;
    scopes.SetBuffer(buffer.data(), int32_t(buffer.size()));
    scopes.SetScopeChars('<', '>');
    scopes.SetMarker(0);
    int32_t start = 0, end = 0;
    while (scopes.SearchFromMarker(&start, &end)) {
        char* inner = buffer.data() + start + 1;
        const long innerLength = long(end) - long(start) - 1;
        if (innerLength <= 0)
            continue;
        if (CLayoutElement* element = CreateElementFor(inner, innerLength, this, basePath)) {
            const int16_t result = element->LoadOptionsFromStream(inner, innerLength, basePath);
            if (result != 0) {
                delete element;
                return result;
            }
            AddLoadedElement(element);
        }
        std::memset(inner, ' ', size_t(innerLength));
    }
    return CLayoutElement::LoadOptionsFromStream(buffer.data(), long(buffer.size()), basePath);
}
