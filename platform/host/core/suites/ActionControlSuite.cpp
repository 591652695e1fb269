// The action control suite: plays and gets through the host, string
// identifiers, history suspensions and notifiers.

#include "Objects.h"
#include "Suites.h"

namespace qelhost {

// Resolves the document a reference names (target, index, first, identifier, name).
Document& resolveDocument(Host& host, const Reference& reference, size_t from);

namespace {

// The macro is variadic so that commas in a body do not split it, and it contains the return, so
// nothing after it in a function would run. Bodies reach the host as h.
#define ENTRY(...) return OSErr(guarded([&](Host & h) { __VA_ARGS__; }))

// Documents with a suspension under way, innermost last.
std::vector<uint32_t>& openSuspensions()
{
    // One list serves the whole process, so each push needs its pop on the normal path and on a
    // throw alike.
    static std::vector<uint32_t> ids;
    return ids;
}

// Failure has two channels: err is set when the body throws, code is what the play itself
// answered, and err wins. A null descriptor plays as an empty one, and a null result tells the
// host that no reply is wanted.
OSErr Play(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor, PIDialogPlayOptions option)
{
    int16_t code = 0;
    const int32_t err = guarded([&](Host& h) {
        // Cleared before anything can throw, so a failed play does not leave the caller with a
        // stale pointer.
        if (result)
            *result = nullptr;
        Descriptor in;
        if (descriptor)
            in = descriptorOf(h, descriptor, "Control.Play");
        std::optional<Descriptor> reply;
        code = h.play(event, in, option, result ? &reply : nullptr);
        // A failed play answers a reply only when the callee gave one with its failure.
        if (result && reply)
            *result = newDescriptor(h, std::move(*reply));
    });
    return err ? OSErr(err) : code;
}

// Unlike Play, this needs a result pointer, and a reply is handed out only when the code is 0.
OSErr Get(PIActionDescriptor* result, PIActionReference reference)
{
    int16_t code = 0;
    const int32_t err = guarded([&](Host& h) {
        requireOut(result);
        *result = nullptr;
        Descriptor reply;
        code = h.get(referenceOf(h, reference, "Control.Get"), reply);
        if (code == 0)
            *result = newDescriptor(h, std::move(reply));
    });
    return err ? OSErr(err) : code;
}

OSErr StringIDToTypeID(const char* text, DescriptorTypeID* id)
{
    ENTRY(requireOut(text); requireOut(id); *id = h.strings().id(text));
}

// The reverse of StringIDToTypeID; a code without a string is refused with kErrParam and the
// buffer stays untouched.
OSErr TypeIDToStringID(DescriptorTypeID id, char* buffer, uint32 size)
{
    ENTRY(const auto text = h.strings().text(id); if (!text) throw HostError(kErrParam, "no string for this code");
          copyOut(*text, buffer, size));
}

// Runs proc between two journal lines and records one history step with the state from before it.
// The alpha planes are copied one by one, since they are held by pointer and copying the pointers
// would let proc's edits reach the snapshot. The document is looked up again by id afterwards,
// because proc may have closed it. If proc throws, the id is popped and no step is recorded. With
// document 7 suspended, a second suspension on 7 adds no step of its own, while one on 8 does.
OSErr SuspendHistory(PIActionReference reference, PIActionSuspendProc proc, void* data, ASZString name)
{
    ENTRY(if (!proc) throw HostError(kErrParam, "no procedure");
          const std::string stepName = name ? utf8FromUtf16(zstringOf(h, name, "Control.SuspendHistory").text) : "";
          Document& doc = resolveDocument(h, referenceOf(h, reference, "Control.SuspendHistory"), 0);
          const uint32_t id = doc.id; auto& open = openSuspensions();
          const bool nested = std::find(open.begin(), open.end(), id) != open.end();
          const size_t begin = h.journal().mark(); auto before = doc.resources;
          std::vector<PlanePtr> alphas;
          for (const AlphaChannel& a : doc.alphas) alphas.push_back(a.plane ? std::make_shared<Plane>(*a.plane) : nullptr);
          h.journal().add("history begin \"" + stepName + "\"");
          open.push_back(id);
          SPErr result = 0;
          try { result = proc(data); } catch (...) { open.pop_back(); throw; }
          open.pop_back();
          h.journal().add("history end \"" + stepName + "\" " + std::to_string(result));
          // A suspension inside one on the same document folds into it.
          if (!nested) if (Document* still = h.documentById(id))
              still->history.push_back({stepName, result, begin, h.journal().mark(), std::move(before), std::move(alphas)}));
}

// Repeated registrations are not merged: adding the same one twice leaves two entries.
OSErr AddNotify(SPPluginRef plugin, DescriptorEventID event, PIActionNotifyProc proc, void* data)
{
    ENTRY(if (!proc) throw HostError(kErrParam, "no procedure"); h.notifiers().push_back({plugin, event, proc, data});
          h.journal().add("notify add " + fourCCText(event)));
}

// Matches on plug-in and event only, so every entry for that pair goes, whatever its procedure or
// data. Finding none is an error, thrown before the journal line is written.
OSErr RemoveNotify(SPPluginRef plugin, DescriptorEventID event)
{
    ENTRY(auto& n = h.notifiers(); const size_t before = n.size();
          n.erase(std::remove_if(n.begin(), n.end(), [&](const Notifier& x) { return x.plugin == plugin && x.event == event; }), n.end());
          if (n.size() == before) throw HostError(kErrNoSuchObject, "no such notifier");
          h.journal().add("notify remove " + fourCCText(event)));
}

#undef ENTRY

} // namespace

// The initializers are positional, so their order must follow the fields of PSActionControlProcs.
// The table is static, so the pointer stays valid after the call.
PSActionControlProcs* actionControlSuite()
{
    static PSActionControlProcs suite = {Play, Get, StringIDToTypeID, TypeIDToStringID, SuspendHistory, AddNotify,
                                         RemoveNotify};
    return &suite;
}

} // namespace qelhost
