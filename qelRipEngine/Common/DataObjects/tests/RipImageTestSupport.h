#pragma once

// What the image utilities' tests share: an editor resource block added to
// an image in memory, and the texts of what reaches the error handler.

#include "NErrorHandler.h"
#include "NException.h"
#include "QelVImage.h"
#include "WPSRsrcController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace riptest {

inline void AddBlock(QelVImage& image, long type, short id, const std::string& bytes)
{
    void* handle = qel_RsrcCtrl_Init(image.image());
    ASSERT_EQ(qel_RsrcCtrl_AddResource(handle, type, id, bytes.size(), const_cast<char*>(bytes.data())), 0);
    qel_RsrcCtrl_Dispose(handle);
}

// Keeps the texts of what reaches the error handler while it lives.
class TErrors : public NErrorHandler {
public:
    TErrors() : _previous(NErrorHandler::set(this)) {}
    ~TErrors() override { NErrorHandler::set(_previous); }
    void exception(const NException& exc) override { texts.push_back(exc.message()); }
    void exception(const std::exception& exc) override { texts.push_back(exc.what()); }
    void exception() override { texts.push_back("unknown"); }
    std::vector<std::string> texts;

private:
    NErrorHandler* _previous;
};

} // namespace riptest
