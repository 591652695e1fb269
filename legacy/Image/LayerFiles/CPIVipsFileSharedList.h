#pragma once

// CPIVipsFileSharedList: the process-wide list of shared image files (the
// plug-in makes one at reload over the host's channel ports suite and its
// global memory controller, and deletes it at unload). A file is added with
// its first reference and stays in the list, read or not, until the list
// goes; two paths share one entry when they name the same file (USameFile).
// New files get the profile-conversion settings and maximum size the list
// holds when they are made. Host thread only.

#include "CPIFileSharedList.h"
#include "CPIVipsFileShared.h"

#include "qelsdk/PIChannelPorts.h"

class CPIVipsFileSharedList : public CPIFileSharedList {
public:
    CPIVipsFileSharedList(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPIVipsFileSharedList() override;

    void SetProfileConversion(const char* profile, int colorSpace, int intent, int engine, int flags) override;
    void SetMaxSize(unsigned long width, unsigned long height) override;
    CPIVipsFileShared* GetFileRef(const NString& path) override;
    // Finds or makes the file, then adds a reference; -108 when it cannot be
    // added to the list.
    int16_t AddFileRef(const NString& path) override;
    // One reference less when the file is in the list; the file stays.
    int16_t RemoveFileRef(const NString& path) override;
    int16_t GetFileItem(const NString& path, TFileSharedItem* item) override;
    int16_t GetReadFileItem(const NString& path, TFileSharedItem* item) override;

    // Deletes every file.
    virtual void DisposeFileSharedList();

private:
    PSChannelPortsSuite1* _suite;
    TFileProfileConversion _conversion;
    unsigned long _maxWidth = 0;
    unsigned long _maxHeight = 0;
};
