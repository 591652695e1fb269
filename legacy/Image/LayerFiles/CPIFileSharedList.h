#pragma once

// CPIFileSharedList: the operations of a process-wide list of shared image
// files, found by the file their path names. Items are pointers to the
// shared files; the list owns them.

#include "CList.h"
#include "NString.h"
#include "TFileSharedItem.h"

class CPIVipsFileShared;

class CPIFileSharedList : public CList {
public:
    explicit CPIFileSharedList(CMemoryController* controller) : CList(controller, sizeof(void*)) {}
    ~CPIFileSharedList() override = default;

    virtual void SetProfileConversion(const char* profile, int colorSpace, int intent, int engine, int flags) = 0;
    virtual void SetMaxSize(unsigned long width, unsigned long height) = 0;
    // The shared file of the file the path names; null when none.
    virtual CPIVipsFileShared* GetFileRef(const NString& path) = 0;
    virtual int16_t AddFileRef(const NString& path) = 0;
    virtual int16_t RemoveFileRef(const NString& path) = 0;
    // -1 when the path is not in the list.
    virtual int16_t GetFileItem(const NString& path, TFileSharedItem* item) = 0;
    virtual int16_t GetReadFileItem(const NString& path, TFileSharedItem* item) = 0;
};
