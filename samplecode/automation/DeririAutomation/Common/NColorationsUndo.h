#pragma once

// Undo and redo of colorations, one history per coloration object.
//
// NUndo<T> is the history of one object: the undo list of whole snapshots
// (oldest first) and the redo list of those undo took away (newest last),
// without a limit. NColorationsUndo keys the histories by the coloration's
// address and owns them; a copy of a coloration at another address has an
// empty history of its own. A history goes when its coloration is destroyed
// (erased from its collection, say), so a new coloration at a reused address
// starts with none.
//
// sColorationsUndo is the one registry of the process; the run of the
// plug-in makes it at its start and deletes it at its end. Host thread only.

#include "NBaseObject.h"
#include "NColoration.h"

#include <map>
#include <vector>

template <class T> class NUndo : public NBaseObject {
public:
    NUndo() = default;
    NUndo(const NUndo& other) = default;
    ~NUndo() override = default;
    NUndo& operator=(const NUndo& other) = default;

    void SaveState(const T& present) { _undo.push_back(present); }
    bool RemoveState()
    {
        if (_undo.empty())
            return false;
        _undo.pop_back();
        return true;
    }
    // The newest undo snapshot taken off its list, the present state put on
    // the redo list; a default-made T when there is nothing to undo.
    T DoUndo(const T& present) { return _step(_undo, _redo, present); }
    T DoRedo(const T& present) { return _step(_redo, _undo, present); }
    void EmptyRedo() { _redo.clear(); }
    bool CanUndo() const { return !_undo.empty(); }
    bool CanRedo() const { return !_redo.empty(); }
    size_t UndoCount() const { return _undo.size(); }
    size_t RedoCount() const { return _redo.size(); }

private:
    static T _step(std::vector<T>& from, std::vector<T>& to, const T& present)
    {
        if (from.empty())
            return T();
        T taken = std::move(from.back());
        from.pop_back();
        to.push_back(present);
        return taken;
    }

    std::vector<T> _undo;
    std::vector<T> _redo;
};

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
