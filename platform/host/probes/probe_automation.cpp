// A probe automation plug-in that tests the host from inside a bundle. Its
// descriptor's 'Cmd ' (type 'TCmd') says what to do:
//   'Echo'  answer the descriptor back, with 'Msgs' the messages seen so far
//           (kept in the globals the host keeps between messages);
//   'Call'  play the event named by 'Evnt' (text) with the object 'Args';
//           answer 'Rply' the result and 'Rslt' the reply. With 'UseP' true a
//           'Pntr' item addressing the probe's own 64-bit counter goes along,
//           and 'Cnt ' answers what the callee wrote there;
//   'Hist'  the same call inside one SuspendHistory named 'Nm  ' on the
//           target document; 'HstR' answers its result;
//   'Seq '  play the steps of the list 'Stps' in order, silently, each an
//           object {'Evnt' text; 'Args' object}; stop at the first failure;
//           'Rply' answers its result (0 when all played), 'Done' how many
//           steps succeeded;
//   'Ntfy'  count the plays of 'Evnt' (text; "All " for every event),
//   'Unfy'  stop counting, 'Cont' answer the count as 'Cnt ';
//   'Cncl'  answer -128, as a plug-in whose dialog the user cancelled does.

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"

#include "ProbeEvents.h"
#include "qelsdk/SPMessages.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

using probe::K;

struct Globals {
    int32_t messages = 0;
};

uint64_t gCounter = 0;   // the variable a callee writes through 'Pntr'
int32_t gNotified = 0;
uint32_t gWatched = 0;


void countPlays(DescriptorEventID, PIActionDescriptor, PIDialogRecordOptions, void*) { ++gNotified; }

struct CallData {
    PIActionDescriptor in;
    PIActionDescriptor out;
    SPErr result;
};

// Plays 'Evnt' with 'Args' and puts 'Rply', 'Rslt' and 'Cnt ' into `out`.
SPErr call(void* p)
{
    auto* c = static_cast<CallData*>(p);
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    char text[256] = {0};
    d->GetString(c->in, K("Evnt"), text, sizeof text);
    PIActionDescriptor args = nullptr;
    DescriptorClassID cls = 0;
    Boolean has = 0;
    d->HasKey(c->in, K("Args"), &has);
    if (has)
        d->GetObject(c->in, K("Args"), &cls, &args);
    else
        d->Make(&args);
    Boolean useP = 0;
    d->HasKey(c->in, K("UseP"), &has);
    if (has)
        d->GetBoolean(c->in, K("UseP"), &useP);
    if (useP) {
        // The address travels as the bit pattern of a float.
        gCounter = 0;
        const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(&gCounter));
        double f;
        std::memcpy(&f, &bits, sizeof f);
        d->PutFloat(args, K("Pntr"), f);
    }
    PIActionDescriptor reply = nullptr;
    const OSErr err = sPSActionControl->Play(&reply, probe::EventOf(text), args, 2);
    d->PutInteger(c->out, K("Rply"), err);
    if (reply) {
        d->PutObject(c->out, K("Rslt"), K("Rply"), reply);
        d->Free(reply);
    }
    if (useP)
        d->PutInteger64(c->out, K("Cnt "), int64_t(gCounter));
    d->Free(args);
    c->result = err;
    return 0;
}

// Plays the steps of 'Stps' as a plug-in drives a sequence of host commands.
void sequence(PIActionDescriptor in, PIActionDescriptor out)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    const PSActionListProcs* l = sPSActionList.get();
    PIActionList steps = nullptr;
    OSErr err = d->GetList(in, K("Stps"), &steps);
    uint32 count = 0, done = 0;
    if (err == 0)
        l->GetCount(steps, &count);
    for (uint32 i = 0; err == 0 && i < count; ++i) {
        DescriptorClassID cls = 0;
        PIActionDescriptor step = nullptr;
        if ((err = l->GetObject(steps, i, &cls, &step)) != 0)
            break;
        PIActionDescriptor out1 = nullptr;
        d->Make(&out1);
        CallData c{step, out1, 0};
        call(&c);
        err = OSErr(c.result);
        d->Free(out1);
        d->Free(step);
        if (err == 0)
            ++done;
    }
    if (steps)
        l->Free(steps);
    d->PutInteger(out, K("Rply"), err);
    d->PutInteger(out, K("Done"), int32(done));
}

SPErr doIt(PSActionsPlugInMessage* m)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor in = m->actionParameters->descriptor;
    if (!in)
        return 0; // a menu run: nothing to do
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID cmd = 0;
    if (d->GetEnumerated(in, K("Cmd "), &type, &cmd) != 0)
        return int32(K("PARM"));
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    SPErr result = 0;
    if (cmd == K("Echo")) {
        PIDescriptorHandle h = nullptr;
        d->AsHandle(in, &h);
        d->Free(out);
        d->HandleToDescriptor(h, &out);
        sPSHandle->Dispose(h);
        d->PutInteger(out, K("Msgs"), static_cast<Globals*>(m->d.globals)->messages);
    } else if (cmd == K("Call")) {
        CallData c{in, out, 0};
        call(&c);
    } else if (cmd == K("Seq ")) {
        sequence(in, out);
    } else if (cmd == K("Hist")) {
        CallData c{in, out, 0};
        char name[256] = "Probe";
        Boolean has = 0;
        d->HasKey(in, K("Nm  "), &has);
        if (has)
            d->GetString(in, K("Nm  "), name, sizeof name);
        ASZString z = nullptr;
        sASZString->MakeFromCString(name, std::strlen(name), &z);
        PIActionReference r = nullptr;
        sPSActionReference->Make(&r);
        sPSActionReference->PutEnumerated(r, K("Dcmn"), K("Ordn"), K("Trgt"));
        const OSErr err = sPSActionControl->SuspendHistory(r, call, &c, z);
        d->PutInteger(out, K("HstR"), err);
        sPSActionReference->Free(r);
        sASZString->Release(z);
    } else if (cmd == K("Ntfy") || cmd == K("Unfy")) {
        char text[256] = {0};
        d->GetString(in, K("Evnt"), text, sizeof text);
        gWatched = probe::EventOf(text);
        result = cmd == K("Ntfy") ? sPSActionControl->AddNotify(m->d.self, gWatched, countPlays, nullptr)
                                  : sPSActionControl->RemoveNotify(m->d.self, gWatched);
        gNotified = 0;
    } else if (cmd == K("Cont")) {
        d->PutInteger64(out, K("Cnt "), gNotified);
    } else if (cmd == K("Cncl")) {
        result = userCanceledErr;
    } else {
        result = int32(K("!MSG"));
    }
    // What is left in the field is the reply; the copy the host gave is ours to free.
    if (result == 0) {
        d->Free(in);
        m->actionParameters->descriptor = out;
    } else {
        d->Free(out);
    }
    return result;
}

} // namespace

extern "C" SPAPI SPErr AutoPluginMain(const char* caller, const char* selector, void* message)
{
    auto* m = static_cast<SPMessageData*>(message);
    sSPBasic = m->basic;
    SPErr result = 0;
    try {
        if (sSPBasic->IsEqual(caller, kSPAccessCaller)) {
            if (sSPBasic->IsEqual(selector, kSPAccessReloadSelector))
                m->globals = new (std::nothrow) Globals;
            else if (sSPBasic->IsEqual(selector, kSPAccessUnloadSelector)) {
                delete static_cast<Globals*>(m->globals);
                m->globals = nullptr;
            } else
                result = int32(K("!MSG"));
        } else if (sSPBasic->IsEqual(caller, kSPInterfaceCaller)) {
            if (!sSPBasic->IsEqual(selector, kSPInterfaceStartupSelector) &&
                !sSPBasic->IsEqual(selector, kSPInterfaceShutdownSelector) &&
                !sSPBasic->IsEqual(selector, kSPInterfaceAboutSelector))
                result = int32(K("!MSG"));
        } else if (sSPBasic->IsEqual(caller, kPSPhotoshopCaller) && sSPBasic->IsEqual(selector, kPSDoIt)) {
            result = doIt(static_cast<PSActionsPlugInMessage*>(message));
        } else {
            result = int32(K("!MSG"));
        }
        if (auto* g = static_cast<Globals*>(m->globals))
            ++g->messages;
    } catch (int32 code) {
        result = code;
    }
    PIUSuitesRelease();
    return result;
}
