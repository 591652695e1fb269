// What the resource controller's tests share: a controller on a fresh memory
// image, released with it.
#pragma once

#include "QelPsdLib.h"
#include "WPSRsrcController.h"

#include <gtest/gtest.h>

#include <string>

namespace rsrctest {

struct Controlled {
    VipsImage* image = vips_image_new_memory();
    void* handle = qel_RsrcCtrl_Init(image);
    ~Controlled()
    {
        qel_RsrcCtrl_Dispose(handle);
        g_object_unref(image);
    }
    // Adds a typed block of the bytes.
    void add(uint32_t type, const std::string& bytes)
    {
        ASSERT_EQ(qel_RsrcCtrl_AddResource(handle, long(type), 0, bytes.size(), const_cast<char*>(bytes.data())),
                  0);
    }
};

} // namespace rsrctest
