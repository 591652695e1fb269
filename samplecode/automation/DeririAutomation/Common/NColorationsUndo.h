#pragma once

// Undo and redo of colorations, one history per coloration object.
//
// One coloration's history is an NUndo<NColoration> (NUndo.h: whole
// snapshots, without a limit). NColorationsUndo keys the histories by the
// coloration's address and owns them; a copy of a coloration at another
// address has an empty history of its own. A history goes when its coloration is destroyed
// (erased from its collection, say), so a new coloration at a reused address
// starts with none.
//
// sColorationsUndo is the one registry of the process; the run of the
// plug-in makes it at its start and deletes it at its end. Host thread only.

#include "NColoration.h"
#include "NUndo.h"

#include <map>

class NColorationsUndo {
public:
    NColorationsUndo();
    ~NColorationsUndo();
    NColorationsUndo(const NColorationsUndo&) = delete;
    NColorationsUndo& operator=(const NColorationsUndo&) = delete;

    // The coloration's history, made empty on first use.
    NUndo<NColoration>& _getColorationUndo(const NColoration* coloration);
    // A snapshot of the present state; with the flag the redo list empties. True.
    bool SaveState(NColoration* coloration, bool emptyRedo);
    // Drops the newest snapshot; false when there is none.
    bool RemoveState(NColoration* coloration);
    // False when the list is empty; else the coloration takes the snapshot.
    bool DoUndo(NColoration* coloration);
    bool DoRedo(NColoration* coloration);
    void EmptyRedo(NColoration* coloration);
    // Whether the coloration has a history at all.
    bool HasHistory(const NColoration* coloration) const;

    // Forgets the coloration's history (its object is going away).
    void Forget(const NColoration* coloration);

private:
    std::map<const NColoration*, NUndo<NColoration>*> _histories;
    NColoration::TDestroyObserver _previousObserver;
};

extern NColorationsUndo* sColorationsUndo;

// The steps of an edit from a panel on the process's registry (none when
// there is no run): a snapshot taken before, kept by clearing the redo
// list, dropped again when the edit is cancelled or changes nothing.
inline void ColorationSnapshot(NColoration* coloration)
{
    if (sColorationsUndo)
        sColorationsUndo->SaveState(coloration, false);
}

inline void ColorationSnapshotCommit(NColoration* coloration)
{
    if (sColorationsUndo)
        sColorationsUndo->EmptyRedo(coloration);
}

inline void ColorationSnapshotDiscard(NColoration* coloration)
{
    if (sColorationsUndo)
        sColorationsUndo->RemoveState(coloration);
}
