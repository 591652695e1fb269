#pragma once

// Suite holders compiled into each plug-in: a holder acquires its suite
// through the basic suite on first use and keeps it until PIUSuitesRelease.
// A failed acquisition throws the host's code as an int32 ('Parm' when
// there is no basic suite), which the plug-in's entry turns into its result.

#include "ASZString.h"
#include "PIActions.h"
#include "PIAlias.h"
#include "PIBuffers.h"
#include "PIChannelPorts.h"
#include "PIColorSpace.h"
#include "PIHandles.h"
#include "PIProperties.h"
#include "PIResources.h"
#include "PIUIHooks.h"
#include "SPPlugins.h"

// The basic suite of the current message; set by the plug-in's entry.
extern SPBasicSuite* sSPBasic;

class PIUSuiteHolderBase {
public:
    // A holder leaves the release list when it goes.
    virtual ~PIUSuiteHolderBase();
    virtual void release() = 0;

protected:
    static void enlist(PIUSuiteHolderBase* holder);
};

template <class T> class PIUSuiteHolder : public PIUSuiteHolderBase {
public:
    PIUSuiteHolder(const char* name, int32 version) : _name(name), _version(version) { enlist(this); }
    const T* get()
    {
        if (!_suite) {
            if (!sSPBasic)
                throw int32(kSPBadParameterError);
            const void* suite = nullptr;
            const SPErr err = sSPBasic->AcquireSuite(_name, _version, &suite);
            if (err)
                throw int32(err);
            if (!suite)
                throw int32(kSPSuiteNotFoundError);
            _suite = static_cast<const T*>(suite);
        }
        return _suite;
    }
    const T* operator->() { return get(); }
    void release() override
    {
        if (_suite && sSPBasic)
            sSPBasic->ReleaseSuite(_name, _version);
        _suite = nullptr;
    }

private:
    const char* _name;
    int32 _version;
    const T* _suite = nullptr;
};

extern PIUSuiteHolder<PSActionControlProcs> sPSActionControl;
extern PIUSuiteHolder<PSActionDescriptorProcs> sPSActionDescriptor;
extern PIUSuiteHolder<PSActionReferenceProcs> sPSActionReference;
extern PIUSuiteHolder<PSActionListProcs> sPSActionList;
extern PIUSuiteHolder<ASZStringSuite> sASZString;
extern PIUSuiteHolder<PSHandleSuite2> sPSHandle;
extern PIUSuiteHolder<PSBufferSuite1> sPSBuffer;
extern PIUSuiteHolder<PSChannelPortsSuite1> sPSChannelPorts;
extern PIUSuiteHolder<PSColorSpaceSuite1> sPSColorSpace;
extern PIUSuiteHolder<PSUIHooksSuite1> sPSUIHooks;
extern PIUSuiteHolder<PSPropertySuite1> sPSProperty;
extern PIUSuiteHolder<PSResourceSuite3> sPSResource;
extern PIUSuiteHolder<PSAliasSuite> sPSAlias;
extern PIUSuiteHolder<SPPluginsSuite> sSPPlugins;

// Releases every holder (at unload).
void PIUSuitesRelease();
