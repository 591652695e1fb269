#pragma once

// The system's user data: a data container (on its own memory controller)
// loaded from a file, or from the vendor's file in the folder
// "TvexIDataSys.prf" of the user's preferences folder.

#include <cstdint>
#include <memory>

class CDataContainer;
class CNewDataController;

class CSystemProperties {
public:
    CSystemProperties();
    CSystemProperties(const CSystemProperties&) = delete;
    CSystemProperties& operator=(const CSystemProperties&) = delete;
    virtual ~CSystemProperties();

    // Empties the container and loads it from the file (UTF-8) when the path
    // is not empty: the load's result, else 0.
    virtual int16_t SetFilePath(const char* path);
    virtual int16_t SetVendorName(const char* vendor);
    virtual CDataContainer* GetIData();

private:
    std::unique_ptr<CNewDataController> _controller;
    std::unique_ptr<CDataContainer> _container;
};
