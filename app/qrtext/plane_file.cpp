#include "plane_file.h"

#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "core/picture_info.h"

#include <libdeflate.h>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <png.h>

#include <csetjmp>
#include <cstdlib>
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

quint32 Be32(const unsigned char* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// Undoes one row's PNG filter in place; prior is the row above after its own unfiltering
// (null for the first row), bpp the bytes per pixel. False for an unknown filter type.
bool Unfilter(int type, unsigned char* row, const unsigned char* prior, size_t length, size_t bpp)
{
    switch (type) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
        return true;
    case 2:
        if (prior)
            for (size_t i = 0; i < length; ++i)
                row[i] = static_cast<unsigned char>(row[i] + prior[i]);
        return true;
    case 3:
        for (size_t i = 0; i < length; ++i) {
            const unsigned left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
            row[i] = static_cast<unsigned char>(row[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < length; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = prior ? prior[i] : 0,
                      c = (i >= bpp && prior) ? prior[i - bpp] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            row[i] = static_cast<unsigned char>(row[i] + predictor);
        }
        return true;
    default:
        return false;
    }
}

// A buffer for the inflated image data, left uninitialised (the inflater fills every byte
// or fails). A large one is asked for in huge pages where the system has them: touching
// tens of megabytes page by page costs more than inflating them.
class RawBuffer {
public:
    explicit RawBuffer(size_t size)
    {
#ifdef __linux__
        constexpr size_t kHuge = size_t(2) << 20;
        if (size >= 8 * kHuge) {
            const size_t rounded = (size + kHuge - 1) / kHuge * kHuge;
            void* memory = nullptr;
            if (posix_memalign(&memory, kHuge, rounded) == 0) {
                madvise(memory, rounded, MADV_HUGEPAGE);
                data_.reset(static_cast<unsigned char*>(memory));
                return;
            }
        }
#endif
        void* memory = std::malloc(size);
        data_.reset(static_cast<unsigned char*>(memory));
    }
    unsigned char* get() const { return data_.get(); }

private:
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char, Free> data_;
};

// The common case of the engine's plane, decoded in one piece: an 8-bit, non-interlaced
// grey or RGB PNG (alpha or not) whose chunks all check out. The image data is inflated
// by libdeflate, several times faster than zlib's stream. False for anything else (other
// depths, palettes, interlacing, damage, a size beyond the engine's bounds), which the
// general decode takes, with the same result for every file both can read.
bool ReadPlainPng(const QByteArray& bytes, cv::Mat& plane)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t size = size_t(bytes.size());
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    quint32 width = 0, height = 0;
    int channels = 0;
    std::vector<unsigned char> compressed;
    compressed.reserve(size);
    bool header = false, ended = false;
    for (size_t at = 8; at + 12 <= size && !ended;) {
        const quint32 length = Be32(data + at);
        if (length > size - at - 12)
            return false;
        const unsigned char* type = data + at + 4;
        const unsigned char* body = data + at + 8;
        if (libdeflate_crc32(0, type, length + 4) != Be32(body + length))
            return false;
        const bool critical = (type[0] & 0x20) == 0;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (header || length != 13)
                return false;
            width = Be32(body);
            height = Be32(body + 4);
            const int depth = body[8], colour = body[9];
            channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
            if (depth != 8 || channels == 0 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            header = true;
        } else if (!header) {
            return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (critical) {
            return false;  // a palette, or a chunk this does not know
        }
        at += size_t(length) + 12;
    }
    if (!ended || compressed.empty() || width == 0 || height == 0 || width > quint32(kMaxPictureSide) ||
        height > quint32(kMaxPictureSide) || qint64(width) * height > kMaxPicturePixels)
        return false;
    const size_t stride = size_t(width) * size_t(channels);
    const size_t rawSize = (stride + 1) * size_t(height);
    const RawBuffer raw(rawSize);
    if (!raw.get())
        return false;
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    size_t inflated = 0;
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), compressed.data(), compressed.size(), raw.get(),
                                                rawSize, &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != rawSize)
        return false;
    cv::Mat result(int(height), int(width), CV_8UC1);
    const unsigned char* prior = nullptr;
    for (quint32 y = 0; y < height; ++y) {
        unsigned char* row = raw.get() + size_t(y) * (stride + 1);
        if (!Unfilter(row[0], row + 1, prior, stride, size_t(channels)))
            return false;
        ToGrey(row + 1, channels, int(width), result.ptr<unsigned char>(int(y)));
        prior = row + 1;
    }
    plane = result;
    return true;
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
    if (ReadPlainPng(bytes, plane) || ReadPng(bytes, plane))
        return plane;
    return ReadWithQt(bytes);
}

}  // namespace lumivex::qrread
