/*
 * Streams an RGBA picture to a PNG file without building the compressed image in memory. WritePng
 * writes the signature and header, then WriteImageData asks the caller's callback for bands of
 * rows, filters and deflates them, and passes each full output buffer to WriteChunk. A failure at
 * any step ends the work and comes back as false, with one logged error. Rows are expected top
 * first.
 */
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/frontend/window.h"

namespace herd {

namespace {

// Rows are compressed a band at a time, so a screenshot never holds the picture twice.
constexpr int kBandRows = 32;
// The most compressed data one IDAT chunk carries; a longer stream simply continues in the next
// chunk.
constexpr size_t kChunkBytes = 1 << 16;

// PNG stores its integers high byte first: 258 becomes 0, 0, 1, 2.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Writes length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data.
bool WriteChunk(std::FILE* file, const char type[4], const uint8_t* data, size_t size) {
    std::vector<uint8_t> head;
    PutBigEndian(head, static_cast<uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    // Skipped for an empty chunk, because crc32 given a null buffer returns its starting value and
    // would lose the sum over the type.
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    std::vector<uint8_t> tail;
    PutBigEndian(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
           (size == 0 || std::fwrite(data, 1, size, file) == size) &&
           std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

// Deflates the rows, each behind its filter byte, into IDAT chunks.
bool WriteImageData(std::FILE* file, int width, int height, const PngRows& rows) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> band(rowBytes * kBandRows);
    std::vector<uint8_t> filtered(rowBytes + 1);
    std::vector<uint8_t> out(kChunkBytes);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    bool ok = true;
    // Runs deflate until the input is used up or, with Z_FINISH, until the stream has ended. The
    // output buffer goes out when it is full or at the very end, so small rows share a chunk.
    auto pump = [&](int flush) {
        int rc = Z_OK;
        do {
            rc = deflate(&z, flush);
            if (z.avail_out == 0 || (flush == Z_FINISH && rc == Z_STREAM_END)) {
                ok = ok && WriteChunk(file, "IDAT", out.data(), out.size() - z.avail_out);
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
            }
        } while (ok && rc == Z_OK && (z.avail_in > 0 || flush == Z_FINISH));
        return rc;
    };
    for (int first = 0; ok && first < height; first += kBandRows) {
        const int count = std::min(kBandRows, height - first);
        // The last band may be short: 70 rows come as 32, 32 and 6.
        rows(first, count, band.data());
        for (int r = 0; ok && r < count; ++r) {
            // The "sub" filter: each byte less its left neighbour's, which flat and
            // gradient areas of a game picture shrink to runs of zeros.
            const uint8_t* row = band.data() + r * rowBytes;
            // Filter type 1, "sub", leads every row.
            filtered[0] = 1;
            for (size_t i = 0; i < rowBytes; ++i)
                filtered[1 + i] = static_cast<uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0));
            // The stream only points at this buffer, which the next row overwrites; pump must
            // therefore consume all of it before returning.
            z.next_in = filtered.data();
            z.avail_in = static_cast<uInt>(filtered.size());
            pump(Z_NO_FLUSH);
        }
    }
    ok = ok && pump(Z_FINISH) == Z_STREAM_END;
    // Runs after a failed write too, since it frees what deflateInit allocated.
    deflateEnd(&z);
    return ok;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const PngRows& rows) {
    // An empty or negative size never opens the file, so one already at that path keeps its
    // contents.
    std::FILE* file = width > 0 && height > 0 ? std::fopen(path.c_str(), "wb") : nullptr;
    bool ok = file != nullptr;
    if (ok) {
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        std::vector<uint8_t> header;
        PutBigEndian(header, static_cast<uint32_t>(width));
        PutBigEndian(header, static_cast<uint32_t>(height));
        header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filtered, not interlaced
        ok = std::fwrite(kSignature, 1, sizeof kSignature, file) == sizeof kSignature &&
             WriteChunk(file, "IHDR", header.data(), header.size()) && WriteImageData(file, width, height, rows) &&
             WriteChunk(file, "IEND", nullptr, 0);
        // Closing comes first in the expression so that it happens even after a failure; it also
        // flushes, so its own result counts.
        ok = std::fclose(file) == 0 && ok;
    }
    if (!ok) Log::Error("window: could not write the screenshot " + path);
    return ok;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgbaTopFirst) {
    if (!rgbaTopFirst) {
        Log::Error("window: could not write the screenshot " + path);
        return false;
    }
    // A negative width would become a huge size_t. Taken as 0 here, it is then turned down by the
    // other overload before the callback runs.
    const size_t rowBytes = static_cast<size_t>(std::max(width, 0)) * 4;
    return WritePng(path, width, height, [&](int first, int count, uint8_t* out) {
        std::memcpy(out, rgbaTopFirst + first * rowBytes, count * rowBytes);
    });
}

}  // namespace herd
