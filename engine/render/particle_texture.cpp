/*
 * Builds the disc on the first call and hands out the same texture afterwards; the static
 * reference keeps it alive, so callers only borrow the pointer.
 */
#include "engine/render/particle_texture.h"

#include <cmath>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/nodes/texture.h"

namespace engine {

Texture* particleTexture() {
    static RefPtr<Texture> disc = [] {
        constexpr int kSide = 32;
        std::vector<uint8_t> rgba(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const float dx = (x + 0.5f) / kSide * 2 - 1;
                const float dy = (y + 0.5f) / kSide * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Squaring makes the edge fade softly: r = 0.5 gives 0.25, alpha 64. Beyond r = 1
                // the square would rise again, to about 35 in the corners, hence the cut to 0.
                const float falloff = r >= 1.f ? 0.f : (1.f - r) * (1.f - r);
                const auto a = static_cast<uint8_t>(falloff * 255.f + 0.5f);
                uint8_t* p = &rgba[static_cast<size_t>(y * kSide + x) * 4];
                p[0] = p[1] = p[2] = p[3] = a;  // white, premultiplied
            }
        return RefPtr<Texture>(Texture::createWithPixels("particle disc", kSide, kSide, std::move(rgba)));
    }();
    return disc.get();
}

}  // namespace engine
