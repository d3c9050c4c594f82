// AdNetworkManager: the glue over the ad mediation service. It initialises the service once
// (and the analytics glue with it), logs what the service reports, and passes rewarded-video
// requests on to vidoeScenes. It creates itself on first use.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/platform/AdService.h"
#include "src/services/vidoeScenes.h"

namespace Engine {
class GameObject;
}

namespace Brawnlane {

class AdNetworkManager : public Engine::Component {
public:
    enum class InitState { NotStarted, Pending, Succeeded, Failed };

    /// True once Init has run.
    bool isInit = false;
    /// Version text of the glue (the about panel shows it).
    const std::string sdkVer = "v1.2.0";
    /// Copies of ConstApp's ad ids, made by Init.
    static inline std::string appId;
    static inline std::string appKey;
    static inline std::string mPlacementId_rewardvideo_all;

    /// The glue of the active scene: the stored one, else one found in the scene, else the
    /// component on the object "AdNetworkManager" (created if missing). Null without a scene.
    static AdNetworkManager* Instance();

    /// Initialises the analytics glue and the ad service. Once.
    void Init();
    /// Requests a rewarded video; `_call` runs when the reward is earned.
    void showVideo(vidoeScenes::CallBackHandler _call, Engine::GameObject* requester = nullptr);

    InitState GetInitState() const { return _initState; }
    /// The service has answered its initialisation (either way).
    bool IsInitFinished() const {
        return _initState == InitState::Succeeded || _initState == InitState::Failed;
    }

    class GetLocationListener final : public Engine::AdLocationListener {
    public:
        explicit GetLocationListener(Engine::Ref<AdNetworkManager> glue) : _glue(glue) {}
        void DidGetUserLocation(int location) override;

    private:
        const Engine::Ref<AdNetworkManager> _glue;
    };
    class InitListener final : public Engine::AdInitListener {
    public:
        explicit InitListener(Engine::Ref<AdNetworkManager> glue) : _glue(glue) {}
        void InitSuccess() override;
        void InitFail(const std::string& msg) override;

    private:
        const Engine::Ref<AdNetworkManager> _glue;
    };

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<AdNetworkManager>&) {}

private:
    InitState _initState = InitState::NotStarted;
};

}  // namespace Brawnlane
