#include "NDataContainer.h"
#include "ULogFailure.h"

#include <memory>
#include <sstream>

NDataContainerArray::~NDataContainerArray()
{
    release();
}

void NDataContainerArray::Clone(const NDataContainerArray& other)
{
    copy(other);
}

void NDataContainerArray::Clear()
{
    release();
}

void NDataContainerArray::copy(const NDataContainerArray& other)
{
    if (&other == this)
        return;
    release();
    reserve(other.size());
    for (const NDataContainer* entry : other) {
        std::unique_ptr<NBaseObject> made(entry ? entry->GetRuntimeClass()->CreateObject() : nullptr);
        auto* container = dynamic_cast<NDataContainer*>(made.get());
        if (container) {
            container->Clone(*entry);
            made.release();
        }
        push_back(container);
    }
}

void NDataContainerArray::release()
{
    for (NDataContainer* entry : *this)
        delete entry;
    clear();
}

NDataContainer::NDataContainer() : _encoding(NString::kEncodingUTF8) {}

NDataContainer::~NDataContainer() = default;

NDataContainer& NDataContainer::operator=(const NDataContainer& other)
{
    if (&other != this)
        Clone(other);
    return *this;
}

bool NDataContainer::Empty()
{
    return true;
}

bool NDataContainer::SetValueForKey(const std::string& key, const char* value)
{
    const NString text(value);
    return SetValueForKey(key, text.Data());
}

bool NDataContainer::SetValueForKey(const std::string& key, const NString& value)
{
    NString converted(value);
    // A value that has no form in the container's encoding is stored as it is.
    converted.Convert(_encoding);
    return SetValueForKey(key, converted.Data());
}

bool NDataContainer::GetMainAttributeByName(const std::string& name, NString& value)
{
    std::string found;
    if (!GetMainAttributeByName(name, found))
        return false;
    value.Assign(found, _encoding);
    return true;
}

std::string NDataContainer::GetAsString(uint64_t options)
{
    std::ostringstream output;
    try {
        if (SaveToStream(output, options))
            return output.str();
    } catch (const std::exception& e) {
        ULogFailure("container not written as text", e);
    }
    return std::string();
}

bool NDataContainer::SetAsString(const std::string& text)
{
    std::istringstream input(text);
    try {
        return LoadFromStream(input);
    } catch (...) {
        return false;
    }
}

bool NDataContainer::ForEachObjectForKey(const std::string& key,
                                         const std::function<void(NDataContainer&)>& visit)
{
    NDataContainerArray children;
    if (!GetObjectsForKey(key, children))
        return false;
    for (NDataContainer* child : children)
        visit(*child);
    return true;
}
