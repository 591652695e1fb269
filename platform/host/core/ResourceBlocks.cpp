/*
 * Edits a document's resources, kept as byte strings grouped by type, lends host-owned handles for
 * them, and converts them all to and from one byte string of blocks. Handles are cached by host,
 * document, type and index. Adding or deleting drops the cached handles of that type before the
 * list changes, so a cached index does not outlive the numbering it was made for.
 */
#include "ResourceBlocks.h"

#include "Host.h"
#include "suites/Objects.h"

#include <cstring>
#include <map>
#include <tuple>

namespace qelhost {

namespace {

struct HandleKey {
    uint32_t document, type;
    int32_t index;
    bool operator<(const HandleKey& o) const
    {
        return std::tie(document, type, index) < std::tie(o.document, o.type, o.index);
    }
};

// The host's handles by host, so a new host starts clean.
std::map<const Host*, std::map<HandleKey, Handle>>& handles()
{
    static std::map<const Host*, std::map<HandleKey, Handle>> all;
    return all;
}

std::vector<std::string>* find(Document& doc, uint32_t type)
{
    for (auto& [t, blocks] : doc.resources)
        if (t == type)
            return &blocks;
    return nullptr;
}

} // namespace

// An absent type gives a shared empty list, so the returned reference is valid either way.
const std::vector<std::string>& resourcesOf(const Document& doc, uint32_t type)
{
    static const std::vector<std::string> none;
    for (const auto& [t, blocks] : doc.resources)
        if (t == type)
            return blocks;
    return none;
}

void dropResourceHandles(Host& host, uint32_t documentId, uint32_t type)
{
    auto& mine = handles()[&host];
    for (auto it = mine.begin(); it != mine.end();) {
        // Type 0 stands for every type of the document.
        if (it->first.document == documentId && (type == 0 || it->first.type == type)) {
            host.store().remove(it->second, ObjectKind::Handle, "resource");
            it = mine.erase(it);
        } else {
            ++it;
        }
    }
    // `mine` refers into the outer map and must not be used after this erase.
    if (mine.empty())
        handles().erase(&host);
}

void addResource(Host& host, Document& doc, uint32_t type, std::string bytes)
{
    if (host.refuseResourceAdd)
        throw HostError(*host.refuseResourceAdd, "the resource add is refused");
    std::vector<std::string>* blocks = find(doc, type);
    if (!blocks) {
        doc.resources.emplace_back(type, std::vector<std::string>{});
        blocks = &doc.resources.back().second;
    }
    // Checked before anything changes, so a refused add leaves the resources and their handles as
    // they were.
    if (blocks->size() >= 32767)
        throw HostError(kErrMemory, "too many resources of one type");
    dropResourceHandles(host, doc.id, type);
    blocks->push_back(std::move(bytes));
    doc.dirty = true;
}

void deleteResource(Host& host, Document& doc, uint32_t type, int32_t index)
{
    std::vector<std::string>* blocks = find(doc, type);
    if (!blocks || index < 1 || size_t(index) > blocks->size())
        throw HostError(kErrNoSuchObject, "no such resource");
    // After deleting index 2 of 3, the old third resource becomes index 2; a kept handle would
    // answer for the wrong one.
    dropResourceHandles(host, doc.id, type);
    blocks->erase(blocks->begin() + (index - 1));
    doc.dirty = true;
}

Handle resourceHandle(Host& host, Document& doc, uint32_t type, int32_t index)
{
    auto& mine = handles()[&host];
    const HandleKey key{doc.id, type, index};
    auto it = mine.find(key);
    // A cached handle may have been freed since, so it is reused only while the store still holds
    // it; otherwise a new one replaces it.
    if (it != mine.end() && host.store().alive(it->second))
        return it->second;
    // The index must already be within 1 and the type's count. The owner "host" keeps the handle
    // out of the leak report.
    Handle h = newHandle(host, resourcesOf(doc, type)[size_t(index - 1)], "host");
    mine[key] = h;
    return h;
}

std::string resourceBlocks(const Document& doc)
{
    std::string out;
    for (const auto& [type, blocks] : doc.resources)
        for (const std::string& b : blocks) {
            out += "8BIM";
            char t[4];
            // The type is copied in its memory order, while the length below is written high byte
            // first: 300 becomes 00 00 01 2C.
            std::memcpy(t, &type, 4);
            out.append(t, 4);
            const uint32_t n = uint32_t(b.size());
            for (int i = 3; i >= 0; --i)
                out += char((n >> (8 * i)) & 0xFF);
            out += b;
            // The padding byte evens out the block but is not counted in its length.
            if (b.size() & 1)
                out += '\0';
        }
    return out;
}

void readResourceBlocks(const std::string& bytes, Document& doc)
{
    size_t p = 0;
    // Blocks are collected aside, so a bad block throws with the document's resources unchanged.
    std::vector<std::pair<uint32_t, std::vector<std::string>>> read;
    while (p < bytes.size()) {
        if (bytes.size() - p < 12 || bytes.compare(p, 4, "8BIM") != 0)
            throw HostError(kErrParam, "resource blocks: bad block");
        uint32_t type;
        std::memcpy(&type, bytes.data() + p + 4, 4);
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n = (n << 8) | uint8_t(bytes[p + 8 + size_t(i)]);
        p += 12;
        // Compared with the bytes left rather than by adding to p, so a huge length cannot
        // overflow.
        if (bytes.size() - p < n)
            throw HostError(kErrParam, "resource blocks: truncated");
        std::vector<std::string>* blocks = nullptr;
        for (auto& [t, b] : read)
            if (t == type)
                blocks = &b;
        if (!blocks) {
            read.emplace_back(type, std::vector<std::string>{});
            blocks = &read.back().second;
        }
        blocks->push_back(bytes.substr(p, n));
        // A length of 5 advances 6. The last block may lack its padding byte; p is then pulled
        // back to the end.
        p += n + (n & 1);
        if (p > bytes.size())
            p = bytes.size();
    }
    doc.resources = std::move(read);
}

} // namespace qelhost
