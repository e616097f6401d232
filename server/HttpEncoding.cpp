/*
 * Compresses a whole text in memory, as gzip through zlib or as Brotli. Both functions return the
 * complete encoded stream and throw std::runtime_error when the library fails, so a caller never
 * receives a partial result.
 */
#include "server/HttpEncoding.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace HttpEncoding {

std::string Gzip(std::string_view text)
{
    z_stream stream{};
    // 31: a gzip wrapper around the default window.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot start");
    // deflateBound gives the worst-case size for these settings, so one deflate call with Z_FINISH
    // can complete the stream without a loop.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // total_out is read before deflateEnd, and the throw waits until after it so that the stream's
    // memory is released on failure too.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("gzip: cannot compress");
    return out;
}

std::string Brotli(std::string_view text)
{
    // The deleter frees the encoder when a throw below leaves the function.
    const std::unique_ptr<BrotliEncoderState, decltype(&BrotliEncoderDestroyInstance)> state(
        BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), &BrotliEncoderDestroyInstance);
    if (!state)
        throw std::runtime_error("brotli: cannot start");
    std::string out;
    std::size_t availableIn = text.size();
    const auto* nextIn = reinterpret_cast<const std::uint8_t*>(text.data());
    std::array<std::uint8_t, 16384> chunk{};
    while (!BrotliEncoderIsFinished(state.get())) {
        std::size_t availableOut = chunk.size();
        std::uint8_t* nextOut = chunk.data();
        // The input is complete from the start, so the first call already asks to finish. The
        // encoder advances nextIn and availableIn itself; the loop just empties the 16384-byte
        // chunk until the encoder reports the end.
        if (!BrotliEncoderCompressStream(state.get(), BROTLI_OPERATION_FINISH, &availableIn, &nextIn, &availableOut, &nextOut, nullptr))
            throw std::runtime_error("brotli: cannot compress");
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - availableOut);
    }
    return out;
}

} // namespace HttpEncoding
