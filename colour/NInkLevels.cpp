#include "NInkLevels.h"

#include "NColor.h"
#include "NGradient.h"
#include "NInkScheme.h"
#include "UColorAttributes.h"
#include "ULogFailure.h"

#include <algorithm>

NIMPLEMENT_DYNAMIC(NInkHead, NColorBaseXML)
NIMPLEMENT_DYNAMIC(NInkLevels, NColorBaseXML)

namespace {

const char* const kHead = "Head";
const char* const kLevels = "InkLevels";

NString attributeText(const NColorBaseXML& object, const char* name)
{
    NString text;
    object.AttributeForKey(name, text);
    return text;
}

} // namespace

// --- NInkHead ---------------------------------------------------------------------------------------------

void NInkHead::_init()
{
    UColorAttributes::SetDefaults(_defaults, kHead, {{"ID", "0"}, {"Level", "0"}});
}

NInkHead::NInkHead()
{
    _init();
}

NInkHead::NInkHead(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
}

NInkHead::NInkHead(NXML& element) : NColorBaseXML(element)
{
    _init();
}

NInkHead::NInkHead(const NInkHead& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NInkHead::~NInkHead() = default;

NInkHead& NInkHead::operator=(const NInkHead& other)
{
    NColorBaseXML::operator=(other);
    return *this;
}

std::string NInkHead::MainKey() const
{
    return kHead;
}

void NInkHead::UpdateChecksum(NChecksum* checksum)
{
    UColorAttributes::UpdateChecksum(*this, checksum, {"ID", "Level"});
}

bool NInkHead::operator==(const NInkHead& other) const
{
    return CompareAttributeForKey("ID", other) && CompareAttributeForKey("Level", other);
}

bool NInkHead::operator!=(const NInkHead& other) const
{
    return !(*this == other);
}

// --- NInkLevels: construction
// --------------------------------------------------------------------------------

NInkLevels::NInkLevels() = default;

NInkLevels::NInkLevels(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _load(_data);
}

NInkLevels::NInkLevels(NXML& element)
{
    _load(element);
}

NInkLevels::NInkLevels(NInkScheme& scheme)
{
    try {
        for (auto it = scheme.Begin(); it != scheme.End(); ++it) {
            auto* head = new NInkHead();
            _heads.push_back(head);
            head->SetAttributeForKey("ID", attributeText(**it, "ID"));
            head->SetAttributeForKey("Level", "0");
        }
    } catch (const std::exception& e) {
        ULogFailure("ink levels of the scheme not made", e);
    }
}

NInkLevels::NInkLevels(const qelTypes::TRipInkLevels* table)
{
    if (!table)
        return;
    try {
        const int count = std::clamp<int>(table->count, 0, qelTypes::TRipInkLevels::kMaxLevels);
        for (int i = 0; i < count; ++i) {
            const std::string id = NString::StringWithInt(table->ids[i]);
            NInkHead* head = GetId(id);
            if (!head) {
                head = new NInkHead();
                _heads.push_back(head);
                head->SetAttributeForKey("ID", id.c_str());
            }
            head->SetAttributeForKey("Level", int(table->levels[i]));
        }
    } catch (const std::exception& e) {
        ULogFailure("ink levels table read in part", e);
    }
}

NInkLevels::NInkLevels(const NInkLevels& other) : NColorBaseXML()
{
    _copy(other);
}

NInkLevels::~NInkLevels()
{
    _clear();
}

NInkLevels& NInkLevels::operator=(const NInkLevels& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

void NInkLevels::_copy(const NInkLevels& other)
{
    NColorBaseXML::_copy(other);
    _clear();
    for (const NInkHead* head : other._heads)
        _heads.push_back(new NInkHead(*head));
}

void NInkLevels::_clear()
{
    for (NInkHead* head : _heads)
        delete head;
    _heads.clear();
}

void NInkLevels::Clear()
{
    _clear();
}

std::string NInkLevels::MainKey() const
{
    return kLevels;
}

// --- Loading and saving
// -----------------------------------------------------------------------------------------

int32_t NInkLevels::_load(NXML& element)
{
    try {
        if (const int32_t result = NColorBaseXML::_load(element))
            return result;
        if (!_hasDocument(_data))
            return 0;
        NDataContainerArray children;
        if (_data.GetObjectsForKey(kLevels, children)) {
            for (NDataContainer* child : children) {
                auto* xml = dynamic_cast<NXML*>(child);
                std::string name;
                if (xml && xml->GetDocumentName(name) && name == kHead)
                    _heads.push_back(new NInkHead(*xml));
            }
        }
        _data.RemoveObjectForKey(kLevels, std::vector<std::string>{kHead});
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t NInkLevels::SetData(NXML& element)
{
    return _load(element);
}

void NInkLevels::_save(NXML& output)
{
    if (_heads.empty())
        return;
    try {
        _assign(output, _data);
        if (!_hasDocument(output))
            output.Create(kLevels);
        NDataContainerArray elements;
        for (NInkHead* head : _heads)
            elements.push_back(new NXML(head->Data()));
        output.InsertObjectsIntoKey(kLevels, elements);
        output.SetAttributeForKey(kLevels, "Num", NString::StringWithInt(int32_t(_heads.size())));
    } catch (const std::exception& e) {
        ULogFailure("ink levels element saved in part", e);
    }
}

NXML NInkLevels::Data()
{
    NXML output;
    _save(output);
    return output;
}

bool NInkLevels::Empty() const
{
    return _heads.empty();
}

// --- Heads
// -----------------------------------------------------------------------------------------------------------

NInkHead NInkLevels::operator[](unsigned index) const
{
    return index < _heads.size() ? NInkHead(*_heads[index]) : NInkHead();
}

NInkHead* NInkLevels::GetId(const std::string& id) const
{
    for (NInkHead* head : _heads)
        if (attributeText(*head, "ID").Compare(id) == 0)
            return head;
    return nullptr;
}

void NInkLevels::PushBack(NInkHead* head)
{
    if (head)
        _heads.push_back(head);
}

int NInkLevels::_level(const NInkHead& head)
{
    int level = 0;
    head.AttributeForKey("Level", &level);
    return level;
}

void NInkLevels::SyncLevels(NInkScheme& scheme)
{
    NInkLevels fresh(scheme);
    for (NInkHead* wanted : fresh._heads) {
        const NString id = attributeText(*wanted, "ID");
        for (const NInkHead* held : _heads)
            if (attributeText(*held, "ID") == id)
                wanted->SetAttributeForKey("Level", attributeText(*held, "Level"));
    }
    _copy(fresh);
}

void NInkLevels::Reset(NInkScheme& scheme)
{
    _copy(NInkLevels(scheme));
}

void NInkLevels::InkLevels(qelTypes::TRipInkLevels* table) const
{
    if (!table)
        return;
    table->count = 0;
    // The table has room for its 32 entries; further heads are not written.
    const size_t count = std::min<size_t>(_heads.size(), qelTypes::TRipInkLevels::kMaxLevels);
    for (size_t i = 0; i < count; ++i) {
        table->ids[i] = static_cast<uint8_t>(attributeText(*_heads[i], "ID").IntValue() & 0xFF);
        table->levels[i] = static_cast<uint8_t>(_level(*_heads[i]) & 0xFF);
        table->count = static_cast<int16_t>(i + 1);
    }
}

NGradient NInkLevels::Gradient(double value) const
{
    // A colour holds no more components: the further inks would be lost.
    if (_heads.size() > NColor::kMaxComponents)
        return NGradient(256, NColor::kSpaceMultichannel, false, nullptr);
    std::vector<double> components;
    for (const NInkHead* head : _heads)
        components.push_back(_level(*head) * (255 - value) / 65025);
    const NColor color(NColor::kSpaceMultichannel, static_cast<unsigned>(components.size()),
                       components.data());
    return NGradient(256, color, false, nullptr);
}

// --- Comparison and checksum
// --------------------------------------------------------------------------------------------

bool NInkLevels::operator==(const NInkLevels& other) const
{
    if (_heads.size() != other._heads.size())
        return false;
    for (size_t i = 0; i < _heads.size(); ++i)
        if (*_heads[i] != *other._heads[i])
            return false;
    return true;
}

bool NInkLevels::operator!=(const NInkLevels& other) const
{
    return !(*this == other);
}

void NInkLevels::UpdateChecksum(NChecksum* checksum)
{
    for (NInkHead* head : _heads)
        head->UpdateChecksum(checksum);
}
