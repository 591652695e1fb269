// The repeat watcher, in process: 'Writ' with an XML text under 'XRap'
// records whether the automatic repeat of the target document is active
// (the property "AutoRapport_Active" holding a `true` or `false` element;
// both present, false wins) and switches the watching with it. Names match
// without regard to case; text that does not load changes nothing. No
// reply.

#include "Host.h"
#include "Services.h"

#include <pugixml.hpp>

#include <algorithm>
#include <strings.h>

namespace qelhost {

namespace {

bool same(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

pugi::xml_node childNamed(pugi::xml_node n, const char* name)
{
    for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element && same(c.name(), name))
            return c;
    return {};
}

} // namespace

std::optional<Descriptor> repeatWatchService(Host& h, const Descriptor& d, uint32_t)
{
    const auto cmd = d.enumerated(FourCC("Cmd "));
    if (!cmd || cmd->value != FourCC("Writ"))
        return std::nullopt;
    const auto text = d.text(FourCC("XRap"));
    if (!text || text->empty())
        return std::nullopt;
    pugi::xml_document xml;
    // Entities are not expanded beyond the built-in ones and nothing is fetched.
    if (!xml.load_buffer(text->data(), text->size(), pugi::parse_default & ~pugi::parse_doctype))
        return std::nullopt;
    pugi::xml_node root = xml.document_element();
    if (!root || !same(root.name(), "object") || !root.first_child())
        return std::nullopt;
    Document& doc = h.requireTarget();
    for (pugi::xml_node p : root.children()) {
        if (p.type() != pugi::node_element || !same(p.name(), "property"))
            continue;
        bool idMatches = false;
        for (pugi::xml_attribute a : p.attributes())
            if (same(a.name(), "id") && same(a.value(), "AutoRapport_Active"))
                idMatches = true;
        if (!idMatches)
            continue;
        std::optional<bool> active;
        if (childNamed(p, "true"))
            active = true;
        if (childNamed(p, "false"))
            active = false;
        if (!active)
            continue;
        h.repeatWatch.watching = *active;
        auto& docs = h.repeatWatch.documents;
        auto it = std::find_if(docs.begin(), docs.end(), [&](const auto& e) { return e.first == doc.id; });
        if (it == docs.end())
            docs.emplace_back(doc.id, *active);
        else
            it->second = *active;
    }
    h.journal().add("repeat watch " + std::to_string(doc.id) + " " + (h.repeatWatch.watching ? "on" : "off"));
    return std::nullopt;
}

} // namespace qelhost
