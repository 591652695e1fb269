// Automation bundles: the messages of their entry, with the globals the host
// keeps for them, and the "Do It" of a play whose descriptor field becomes
// the reply.

#include "Runs.h"

#include "../suites/Objects.h"
#include "qelsdk/PIActions.h"

#include <algorithm>

namespace qelhost {

// -128 is the user's Cancel, said as such: the code's four-character form
// tells the user nothing.
void failOn(int32_t result, const Bundle& bundle, const char* what)
{
    if (result == kErrCancelled)
        throw HostError(result, "the user cancelled " + bundle.manifest.name);
    if (result != 0)
        throw HostError(result, bundle.manifest.name + " answered " + codeText(uint32_t(result)) + " to " + what);
}

void failOnUnshownDialog(Host& host, size_t mark)
{
    const auto& unshown = host.responders().unshownDialogs;
    if (unshown.size() > mark)
        throw HostError(kErrNotAvailable, unshown[mark].bundle + " has no display to show its dialog " +
                                              unshown[mark].resource + " on");
}

SPErr automationMessage(Host& host, Bundle& b, const char* caller, const char* selector, void* message)
{
    SPInterfaceMessage plain{};
    SPMessageData* d = message ? static_cast<SPMessageData*>(message) : &plain.d;
    d->check = kSPValidSPMessageData;
    d->self = b.ref();
    d->globals = b.globals;
    d->basic = host.basic();
    host.journal().add(std::string("message ") + b.manifest.name + " \"" + caller + "\" \"" + selector + "\"");
    for (const auto& hook : std::vector(host.beforeCall))
        hook(b, caller, selector);
    SPErr result = 0;
    try {
        result = b.autoMain(caller, selector, message ? message : &plain);
    } catch (...) {
        // Nothing may cross a C entry; a bundle that lets it is broken.
        result = kErrParam;
    }
    b.globals = d->globals;
    return result;
}

// One toolkit bundle at a time: two wx bundles alive together would share
// one application object. Another one that is not running is unloaded
// first; one that is running refuses the new one.
void guardToolkit(Host& host, Bundle& b)
{
    if (b.manifest.toolkit != "wx" || !host.config().exclusiveToolkit)
        return;
    for (const auto& other : host.bundles()) {
        if (other.get() == &b || other->manifest.toolkit != "wx" || !other->reloaded)
            continue;
        const auto& stack = host.callStack();
        if (std::find(stack.begin(), stack.end(), other.get()) != stack.end())
            throw HostError(kErrNotAvailable, b.manifest.name + " needs the toolkit " + other->manifest.name + " holds");
        host.unload(*other);
    }
}

void ensureReloaded(Host& host, Bundle& b)
{
    if (b.reloaded)
        return;
    guardToolkit(host, b);
    Host::BundleCall call(host, b);
    failOn(automationMessage(host, b, kSPAccessCaller, kSPAccessReloadSelector), b, "Reload");
    b.reloaded = true;
}

std::optional<Descriptor> runAutomation(Host& host, Bundle& b, const Descriptor* d, uint32_t option)
{
    if (!b.autoMain)
        throw HostError(kErrNotAvailable, b.manifest.name + " is no automation plug-in");
    ensureReloaded(host, b);
    Host::BundleCall call(host, b);
    const size_t unshown = host.responders().unshownDialogs.size();
    // The play's descriptor stays the caller's: the bundle gets a copy of its own.
    PIActionDescriptor copy = d ? newDescriptor(host, *d) : nullptr;
    PIActionParameters params{int32(option), 0, copy};
    PSActionsPlugInMessage message{};
    message.actionParameters = &params;
    const SPErr result = automationMessage(host, b, kPSPhotoshopCaller, kPSDoIt, &message);
    // What the field holds now is the reply (a copy the bundle freed is no reply).
    std::optional<Descriptor> reply;
    PIActionDescriptor out = params.descriptor;
    if (out && host.store().alive(out)) {
        if (auto* o = host.store().get<DescriptorObject>(out, ObjectKind::Descriptor, "Do It reply")) {
            reply = o->value;
            host.store().remove(out, ObjectKind::Descriptor, "Do It reply");
        }
    }
    if (copy && copy != out && host.store().alive(copy))
        host.store().remove(copy, ObjectKind::Descriptor, "Do It");
    failOnUnshownDialog(host, unshown);
    failOn(result, b, "Do It");
    return reply;
}

} // namespace qelhost
