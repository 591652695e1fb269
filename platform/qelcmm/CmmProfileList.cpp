// The installed-profile list file: the index written out so that the next
// run need not scan the profile folders.
#include "qelCMM.h"

#include "CmmApi.h"
#include "CmmIndex.h"
#include "CmmText.h"
#include "QelSafeSave.h"
#include "QelXMLDepthLimit.h"
#include "QelXMLExternalEntities.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMBuilder.h>
#include <Poco/DOM/DOMWriter.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/SAX/InputSource.h>
#include <Poco/SAX/SAXParser.h>
#include <Poco/SAX/XMLReader.h>
#include <Poco/XML/XMLWriter.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace qelcmm;

namespace {

using Poco::AutoPtr;
using Poco::XML::Document;
using Poco::XML::Element;

std::string hex32(uint32_t value)
{
    // Eleven characters hold "0x", eight digits and the terminator.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Numbers as the list writes them; a bad one drops the entry.
template <class T> bool parseNumber(const std::string& text, T& value)
{
    if (text.empty())
        return false;
    try {
        size_t used = 0;
        // Base 0 lets the prefix choose the base, so one function reads both the decimal sizes and
        // the "0x" checksums of the list.
        const long long v = std::stoll(text, &used, 0);
        // stoll stops quietly at the first character it cannot use. For "12ab" it returns 12 with
        // used at 2, and the length of 4 shows that the text is bad.
        if (used != text.size())
            return false;
        value = static_cast<T>(v);
        return true;
    } catch (...) {
        // stoll throws for text without a number and for one too large for long long; both count
        // as a bad number here.
        return false;
    }
}

// Fills the entry as far as it gets and reports whether all of it was good; on false the caller
// drops it. A missing attribute reads as an empty string, which parseNumber refuses. An empty
// description is accepted.
bool readEntry(const Element& e, TIndexEntry& entry)
{
    entry.path = e.getAttribute("path");
    entry.description = e.getAttribute("description");
    // Read into a wider signed type first, since a value such as 0xFFFFFFFF does not fit a signed
    // 32-bit number. They start at 0, so the casts below are defined even when an earlier field
    // ends the chain.
    int64_t checksum = 0, classFlag = 0;
    const bool ok = !entry.path.empty() && parseNumber(e.getAttribute("size"), entry.size) &&
                    parseNumber(e.getAttribute("mtime"), entry.mtime) &&
                    parseNumber(e.getAttribute("checksum"), checksum) &&
                    parseNumber(e.getAttribute("space"), entry.space) &&
                    parseNumber(e.getAttribute("class"), classFlag) &&
                    parseNumber(e.getAttribute("channels"), entry.channels);
    entry.checksum = static_cast<uint32_t>(checksum);
    entry.classFlag = static_cast<uint32_t>(classFlag);
    return ok;
}

} // namespace

extern "C" {

// Replaces the index's entries from a saved list. Adopt is the last step, so a file that cannot be
// opened or parsed, or has another root element, leaves the index as it was.
int qelCMM_LoadProfileListFromFile(const char* path)
{
    return Guard<int>(qelCMM_Failed, [&]() -> int {
        std::ifstream in(UCmmText::Decode(path), std::ios::binary);
        if (!in)
            return qelCMM_Failed;
        Poco::XML::InputSource source(in);
        Poco::XML::SAXParser parser;
        parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, true);
        parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACE_PREFIXES, true);
        // The list names files; it has no business pulling in others.
        qelxml::RefuseExternalEntities(parser);
        // A list nested deeper than any real one would exhaust the stack when
        // its tree is built and released.
        qelxml::TDepthLimit limit(&parser);
        // The builder reads through limit, which wraps the parser. Given the parser itself, it
        // would build the tree with no depth check.
        Poco::XML::DOMBuilder builder(limit);
        // The caller owns the parsed document and the node list below, so both are held by
        // AutoPtr. The root belongs to the document and stays a plain pointer.
        AutoPtr<Document> document = builder.parse(&source);
        const Element* root = document->documentElement();
        if (!root || root->nodeName() != "ProfileList")
            return qelCMM_Failed;
        std::vector<TIndexEntry> entries;
        // Just the Profile elements are read back; the Folder elements and the version that saving
        // writes are not used here.
        AutoPtr<Poco::XML::NodeList> profiles = root->getElementsByTagName("Profile");
        for (unsigned long i = 0; i < profiles->length(); ++i) {
            TIndexEntry entry;
            // One bad entry is left out and the rest of the list still loads.
            if (readEntry(*static_cast<const Element*>(profiles->item(i)), entry))
                entries.push_back(std::move(entry));
        }
        NCmmProfileIndex::Instance().Adopt(std::move(entries));
        return qelCMM_NoErr;
    });
}

int qelCMM_SaveProfileListToFile(const char* path)
{
    return Guard<int>(qelCMM_Failed, [&]() -> int {
        const std::string target = UCmmText::Decode(path);
        if (target.empty())
            return qelCMM_Failed;
        NCmmProfileIndex& index = NCmmProfileIndex::Instance();
        AutoPtr<Document> document = new Document;
        // Poco gives the creator of a node its own reference and appendChild adds the tree's, so
        // AutoPtr has to release the first or the node would leak.
        AutoPtr<Element> root = document->createElement("ProfileList");
        root->setAttribute("version", "1");
        document->appendChild(root);
        for (const std::string& folder : index.Folders()) {
            AutoPtr<Element> e = document->createElement("Folder");
            e->setAttribute("path", folder);
            root->appendChild(e);
        }
        for (const TIndexEntry& entry : index.Entries()) {
            AutoPtr<Element> e = document->createElement("Profile");
            e->setAttribute("path", entry.path);
            // Size and time are written in decimal, checksum and class in hexadecimal. The
            // attribute names and both forms must stay in step with readEntry, which drops an
            // entry when a number is missing or malformed.
            e->setAttribute("size", std::to_string(entry.size));
            e->setAttribute("mtime", std::to_string(entry.mtime));
            e->setAttribute("checksum", hex32(entry.checksum));
            e->setAttribute("space", std::to_string(entry.space));
            e->setAttribute("class", hex32(entry.classFlag));
            e->setAttribute("channels", std::to_string(entry.channels));
            e->setAttribute("description", entry.description);
            root->appendChild(e);
        }
        // The whole list is written to memory first, so an error while building or formatting it
        // comes before the target file is touched.
        std::ostringstream out;
        Poco::XML::DOMWriter writer;
        writer.setNewLine("\n");
        writer.setOptions(Poco::XML::XMLWriter::WRITE_XML_DECLARATION | Poco::XML::XMLWriter::PRETTY_PRINT);
        writer.writeNode(out, document);
        // Saved beside the target and moved over it, so that a failed write
        // leaves the previous list whole.
        const std::string bytes = out.str();
        if (qelfolders::SaveFile(target, bytes.data(), bytes.size()) != 0)
            return qelCMM_Failed;
        return qelCMM_NoErr;
    });
}

} // extern "C"
