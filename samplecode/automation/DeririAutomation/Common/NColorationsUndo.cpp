/*
 * Keeps a separate snapshot history for each coloration address and drops it when that coloration
 * is destroyed. The constructor hooks a static function into the coloration class, and that
 * function passes each destroyed address to Forget on the newest registry. Saving, undoing,
 * redoing and removing go through _getColorationUndo, so even a failed undo leaves an empty
 * history behind, whereas HasHistory only looks.
 */
#include "NColorationsUndo.h"

NColorationsUndo* sColorationsUndo = nullptr;

namespace {

// The registry whose colorations' destruction is watched (the newest made).
NColorationsUndo* gWatching = nullptr;

void forgetDestroyed(const NColoration* coloration)
{
    if (gWatching)
        gWatching->Forget(coloration);
}

} // namespace

NColorationsUndo::NColorationsUndo() : _previousObserver(NColoration::DestroyObserver())
{
    gWatching = this;
    NColoration::SetDestroyObserver(&forgetDestroyed);
}

NColorationsUndo::~NColorationsUndo()
{
    // An older registry leaves the hook alone, because by then it serves the newer one.
    if (gWatching == this) {
        gWatching = nullptr;
        NColoration::SetDestroyObserver(_previousObserver);
    }
    // The snapshots are colorations too: none of their destructors may come
    // back here while the map is taken apart.
    std::map<const NColoration*, NUndo<NColoration>*> histories;
    histories.swap(_histories);
    for (auto& [coloration, history] : histories)
        delete history;
}

NUndo<NColoration>& NColorationsUndo::_getColorationUndo(const NColoration* coloration)
{
    // A missing key is inserted as a null pointer, and the reference lets the new history be
    // stored straight into that map slot.
    NUndo<NColoration>*& history = _histories[coloration];
    if (!history)
        history = new NUndo<NColoration>();
    return *history;
}

bool NColorationsUndo::SaveState(NColoration* coloration, bool emptyRedo)
{
    NUndo<NColoration>& history = _getColorationUndo(coloration);
    history.SaveState(*coloration);
    if (emptyRedo)
        history.EmptyRedo();
    return true;
}

bool NColorationsUndo::RemoveState(NColoration* coloration)
{
    return _getColorationUndo(coloration).RemoveState();
}

bool NColorationsUndo::DoUndo(NColoration* coloration)
{
    NUndo<NColoration>& history = _getColorationUndo(coloration);
    if (!history.CanUndo())
        return false;
    *coloration = history.DoUndo(*coloration);
    return true;
}

bool NColorationsUndo::DoRedo(NColoration* coloration)
{
    NUndo<NColoration>& history = _getColorationUndo(coloration);
    if (!history.CanRedo())
        return false;
    *coloration = history.DoRedo(*coloration);
    return true;
}

void NColorationsUndo::EmptyRedo(NColoration* coloration)
{
    _getColorationUndo(coloration).EmptyRedo();
}

bool NColorationsUndo::HasHistory(const NColoration* coloration) const
{
    return _histories.count(coloration) != 0;
}

void NColorationsUndo::Forget(const NColoration* coloration)
{
    const auto found = _histories.find(coloration);
    if (found == _histories.end())
        return;
    NUndo<NColoration>* history = found->second;
    // The entry goes before the history is deleted: the snapshots inside are colorations whose
    // destructors can call back into Forget, which must then find a consistent map.
    _histories.erase(found);
    delete history;
}
