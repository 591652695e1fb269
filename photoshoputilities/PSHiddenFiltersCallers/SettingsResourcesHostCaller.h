#pragma once

// The settings resources' calls made on the document resources service of
// the host. Its memory controller makes the host's handles: lists written
// with WriteList must hold handles of that controller (others answer -50
// and nothing is written), so that every handle already exists before the
// caller removes the stored resources. ReadList copies the host's handles
// (which stay the host's) into new handles of the given controller; when
// one cannot be made it answers -108, the copies made so far appended.
// Write and Replace answer -108, Replace having removed nothing, when the
// host gives no handle.

#include "CPSHandleController.h"
#include "CSettingsResourcesCaller.h"

class SettingsResourcesHostCaller : public CSettingsResourcesCaller {
public:
    // The controller whose handle lists WriteList takes.
    CMemoryController* Memory() { return &_memory; }

    int16_t Clean(uint32_t type, int16_t index, bool showErrors) override;
    int16_t Read(uint32_t type, int16_t index, std::vector<char>& bytes, bool& found, bool showErrors) override;
    int16_t Write(uint32_t type, const char* bytes, long length, bool showErrors) override;
    int16_t Replace(uint32_t type, const char* bytes, long length, bool showErrors) override;
    int16_t ReadList(uint32_t type, CMemoryController* memory, CList& handles, bool showErrors) override;
    int16_t WriteList(uint32_t type, CMemoryController* memory, CList& handles, bool showErrors) override;

private:
    CPSHandleController _memory;
};
