#pragma once

// The frame of the hidden filter plug-ins: small filter bundles that never
// show in the host's menus and that other plug-ins play silently by their
// event string, to borrow what only a filter is handed (the document's
// channel ports, its profile, its resources) for one synchronous call.
//
// One plug-in object is built for every start of the filter and destroyed
// at its end. `Start` reads the command descriptor, runs the command and
// answers one key, 'Rslt' (enumerated, type 'TRsl'): 'OK  ' when the
// parameters were complete and the command known; 'NoCd' without 'Cmd ';
// 'Unkn' for a command outside the service's list; otherwise the code of
// the first required key found missing ('NoPt', 'NoRp', 'NoTo', 'NoOf',
// 'NoCT'), keys after it being left unread and the command not run.
//
// A host suite call that fails (as opposed to a key that is merely absent)
// ends the call with the host's code (THostFailure): the entry hands it to
// the host as the selector's result and writes no reply, so the caller
// finds no 'Rslt' and treats the play as failed. An address under 'Pntr'
// (and the other pointer keys) travels as the bit pattern of a float; it is
// used only when the process's table of live objects holds an object of the
// kind the command needs there, else the call fails with -50 before
// anything is written.

#include "qelsdk/PIActions.h"
#include "qelsdk/PIFilter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace hiddenfilter {

constexpr uint32_t Code4(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr int32_t kParamError = -50;
constexpr int32_t kMemoryError = -108;

// A host suite call that failed, or an address the call may not use: the
// call ends with the code and answers no reply.
struct THostFailure {
    int32_t code;
};

// Throws THostFailure for a host error.
inline void Check(int32_t err)
{
    if (err)
        throw THostFailure{err};
}

// The host's filter record of the current call and the bundle's suites.
extern FilterRecord* gFilterRecord;
extern const PSActionDescriptorProcs* gActionDescriptor;

// One row of a bundle's own suite table: the suite's name, its version and
// the place of its pointer.
struct TSuiteRow {
    const char* name;
    int32_t version;
    const void** slot;
};

// Acquires every row still null through the basic suite, stopping at the
// first failure (its code); 'Parm' without a basic suite. A row left null
// fails at its first use.
int32_t AcquireCustomSuites(TSuiteRow* rows, size_t count);
// Releases every row that is set and clears its pointer.
void ReleaseCustomSuites(TSuiteRow* rows, size_t count);

struct TRect32 {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};
struct TPoint32 {
    int32_t v = 0, h = 0;
};

// The command descriptor of one call: asks whether a key is there and reads
// it; a failing descriptor call throws THostFailure.
class TScriptParameters {
public:
    explicit TScriptParameters(PIDescriptorHandle handle);
    ~TScriptParameters();
    TScriptParameters(const TScriptParameters&) = delete;
    TScriptParameters& operator=(const TScriptParameters&) = delete;

    bool Has(uint32_t key) const;
    uint32_t Enumerated(uint32_t key) const;
    // The float's 64 bits as an address.
    void* Pointer(uint32_t key) const;
    int32_t Integer(uint32_t key) const;
    uint64_t Integer64(uint32_t key) const;
    bool Boolean(uint32_t key) const;
    std::string String(uint32_t key) const;
    TRect32 Rect(uint32_t key) const;   // 'Top ', 'Left', 'Btom', 'Rght'
    TPoint32 Point(uint32_t key) const; // 'Vrtc', 'Hrzn'

private:
    int32_t objectInteger(PIActionDescriptor object, uint32_t key) const;
    PIActionDescriptor _descriptor = nullptr;
};

// The address is that of a live object of `kind` of at least `size` bytes:
// else THostFailure -50. Null stays null (the caller answers 'NoPt').
void* LiveAddress(void* address, uint32_t kind, size_t size);

class CHiddenFilterPlugin {
public:
    CHiddenFilterPlugin();
    virtual ~CHiddenFilterPlugin();
    CHiddenFilterPlugin(const CHiddenFilterPlugin&) = delete;
    CHiddenFilterPlugin& operator=(const CHiddenFilterPlugin&) = delete;

    // Reads the parameters, runs the command when they are complete, writes the reply.
    virtual void Start();

    uint32_t Command() const { return _command; }
    uint32_t Reply() const { return _reply; }

protected:
    // The service's commands.
    virtual bool IsCommand(uint32_t command) const = 0;
    // Reads the command's keys in their order; false after setting the reply
    // of the first missing required key.
    virtual bool ReadCommandParameters(const TScriptParameters& p) = 0;
    virtual void DoCommand() = 0;

    // Sets the reply and answers false, for `return Missing(Code4("NoPt"))`.
    bool Missing(uint32_t reply)
    {
        _reply = reply;
        return false;
    }
    // The host's version ('vers' of '8BIM'), 0 when it does not give it.
    static int64_t ReadHostVersion();
    void SetStatus(int32_t status) { _status = status; }
    int32_t Status() const { return _status; }

private:
    void ReadScriptParameters();
    void WriteScriptParameters();

    uint32_t _command = 0;
    uint32_t _reply = Code4("OK  ");
    int32_t _status = 0;
};

// The body of a hidden filter's PluginMain: selector 0 only takes the basic
// suite; every other sets the big-document flag; selector 3 builds the
// plug-in with `make`, runs Start and destroys it. A THostFailure, a thrown
// 16- or 32-bit code or an allocation failure becomes the selector's result;
// a call that succeeds leaves the result alone.
void RunHiddenFilter(int16 selector, void* record, int16* result, CHiddenFilterPlugin* (*make)());

} // namespace hiddenfilter
