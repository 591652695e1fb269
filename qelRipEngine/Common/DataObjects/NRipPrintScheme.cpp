#include "NRipPrintScheme.h"

#include "NRipErrorBoundary.h"
#include "NXML.h"

NIMPLEMENT_DYNAMIC(NRipPrintScheme, NRipPlainElement)

namespace {

constexpr const char* kJobSettings = ".JobSettings";
constexpr const char* kVariables = ".JobSettings.Variables";

} // namespace

NRipPrintScheme::NRipPrintScheme() : NRipPrintScheme(NPath(), nullptr) {}

NRipPrintScheme::NRipPrintScheme(const NPath& folder, NBaseObject* parent)
    : NRipPlainElement("PrintScheme", folder, parent), _variables(folder, "Variables", this)
{
}

NRipPrintScheme::~NRipPrintScheme() = default;

int32_t NRipPrintScheme::SetData(NDataContainer* data)
{
    _variables.Clear();
    if (NRipBaseObject::SetData(data) != 0)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NDataContainer* loaded = _getById(kLoaded);
        const std::string key = loaded->GetMainKey() + kVariables;
        NXML variables;
        if (!loaded->GetObjectForKey(key, variables, -1))
            return 0;
        if (_variables.SetData(&variables) != 0)
            return -1;
        loaded->RemoveObjectForKey(key, -1);
        return 0;
    });
}

NDataContainer* NRipPrintScheme::GetData(int32_t index)
{
    NDataContainer* out = NRipBaseObject::GetData(index);
    if (!out || _variables.Empty(index))
        return out;
    NDataContainer* variables = _variables.GetData(index);
    const bool saved = variables && HandledOr<bool>(false, [&] {
                           const std::string settings = out->GetMainKey() + kJobSettings;
                           NXML probe;
                           if (!out->GetObjectForKey(settings, probe, -1)) {
                               NXML made;
                               if (made.Create("JobSettings") < 0 || !out->SetObjectForKey(settings, made))
                                   return false;
                           }
                           NDataContainerArray one;
                           one.push_back(variables);
                           variables = nullptr; // the array owns it now
                           return out->InsertObjectsIntoKey(settings, one);
                       });
    delete variables;
    if (!saved) {
        delete out;
        return nullptr;
    }
    return out;
}

void NRipPrintScheme::Clear()
{
    NRipBaseObject::Clear();
    _variables.Clear();
}

void NRipPrintScheme::Clone(NRipBaseObject& other)
{
    NRipBaseObject::Clone(other);
    if (auto* scheme = dynamic_cast<NRipPrintScheme*>(&other))
        _variables.Clone(scheme->_variables);
}

NRipPrintScheme& NRipPrintScheme::operator=(const NRipBaseObject& other)
{
    Clone(const_cast<NRipBaseObject&>(other));
    return *this;
}

NRipPrintScheme& NRipPrintScheme::operator=(const NRipPrintScheme& other)
{
    Clone(const_cast<NRipPrintScheme&>(other));
    return *this;
}

void NRipPrintScheme::SetParentURL(const NPath& folder)
{
    NRipPlainElement::SetParentURL(folder);
    _variables.SetParentURL(folder);
}
