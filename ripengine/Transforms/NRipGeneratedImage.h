#pragma once

// What the transforms that draw an image of their own (text, rule, QR code,
// gradient label) share: the object they run for, its output resolutions
// and placement matrix, lengths turned into whole pixels, the font a
// transform's "fontID" names registered with the object's font centre, and
// the matching of a generated image to the colour space, band count and
// depth of the image it is pasted into.
//
// Failures the transforms drop without a message (no manager, no object, no
// job) are thrown as the bare integer -1, as the transforms' own readers do.

#include "NPath.h"
#include "NString.h"
#include "QelVImage.h"
#include "QelVTransform.h"

#include <string>
#include <vector>

class NRipBaseObject;
class NRipFonts;
class NRipJob;
class NRipObject;
class NRipTransform;
class NRipTransformManager;
class NRipTransformable;

namespace NRipGeneratedImage {

// The manager and its object above the transform; throws -1 when the
// transform is not in a manager of an object.
NRipTransformManager& ManagerOf(NRipTransform& transform);
NRipObject& ObjectOf(NRipTransform& transform);
// The transformable element that owns the manager above the transform;
// throws -1 when there is none.
NRipTransformable& TransformableOf(NRipTransform& transform);
// The object's font centre, which must have a font map; throws -1 otherwise.
NRipFonts& FontsOf(NRipBaseObject& element);
// The object's nearest job; throws -1 without one.
NRipJob& JobOf(NRipBaseObject& element);

// The output resolutions of the element, 0 counting as 72.
double ResolutionX(NRipBaseObject& element);
double ResolutionY(NRipBaseObject& element);
// The element's local matrix times its global matrix.
QelVTransform CombinedMatrix(NRipTransformable& element);
// Scale factors of the matrix (1 and 1 for the identity).
void ScaleOf(const QelVTransform& matrix, double& sx, double& sy);

// Points as whole pixels at the resolution, halves away from zero.
int32_t PointsToPixels(double points, double resolution);
// A length text as pixels: taken as it stands when its unit is pixels,
// else read as points (a number without a length unit counts as points)
// and converted at the resolution.
double LengthToPixels(const NString& text, double resolution);

// The font file of "fontID" (a job source) or, without one, the engine's
// default font, registered with the font centre; family and style of its
// first face. Throws the message to raise (one of "Can't load font sourceID
// %s" with the id, "Default font not found", "Can't read font family %s and
// style %s") as a std::string for the caller's own exception class.
void RegisterFont(NRipTransformManager& manager, NRipFonts& fonts, const NString& fontId, NString& family,
                  NString& style);

// RegisterFont for the transform's "fontID" with its object's font centre,
// the family and style written into its refactored "fontname" and
// "fontface"; the messages as RegisterFont throws them (and "No font centre
// to register the font with"); -1 without a manager of an object.
void RegisterTransformFont(NRipTransform& transform);

// The pieces of the text between commas: every "," separates, empty pieces
// count, one piece without a comma.
std::vector<std::string> SplitAtCommas(const std::string& text);

// The generated image in the input's colour space, band count and depth:
// through the job's RIP colour engine when it has one that is not switched
// off, else an ICC conversion towards the input's embedded profile or its
// interpretation's working space, with the band fix-up for multiband and
// black-and-white inputs; then the input's depth. Throws -1 without a job.
QelVImage MatchToInput(const QelVImage& generated, const QelVImage& input, NRipTransform& transform);

// "&" escaped as "&amp;" so that the markup reader shows it as written.
std::string EscapeAmpersands(const std::string& text);
// The image with resolutions X and Y (pixels per inch) given as pixels per
// millimetre in single precision.
QelVImage WithResolution(const QelVImage& image, double resolutionX, double resolutionY);

// Inside a catch block: hands what was thrown to the error handler (an
// image-library error as QelVipsException with its text). The bare -1 is an
// abandon already reported, or one without a message, and goes nowhere.
void ReportCurrent();

} // namespace NRipGeneratedImage
