/*
 * Finds how strongly a piece of audio resembles itself at another time. Mono averages the
 * channels; LargestCorrelation cuts a mono signal into equal blocks, normalises them and compares
 * the pairs that don't overlap, keeping the highest result and its two start times in seconds.
 */
#include "tools/MusicRepetition.h"

#include <cmath>
#include <cstddef>

std::vector<float> MusicRepetition::Mono(const std::vector<float>& interleaved, int channels)
{
    if (channels <= 1)
        return interleaved;
    const auto count = static_cast<std::size_t>(channels);
    // The integer division drops an incomplete last frame: 7 stereo samples give 3 mono values.
    std::vector<float> mono(interleaved.size() / count);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < count; ++c)
            sum += interleaved[i * count + c];
        mono[i] = sum / static_cast<float>(channels);
    }
    return mono;
}

MusicRepetition::Largest MusicRepetition::LargestCorrelation(const std::vector<float>& mono, int rate, double blockSeconds,
                                                             double stepSeconds)
{
    Largest largest;
    const auto length = static_cast<std::size_t>(std::lround(blockSeconds * rate));
    const auto step = static_cast<std::size_t>(std::lround(stepSeconds * rate));
    // Two blocks that don't overlap need at least 2 * length samples, and with a step of 0 the
    // loop below would not advance.
    if (length == 0 || step == 0 || mono.size() < 2 * length)
        return largest;
    // Each block centred and scaled to unit length once; a pair's correlation is then a dot product.
    std::vector<std::size_t> starts;
    std::vector<std::vector<float>> blocks;
    for (std::size_t start = 0; start + length <= mono.size(); start += step) {
        double mean = 0;
        for (std::size_t i = 0; i < length; ++i)
            mean += mono[start + i];
        mean /= static_cast<double>(length);
        double power = 0;
        std::vector<float> block(length);
        for (std::size_t i = 0; i < length; ++i) {
            block[i] = static_cast<float>(mono[start + i] - mean);
            power += static_cast<double>(block[i]) * block[i];
        }
        // A silent or constant block has no power to scale by. Skipping it leaves gaps in time, so
        // starts records where each kept block began.
        if (power <= 1e-12)
            continue;
        const float scale = static_cast<float>(1 / std::sqrt(power));
        for (float& value : block)
            value *= scale;
        starts.push_back(start);
        blocks.push_back(std::move(block));
    }
    for (std::size_t a = 0; a < blocks.size(); ++a)
        for (std::size_t b = a + 1; b < blocks.size(); ++b) {
            // Steps shorter than a block make neighbours share samples, which would correlate by
            // themselves. With 4 s blocks and 1 s steps, the block at 0 s is first compared with
            // the one at 4 s.
            if (starts[b] < starts[a] + length)
                continue;
            double dot = 0;
            const float* x = blocks[a].data();
            const float* y = blocks[b].data();
            for (std::size_t i = 0; i < length; ++i)
                dot += static_cast<double>(x[i] * y[i]);
            if (dot > largest.correlation) {
                largest.correlation = dot;
                largest.firstStart = static_cast<double>(starts[a]) / rate;
                largest.secondStart = static_cast<double>(starts[b]) / rate;
            }
        }
    return largest;
}
