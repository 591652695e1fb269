#pragma once

// CMYK JPEG files written and read with libjpeg alone, as every other
// program does (Adobe's convention): the file carries the Adobe marker and
// each stored sample is 255 minus the ink. Tests use them to check the
// system's readers on a file no code of the system wrote, and its writers by
// reading their files back without it. Ink amounts here are 0 (none) to 255
// (full), in C, M, Y, K order. Header-only; the test links libjpeg.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <string>
#include <vector>

namespace qeltest {

struct TCmykJpeg {
    int width = 0, height = 0;
    bool adobeMarker = false;
    std::vector<uint8_t> ink; // width x height x 4, ink amounts (the stored samples complemented)
    std::string error;        // libjpeg's message when the file could not be read or written
};

namespace libjpegcmyk {

struct ErrorJump {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

inline void Fail(j_common_ptr info)
{
    auto* e = reinterpret_cast<ErrorJump*>(info->err);
    (*info->err->format_message)(info, e->message);
    longjmp(e->jump, 1);
}

} // namespace libjpegcmyk

// Writes `ink` (width x height x 4 ink amounts) at quality 100 with the
// Adobe marker; an empty string or libjpeg's message.
inline std::string WriteCmykJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& ink)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "cannot create " + path;
    jpeg_compress_struct cinfo{};
    libjpegcmyk::ErrorJump err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = libjpegcmyk::Fail;
    std::vector<uint8_t> row(size_t(width) * 4);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        return err.message;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    cinfo.write_Adobe_marker = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(255 - ink[size_t(y) * row.size() + i]);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0 ? std::string() : "cannot close " + path;
}

// Reads a four-component JPEG; ink amounts follow the convention (the
// stored samples complemented under the Adobe marker, as stored without it).
inline TCmykJpeg ReadCmykJpeg(const std::string& path)
{
    TCmykJpeg out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        out.error = "cannot open " + path;
        return out;
    }
    jpeg_decompress_struct cinfo{};
    libjpegcmyk::ErrorJump err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = libjpegcmyk::Fail;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        out.error = err.message;
        return out;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.num_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        out.error = "not a four-component JPEG";
        return out;
    }
    cinfo.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.adobeMarker = cinfo.saw_Adobe_marker;
    out.ink.resize(size_t(out.width) * size_t(out.height) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW line = out.ink.data() + size_t(cinfo.output_scanline) * size_t(out.width) * 4;
        jpeg_read_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    if (out.adobeMarker)
        for (uint8_t& v : out.ink)
            v = uint8_t(255 - v);
    return out;
}

} // namespace qeltest
