#pragma once
// Where a widget's image names point: a frame of the sprite-frame cache or
// an image file under the resource root.

namespace engine {

enum class Res { Frame, File };

}  // namespace engine
