/*
 * Reads and writes user-defined fields by name. Document, system and older coloration fields live
 * in a CDataContainer as length-prefixed strings, told apart by tag, and their classes only pass
 * the tag and a flag to fillFrom and store. Framework colorations keep theirs in the coloration's
 * information instead. Both coloration variants also accept an entry under the prefixed name,
 * trying the plain name first in reading and in writing, so an edit reaches the entry that was
 * shown.
 */
#include "ULayoutItemFillerUSR.h"

#include "CDataContainer.h"
#include "CLayoutFieldItem.h"
#include "NColoration.h"
#include "QelFolders.h"
#include "ULayoutTextFields.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t kUserDocument = qelfolders::FourCC('I', 'D', 'u', 'D');
constexpr uint32_t kUserSystem = qelfolders::FourCC('I', 'D', 'u', 'S');
constexpr uint32_t kUserColoration = qelfolders::FourCC('I', 'D', 'u', 'C');
constexpr int16_t kItemId = 1;
constexpr int kTextType = 19;
// A prefixed name keeps 245 bytes of the name, so that the whole
// length-prefixed name fits 255 bytes.
constexpr size_t kPrefixedNameLength = 245;

// The prefix takes 10 bytes, and 10 + 245 = 255. Names that differ only after byte 245 therefore
// share one prefixed name.
std::string prefixed(const char* name)
{
    return "__USR_CLR_" + std::string(name).substr(0, kPrefixedNameLength);
}

// 0 with the text when found, -192 when there is no such item, else the
// container's code.
int16_t readText(CDataContainer* data, uint32_t tag, const char* name, NString& text)
{
    ULayoutTextFields::TPascal stored{};
    // Goes in as the room in the buffer and is then used as the size of the stored item; a
    // negative size is read as 0.
    int32_t size = int32_t(stored.size());
    const int16_t result = data->GetItemNamed(tag, kItemId, name, stored.data(), &size);
    if (result == 0)
        text = ULayoutTextFields::FromPascal(stored.data(), size_t(std::max<int32_t>(size, 0)));
    return result;
}

// A missing item is no error: the element keeps its value and the result is 0. Other codes of the
// container are handed to the caller, also without setting the element.
int16_t fillFrom(CLayoutFieldItem* element, const char* name, CDataContainer* data, uint32_t tag,
                 bool orPrefixed)
{
    if (!element || !name || !data)
        return 0;
    NString text;
    int16_t result = readText(data, tag, name, text);
    // Only "not found" leads to the second name; a different failure under the plain name is
    // reported as it is.
    if (result == CDataContainer::kNotFound && orPrefixed)
        result = readText(data, tag, prefixed(name).c_str(), text);
    if (result == CDataContainer::kNotFound)
        return 0;
    if (result == 0)
        element->SetField(text);
    return result;
}

// Replaces the item if it exists under either accepted name, otherwise adds it under the plain
// name.
int16_t store(CLayoutFieldItem* element, const char* name, CDataContainer* data, uint32_t tag,
              bool orPrefixed)
{
    if (!element || !name || !data)
        return 0;
    const ULayoutTextFields::TPascal value =
        ULayoutTextFields::ToPascal(ULayoutTextFields::CroppedText(*element));
    // The first byte holds the length and is stored too: "Blue" has length 4 and takes 5 bytes.
    const int32_t size = value[0] + 1;
    std::string key = name;
    int32_t index = data->GetItemIndexByName(tag, kItemId, key.c_str());
    // Index 0 means that no item has the name. The key changes together with the index, so an item
    // found as "__USR_CLR_Season" is replaced under that name and no second "Season" is added
    // beside it.
    if (index == 0 && orPrefixed) {
        const std::string other = prefixed(name);
        if (int32_t found = data->GetItemIndexByName(tag, kItemId, other.c_str()); found != 0) {
            index = found;
            key = other;
        }
    }
    if (index != 0)
        return data->ReplaceItem(tag, kItemId, key.c_str(), value.data(), size, index);
    return data->AddItem(tag, kItemId, name, value.data(), size, nullptr);
}

} // namespace

int16_t ULayoutItemFillerUSR_DOC::FillLayoutItem(CLayoutFieldItem* element, const char* name,
                                                 CDataContainer* data)
{
    return fillFrom(element, name, data, kUserDocument, false);
}

int16_t ULayoutItemFillerUSR_DOC::FillDataItem(CLayoutFieldItem* element, const char* name,
                                               CDataContainer* data)
{
    return store(element, name, data, kUserDocument, false);
}

int16_t ULayoutItemFillerUSR_SYS::FillLayoutItem(CLayoutFieldItem* element, const char* name,
                                                 CDataContainer* data)
{
    return fillFrom(element, name, data, kUserSystem, false);
}

int16_t ULayoutItemFillerUSR_SYS::FillDataItem(CLayoutFieldItem* element, const char* name,
                                               CDataContainer* data)
{
    return store(element, name, data, kUserSystem, false);
}

int16_t ULayoutItemFillerUSR_CLR::FillLayoutItem(CLayoutFieldItem* element, const char* name,
                                                 CDataContainer* data)
{
    return fillFrom(element, name, data, kUserColoration, true);
}

int16_t ULayoutItemFillerUSR_CLR::FillDataItem(CLayoutFieldItem* element, const char* name,
                                               CDataContainer* data)
{
    return store(element, name, data, kUserColoration, true);
}

int16_t ULayoutItemFillerUSR_NCLR::FillLayoutItem(CLayoutFieldItem* element, const char* name,
                                                  NColoration* coloration)
{
    if (!element || !name || !coloration)
        return 0;
    const NIData* information = coloration->InformationAddr();
    NString text;
    // The plain key wins when both exist, as in fillFrom. If neither is there the element is left
    // as it was.
    if (information->ValueForKey(name, text, nullptr) ||
        information->ValueForKey(prefixed(name), text, nullptr))
        element->SetField(text);
    return 0;
}

int16_t ULayoutItemFillerUSR_NCLR::FillDataItem(CLayoutFieldItem* element, const char* name,
                                                NColoration* coloration)
{
    if (!element || !name || !coloration)
        return 0;
    NIData* information = coloration->InformationAddr();
    NString existing;
    std::string key = name;
    // The lookups only test for presence; the text they read is not used. The prefixed key is
    // chosen only if it exists and the plain one does not, so a new value goes under the plain
    // name.
    if (!information->ValueForKey(key, existing, nullptr) &&
        information->ValueForKey(prefixed(name), existing, nullptr))
        key = prefixed(name);
    information->SetValueForKey(key, ULayoutTextFields::CroppedText(*element), kTextType);
    return 0;
}
