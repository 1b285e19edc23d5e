#pragma once
// The view: the frame (the screen or window, in pixels) and the design
// resolution the game lays itself out in. Exact fit stretches the design area
// over the whole frame in both directions, without borders.

#include <string>

#include "engine/base/ref.h"
#include "engine/base/types.h"
#include "engine/scene/event_dispatcher.h"

namespace engine {

enum class Fit { Exact };

class GLView : public Ref {
public:
    static GLView* create(const std::string& name);
    bool init(const std::string& name);

    const std::string& name() const { return _name; }
    void setDesignSize(float width, float height, Fit fit = Fit::Exact);
    // The frame size until a design size is set.
    Size designSize() const { return _designSize; }
    Fit fit() const { return _fit; }
    Size frameSize() const { return _frameSize; }
    void setFrameSize(const Size& size);
    float scaleX() const { return _scaleX; }
    float scaleY() const { return _scaleY; }

    // Frame pixels have their origin at the top left; design points at the bottom left.
    Vec2 toDesign(Vec2 framePoint) const;
    Vec2 toFrame(Vec2 designPoint) const;
    // Platform input in frame pixels, queued for the next input step.
    void handleTouch(TouchPhase phase, int id, Vec2 framePoint);

    // The frame size new views get (set by the backend).
    static void setDefaultFrameSize(const Size& size);
    static Size defaultFrameSize();

private:
    void updateScales();

    std::string _name;
    Size _frameSize;
    Size _designSize;
    Fit _fit = Fit::Exact;
    float _scaleX = 1.f;
    float _scaleY = 1.f;
};

}  // namespace engine
