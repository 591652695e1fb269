#include "SettingsResources.h"

#include "CHalftoneStoc.h"
#include "CList.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CMemoryController.h"
#include "CSettingsResourcesCaller.h"
#include "CTrapping.h"

#include <vector>

namespace {

constexpr bool kShowErrors = true;

template <class Settings> int16_t ReadObject(CSettingsResourcesCaller* caller, uint32_t type, Settings* settings)
{
    std::vector<char> bytes;
    bool found = false;
    if (const int16_t code = caller->Read(type, 1, bytes, found, kShowErrors))
        return code;
    if (!found)
        return 0;
    return settings->LoadFromStream(bytes.data(), static_cast<long>(bytes.size()));
}

template <class Settings> int16_t WriteObject(CSettingsResourcesCaller* caller, uint32_t type, Settings* settings)
{
    std::vector<char> bytes(settings->GetStreamSize());
    if (const int16_t code = settings->SaveToStream(bytes.data()))
        return code;
    return caller->Replace(type, bytes.data(), static_cast<long>(bytes.size()), kShowErrors);
}

// Releases every handle of the list and empties it.
void ReleaseAll(CMemoryController* memory, CList& handles)
{
    for (int i = 0, n = handles.CountItems(); i < n; ++i) {
        char* handle = nullptr;
        if (handles.GetItem(i, &handle) && handle)
            memory->Release(handle);
    }
    handles.Empty();
}

// A new handle holding the panel's stream; null when none can be made.
char* PanelHandle(CMemoryController* memory, CLumetraPanel* panel)
{
    char* handle = memory->Alloc(static_cast<int>(panel->GetStreamSize()));
    char* bytes = handle ? memory->Lock(handle, 0) : nullptr;
    if (!bytes) {
        if (handle)
            memory->Release(handle);
        return nullptr;
    }
    const int16_t code = panel->SaveToStream(bytes);
    memory->Unlock(handle);
    if (code != 0) {
        memory->Release(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

int16_t ReadTrappingResource(CSettingsResourcesCaller* caller, CTrapping* settings)
{
    return ReadObject(caller, settingsresources::kTrapping, settings);
}

int16_t WriteTrappingResource(CSettingsResourcesCaller* caller, CTrapping* settings)
{
    return WriteObject(caller, settingsresources::kTrapping, settings);
}

int16_t DeleteTrappingResource(CSettingsResourcesCaller* caller)
{
    return caller->Clean(settingsresources::kTrapping, 0, kShowErrors);
}

int16_t ReadHalftoneStocResource(CSettingsResourcesCaller* caller, CHalftoneStoc* settings)
{
    return ReadObject(caller, settingsresources::kHalftone, settings);
}

int16_t WriteHalftoneStocResource(CSettingsResourcesCaller* caller, CHalftoneStoc* settings)
{
    return WriteObject(caller, settingsresources::kHalftone, settings);
}

int16_t ReadLumetraResource(CSettingsResourcesCaller* caller, CMemoryController* memory, CLumetraData* data)
{
    CList handles(memory, 8);
    int16_t result = caller->ReadList(settingsresources::kPanels, memory, handles, kShowErrors);
    for (int i = 0, n = handles.CountItems(); i < n && result == 0; ++i) {
        char* handle = nullptr;
        handles.GetItem(i, &handle);
        const char* bytes = handle ? memory->Lock(handle, 0) : nullptr;
        if (!bytes) {
            result = settingsresources::kNoMemory;
            break;
        }
        CLumetraPanel* panel = data->NewItem(static_cast<CLumetraPanel*>(nullptr));
        if (!panel)
            result = settingsresources::kNoMemory;
        else if ((result = panel->LoadFromStream(bytes, static_cast<long>(memory->GetSize(handle)))) != 0)
            data->DisposeItem(panel);
        memory->Unlock(handle);
    }
    ReleaseAll(memory, handles);
    return result;
}

int16_t WriteLumetraResource(CSettingsResourcesCaller* caller, CMemoryController* memory, CLumetraData* data)
{
    // Every handle is made before the stored panels are removed, so that a
    // failure leaves them in place.
    CList handles(memory, 8);
    for (int i = 0, n = data->CountItems(); i < n; ++i) {
        char* handle = PanelHandle(memory, data->PanelAt(i));
        if (!handle || handles.AddItems(&handle, 1) < 0) {
            if (handle)
                memory->Release(handle);
            ReleaseAll(memory, handles);
            return settingsresources::kNoMemory;
        }
    }
    int16_t result = caller->Clean(settingsresources::kPanels, 0, kShowErrors);
    if (result == 0)
        result = caller->WriteList(settingsresources::kPanels, memory, handles, kShowErrors);
    ReleaseAll(memory, handles);
    return result;
}
