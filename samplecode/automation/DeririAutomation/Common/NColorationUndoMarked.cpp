/*
 * Forwards undo work on one coloration to the shared undo registry and keeps the shared file list
 * in step with the textures its items name. Undo and redo swap the coloration's contents, so each
 * is enclosed by a release of the references before and a taking of them after. Without a
 * coloration or a registry the operations do nothing.
 */
#include "NColorationUndoMarked.h"

#include "CImageFileRefs.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NColorationsUndo.h"
#include "NPath.h"
#include "NTexture.h"

#include "ColorationsLog.h"

namespace {
constexpr int32_t kUTF8 = 4;
}

NColorationUndoMarked::NColorationUndoMarked(NColoration* coloration) : NColorationMarked(coloration) {}

NColoration* NColorationUndoMarked::_target()
{
    // The unchecked cast relies on the container being the coloration given to the constructor.
    return static_cast<NColoration*>(GetContainer());
}

int16_t NColorationUndoMarked::SaveState(uint8_t emptyRedo)
{
    NColoration* coloration = _target();
    if (!coloration || !sColorationsUndo)
        return 1;
    sColorationsUndo->SaveState(coloration, emptyRedo != 0);
    return 0;
}

int16_t NColorationUndoMarked::RemoveState()
{
    NColoration* coloration = _target();
    if (!coloration || !sColorationsUndo || !sColorationsUndo->RemoveState(coloration))
        return 1;
    return 0;
}

int16_t NColorationUndoMarked::DoUndo()
{
    NColoration* coloration = _target();
    if (!coloration || !sColorationsUndo)
        return 1;
    // Must come before the undo: the paths to release are read from the current items, which the
    // undo replaces.
    RemoveFileRef();
    sColorationsUndo->DoUndo(coloration);
    AddTextureRef();
    return 0;
}

int16_t NColorationUndoMarked::DoRedo()
{
    NColoration* coloration = _target();
    if (!coloration || !sColorationsUndo)
        return 1;
    // Same order as in DoUndo, for the same reason.
    RemoveFileRef();
    sColorationsUndo->DoRedo(coloration);
    AddTextureRef();
    return 0;
}

void NColorationUndoMarked::EmptyRedo()
{
    if (NColoration* coloration = _target(); coloration && sColorationsUndo)
        sColorationsUndo->EmptyRedo(coloration);
}

void NColorationUndoMarked::AddTextureRef()
{
    _references(true);
}

void NColorationUndoMarked::RemoveFileRef()
{
    _references(false);
}

// References are counted per item, not per file: two items with the same texture take two and
// release two.
void NColorationUndoMarked::_references(bool take)
{
    NColoration* coloration = _target();
    if (!coloration || !sFileSharedList)
        return;
    auto* collection = dynamic_cast<NColorations*>(coloration->Parent());
    for (auto it = coloration->Begin(); it != coloration->End(); ++it) {
        auto* item = dynamic_cast<NColorationItem*>(*it);
        if (!item)
            continue;
        NString text;
        if (!item->TextureAddr()->AttributeForKey("Path", text) || text.Empty())
            continue;
        NPath path(text);
        // Without a parent collection the path is used as it stands.
        if (collection)
            collection->MakeAbsolutePath(path);
        // Taking and releasing build the key in the same way, so that a release finds the entry
        // its taking made.
        const std::string bytes = path.DataBOM(kUTF8);
        const int code = take ? sFileSharedList->AddFileRef(bytes) : sFileSharedList->RemoveFileRef(bytes);
        // A failure is logged and the remaining items are still handled.
        if (code != 0)
            AddLogMessage(NString(
                std::string(take ? "Texture reference not taken: " : "Texture reference not released: ") +
                NString::StringWithInt(code)));
    }
}
