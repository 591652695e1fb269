#pragma once

// The calls of the document resources service that the settings resources
// make: removing resources of a type ('Clen'), reading one resource, writing
// a new one, and reading ('RdLs') and writing ('WrLs') every resource of a
// type as a list of handles. Each takes whether the service shows its errors
// to the user; results are host-style codes (0 success).
//
// Handle lists are CLists of 8-byte handles of the given memory controller.
// 'RdLs' appends handles that the caller then owns; 'WrLs' only reads them.

#include <cstdint>
#include <vector>

class CList;
class CMemoryController;

class CSettingsResourcesCaller {
public:
    virtual ~CSettingsResourcesCaller() = default;

    // Removes the resource of the type at the index, or every one with 0.
    virtual int16_t Clean(uint32_t type, int16_t index, bool showErrors) = 0;
    // The bytes of the resource at the index (from 1); found false, and 0,
    // when there is none.
    virtual int16_t Read(uint32_t type, int16_t index, std::vector<char>& bytes, bool& found,
                         bool showErrors) = 0;
    // Adds a resource of the type holding the bytes.
    virtual int16_t Write(uint32_t type, const char* bytes, long length, bool showErrors) = 0;
    // Removes every resource of the type and adds one holding the bytes. A
    // service that copies the bytes into a new block makes it before the
    // removal, so that a block it cannot make leaves the stored resources.
    virtual int16_t Replace(uint32_t type, const char* bytes, long length, bool showErrors)
    {
        if (const int16_t code = Clean(type, 0, showErrors))
            return code;
        return Write(type, bytes, length, showErrors);
    }
    virtual int16_t ReadList(uint32_t type, CMemoryController* memory, CList& handles, bool showErrors) = 0;
    virtual int16_t WriteList(uint32_t type, CMemoryController* memory, CList& handles, bool showErrors) = 0;
};
