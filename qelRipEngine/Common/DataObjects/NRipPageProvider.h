#pragma once

// What a job asks of the element above it that renders its pages (the
// per-job engine) for its information documents: the page count, the page
// elements and the page images in page order, and a new preprocessing.
// The engine preprocesses on demand inside each of these calls; its errors
// are raised to the caller.

#include <cstdint>

class NRipPage;
class QelVImage;

class NRipPageProvider {
public:
    virtual ~NRipPageProvider() = default;

    virtual long PageCount() = 0;
    // The image of a page (owned by the provider); raises for an index
    // outside the pages.
    virtual QelVImage* GetFromCollection(int page) = 0;
    // The page element (owned by the provider), null outside the pages.
    virtual NRipPage* GetFromPages(int page) = 0;
    // Drops the pages and their images, so that the next call builds them anew; 0.
    virtual long DoPreprocess() = 0;
};
