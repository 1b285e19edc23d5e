#pragma once
// The image every particle is drawn with: a soft white disc, made in memory
// once.

namespace engine {

class Texture;

Texture* particleTexture();

}  // namespace engine
