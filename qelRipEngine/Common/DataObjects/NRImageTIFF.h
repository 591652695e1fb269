#pragma once

// A TIFF image source: one page of the file (0 after construction), which
// the image engine's loader is given as its "page". A file
// with a second directory is a pyramid; GetPyramid chooses the level for a
// placement at a scale: the last level before the first one smaller than the
// target in both directions. An object's "index" chooses a page of its own
// (PageResource): that page is shown as it is, never taken for a level.

#include "NRImage.h"

class NRImageTIFF : public NRImage {
    NDECLARE_DYNAMIC(NRImageTIFF)
public:
    NRImageTIFF();
    NRImageTIFF(const NRImageTIFF& other);
    ~NRImageTIFF() override;
    using NRImage::operator=;

    NString GetExtraData() override;
    using NRImage::GetExtraData;
    virtual bool IsPyramid();
    virtual void SetPage(int page);
    // 0 when the caller must place the (possibly new) image again, -1 when
    // nothing was chosen.
    virtual int32_t GetPyramid(double scaleX, double scaleY);
    int Page() const { return _page; }
    // The file's directories, its pages (at most kMaxPage + 1).
    int32_t PageCount() override;

protected:
    std::vector<qelvips::TLoadOption> _loadOptions() override;
    // Stays open: its decoded pixels are the pixel cache's.
    bool _readsAnew() override;
    std::unique_ptr<NRImage> _makePage(int32_t page) override;

private:
    int _page = 0;
    // A page an object chose: no pyramid's level.
    bool _chosen = false;
    // The file IsPyramid last read and what it found: every placement of
    // the source asks, each time the page is composed.
    NRipTicketFile::TFile::weak_type _pyramidOf;
    bool _pyramid = false;
};
