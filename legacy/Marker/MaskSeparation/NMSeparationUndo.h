#pragma once

// NMSeparationUndo: the undo histories of the live mask separations of one
// plug-in run, keyed by the separation's address; each history is made
// empty on first use and owned here. Undo and redo assign the stored state
// into the same separation object (settings and items copied deeply), so
// the address, the dialogs' pointers and the layer filters' pointers to it
// stay valid.
//
// sSeparationUndo is the run's registry: the run makes it anew at its start
// (ResetSeparationUndo) and every list, pane and marked container uses it.
// Host thread only.

#include "NMSeparation.h"
#include "NUndo.h"

#include <map>
#include <memory>

class NMSeparationUndo {
public:
    using History = NUndo<NMSeparation>;

    NMSeparationUndo() = default;
    NMSeparationUndo(const NMSeparationUndo&) = delete;
    NMSeparationUndo& operator=(const NMSeparationUndo&) = delete;

    // A copy of the present state on the undo states; true.
    bool SaveState(NMSeparation* separation, bool clearRedo);
    // Whether there was a newest undo state to drop.
    bool RemoveState(NMSeparation* separation);
    // False when there is nothing to undo (or redo); the separation is
    // then unchanged.
    bool DoUndo(NMSeparation* separation);
    bool DoRedo(NMSeparation* separation);
    void EmptyRedo(NMSeparation* separation);

    // The separation's history, made empty when missing; null for null.
    History* _getSeparationUndo(NMSeparation* separation);

private:
    std::map<NMSeparation*, std::unique_ptr<History>> _histories;
};

// The run's registry; null outside a run.
extern std::unique_ptr<NMSeparationUndo> sSeparationUndo;
// A new empty registry for a run (also made when a caller finds none).
NMSeparationUndo& ResetSeparationUndo();
NMSeparationUndo& SeparationUndo();
