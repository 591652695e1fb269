#pragma once

// The colour layout and colour-special image operations are handed to the
// image engine by the layouts' library; the transforms that draw layouts
// call Ensure before their first image, and the hand-over happens once in
// the process.
//
// KeepWith ties an object the lazy pixels of an image read (a prepared
// filter, a profile whose bytes the operation borrows) to that image: it
// lives until the engine closes the image, whoever holds the handles.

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

template <class T> void KeepWith(const QelVImage& image, std::shared_ptr<T> kept)
{
    auto* holder = new std::shared_ptr<T>(std::move(kept));
    g_object_set_data_full(G_OBJECT(image.image()), "qel-transform-kept", holder,
                           [](gpointer data) { delete static_cast<std::shared_ptr<T>*>(data); });
}

} // namespace NRipLayoutServices
