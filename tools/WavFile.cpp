/*
 * Writes a 44-byte RIFF header and then the samples, all numbers going out byte by byte so the
 * file is little-endian on any host.
 */
#include "tools/WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

void Put16(std::ofstream& out, std::uint16_t value) { out.put(static_cast<char>(value & 0xff)).put(static_cast<char>(value >> 8)); }
void Put32(std::ofstream& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value & 0xffff));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

bool WavFile::Write(const std::filesystem::path& file, const std::vector<double>& samples, std::uint32_t rate)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
    for (double sample : samples)
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767))));
    return static_cast<bool>(out);
}
