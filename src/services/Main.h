// Main: starts the ad glue before the first frame and offers a test request, bindable to a
// button (the debug panel's) and made once the first level is ready with --test-video.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace Brawnlane {

class Main : public Engine::Component {
public:
    /// Requests a rewarded video whose reward does nothing.
    void showVideo();

    void Start() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<Main>&) {}

private:
    void OnLevelReady();
    bool _listening = false;
    bool _testVideoMade = false;
};

}  // namespace Brawnlane
