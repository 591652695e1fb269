#pragma once

// An image whose pixels a provider function of the engine's caller supplies.
// Loading writes the small marker file ("CBCK" and a zero byte, suffix
// ".callback") into the temporary folder, registers the provider and its data
// in the image engine's process-local table, and opens the marker with the
// table's token: the name carries no address, so a marker from elsewhere
// cannot make the loader call anything that was not registered. The entry
// and the marker go with the resource. Close keeps the image.

#include "NRImage.h"

#include "QelCallback.h"

#include <string>

class NRImageCallback : public NRImage {
    NDECLARE_DYNAMIC(NRImageCallback)
public:
    using Provider = QelCallbackProvider;

    NRImageCallback();
    NRImageCallback(const NRImageCallback& other);
    ~NRImageCallback() override;
    using NRImage::Clone;
    using NRImage::operator=;

    // One resource per provider: the CRC-32 of both pointers as decimal text.
    void UpdateChecksum() override;
    int32_t Load(NRipBasePtrArray* providers) override;
    int32_t Close() override;
    virtual NRImageCallback& operator=(const NRImageCallback& other);
    virtual void Clone(const NRImageCallback& other);

    void SetProvider(Provider function, void* data);
    Provider GetProviderFunction() const { return _function; }
    void* GetProviderData() const { return _data; }

private:
    void _release();

    NPath _tempFile;
    Provider _function = nullptr;
    void* _data = nullptr;
    std::string _token;
};
