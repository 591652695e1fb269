#include "NWorkingPaths.h"

#include "NString.h"
#include "ULogFailure.h"

NIMPLEMENT_DYNAMIC(NWorkingPaths, NColorBaseXML)

namespace {

// The element name of an entry, matched exactly.
const char* const kEntryName = "Path";

} // namespace

NWorkingPaths::NWorkingPaths()
{
    _init();
}

NWorkingPaths::NWorkingPaths(NXML& element) : NColorBaseXML(element)
{
    _init();
    _load(_data);
}

NWorkingPaths::NWorkingPaths(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
    _load(_data);
}

NWorkingPaths::NWorkingPaths(const NWorkingPaths& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NWorkingPaths::~NWorkingPaths()
{
    _dispose();
}

NWorkingPaths& NWorkingPaths::operator=(const NWorkingPaths& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NWorkingPaths::operator==(const NWorkingPaths& other) const
{
    return _comp(other);
}

bool NWorkingPaths::operator!=(const NWorkingPaths& other) const
{
    return !_comp(other);
}

std::string NWorkingPaths::MainKey() const
{
    return "WorkingPaths";
}

NXML NWorkingPaths::Data()
{
    NXML output;
    _save(output);
    return output;
}

int32_t NWorkingPaths::SetData(NXML& element)
{
    return _load(element);
}

bool NWorkingPaths::Empty() const
{
    return _entries.empty();
}

void NWorkingPaths::UpdateChecksum(NChecksum* checksum)
{
    for (const auto& entry : _entries)
        entry->UpdateChecksum(checksum);
}

void NWorkingPaths::PushBack(NWPath* entry)
{
    if (entry)
        _entries.emplace_back(entry);
}

void NWorkingPaths::Clear()
{
    _entries.clear();
}

NWPath NWorkingPaths::operator[](size_t index) const
{
    return index < _entries.size() ? *_entries[index] : NWPath();
}

const NWPath* NWorkingPaths::GetVar(const std::string& name) const
{
    const NString wanted(name);
    for (const auto& entry : _entries) {
        NString var;
        if (entry->AttributeForKey("var", var) && var.CompareNoCase(wanted) == 0)
            return entry.get();
    }
    return nullptr;
}

NWPath* NWorkingPaths::GetVar(const std::string& name)
{
    return const_cast<NWPath*>(static_cast<const NWorkingPaths&>(*this).GetVar(name));
}

void NWorkingPaths::_init() {}

void NWorkingPaths::_dispose()
{
    Clear();
}

void NWorkingPaths::_copy(const NWorkingPaths& other)
{
    NColorBaseXML::_copy(other);
    TEntries copies;
    copies.reserve(other._entries.size());
    for (const auto& entry : other._entries)
        copies.push_back(std::make_unique<NWPath>(*entry));
    _entries.swap(copies);
}

bool NWorkingPaths::_comp(const NWorkingPaths& other) const
{
    if (_entries.size() != other._entries.size())
        return false;
    for (size_t i = 0; i < _entries.size(); ++i)
        if (*_entries[i] != *other._entries[i])
            return false;
    return true;
}

int32_t NWorkingPaths::_load(NXML& element)
{
    try {
        NColorBaseXML::_load(element);
        if (!_hasDocument(_data))
            return 0;
        NDataContainerArray children;
        if (!_data.GetObjectsForKey(MainKey(), children))
            return 0;
        for (NDataContainer* child : children) {
            auto* entry = dynamic_cast<NXML*>(child);
            if (entry && entry->GetMainKey() == kEntryName)
                PushBack(new NWPath(*entry));
        }
        _data.RemoveObjectForKey(MainKey(), std::vector<std::string>{kEntryName});
        return 0;
    } catch (...) {
        return -1;
    }
}

void NWorkingPaths::_save(NXML& output)
{
    try {
        if (_entries.empty())
            return;
        _assign(output, _data);
        if (!_hasDocument(output))
            output.Create(MainKey());
        NDataContainerArray entries;
        for (const auto& entry : _entries) {
            auto xml = std::make_unique<NXML>(entry->Data());
            entries.push_back(xml.get());
            xml.release();
        }
        output.InsertObjectsIntoKey(MainKey(), entries);
    } catch (const std::exception& e) {
        ULogFailure("working paths element saved in part", e);
    }
}
