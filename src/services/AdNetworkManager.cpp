/*
 * Connects the game to the ad service and tracks how its initialisation went. Init copies the ids,
 * configures the service and hands it two listeners; their answers are posted to the main thread,
 * where they update the state or open the consent dialog. Video requests go straight to
 * vidoeScenes, whose timeout is driven from Update here and whose state is reset when this
 * component is destroyed.
 */
#include "src/services/AdNetworkManager.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Version.h"
#include "engine/input/Input.h"
#include "src/core/SceneInstance.h"
#include "src/services/AnalyticsScenes.h"
#include "src/services/ConstApp.h"

namespace Brawnlane {

using namespace Engine;

AdNetworkManager* AdNetworkManager::Instance() {
    if (AdNetworkManager* a = SceneInstance<AdNetworkManager>::Get()) return a;
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    AdNetworkManager* found = scene->FindObjectOfType<AdNetworkManager>(true);
    if (!found) {
        GameObject* go = scene->Find("AdNetworkManager");
        if (!go) go = &scene->CreateGameObject("AdNetworkManager");
        found = &go->AddComponent<AdNetworkManager>();
    }
    // Stored so that later calls return at the first line without searching the scene.
    SceneInstance<AdNetworkManager>::Set(found);
    return found;
}

void AdNetworkManager::Awake() {
    // An instance that is already registered keeps its place; a later one does not replace it.
    if (!SceneInstance<AdNetworkManager>::Get()) SceneInstance<AdNetworkManager>::Set(this);
}

void AdNetworkManager::OnDestroy() {
    SceneInstance<AdNetworkManager>::Clear(this);
    vidoeScenes::Reset();
}

void AdNetworkManager::Update() {
    vidoeScenes::CheckTimeout();
}

void AdNetworkManager::Init() {
    if (isInit) return;
    // Set before the work starts and not cleared on failure, so a failed initialisation is not
    // retried by calling Init again.
    isInit = true;
    if (AnalyticsScenes* analytics = AnalyticsScenes::Instance()) analytics->init();
    appId = ConstApp::AdAppId;
    appKey = ConstApp::AdAppKey;
    mPlacementId_rewardvideo_all = ConstApp::AdPlacementRewardVideo;

    Log::Info("Developer Version of the runtime: {}", kEngineVersion);
    Log::Info("Developer init sdk");
    const Vector2 screen = Input::GetScreenSize();
    Log::Info(" Developer Screen size : {{{}, {}}}", int(screen.x), int(screen.y));

    AdService& sdk = AdService::Get();
    sdk.SetChannel(ConstApp::StatChannelId);
    sdk.SetDebugLog(false);
    Log::Info("Developer DataConsent: {}", sdk.GetDataConsent());
    Log::Info("Developer isEUTrafic: {}", sdk.IsEuTraffic() ? "True" : "False");
    const Ref<AdNetworkManager> self(this);
    sdk.GetUserLocation(std::make_shared<GetLocationListener>(self));
    // Must precede the Init call: set afterwards, it could overwrite an answer that had already
    // arrived.
    _initState = InitState::Pending;
    sdk.Init(appId, appKey, std::make_shared<InitListener>(self));
}

void AdNetworkManager::showVideo(vidoeScenes::CallBackHandler _call, GameObject* requester) {
    vidoeScenes::loadVideo(std::move(_call), requester);
}

// Listeners: called on the service's thread, handled on the main thread while the glue lives.

void AdNetworkManager::GetLocationListener::DidGetUserLocation(int location) {
    // The lambda captures its own copy of the reference, not the listener, so it does not depend
    // on the listener still existing when it runs.
    MainThreadDispatcher::Post([glue = _glue, location] {
        if (!glue.Get()) return;
        Log::Info("Developer callback didGetUserLocation(): {}", location);
        AdService& sdk = AdService::Get();
        // The dialog opens when both hold: the user is in the EU and no consent choice is recorded
        // yet.
        if (location == AdService::kLocationEu &&
            sdk.GetDataConsent() == AdService::kConsentUnknown)
            sdk.ShowConsentDialog();
    });
}

void AdNetworkManager::InitListener::InitSuccess() {
    MainThreadDispatcher::Post([glue = _glue] {
        AdNetworkManager* g = glue.Get();
        if (!g) return;
        g->_initState = InitState::Succeeded;
        Log::Info("Developer Develop callback SDK initSuccess");
    });
}

void AdNetworkManager::InitListener::InitFail(const std::string& msg) {
    // The message is captured by value, because the reference need not outlive this callback.
    MainThreadDispatcher::Post([glue = _glue, msg] {
        AdNetworkManager* g = glue.Get();
        if (!g) return;
        g->_initState = InitState::Failed;
        Log::Info("Developer callback SDK initFail:{}", msg);
    });
}

}  // namespace Brawnlane
