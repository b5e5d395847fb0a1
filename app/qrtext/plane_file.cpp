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
#include <cstdint>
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
bool ReadPng(const unsigned char* data, size_t size, cv::Mat& plane)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    MemoryInput input{data, size, 0};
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

constexpr size_t kHugePage = size_t(2) << 20;

#ifdef __linux__
constexpr size_t kMapped = kHugePage / 2;  // blocks from this size on are mapped on their own

size_t WholeHugePages(size_t size)
{
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}
#endif

// Memory for a large buffer that is written right away, uninitialised, released with
// ReleaseLarge; null when there is none. From a megabyte on it is mapped on its own, in
// huge pages where the system has them: on some systems a page fault costs tens of
// microseconds, so touching tens of megabytes page by page costs more than inflating
// them. A mapping of its own goes back to the system when released, where a block from
// the heap could stay there, huge pages and all, after every read of a batch.
void* AllocateLarge(size_t size)
{
#ifdef __linux__
    if (size >= kMapped) {
        const size_t length = WholeHugePages(size), span = length + kHugePage;
        void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        // Aligned to a huge page, the rest of the span unmapped again.
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
        if (aligned > start)
            munmap(mapped, aligned - start);
        if (start + span > aligned + length)
            munmap(reinterpret_cast<void*>(aligned + length), start + span - (aligned + length));
        madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(aligned);
    }
#endif
    return std::malloc(size);
}

// Releases memory from AllocateLarge(size).
void ReleaseLarge(void* memory, size_t size)
{
    if (!memory)
        return;
#ifdef __linux__
    if (size >= kMapped) {
        munmap(memory, WholeHugePages(size));
        return;
    }
#endif
    std::free(memory);
}

class LargeBuffer {
public:
    explicit LargeBuffer(size_t size) : data_(static_cast<unsigned char*>(AllocateLarge(size))), size_(size) {}
    ~LargeBuffer() { ReleaseLarge(data_, size_); }
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;
    unsigned char* get() const { return data_; }

private:
    unsigned char* data_;
    size_t size_;
};

// Gives a Mat's pixels from AllocateLarge: a plane is written row by row just after it is
// allocated.
class LargeMatAllocator final : public cv::MatAllocator {
public:
    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag,
                           cv::UMatUsageFlags) const override
    {
        size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step) {
                if (data && step[i] != cv::Mat::AUTO_STEP)
                    total = step[i];
                else
                    step[i] = total;
            }
            total *= size_t(sizes[i]);
        }
        void* memory = data ? data : AllocateLarge(total);
        if (!memory)
            return nullptr;  // the Mat then asks OpenCV's own allocator
        auto* u = new cv::UMatData(this);
        u->data = u->origdata = static_cast<uchar*>(memory);
        u->size = total;
        if (data)
            u->flags |= cv::UMatData::USER_ALLOCATED;
        return u;
    }
    bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }
    void deallocate(cv::UMatData* u) const override
    {
        if (!u)
            return;
        if (!(u->flags & cv::UMatData::USER_ALLOCATED))
            ReleaseLarge(u->origdata, u->size);
        delete u;
    }
};

// An empty Mat whose create() takes its pixels from AllocateLarge.
cv::Mat LargeMat()
{
    // Never destroyed: a plane may outlive every static object.
    static auto* const allocator = new LargeMatAllocator;
    cv::Mat mat;
    mat.allocator = allocator;
    return mat;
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

// A row filtered by its left neighbour (the engine's filter), undone and made grey in one
// pass with the running pixel in registers, where undoing it in place makes every byte
// wait for the store of the one before. keep: the unfiltered row is also stored back, for
// a next row filtered by this one.
template <int Channels, bool Keep>
void UnfilterLeftToGrey(unsigned char* row, int width, unsigned char* out)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    for (int x = 0; x < width; ++x) {
        unsigned char* p = row + x * Channels;
        a = (a + p[0]) & 0xFFu;
        if constexpr (Channels >= 2)
            b = (b + p[1]) & 0xFFu;
        if constexpr (Channels >= 3)
            c = (c + p[2]) & 0xFFu;
        if constexpr (Channels >= 4)
            d = (d + p[3]) & 0xFFu;
        if constexpr (Keep) {
            p[0] = static_cast<unsigned char>(a);
            if constexpr (Channels >= 2)
                p[1] = static_cast<unsigned char>(b);
            if constexpr (Channels >= 3)
                p[2] = static_cast<unsigned char>(c);
            if constexpr (Channels >= 4)
                p[3] = static_cast<unsigned char>(d);
        }
        if constexpr (Channels <= 2)
            out[x] = static_cast<unsigned char>(a);
        else
            out[x] = static_cast<unsigned char>((a * 77 + b * 150 + c * 29 + 128) >> 8);
    }
}

template <int Channels>
void UnfilterLeftToGrey(unsigned char* row, int width, bool keep, unsigned char* out)
{
    if (keep)
        UnfilterLeftToGrey<Channels, true>(row, width, out);
    else
        UnfilterLeftToGrey<Channels, false>(row, width, out);
}

// One row of filtered image data (its filter type byte first) to grey; prior as for
// Unfilter. keep: the row is left unfiltered for the next one, which is filtered by it.
bool RowToGrey(unsigned char* row, const unsigned char* prior, int width, int channels, bool keep,
               unsigned char* out)
{
    const int type = row[0];
    unsigned char* samples = row + 1;
    if (type == 1) {
        switch (channels) {
        case 1:
            UnfilterLeftToGrey<1>(samples, width, keep, out);
            return true;
        case 2:
            UnfilterLeftToGrey<2>(samples, width, keep, out);
            return true;
        case 3:
            UnfilterLeftToGrey<3>(samples, width, keep, out);
            return true;
        default:
            UnfilterLeftToGrey<4>(samples, width, keep, out);
            return true;
        }
    }
    if (!Unfilter(type, samples, prior, size_t(width) * size_t(channels), size_t(channels)))
        return false;
    ToGrey(samples, channels, width, out);
    return true;
}

}  // namespace

bool DecodePlainPng(const unsigned char* data, size_t size, cv::Mat& plane)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    quint32 width = 0, height = 0;
    int channels = 0;
    // The image data: one chunk's body in place, several gathered into `gathered`.
    const unsigned char* compressed = nullptr;
    size_t compressedSize = 0;
    std::unique_ptr<LargeBuffer> gathered;
    int chunks = 0;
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
            if (++chunks == 1) {
                compressed = body;
            } else {
                if (chunks == 2) {
                    // The rest of the file bounds all the image data that is still to come.
                    gathered = std::make_unique<LargeBuffer>(compressedSize + (size - at));
                    if (!gathered->get())
                        return false;
                    std::memcpy(gathered->get(), compressed, compressedSize);
                    compressed = gathered->get();
                }
                std::memcpy(gathered->get() + compressedSize, body, length);
            }
            compressedSize += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (critical) {
            return false;  // a palette, or a chunk this does not know
        }
        at += size_t(length) + 12;
    }
    if (!ended || compressedSize == 0 || width == 0 || height == 0 || width > quint32(kMaxPictureSide) ||
        height > quint32(kMaxPictureSide) || qint64(width) * height > kMaxPicturePixels)
        return false;
    const size_t stride = size_t(width) * size_t(channels);
    const size_t rawSize = (stride + 1) * size_t(height);
    const LargeBuffer raw(rawSize);
    if (!raw.get())
        return false;
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    size_t inflated = 0;
    if (!inflater ||
        libdeflate_zlib_decompress(inflater.get(), compressed, compressedSize, raw.get(), rawSize, &inflated) !=
            LIBDEFLATE_SUCCESS ||
        inflated != rawSize)
        return false;
    cv::Mat result = LargeMat();
    result.create(int(height), int(width), CV_8UC1);
    const unsigned char* prior = nullptr;
    for (quint32 y = 0; y < height; ++y) {
        unsigned char* row = raw.get() + size_t(y) * (stride + 1);
        // Only the up, average and Paeth filters read the row above.
        const bool keep = y + 1 < height && row[stride + 1] >= 2;
        if (!RowToGrey(row, prior, int(width), channels, keep, result.ptr<unsigned char>(int(y))))
            return false;
        prior = row + 1;
    }
    plane = result;
    return true;
}

bool DecodeAnyPng(const unsigned char* data, size_t size, cv::Mat& plane)
{
    return ReadPng(data, size, plane);
}

namespace {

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

cv::Mat Decode(const unsigned char* data, size_t size)
{
    cv::Mat plane;
    if (DecodePlainPng(data, size, plane) || DecodeAnyPng(data, size, plane))
        return plane;
    // Qt reads from the bytes where they lie.
    return ReadWithQt(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
}

}  // namespace

cv::Mat ReadPlanePicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return cv::Mat();
    const qint64 size = file.size();
    if (file.isSequential() || size <= 0) {
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            return cv::Mat();
        return Decode(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    }
    // The file read once, into memory that costs few page faults.
    const LargeBuffer bytes{size_t(size)};
    if (!bytes.get() || file.read(reinterpret_cast<char*>(bytes.get()), size) != size)
        return cv::Mat();
    return Decode(bytes.get(), size_t(size));
}

}  // namespace lumivex::qrread
