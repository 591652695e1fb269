/*
 * Loads a layout from disk by reading the whole file into one locked block and handing that text
 * to the layout's parser. The stream, the block and its lock are taken in that order and given
 * back in reverse at the end, while each early return gives back just what it has taken so far.
 * The layout is touched only after the byte count matches, and takes its new path only if the
 * parse succeeded.
 */
#include "ULayoutFile.h"

#include "CLayout.h"
#include "CMemoryController.h"
#include "NFile.h"
#include "NFileStream.h"
#include "NPath.h"

#include <climits>

namespace {
constexpr int32_t kUtf8 = 4;
}

int16_t ULayoutFile::ReadFile(CMemoryController* controller, CLayout* layout, const char* path,
                              const char* named)
{
    if (!controller || !layout || !path)
        return kReadError;
    const NPath file(named ? named : path, kUtf8);
    NPath folder(file);
    folder.MakeParent();

    NFileStream stream;
    const int32_t opened = stream.Open(NFile(NPath(path, kUtf8)), NFileStream::kReadBinary);
    if (opened != 0)
        return int16_t(opened);
    const int32_t length = stream.GetEof();
    if (length < 0) {
        stream.Close();
        return kReadError;
    }
    char* block = controller->Alloc(length);
    if (!block) {
        stream.Close();
        return controller->Error();
    }
    char* text = controller->Lock(block, 0);
    if (!text) {
        // Reported, not hidden: an empty layout is not a successful read.
        controller->Release(block);
        stream.Close();
        return kNoRoom;
    }
    int16_t result = 0;
    int32_t done = 0;
    // One read may deliver fewer bytes than asked for, so done advances until it reaches length or
    // a read yields nothing.
    while (done < length) {
        const int32_t n = stream.Read(text + done, length - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done != length)
        result = kReadError;
    // The layout is emptied only once there is a whole file to replace it.
    if (result == 0) {
        layout->ResetForLoad();
        result = layout->LoadFromStream(text, length, folder.DataBOM(kUtf8).c_str());
    }
    if (result == 0)
        result = layout->SetPath(NString(file.DataBOM(kUtf8), kUtf8), false);
    controller->Unlock(block);
    controller->Release(block);
    stream.Close();
    return result;
}
