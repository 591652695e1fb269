#pragma once

// The marked-container view of one coloration as the colorations plug-in's
// lists and views use it: NColorationMarked with its undo operations on the
// run's registry (sColorationsUndo) and the texture references of the
// coloration's items kept in the process's shared file list
// (sFileSharedList).
//
// Results: 0 done, 1 not done (no coloration, or nothing to remove). Undo
// and redo release one reference of each texture file of the state they
// replace and take one of each file of the state they restore; an item
// without a texture path takes and releases nothing. Relative texture paths
// are made absolute against the coloration's collection's folder.

#include "NColorationMarked.h"

class NColorationUndoMarked : public NColorationMarked {
public:
    explicit NColorationUndoMarked(NColoration* coloration = nullptr);

    int16_t SaveState(uint8_t emptyRedo) override;
    int16_t RemoveState() override;
    int16_t DoUndo() override;
    int16_t DoRedo() override;
    void EmptyRedo() override;
    void AddTextureRef() override;
    void RemoveFileRef() override;

private:
    NColoration* _target();
    void _references(bool take);
};
