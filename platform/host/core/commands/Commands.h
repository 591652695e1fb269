#pragma once

// The host commands the plug-ins play, one handler per (event, class).
// Handlers throw HostError; a reply is given only where the caller relies
// on one.

#include "../Resolve.h"

namespace qelhost {

using Reply = std::optional<Descriptor>;

// The class a command is about: the first element of the 'null' reference,
// else the class of the 'Nw  ' object; 0 when neither is there.
uint32_t commandClass(const Descriptor& d);
// The 'null' reference; -1715 when absent.
const Reference& nullReference(const Descriptor& d);

Reply makeDocument(Host& h, const Descriptor& d);
// 'undo': the target document's last history step goes; the resources a
// plug-in's step changed are put back (pixels and layers are not kept).
// HostError -30900 when there is no step to undo.
Reply undoStep(Host& h);
Reply closeDocument(Host& h, const Descriptor& d);
Reply selectDocument(Host& h, const Descriptor& d);
Reply duplicateDocument(Host& h, const Descriptor& d, uint32_t option);
Reply setSelection(Host& h, const Descriptor& d);

Reply makeChannel(Host& h, const Descriptor& d);
Reply deleteChannel(Host& h, const Descriptor& d);
Reply setChannel(Host& h, const Descriptor& d);
Reply selectChannel(Host& h, const Descriptor& d);
Reply moveChannel(Host& h, const Descriptor& d);
Reply duplicateChannel(Host& h, const Descriptor& d);
Reply duplicateLayer(Host& h, const Descriptor& d);
Reply showOrHide(Host& h, const Descriptor& d, bool show);

Reply makeLayer(Host& h, const Descriptor& d);
Reply deleteLayer(Host& h, const Descriptor& d);
Reply selectLayer(Host& h, const Descriptor& d);
Reply setLayer(Host& h, const Descriptor& d);
Reply rasterizeLayer(Host& h, const Descriptor& d);
Reply flattenImage(Host& h, const Descriptor& d);
Reply makeUserMask(Host& h, const Descriptor& d);
// 'move' and 'Trnf' of the target layers by an offset ('T   ' or 'Ofst' {'Hrzn','Vrtc' '#Pxl'}).
Reply translateLayers(Host& h, const Descriptor& d);
Reply deleteUserMask(Host& h, const Descriptor& d);

Reply canvasSize(Host& h, const Descriptor& d);
Reply imageSize(Host& h, const Descriptor& d);
Reply cropToSelection(Host& h, const Descriptor& d);

Reply convertMode(Host& h, const Descriptor& d);
Reply splitChannels(Host& h, const Descriptor& d);
Reply mergeChannels(Host& h, const Descriptor& d);
Reply invertChannels(Host& h, const Descriptor& d);
Reply applyCurves(Host& h, const Descriptor& d);

Reply saveDocument(Host& h, const Descriptor& d);
Reply openDocument(Host& h, const Descriptor& d, uint32_t option);
// Writes a document to a file of the class (0: by the extension); reads one
// into a new target document. HostError -30900 when no format serves it.
void writeDocument(Host& h, Document& doc, const std::string& path, uint32_t cls, const Descriptor& options);
Document& readDocument(Host& h, const std::string& path);
// A document read from the file at `path` becomes the new target as an
// opened file: its path, and its title the file's name with its extension
// (whatever title a host document saved), with no changes to save.
Document& adoptOpened(Host& h, std::unique_ptr<Document> doc, const std::string& path);

Reply makeGuide(Host& h, const Descriptor& d);
Reply deleteGuides(Host& h, const Descriptor& d);

} // namespace qelhost
