#include "plane_file.h"

#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "core/picture_info.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace lumivex::qrread {

namespace {

struct MemoryInput {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > in->size - in->offset)
        png_error(png, "truncated");
    std::memcpy(out, in->data + in->offset, length);
    in->offset += length;
}

void Quiet(png_structp, png_const_charp) {}

// Rows of 8-bit samples in any colour type after libpng's expansion: 1 (grey), 2 (grey,
// alpha), 3 (RGB) or 4 (RGBA) samples per pixel.
void ToGrey(const unsigned char* in, int channels, int width, unsigned char* out)
{
    if (channels <= 2) {
        for (int x = 0; x < width; ++x)
            out[x] = in[x * channels];
        return;
    }
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = in + x * channels;
        out[x] = static_cast<unsigned char>((p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8);
    }
}

// The PNG decode proper. Returns false when the file is not a PNG that this reads
// (interlaced files are left to Qt); a corrupt PNG gives true and an empty plane.
// Everything with a destructor is set up before setjmp, so a libpng error that jumps
// back skips no destructor.
bool ReadPng(const QByteArray& bytes, cv::Mat& plane)
{
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0)
        return false;
    MemoryInput input{reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Quiet, Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // On the heap: automatic objects changed after setjmp have no defined value after the
    // jump back.
    struct Decode {
        std::vector<unsigned char> row;
        cv::Mat result;
        bool handled = true;
    };
    const auto state = std::make_unique<Decode>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        plane.release();
        return true;
    }
    png_set_read_fn(png, &input, ReadFromMemory);
    // The engine's bounds: a plane larger than any picture it reads is no plane of its.
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    if (qint64(png_get_image_width(png, info)) * png_get_image_height(png, info) > kMaxPicturePixels) {
        state->handled = true;
        state->result.release();
    } else if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        state->handled = false;
    } else {
        png_set_expand(png);  // palette to RGB, 1..4-bit grey to 8 bits, tRNS to alpha
        png_set_strip_16(png);
        png_read_update_info(png, info);
        const int width = int(png_get_image_width(png, info));
        const int height = int(png_get_image_height(png, info));
        const int channels = png_get_channels(png, info);
        state->row.resize(png_get_rowbytes(png, info));
        state->result.create(height, width, CV_8UC1);
        for (int y = 0; y < height; ++y) {
            png_read_row(png, state->row.data(), nullptr);
            ToGrey(state->row.data(), channels, width, state->result.ptr<unsigned char>(y));
        }
        plane = state->result;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return state->handled;
}

cv::Mat ReadWithQt(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels ||
        size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return cv::Mat();
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    QImage image = reader.read();
    if (image.isNull())
        return cv::Mat();
    if (image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat view(image.height(), image.width(), CV_8UC1, image.bits(), size_t(image.bytesPerLine()));
    return view.clone();
}

}  // namespace

cv::Mat ReadPlanePicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cv::Mat();
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return cv::Mat();
    cv::Mat plane;
    if (ReadPng(bytes, plane))
        return plane;
    return ReadWithQt(bytes);
}

}  // namespace lumivex::qrread
