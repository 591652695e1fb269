/*
 * Saves, removes, undoes and redoes the state of the panels that carry the undo bit. The four
 * operations differ only in the step they hand to _walk, which visits the panels in list order.
 */
#include "CLumetraDataMarked.h"

#include "CLumetraData.h"

CLumetraDataMarked::CLumetraDataMarked(CLumetraData* data) : CListMarked(data) {}

CLumetraDataMarked::~CLumetraDataMarked() = default;

CMarker* CLumetraDataMarked::MarkerAt(int index)
{
    auto* data = static_cast<CLumetraData*>(List());
    return data ? static_cast<CMarker*>(data->PanelAt(index)) : nullptr;
}

template <typename Step> int16_t CLumetraDataMarked::_walk(int16_t withoutList, Step step)
{
    auto* data = static_cast<CLumetraData*>(List());
    if (!data)
        return withoutList;
    for (int i = 0, n = data->CountItems(); i < n; ++i) {
        CLumetraPanel* panel = data->PanelAt(i);
        if (!panel || !panel->TestBit(int32_t(kUndoBit)))
            continue;
        // The first nonzero code ends the walk: panels before it keep their change, later ones are
        // not reached.
        if (const int16_t code = step(*panel); code != 0)
            return code;
    }
    return 0;
}

int16_t CLumetraDataMarked::SaveState()
{
    return _walk(0, [](CLumetraPanel& p) { return p.SaveState(1); });
}

int16_t CLumetraDataMarked::RemoveState()
{
    return _walk(0, [](CLumetraPanel& p) {
        p.RemoveState();
        return int16_t(0);
    });
}

int16_t CLumetraDataMarked::DoUndo()
{
    // Without a list, undo and redo return 1, whereas saving and removing return 0.
    return _walk(1, [](CLumetraPanel& p) { return p.DoUndo(); });
}

int16_t CLumetraDataMarked::DoRedo()
{
    return _walk(1, [](CLumetraPanel& p) { return p.DoRedo(); });
}
