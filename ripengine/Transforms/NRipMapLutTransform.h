#pragma once

// NRipMapLutTransform: the "MapLut" element maps every band of an object's
// image through one curve of a curve file (a 16-bit look-up table a band, the
// identity where no curve applies). Which curve serves which band comes from
// "channel", "curveIndex", the curves' identifiers against the output's inks
// (or against the band numbers) and "channelMap" (TRipMapLutTable).
//
// Rules:
// - Refactoring turns "Id" (a source of the job) into "Filename"; neither
//   fails with "Source ID %s not found", an unknown source with "Can't find a
//   curve file associated to ID %s".
// - A file that does not load as curves fails with "Curve file name is
//   empty", one without curves with "Curves file is empty".
// - An image of more than 128 bands fails; 8-bit images are mapped at 16
//   bits and brought back, keeping their interpretation.
// - The tables live on the table image that the lazy result reads.
// - "Filename" is read against the folder of the ticket that holds the
//   element and judged by the job's source handler at refactoring; the file
//   is opened once a run (NRipTicketFile) and its curves are read from that
//   descriptor, never again by name.

#include "NPath.h"
#include "NRipMapLutTable.h"
#include "NRipTransformClass.h"
#include "qelGE.h"

#include <memory>

// The curve file's curves, read once a run; released with the last holder.
struct TRipCurveMap {
    qelGE_CurveMap map = nullptr;
    TRipCurveMap() = default;
    TRipCurveMap(const TRipCurveMap&) = delete;
    TRipCurveMap& operator=(const TRipCurveMap&) = delete;
    ~TRipCurveMap();
};

struct TRipMapLutTParams {
    NPath fileName;
    std::shared_ptr<TRipCurveMap> curves;
    NString channel;
    NString curveIndex;
    int32_t curveCount = 0;
    TRipMapLutTable table;
};

class NRipMapLutTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipMapLutTransform)
public:
    static const char* const kElementName;
    NRipMapLutTransform();
    NRipMapLutTransform(const std::string& name, NBaseObject* parent);
    NRipMapLutTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipMapLutTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipMapLutTransform& operator=(const NRipMapLutTransform& other);

    // 0 and the record filled, or -1 (reported unless the transform is not
    // under a manager of an object of a job).
    int32_t _params(TRipMapLutTParams& params);

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;
};
