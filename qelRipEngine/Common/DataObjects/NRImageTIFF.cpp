#include "NRImageTIFF.h"

#include "NRipErrorBoundary.h"
#include "QelTiff.h"

#include <vips/vips.h>

NIMPLEMENT_DYNAMIC(NRImageTIFF, NRImage)

NRImageTIFF::NRImageTIFF() = default;

NRImageTIFF::NRImageTIFF(const NRImageTIFF& other) : NRImage(other), _page(other._page) {}

NRImageTIFF::~NRImageTIFF() = default;

NString NRImageTIFF::GetExtraData()
{
    return NString(std::to_string(_page));
}

bool NRImageTIFF::IsPyramid()
{
    if (_chosen)
        return false;
    try {
        // A file's directories are counted once, through its descriptor.
        const NRipTicketFile::TFile file = OpenedFile();
        if (!_pyramidOf.expired() && !_pyramidOf.owner_before(file) && !file.owner_before(_pyramidOf))
            return _pyramid;
        // The header of an open first directory says whether any directory
        // follows: one that is the file's only directory is no pyramid, and
        // nothing is opened to say so.
        int last = 0;
        if (_page == 0 && _image && vips_image_get_typeof(_image->image(), "qel-tiff-last-directory") &&
            vips_image_get_int(_image->image(), "qel-tiff-last-directory", &last) == 0 && last == 1)
            _pyramid = false;
        else
            _pyramid = qelvips__istiffpyramid(file->DescriptorPath().c_str()) == 1;
        _pyramidOf = file;
        return _pyramid;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return false;
    }
}

int32_t NRImageTIFF::PageCount()
{
    try {
        return qelvips__tiffpages(OpenedFile()->DescriptorPath().c_str(), kMaxPage + 1);
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return 0;
    }
}

bool NRImageTIFF::_readsAnew()
{
    // An image never read yet has evicted nothing to forget.
    qelvips::TiffReadAnew(_image->image());
    return true;
}

std::vector<qelvips::TLoadOption> NRImageTIFF::_loadOptions()
{
    return {qelvips::TLoadOption::Number("page", _page)};
}

std::unique_ptr<NRImage> NRImageTIFF::_makePage(int32_t page)
{
    if (page == _page)
        return nullptr;
    auto made = std::make_unique<NRImageTIFF>(*this);
    made->_chosen = true;
    made->SetPage(page);
    return made;
}

void NRImageTIFF::SetPage(int page)
{
    if (page == _page)
        return;
    _page = page;
    // Each page is its own picture: the checksum names the page too.
    UpdateChecksum();
    Close();
}

int32_t NRImageTIFF::GetPyramid(double scaleX, double scaleY)
{
    QelVImage* image = GetImage(nullptr);
    if (!image || !IsPyramid())
        return -1;
    const int targetWidth = int(image->Xsize() * scaleX);
    const int targetHeight = int(image->Ysize() * scaleY);
    if (image->Xsize() < targetWidth || image->Ysize() < targetHeight)
        return 0;
    for (int i = 0;; ++i) {
        SetPage(i + 1);
        QelVImage* level = GetImage(nullptr);
        if (!level) {
            // No more levels: the last one that loaded stays chosen.
            SetPage(i);
            return -1;
        }
        if (level->Xsize() < targetWidth && level->Ysize() < targetHeight) {
            SetPage(i);
            return GetImage(nullptr) ? 0 : -1;
        }
    }
}
