/*
 * Pushes samples through libvorbis in small chunks and writes the finished Ogg pages to disk as
 * they appear. Samples become blocks, blocks become packets and packets become pages; a
 * zero-length chunk tells the encoder that the input is over.
 */
#include "ogg_writer.h"

#include <algorithm>
#include <cstdio>
#include <vorbis/vorbisenc.h>

#include "image.h"

namespace assetgen {

bool OggWriter::write(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
    if (!make_parent_dirs(path)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    auto put = [&](const ogg_page& pg) {
        // A failed write stays recorded in ok while encoding runs on, so the cleanup below is
        // still reached.
        ok &= std::fwrite(pg.header, 1, size_t(pg.header_len), f) == size_t(pg.header_len);
        ok &= std::fwrite(pg.body, 1, size_t(pg.body_len), f) == size_t(pg.body_len);
    };
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "vantaro assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x56544f47);
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) put(og);

    const size_t chunk = 1024;
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        // 2500 samples go in as 1024, 1024, 452 and then 0; empty input goes straight to the 0.
        size_t n = std::min(chunk, samples.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i) buf[0][i] = std::clamp(samples[at + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Ends the loop even if pageout gave no end-of-stream page.
        if (n == 0 && !eos) {
            // Everything is flushed once the last packet's page is out.
            while (ogg_stream_flush(&os, &og)) put(og);
            eos = true;
        }
    }
    // The block and dsp state go before vi, which the dsp state refers to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose comes first in the test so that it runs even when ok is false, and it also reports
    // buffered data that could not be written.
    return std::fclose(f) == 0 && ok;
}

}  // namespace assetgen
