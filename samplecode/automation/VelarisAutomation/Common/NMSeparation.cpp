/*
 * Keeps a mask separation's settings as XML attributes and its colours as a list of heap-allocated
 * items it owns, and converts both to and from one XML document. Loading reads the items into a
 * separate list, takes over the settings through the base class, then adds, sorts and numbers the
 * items and strips them from the base's data document. Saving writes that document and puts the
 * items back behind it. Pointers from the lookup methods stay usable until their item is erased,
 * the list is cleared, or the separation is assigned to or destroyed. Erase and Move leave colorID
 * alone, so UpdateIDs must follow where numbers have to match positions.
 */
#include "NMSeparation.h"

#include "ULogFailure.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

NIMPLEMENT_DYNAMIC(NMSeparation, NMBaseXML)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
const char* const kItemElement = "SeparationItem";

} // namespace

NMSeparation::NMSeparation(void* parent)
{
    _initSeparation(parent);
}

NMSeparation::NMSeparation(NXML& data, void* parent)
{
    _initSeparation(parent);
    _load(data);
}

// Text that does not parse leaves a separation with the default settings and no items. The load's
// result is dropped here, so a caller that needs it has to construct first and then call SetData.
NMSeparation::NMSeparation(const char* text, unsigned length, void* parent)
{
    _initSeparation(parent);
    NXML document;
    if (ParseText(text, length, document))
        _load(document);
}

// The items are cloned, not shared, because each separation deletes its own; the clones get this
// object as their parent.
NMSeparation::NMSeparation(const NMSeparation& other, void* parent) : NMBaseXML(other)
{
    _parent = parent;
    _copyItems(other);
}

NMSeparation::NMSeparation(const NMSeparation& other) : NMSeparation(other, other._parent) {}

NMSeparation::~NMSeparation()
{
    Clear();
}

NMSeparation& NMSeparation::operator=(const NMSeparation& other)
{
    if (&other != this) {
        // The old items are deleted before the clones are added, so pointers into this list are
        // dead after an assignment. The self-assignment test matters: without it Clear would empty
        // the very list about to be copied. _parent is not assigned here.
        _copy(other);
        Clear();
        _copyItems(other);
    }
    return *this;
}

NMBaseXML& NMSeparation::operator=(const NMBaseXML& other)
{
    // Lets an assignment through a base reference still copy the items when the source is a
    // separation. For another type the base part alone is assigned and the items stay.
    if (const auto* separation = dynamic_cast<const NMSeparation*>(&other))
        return *this = *separation;
    return NMBaseXML::operator=(other);
}

void NMSeparation::_initSeparation(void* parent)
{
    // MainKey is virtual, but during construction it resolves to this class's version, so the
    // defaults document gets the root "Separation" even when a derived class is being built.
    _defaults.Create(MainKey());
    const std::string key = MainKey();
    const char* const defaults[][2] = {
        {"deltaE", "lab"},
        {"targetDeltaE", "0.3"},
        {"maxGradientSteps", "256"},
        {"max2ColorSteps", "256"},
        {"max3ColorSteps", "0"},
        {"exportDeltaEChannel", "0"},
        {"exportICCSegmentsSize", "0"},
        {"exportRGB", "0"},
        {"substractSeparationsFromRGB", "NoSubstraction"},
    };
    for (const auto& d : defaults)
        _defaults.SetAttributeForKey(key, d[0], d[1]);
    _parent = parent;
}

void NMSeparation::_copyItems(const NMSeparation& other)
{
    // Reserving first means push_back cannot fail on allocation while a new item is held by
    // nothing but a raw pointer.
    _items.reserve(other._items.size());
    for (const NMSeparationItem* item : other._items)
        _items.push_back(new NMSeparationItem(*item, this));
}

int NMSeparation::SetData(NXML& data)
{
    return _load(data);
}

void NMSeparation::_keepOnlyOthers(const std::string& root, NDataContainerArray& children)
{
    // The root is rebuilt from its attributes and its other child elements,
    // so the items live only in the item objects and the layout text of a
    // pretty-printed file (white space between the children) does not grow
    // with every save.
    NXML rebuilt;
    // The new root takes the name as the loaded document spells it, which may differ in case from
    // MainKey; _save later asks the document for that name.
    rebuilt.Create(root);
    if (const NDataContainerAttributesList* attributes = _data.GetMainAttributesPtr()) {
        const NDataContainerAttributesList copy = *attributes;
        for (const auto& a : copy)
            rebuilt.SetAttributeForKey(root, a.name, a.value);
    }
    NDataContainerArray others;
    // The loop takes the pointers by reference so that a moved element's slot can be cleared,
    // leaving one array holding it. Text nodes and item elements stay behind in children.
    for (NDataContainer*& child : children) {
        auto* element = dynamic_cast<NXML*>(child);
        if (element && element->GetMainKey() != kItemElement) {
            others.push_back(child);
            child = nullptr; // handed over
        }
    }
    rebuilt.InsertObjectsIntoKey(root, others);
    _data = rebuilt;
}

int NMSeparation::_load(NXML& in)
{
    try {
        std::string root;
        // The root name is matched without regard to case, so "separation" is accepted too.
        if (!in.GetDocumentName(root) || NString(root, kUTF8).CompareNoCase(MainKey().c_str()) != 0)
            return kNotASeparation;
        // The items are read apart first: a failing one leaves the settings,
        // the items and the data document as they were.
        NDataContainerArray children;
        in.GetObjectsForKey(MainKey(), children);
        std::vector<std::unique_ptr<NMSeparationItem>> read;
        int result = 0;
        for (NDataContainer* child : children) {
            auto* element = dynamic_cast<NXML*>(child);
            // Text nodes and foreign elements are passed over here and do not count towards the
            // limit; _keepOnlyOthers deals with them afterwards.
            if (!element || element->GetMainKey() != kItemElement)
                continue;
            // The limit covers the items already held as well. With 50 held and 10 in the
            // document, six are read and the seventh sets kTooManyItems, since 50 + 6 is 56.
            if (_items.size() + read.size() >= kMaxItems) {
                result = kTooManyItems;
                break;
            }
            auto item = std::make_unique<NMSeparationItem>(this);
            if (const int itemResult = item->SetData(*element))
                return itemResult;
            // Replaces the colorID from the document by the place in the combined list: with 2
            // items held, the first one read gets 2 and the next 3. Items of one document
            // therefore keep their document order in the sort below.
            item->SetAttributeForKey("colorID", int(_items.size() + read.size()));
            read.push_back(std::move(item));
        }
        // Too many items still keeps the first kMaxItems: the run tells the
        // user that the rest were left out and goes on with those.
        _items.reserve(_items.size() + read.size());
        NMBaseXML::_load(in);
        // release gives up ownership just as the pointer enters _items. The reserve above keeps
        // this push_back from allocating, so no released item can be lost to an exception.
        for (auto& item : read)
            _items.push_back(item.release());
        // The sort must come first: UpdateIDs overwrites the numbers that SortByID reads.
        SortByID();
        UpdateIDs();
        NDataContainerArray loaded;
        _data.GetObjectsForKey(MainKey(), loaded);
        _keepOnlyOthers(root, loaded);
        return result;
    } catch (const std::exception& e) {
        ULogFailure("separation not loaded", e);
        return -1;
    }
}

void NMSeparation::_save(NXML& out) const
{
    // The base part goes first, so the items are appended to a root that already exists. _load has
    // taken the item elements out of _data; if they were still there, each item would appear twice
    // in the output.
    NMBaseXML::_save(out);
    if (_items.empty())
        return;
    NDataContainerArray items;
    // Copies of the items' documents are inserted, so the items keep their own.
    for (NMSeparationItem* item : _items)
        items.push_back(new NXML(item->Data()));
    std::string key;
    out.GetDocumentName(key);
    out.InsertObjectsIntoKey(key, items);
}

int NMSeparation::Data(NPath& file)
{
    try {
        NXML document;
        _save(document);
        return document.SaveToFile(file.Data(kUTF8)) ? 0 : -1;
    } catch (const std::exception& e) {
        ULogFailure("separation not saved to " + file.Data(kUTF8), e);
        return -1;
    }
}

int NMSeparation::SetData(NPath& file)
{
    NXML document;
    if (!document.LoadFromFile(file.Data(kUTF8), true))
        return kFileNotRead;
    return _load(document);
}

int NMSeparation::_intAttribute(const char* name, int fallback) const
{
    int value = fallback;
    AttributeForKey(name, &value);
    return value;
}

int NMSeparation::Quality() const
{
    return _intAttribute("exportICCSegmentsSize", 0);
}

void NMSeparation::SetQuality(int quality)
{
    SetAttributeForKey("exportICCSegmentsSize", quality);
}

bool NMSeparation::ExportDeltaE() const
{
    return _intAttribute("exportDeltaEChannel", 0) != 0;
}

void NMSeparation::SetExportDeltaE(bool on)
{
    SetAttributeForKey("exportDeltaEChannel", on ? 1 : 0);
}

// Combines two attributes: the exportRGB switch decides first, then the method text picks the
// mode. A switch of 1 with "DivideRGB" gives 2; a switch of 1 with an unknown text gives 0.
int NMSeparation::ExportRGB() const
{
    if (_intAttribute("exportRGB", 0) == 0)
        return 0;
    NString method;
    if (!AttributeForKey("substractSeparationsFromRGB", method))
        return 0;
    if (method.CompareNoCase("NoSubstraction") == 0)
        return 1;
    if (method.CompareNoCase("DivideRGB") == 0)
        return 2;
    if (method.CompareNoCase("RemoveRGB") == 0)
        return 3;
    return 0;
}

void NMSeparation::SetExportRGB(int mode)
{
    // A mode outside 1..3 counts as off. Mode 2 passes 1 to MethodToString, so reading the same
    // mode back through ExportRGB relies on kDivideRGB being 1 and kRemoveRGB being 2.
    const bool on = mode >= 1 && mode <= 3;
    SetAttributeForKey("exportRGB", on ? 1 : 0);
    SetAttributeForKey("substractSeparationsFromRGB",
                       on ? NMSeparationItem::MethodToString(mode - 1) : "None");
}

bool NMSeparation::AllowOverprint2Colors() const
{
    return _intAttribute("max2ColorSteps", 0) != 0;
}

void NMSeparation::SetAllowOverprint2Colors(bool allow)
{
    SetAttributeForKey("max2ColorSteps", allow ? 256 : 0);
    // Turning off two-colour overprint turns off three-colour overprint as well; turning it on
    // again does not bring the latter back.
    if (!allow)
        SetAllowOverprint3Colors(false);
}

bool NMSeparation::AllowOverprint3Colors() const
{
    return _intAttribute("max3ColorSteps", 0) != 0;
}

void NMSeparation::SetAllowOverprint3Colors(bool allow)
{
    SetAttributeForKey("max3ColorSteps", allow ? 40 : 0);
}

int NMSeparation::MaxGroup() const
{
    // Starts below zero so that an empty list gives -1, while items without a readable group count
    // as group 0.
    int most = -1;
    for (const NMSeparationItem* item : _items) {
        int group = 0;
        item->AttributeForKey("group", &group);
        most = std::max(most, group);
    }
    return most;
}

int NMSeparation::MaxSeparations() const
{
    // The lower limits apply when the quality setting is not 0: 12 separations without RGB export,
    // 9 with it.
    if (Quality() == 0)
        return int(kMaxItems);
    return ExportRGB() == 0 ? 12 : 9;
}

void NMSeparation::Clear()
{
    for (NMSeparationItem* item : _items)
        delete item;
    _items.clear();
}

// Without copy the separation takes over the pointer and will delete it, so it must come from new
// and belong to no other list. Its colorID is kept in that case; a copy is numbered with its new
// position. Null is ignored.
void NMSeparation::PushBack(NMSeparationItem* item, bool copy)
{
    if (!item)
        return;
    if (copy) {
        item = new NMSeparationItem(*item, this);
        item->SetAttributeForKey("colorID", int(_items.size()));
    }
    item->SetParent(this);
    _items.push_back(item);
}

void NMSeparation::Erase(unsigned index)
{
    if (index >= _items.size())
        throw std::out_of_range("NMSeparation::Erase: no item at this position");
    delete _items[index];
    _items.erase(_items.begin() + index);
}

void NMSeparation::Erase(NMSeparationItem* item)
{
    // Finds the item by address, not by value, so an equal item elsewhere or a foreign pointer is
    // neither removed nor deleted.
    const auto found = std::find(_items.begin(), _items.end(), item);
    if (found == _items.end())
        return;
    delete *found;
    _items.erase(found);
}

void NMSeparation::Move(unsigned from, unsigned to)
{
    if (from >= _items.size() || to >= _items.size())
        throw std::out_of_range("NMSeparation::Move: no item at this position");
    NMSeparationItem* item = _items[from];
    _items.erase(_items.begin() + from);
    // The target is the final position, counted after the removal: moving 0 to 2 in a, b, c gives
    // b, c, a. It stays within range, because the shortened list accepts an insert at its end.
    _items.insert(_items.begin() + to, item);
}

NMSeparationItem* NMSeparation::GetAt(unsigned index) const
{
    return index < _items.size() ? _items[index] : nullptr;
}

// Returns a detached copy, or a default item beyond the end; changes to it do not reach the list.
// GetAt gives the stored item.
NMSeparationItem NMSeparation::operator[](unsigned index) const
{
    return index < _items.size() ? NMSeparationItem(*_items[index]) : NMSeparationItem();
}

int NMSeparation::GetPosition(const NMSeparationItem* item) const
{
    const auto found = std::find(_items.begin(), _items.end(), item);
    return found == _items.end() ? -1 : int(found - _items.begin());
}

NMSeparationItem* NMSeparation::Previous(const NMSeparationItem* item) const
{
    const int at = GetPosition(item);
    return at > 0 ? _items[size_t(at) - 1] : nullptr;
}

NMSeparationItem* NMSeparation::Next(const NMSeparationItem* item) const
{
    const int at = GetPosition(item);
    return at >= 0 && size_t(at) + 1 < _items.size() ? _items[size_t(at) + 1] : nullptr;
}

// Walks backwards and leaves the cursor one lower. A cursor equal to Size is allowed but yields
// null on that first call, so a walk that treats null as the end should start at Size - 1; after
// item 0 the cursor is -1 and stays there.
NMSeparationItem* NMSeparation::Previous(int* cursor) const
{
    if (!cursor || *cursor < 0 || size_t(*cursor) > _items.size())
        return nullptr;
    NMSeparationItem* item = size_t(*cursor) < _items.size() ? _items[size_t(*cursor)] : nullptr;
    --*cursor;
    return item;
}

NMSeparationItem* NMSeparation::Next(int* cursor) const
{
    if (!cursor || *cursor < 0 || size_t(*cursor) > _items.size())
        return nullptr;
    // With two items a cursor from 0 yields both, then null with the cursor at 3; later calls
    // return null and no longer move it.
    NMSeparationItem* item = size_t(*cursor) < _items.size() ? _items[size_t(*cursor)] : nullptr;
    ++*cursor;
    return item;
}

void NMSeparation::UpdateIDs()
{
    for (size_t i = 0; i < _items.size(); ++i)
        _items[i]->SetAttributeForKey("colorID", int(i));
}

void NMSeparation::SortByID()
{
    // Compares as numbers, so 10 sorts after 9, which a text comparison would reverse. The stable
    // sort keeps items with equal numbers in their present order.
    std::stable_sort(_items.begin(), _items.end(), [](const NMSeparationItem* a, const NMSeparationItem* b) {
        NString x, y;
        a->AttributeForKey("colorID", x);
        b->AttributeForKey("colorID", y);
        return x.IntValue() < y.IntValue();
    });
}

void NMSeparation::UpdateChecksum(NChecksum* checksum) const
{
    if (!checksum)
        return;
    for (const char* name : {"deltaE", "targetDeltaE", "maxGradientSteps", "max2ColorSteps", "max3ColorSteps",
                             "exportICCSegmentsSize", "exportRGB", "substractSeparationsFromRGB"}) {
        NString text;
        if (AttributeForKey(name, text))
            checksum->Update(text.Data(kUTF8));
    }
    // Items are added in list order, and each adds its colorID, so reordering the list affects the
    // sum.
    for (const NMSeparationItem* item : _items)
        item->UpdateChecksum(checksum);
}

uint32_t NMSeparation::Checksum() const
{
    NChecksum checksum;
    UpdateChecksum(&checksum);
    return checksum.Checksum();
}

bool NMSeparation::operator==(const NMSeparation& other) const
{
    if (!(CompareNoCaseAttributeForKey("deltaE", other) &&
          CompareDoubleAttributeForKey("targetDeltaE", other) &&
          CompareIntAttributeForKey("maxGradientSteps", other) &&
          CompareIntAttributeForKey("max2ColorSteps", other) &&
          CompareIntAttributeForKey("max3ColorSteps", other) &&
          CompareIntAttributeForKey("exportDeltaEChannel", other) &&
          CompareIntAttributeForKey("exportICCSegmentsSize", other) &&
          CompareBoolAttributeForKey("exportRGB", other) &&
          CompareNoCaseAttributeForKey("substractSeparationsFromRGB", other)))
        return false;
    // The sizes must match before the loop indexes both lists. Items are compared pairwise, so the
    // same colours in another order are not equal. Parent and user data play no part.
    if (_items.size() != other._items.size())
        return false;
    for (size_t i = 0; i < _items.size(); ++i)
        if (*_items[i] != *other._items[i])
            return false;
    return true;
}
