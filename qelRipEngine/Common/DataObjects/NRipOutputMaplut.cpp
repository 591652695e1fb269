/*
 * Keeps a job's ordered list of LUT files and ink limits, turning LUT paths into absolute paths of
 * existing files and exporting those files with the job. The element holds a loaded and a
 * refactored container: refactoring reads the first and writes a rebuilt list into the second, and
 * export needs both, since it takes each file from the refactored list and its written reference
 * from the loaded one. Relative paths start from the folder held in the resolver, so that folder
 * has to be set before refactoring.
 */
#include "NRipOutputMaplut.h"

#include "NFile.h"
#include "NRipErrorBoundary.h"
#include "NRipSourceUtils.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"

#include <memory>
#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipOutputMaplut, NRipBaseObject)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr const char* kName = "MapLut";

// Element names match without regard to case, so "LUT" and "lut" both count as "Lut".
bool named(NDataContainer& child, const char* name)
{
    return strcasecmp(child.GetMainKey().c_str(), name) == 0;
}

bool isListed(NDataContainer& child)
{
    return named(child, "Lut") || named(child, "InkLimit");
}

} // namespace

NRipOutputMaplut::NRipOutputMaplut() : NRipBaseObject(kName, nullptr) {}

NRipOutputMaplut::NRipOutputMaplut(const NPath& folder, NBaseObject* parent) : NRipBaseObject(kName, parent)
{
    _resolver.parentURL = folder;
}

NRipOutputMaplut::NRipOutputMaplut(NDataContainer* data, const NPath& folder, NBaseObject* parent)
    : NRipOutputMaplut(folder, parent)
{
    SetData(data);
}

NRipOutputMaplut::NRipOutputMaplut(const NRipOutputMaplut& other, NBaseObject* parent)
    : NRipBaseObject(other, parent), _resolver(other._resolver)
{
}

NRipOutputMaplut::~NRipOutputMaplut() = default;

// Copies from `other` into this object, which is why operator= can pass its const argument here. A
// source of another class leaves the resolver and its folder as they were.
void NRipOutputMaplut::Clone(NRipBaseObject& other)
{
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    if (const auto* lut = dynamic_cast<const NRipOutputMaplut*>(&other))
        _resolver = lut->_resolver;
}

NRipOutputMaplut& NRipOutputMaplut::operator=(const NRipOutputMaplut& other)
{
    Clone(const_cast<NRipOutputMaplut&>(other));
    return *this;
}

int32_t NRipOutputMaplut::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipOutputMaplut::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    return _checkSources(kName, providers) ? 0 : -1;
}

// The new list is built apart and stored in the refactored container as the last step, so a LUT
// that fails halfway leaves the container as it was.
bool NRipOutputMaplut::_checkSources(const std::string& key, NRipBasePtrArray* providers)
{
    NDataContainer* loaded = _getById(kLoaded);
    NDataContainer* refactored = _getById(kRefactored);
    if (!loaded || !refactored)
        return false;
    return HandledOr<bool>(false, [&] {
        NDataContainerArray children, collected;
        loaded->GetObjectsForKey(key, children);
        for (NDataContainer* child : children) {
            auto made = std::make_unique<NXML>();
            if (named(*child, "InkLimit")) {
                NDataContainerAttributesList attributes;
                // Attributes are read under the child's own spelling of its name but stored under
                // "InkLimit", so the rebuilt list has one spelling.
                child->GetAttributesForKey(child->GetMainKey(), attributes);
                if (made->Create("InkLimit") < 0 || !made->SetAttributesForKey("InkLimit", attributes))
                    return false;
            } else if (named(*child, "Lut")) {
                NString resolved;
                if (!_checkSource(NString(child->GetMainValue(), kUTF8), providers, resolved))
                    return false;
                if (made->Create("Lut") < 0 || !made->SetValueForKey("Lut", resolved.Data(kUTF8)))
                    return false;
            } else {
                continue;
            }
            collected.push_back(made.release());
        }
        if (collected.empty())
            return true;
        NXML list;
        if (list.Create(key) < 0 || !list.InsertObjectsIntoKey(key, collected))
            return false;
        return refactored->SetObjectForKey(key, list);
    });
}

bool NRipOutputMaplut::_checkSource(const NString& path, NRipBasePtrArray*, NString& resolved)
{
    try {
        const NPath file = _resolver.ResolvePath(path, _resolver.parentURL, this);
        // Thrown inside the try so that a missing file takes the same path as a resolver
        // exception: handled below, then false, which ends the whole refactor with -1.
        if (!NFile(file).Exists())
            throw QelNotFoundFileException(file.Data(kUTF8), QelNotFoundFileException::eCode);
        resolved = NString(file.Data(kUTF8), kUTF8);
        return true;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return false;
    }
}

void NRipOutputMaplut::Unrefactor(uint64_t flags)
{
    // Without a refactored copy the call stops here and does not reach the parent.
    if (!_getById(kRefactored))
        return;
    NRipBaseObject::Unrefactor(0);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags & kUnrefactorMembers);
}

int32_t NRipOutputMaplut::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    NDataContainer* loaded = _getById(kLoaded);
    NDataContainer* refactored = _getById(kRefactored);
    if (!loaded || !refactored)
        return 0;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NDataContainerArray resolvedAll, writtenAll;
        if (!refactored->GetObjectsForKey(kName, resolvedAll) || !loaded->GetObjectsForKey(kName, writtenAll))
            return 0;
        std::vector<NDataContainer*> resolved, written;
        for (NDataContainer* child : resolvedAll)
            if (isListed(*child))
                resolved.push_back(child);
        for (NDataContainer* child : writtenAll)
            if (isListed(*child))
                written.push_back(child);
        // Pairs go by index after filtering. With loaded children Lut a, Note, Lut b and
        // refactored Lut a, Lut b, index 1 joins b with b; unfiltered it would join b with Note.
        // The first nonzero result ends the export and is returned.
        for (size_t i = 0; i < resolved.size() && i < written.size(); ++i) {
            NPath url(NString(resolved[i]->GetMainValue(), kUTF8));
            NPath reference(NString(written[i]->GetMainValue(), kUTF8));
            NString id;
            if (const int32_t result =
                    NRipSourceUtils::ExportFile(folder, name, id, url, reference, flags, providers))
                return result;
        }
        return 0;
    });
}
