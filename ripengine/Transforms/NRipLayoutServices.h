#pragma once

// The colour layout and colour-special image operations are handed to the
// image engine by the layouts' library; the transforms that draw layouts
// call Ensure before their first image, and the hand-over happens once in
// the process.
//
// KeepWith ties an object the lazy pixels of an image read (a prepared
// filter, a profile whose bytes the operation borrows) to that image: it
// lives until the engine closes the image, whoever holds the handles.

#include "CLayoutFileGate.h"
#include "NRipTicketFile.h"
#include "QelVImage.h"

#include <memory>

class NRipTransformManager;

namespace NRipLayoutServices {

void Ensure();

// The file of the job's source `id` (at `path`, its URL) as the drawing
// reads it: the descriptor the source's resource holds when the job has one
// for the Id, else the file opened for `asker` as every file a ticket names
// (NRipTicketFile). Raises as NRipTicketFile::Open.
NRipTicketFile::TFile SourceFile(NRipTransformManager& manager, const NBaseObject* asker, const NString& id,
                                 const NPath& path);

// The gate a layout of the job's source at `layoutFile` (its URL, the name
// the job judged it under) reads its items' files through: a relative item
// name is read against that file's folder, and each file is opened for
// `asker` as every file a ticket names (NRipTicketFile::Open; a missing file
// gives no picture). A refused file is reported to the error handler and the
// item is left without its picture. The gate is used while the layout loads,
// while `asker` lives.
std::shared_ptr<const CLayoutFileGate> LayoutGate(const NBaseObject* asker, const NPath& layoutFile);

template <class T> void KeepWith(const QelVImage& image, std::shared_ptr<T> kept)
{
    auto* holder = new std::shared_ptr<T>(std::move(kept));
    g_object_set_data_full(G_OBJECT(image.image()), "qel-transform-kept", holder,
                           [](gpointer data) { delete static_cast<std::shared_ptr<T>*>(data); });
}

} // namespace NRipLayoutServices
