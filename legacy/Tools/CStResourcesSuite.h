#pragma once

// The resource procedures of the host's callback records, made by the
// plug-in itself: one process-wide record (version 3, 4 entries: count,
// get, delete, add) whose static entry points, and the target setter, which
// is not in the record, forward to the current resources suite (the last
// constructed; a destructor gives up the place only when it holds it; with
// none the entries answer 0, null or -1).
//
// The base class keeps resources in an in-memory store of resource files
// chosen by reference number (0 until a target is set): count of a type;
// get answers the file's loaded copy of the index-th resource (the suite's,
// valid until the resource is deleted); add appends under index count + 1;
// delete releases the loaded copy and leaves the resource in the file.

#include "qelsdk/PICallbackRecords.h"

class CStResourcesSuite {
public:
    CStResourcesSuite();
    virtual ~CStResourcesSuite();
    CStResourcesSuite(const CStResourcesSuite&) = delete;
    CStResourcesSuite& operator=(const CStResourcesSuite&) = delete;

    virtual int16 CustomCountResources(ResType type);
    virtual Handle CustomGetResource(ResType type, int16 index);
    virtual void CustomDeleteResource(ResType type, int16 index);
    virtual OSErr CustomAddResource(ResType type, Handle data);
    // The base takes the target as a resource file's reference number.
    virtual void CustomSetResourceCTRL(void* target);

    static int16 CountResources(ResType type);
    static Handle GetResource(ResType type, int16 index);
    static void DeleteResource(ResType type, int16 index);
    static OSErr AddResource(ResType type, Handle data);
    static void SetResourceCTRL(void* target);

    static ResourceProcs* GetResourceProcs();
    static CStResourcesSuite* Current();

private:
    static CStResourcesSuite* sCurrent;
    int16 _file = 0;
};
