/*
 * Commanders enter one shared list on construction and leave it on destruction. The list is
 * created for the first commander and deleted with the last, so a later one starts afresh.
 */
#include "CCommander.h"

#include "UPointerList.h"

CList* CCommander::_commanders = nullptr;

CCommander::CCommander(CMemoryController* controller)
{
    if (!_commanders)
        _commanders = new CList(upointerlist::kGrowBy, controller, sizeof(CCommander*));
    upointerlist::Add(*_commanders, this);
}

CCommander::~CCommander()
{
    if (!_commanders)
        return;
    upointerlist::Remove(*_commanders, this);
    if (_commanders->CountItems() == 0) {
        delete _commanders;
        _commanders = nullptr;
    }
}

bool CCommander::ObeyCommand(int32_t, void*)
{
    return false;
}

bool CCommander::ProcessCommand(int32_t command, void* parameter)
{
    if (!_commanders)
        return false;
    // Newest first; a commander that went during an earlier call is skipped.
    const auto items = upointerlist::Snapshot(*_commanders);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // ObeyCommand may destroy the last commander and with it the list, hence the null test
        // first. The address is looked up before it is dereferenced.
        if (!_commanders || !upointerlist::Has(*_commanders, *it))
            continue;
        if (static_cast<CCommander*>(*it)->ObeyCommand(command, parameter))
            return true;
    }
    return false;
}
