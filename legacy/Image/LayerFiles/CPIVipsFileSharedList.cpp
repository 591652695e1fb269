/*
 * Keeps the shared files in the inherited list and answers each path-based call by searching it
 * with GetFileRef, then passing the call to the file found. Only AddFileRef makes entries; the
 * other calls leave an unknown path out of the list.
 */
#include "CPIVipsFileSharedList.h"

#include "UOwnedPointers.h"
#include "USameFile.h"

#include <new>

CPIVipsFileSharedList::CPIVipsFileSharedList(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPIFileSharedList(controller), _suite(suite)
{
}

CPIVipsFileSharedList::~CPIVipsFileSharedList()
{
    // Runs here because the entries are stored in the base class, which must still exist while
    // they are deleted.
    DisposeFileSharedList();
}

void CPIVipsFileSharedList::DisposeFileSharedList()
{
    UOwnedPointers::DisposeAll<CPIVipsFileShared>(*this);
}

void CPIVipsFileSharedList::SetProfileConversion(const char* profile, int colorSpace, int intent, int engine,
                                                 int flags)
{
    // A null profile is stored as an empty one, which turns conversion off for files made
    // afterwards.
    _conversion.profile = profile ? profile : "";
    _conversion.colorSpace = colorSpace;
    _conversion.intent = intent;
    _conversion.engine = engine;
    _conversion.flags = flags;
}

void CPIVipsFileSharedList::SetMaxSize(unsigned long width, unsigned long height)
{
    _maxWidth = width;
    _maxHeight = height;
}

// Searches in list order and skips null entries. The list keeps ownership of the returned file, so
// callers must not delete it.
CPIVipsFileShared* CPIVipsFileSharedList::GetFileRef(const NString& path)
{
    const int count = CountItems();
    for (int i = 0; i < count; ++i)
        if (CPIVipsFileShared* file = UOwnedPointers::At<CPIVipsFileShared>(*this, i))
            if (USameFile::Same(file->GetPath(), path))
                return file;
    return nullptr;
}

int16_t CPIVipsFileSharedList::AddFileRef(const NString& path)
{
    CPIVipsFileShared* file = GetFileRef(path);
    if (!file) {
        try {
            file = UOwnedPointers::Append(*this, new CPIVipsFileShared(_suite, path, _conversion, _maxWidth, _maxHeight));
        } catch (...) {
            return -108;
        }
        if (!file)
            return -108;
    }
    file->AddFileRef();
    return 0;
}

int16_t CPIVipsFileSharedList::RemoveFileRef(const NString& path)
{
    // A path that is not in the list is no error here and also gives 0.
    if (CPIVipsFileShared* file = GetFileRef(path))
        file->RemoveFileRef();
    return 0;
}

int16_t CPIVipsFileSharedList::GetFileItem(const NString& path, TFileSharedItem* item)
{
    CPIVipsFileShared* file = GetFileRef(path);
    return file ? file->GetFileItem(item) : -1;
}

int16_t CPIVipsFileSharedList::GetReadFileItem(const NString& path, TFileSharedItem* item)
{
    CPIVipsFileShared* file = GetFileRef(path);
    // The layer port can return -1 as well, so -1 does not by itself prove that the path was never
    // added.
    return file ? file->GetReadFileItem(item) : -1;
}
