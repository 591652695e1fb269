/*
 * Keeps one history per separation address and routes each operation to it through a single
 * lookup. That lookup creates a missing history, so even a refused undo leaves an empty one
 * behind.
 */
#include "NMSeparationUndo.h"

std::unique_ptr<NMSeparationUndo> sSeparationUndo;

NMSeparationUndo& ResetSeparationUndo()
{
    // Replacing the registry destroys every history in it, so references and History pointers
    // taken earlier become invalid.
    sSeparationUndo = std::make_unique<NMSeparationUndo>();
    return *sSeparationUndo;
}

NMSeparationUndo& SeparationUndo()
{
    if (!sSeparationUndo)
        return ResetSeparationUndo();
    return *sSeparationUndo;
}

NMSeparationUndo::History* NMSeparationUndo::_getSeparationUndo(NMSeparation* separation)
{
    if (!separation)
        return nullptr;
    // Indexing inserts a null entry for a new key, which is filled below.
    std::unique_ptr<History>& history = _histories[separation];
    if (!history)
        history = std::make_unique<History>();
    return history.get();
}

bool NMSeparationUndo::SaveState(NMSeparation* separation, bool clearRedo)
{
    History* history = _getSeparationUndo(separation);
    if (!history)
        return false;
    history->SaveState(*separation, clearRedo);
    return true;
}

bool NMSeparationUndo::RemoveState(NMSeparation* separation)
{
    History* history = _getSeparationUndo(separation);
    return history && history->RemoveState();
}

bool NMSeparationUndo::DoUndo(NMSeparation* separation)
{
    // The present state is handed to the history as it gives back the stored one, so a redo can
    // return to it.
    History* history = _getSeparationUndo(separation);
    if (!history || !history->CanUndo())
        return false;
    *separation = history->DoUndo(*separation);
    return true;
}

bool NMSeparationUndo::DoRedo(NMSeparation* separation)
{
    History* history = _getSeparationUndo(separation);
    if (!history || !history->CanRedo())
        return false;
    *separation = history->DoRedo(*separation);
    return true;
}

void NMSeparationUndo::EmptyRedo(NMSeparation* separation)
{
    if (History* history = _getSeparationUndo(separation))
        history->EmptyRedo();
}
