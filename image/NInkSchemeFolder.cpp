#include "NInkSchemeFolder.h"

#include "NInkSchemeList.h"
#include "ULogFailure.h"

#include <memory>

NIMPLEMENT_DYNAMIC(NInkSchemeFolder, NBaseObject)

NInkSchemeFolder::NInkSchemeFolder() = default;

NInkSchemeFolder::NInkSchemeFolder(const std::string& folder, int32_t number) : _number(number)
{
    try {
        SetFolder(folder);
    } catch (const std::exception& e) {
        // The schemes read before the failure stay.
        ULogFailure("ink scheme folder read in part", e);
    }
}

NInkSchemeFolder::~NInkSchemeFolder()
{
    Clear();
}

void NInkSchemeFolder::Clear()
{
    for (NInkScheme* scheme : _schemes)
        delete scheme;
    _schemes.clear();
}

void NInkSchemeFolder::SetFolder(const std::string& folder)
{
    Clear();
    _folder = NPath(folder);
    if (_folder.Empty())
        return;
    // The walk reads bytes without the mark as Mac Roman: the folder goes
    // marked, so an accented name stays the one given.
    NInkSchemeList::WalkFolder(_folder.DataBOM(NString::kEncodingUTF8).c_str(), _number,
                               [this](std::unique_ptr<NInkScheme> scheme) {
                                   if (scheme->Valid() && scheme->Size() > 0)
                                       _schemes.push_back(scheme.release());
                               });
}

void NInkSchemeFolder::Folder(std::string& out) const
{
    out = _folder.DataBOM(NString::kEncodingUTF8);
}

void NInkSchemeFolder::PushBack(NInkScheme* scheme)
{
    if (scheme)
        _schemes.push_back(scheme);
}

NInkScheme* NInkSchemeFolder::GetAt(size_t index) const
{
    return index < _schemes.size() ? _schemes[index] : nullptr;
}

NInkScheme NInkSchemeFolder::operator[](size_t index) const
{
    if (NInkScheme* scheme = GetAt(index))
        return NInkScheme(*scheme);
    return NInkScheme();
}

NInkScheme* NInkSchemeFolder::GetAsName(const std::string& name, bool) const
{
    const NString wanted(name);
    for (NInkScheme* scheme : _schemes) {
        NString text;
        if (scheme->AttributeForKey("Name", text) && text.CompareNoCase(wanted) == 0)
            return scheme;
    }
    return nullptr;
}
