/*
 * Encodes a stereo pair of sample vectors to an Ogg Vorbis file and decodes such a file back to
 * interleaved floats. Writing pushes samples through libvorbis in chunks: analysis turns them into
 * blocks, blocks into packets, and libogg gathers packets into pages that go to disk. Reading
 * pulls decoded frames until the end. Both return early on failure with a message in `error`,
 * leaving the cleanup to destructors.
 */
#include "tools/OggVorbis.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace {

// A fixed stream serial number: encoding the same samples gives the same file.
constexpr int StreamSerial = 0x51756f72;
constexpr int BlockFrames = 1024;

// libvorbis's encoder state, cleared in the reverse order of its making whatever way the encoding ends.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set once the four members other than `info` are initialised; until then the destructor
    // clears `info` alone, as when the encoder refuses the rate.
    bool analysing = false;
    Encoder() { vorbis_info_init(&info); }
    ~Encoder()
    {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
            vorbis_comment_clear(&comment);
        }
        vorbis_info_clear(&info);
    }
    // A copy would free the same libvorbis allocations twice, and its `dsp` would still point at
    // the first object's `info`.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void WritePage(std::ofstream& out, const ogg_page& page)
{
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

} // namespace

bool OggVorbis::Write(const std::filesystem::path& file, const std::vector<float>& left, const std::vector<float>& right,
                      int rate, float quality, std::string& error)
{
    if (left.size() != right.size() || left.empty() || rate <= 0) {
        error = "the two channels must hold the same, non-zero number of samples";
        return false;
    }
    Encoder encoder;
    // Runs before the file is opened, so refused settings leave an existing file untouched rather
    // than truncated.
    if (vorbis_encode_init_vbr(&encoder.info, 2, rate, quality) != 0) {
        error = "the encoder refuses this rate and quality";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open the file for writing";
        return false;
    }
    vorbis_comment_init(&encoder.comment);
    vorbis_comment_add_tag(&encoder.comment, "TITLE", "Quorvane");
    vorbis_analysis_init(&encoder.dsp, &encoder.info);
    vorbis_block_init(&encoder.dsp, &encoder.block);
    ogg_stream_init(&encoder.stream, StreamSerial);
    encoder.analysing = true;

    // Vorbis requires these three headers first and in this order, since a decoder needs the
    // codebooks before any audio packet.
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&encoder.stream, &identification);
    ogg_stream_packetin(&encoder.stream, &comments);
    ogg_stream_packetin(&encoder.stream, &codebooks);
    ogg_page page;
    // The headers end on a page of their own, so the audio starts on a fresh page.
    while (ogg_stream_flush(&encoder.stream, &page) != 0)
        WritePage(out, page);

    std::size_t at = 0;
    bool ended = false;
    while (!ended) {
        if (at < left.size()) {
            // The last chunk may be short: 2500 samples go in as 1024, 1024 and 452, and the next
            // pass reports zero frames to mark the end.
            const std::size_t frames = std::min<std::size_t>(BlockFrames, left.size() - at);
            float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(frames));
            for (std::size_t i = 0; i < frames; ++i) {
                buffer[0][i] = std::clamp(left[at + i], -1.0f, 1.0f);
                buffer[1][i] = std::clamp(right[at + i], -1.0f, 1.0f);
            }
            vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(frames));
            at += frames;
        } else {
            vorbis_analysis_wrote(&encoder.dsp, 0); // the end of the stream
        }
        // One chunk may yield no block or several, because the encoder buffers samples until a
        // block is complete.
        while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
            vorbis_analysis(&encoder.block, nullptr);
            vorbis_bitrate_addblock(&encoder.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet) == 1) {
                ogg_stream_packetin(&encoder.stream, &packet);
                while (!ended && ogg_stream_pageout(&encoder.stream, &page) != 0) {
                    WritePage(out, page);
                    // The final page carries the end-of-stream flag, which follows from the
                    // zero-length write above; it is what stops the outer loop.
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    // Pushes out buffered bytes so that a late failure, such as a full disk, shows in the check
    // below; earlier failed page writes also remain set in the stream's state.
    out.flush();
    if (!out) {
        error = "cannot write the file";
        return false;
    }
    return true;
}

std::optional<OggVorbis::Audio> OggVorbis::Read(const std::filesystem::path& file, std::string& error)
{
    OggVorbis_File vorbis;
    if (ov_fopen(file.string().c_str(), &vorbis) != 0) {
        error = "not an Ogg Vorbis file";
        return std::nullopt;
    }
    // Made only after a successful open; from here every return clears the decoder, which also
    // closes the file.
    const std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> owned(&vorbis, &ov_clear);
    const vorbis_info* info = ov_info(&vorbis, -1);
    if (!info || info->channels <= 0) {
        error = "the file gives no sample format";
        return std::nullopt;
    }
    Audio audio;
    audio.rate = static_cast<int>(info->rate);
    audio.channels = info->channels;
    // The total counts frames, so it is multiplied by the channels. It only sizes the reservation:
    // an unknown length comes back negative and the vector simply grows.
    if (const ogg_int64_t total = ov_pcm_total(&vorbis, -1); total > 0)
        audio.samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(audio.channels));
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns at most 1024 frames, often fewer; zero is the end and a negative value an error,
        // which discards everything decoded so far.
        const long frames = ov_read_float(&vorbis, &pcm, BlockFrames, &section);
        if (frames == 0)
            break;
        if (frames < 0) {
            error = "the file's audio is damaged";
            return std::nullopt;
        }
        // The decoder delivers one array per channel in its own memory, so the samples are copied
        // out interleaved before the next read: left 0, right 0, left 1, right 1 for stereo.
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < audio.channels; ++c)
                audio.samples.push_back(pcm[c][i]);
    }
    return audio;
}
