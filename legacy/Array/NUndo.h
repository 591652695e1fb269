#pragma once

// NUndo<T>: the undo history of one object kept as whole copies of it: the
// undo states and the redo states, each oldest first (the last one is the
// one restored first). There is no limit on the number of states. T is a
// copyable value with an assignment that copies deeply (a mask separation
// with its items, a coloration with its entries).
//
// SaveState puts a copy of the present state on the undo list, and with
// `clearRedo` empties the redo list. DoUndo and DoRedo hand back the state
// taken off their list and put the present state on the other list; on an
// empty list they hand back a default T and move nothing.

#include "NBaseObject.h"

#include <utility>
#include <vector>

template <class T> class NUndo : public NBaseObject {
public:
    NUndo() = default;
    NUndo(const NUndo& other) = default;
    ~NUndo() override = default;
    NUndo& operator=(const NUndo& other) = default;

    void SaveState(const T& present, bool clearRedo = false)
    {
        _undo.push_back(present);
        if (clearRedo)
            _redo.clear();
    }
    bool RemoveState()
    {
        if (_undo.empty())
            return false;
        _undo.pop_back();
        return true;
    }
    T DoUndo(const T& present) { return _take(_undo, _redo, present); }
    T DoRedo(const T& present) { return _take(_redo, _undo, present); }
    void EmptyRedo() { _redo.clear(); }
    bool CanUndo() const { return !_undo.empty(); }
    bool CanRedo() const { return !_redo.empty(); }
    size_t UndoCount() const { return _undo.size(); }
    size_t RedoCount() const { return _redo.size(); }
    const std::vector<T>& UndoStates() const { return _undo; }
    const std::vector<T>& RedoStates() const { return _redo; }

private:
    static T _take(std::vector<T>& from, std::vector<T>& to, const T& present)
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
