#include "CLayoutRepeat.h"

#include "CLayoutFieldItem.h"
#include "CLayoutTextItem.h"
#include "CList.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kUtf8 = 4;

std::string utf8Of(const NString& text)
{
    return NString::RemoveBOMEncoding(text.Data(kUtf8));
}

bool isNumberedItem(uint32_t code)
{
    return code == layoutcodes::kFilterColorItem || code == layoutcodes::kFieldItem || code == layoutcodes::kGradientItem;
}

} // namespace

CLayoutRepeat::CLayoutRepeat(CMemoryController* controller, CLayoutElement* parent)
    : CLayoutContainer(controller, parent)
{
    InitLayoutRepeat();
}

CLayoutRepeat::CLayoutRepeat(const CLayoutRepeat& other, CLayoutElement* parent)
    : CLayoutContainer(other.GetMemoryController(), parent)
{
    InitLayoutRepeat();
    CopyLayoutRepeat(other);
}

CLayoutRepeat::~CLayoutRepeat()
{
    DisposeLayoutRepeat();
}

void CLayoutRepeat::InitLayoutRepeat()
{
    _template = new CList(GetMemoryController(), sizeof(CLayoutElement*));
    CLayoutRepeat::Reset();
    for (const char* name : {"NAME=", "COUNT=", "ARRANGE="})
        AddOptionName(name);
}

void CLayoutRepeat::DisposeLayoutRepeat()
{
    if (_template) {
        EmptyTemplate();
        delete _template;
        _template = nullptr;
    }
}

uint32_t CLayoutRepeat::GetClassID() const
{
    return layoutcodes::kRepeat;
}

CLayoutElement* CLayoutRepeat::Clone(CLayoutElement* parent) const
{
    auto* copy = new CLayoutRepeat(GetMemoryController(), parent);
    *copy = *this;
    return copy;
}

CLayoutRepeat& CLayoutRepeat::operator=(const CLayoutRepeat& other)
{
    if (this != &other)
        CopyLayoutRepeat(other);
    return *this;
}

void CLayoutRepeat::CopyLayoutRepeat(const CLayoutRepeat& other)
{
    CopyLayoutContainer(other);
    _prefix = other._prefix;
    _arrangement = other._arrangement;
    EmptyTemplate();
    for (int i = 0; i < other.CountTemplateItems(); ++i)
        AddTemplateItem(other.GetTemplateItem(i)->Clone(this));
}

void CLayoutRepeat::Reset()
{
    CLayoutContainer::Reset();
    if (_template)
        EmptyTemplate();
    _prefix = NString();
    _arrangement = kVertical;
}

int CLayoutRepeat::CountTemplateItems() const
{
    return _template ? _template->CountItems() : 0;
}

CLayoutElement* CLayoutRepeat::GetTemplateItem(int index) const
{
    CLayoutElement* element = nullptr;
    if (!_template || index < 0 || index >= _template->CountItems() || !_template->GetItem(index, &element))
        return nullptr;
    return element;
}

void CLayoutRepeat::AddTemplateItem(CLayoutElement* element)
{
    if (element)
        _template->AddItems(&element, 1);
}

void CLayoutRepeat::EmptyTemplate()
{
    for (int i = 0; i < CountTemplateItems(); ++i)
        delete GetTemplateItem(i);
    _template->Empty();
}

void CLayoutRepeat::AddLoadedElement(CLayoutElement* element)
{
    AddTemplateItem(element);
}

double CLayoutRepeat::GetTemplateWidth(double scale) const
{
    if (!IsAutoWidth())
        return GetWidthPt(scale);
    double right = 0;
    for (int i = 0; i < CountTemplateItems(); ++i) {
        const CLayoutElement* item = GetTemplateItem(i);
        right = std::max(right, item->GetLeftPt(scale) + item->GetWidthPt(scale));
    }
    return right;
}

double CLayoutRepeat::GetTemplateHeight(double scale) const
{
    if (!IsAutoHeight())
        return GetHeightPt(scale);
    double bottom = 0;
    for (int i = 0; i < CountTemplateItems(); ++i) {
        const CLayoutElement* item = GetTemplateItem(i);
        bottom = std::max(bottom, item->GetTopPt(scale) + item->GetHeightPt(scale));
    }
    return bottom;
}

void CLayoutRepeat::GetFieldName(char* buffer, size_t size) const
{
    CLayoutTextItem::CopyOut(_prefix.DataBOM(), buffer, size);
}

void CLayoutRepeat::SetFieldName(const NString& name)
{
    _prefix = name;
}

uint8_t CLayoutRepeat::GetArrangement() const
{
    return _arrangement;
}

void CLayoutRepeat::SetArrangement(uint8_t value)
{
    _arrangement = value;
}

int32_t CLayoutRepeat::GetRepeatCount() const
{
    const int t = CountTemplateItems();
    return t == 0 ? 0 : CountItems() / t;
}

int64_t CLayoutRepeat::ElementWeight(const CLayoutElement* element)
{
    int64_t weight = 1;
    if (layoutcodes::Family(element->GetClassID()) == layoutcodes::Family(layoutcodes::kContainer)) {
        const auto* container = static_cast<const CLayoutContainer*>(element);
        for (int i = 0; i < container->CountItems(); ++i)
            weight += ElementWeight(container->GetItem(i));
    }
    if (element->GetClassID() == layoutcodes::kRepeat) {
        const auto* repeat = static_cast<const CLayoutRepeat*>(element);
        for (int i = 0; i < repeat->CountTemplateItems(); ++i)
            weight += ElementWeight(repeat->GetTemplateItem(i));
    }
    return weight;
}

int16_t CLayoutRepeat::SetRepeatCount(int32_t count)
{
    const int t = CountTemplateItems();
    if (t == 0) {
        Empty();
        return 0;
    }
    if (count == CountItems() / t)
        return 0;
    if (count > kMaxRepeatCount)
        return kTooMany;
    if (count > 0) {
        int64_t perCopy = 0;
        for (int i = 0; i < t; ++i)
            perCopy += ElementWeight(GetTemplateItem(i));
        if (perCopy * count > kMaxRepeatElements)
            return kTooMany;
    }
    double stepH = 0, stepV = 0;
    if (_arrangement == kVertical)
        stepV = GetTemplateHeight(1);
    else if (_arrangement == kHorizontal)
        stepH = GetTemplateWidth(1);
    Empty();
    double offsetH = 0, offsetV = 0;
    const std::string prefix = utf8Of(_prefix);
    for (int32_t d = 0; d < count; ++d) {
        for (int i = 0; i < t; ++i) {
            CLayoutElement* copy = GetTemplateItem(i)->Clone(this);
            copy->SetLeftPt(copy->GetLeftPt(1) + offsetH, 1);
            copy->SetTopPt(copy->GetTopPt(1) + offsetV, 1);
            if (isNumberedItem(copy->GetClassID())) {
                auto* field = static_cast<CLayoutFieldItem*>(copy);
                const std::string name = prefix + std::to_string(d) + "_" + utf8Of(field->FieldName());
                const std::string caption = utf8Of(field->Caption()) + " " + std::to_string(d + 1);
                field->SetFieldName(NString(NString(name, kUtf8).DataBOM(), kUtf8));
                field->SetCaption(NString(NString(caption, kUtf8).DataBOM(), kUtf8));
            }
            AddItem(copy);
        }
        offsetH += stepH;
        offsetV += stepV;
    }
    return 0;
}

int CLayoutRepeat::SetOptionValue(const char* name, const char* value, long length, const char* basePath)
{
    const size_t n = size_t(length > 0 ? length : 0);
    const NString text(value, n, kUtf8);
    if (std::strcmp(name, "NAME=") == 0) {
        SetFieldName(NString(text.DataBOM(), kUtf8));
    } else if (std::strcmp(name, "COUNT=") == 0) {
        const int16_t result = SetRepeatCount(text.IntValue());
        if (result != 0 && _loadResult == 0)
            _loadResult = result;
    } else if (std::strcmp(name, "ARRANGE=") == 0) {
        if (text.CompareNoCase("H") == 0)
            SetArrangement(kHorizontal);
        else if (text.CompareNoCase("V") == 0)
            SetArrangement(kVertical);
    } else {
        // The character options are the body's; a repeat takes only the
        // element's.
        return CLayoutElement::SetOptionValue(name, value, length, basePath);
    }
    return 1;
}

int16_t CLayoutRepeat::LoadOptionsFromStream(const char* text, long length, const char* basePath)
{
    _loadResult = 0;
    const int16_t result = CLayoutContainer::LoadOptionsFromStream(text, length, basePath);
    if (result != 0)
        return result;
    return _loadResult;
}
