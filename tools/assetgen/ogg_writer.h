// OggWriter: encodes mono float samples as an Ogg Vorbis file (libvorbis, quality-based VBR). The
// stream's serial number is fixed and libvorbis uses no randomness, so equal samples give equal bytes.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

class OggWriter {
public:
    static bool write(const std::string& path, const std::vector<float>& samples, int rate, float quality = 0.3f);
};

}  // namespace assetgen
