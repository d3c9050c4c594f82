/*
 * Builds a hidden tree of UI objects once, then runs it as a small state machine over unscaled
 * time. Play stamps a start time, and Update measures against it to decide when the video finishes
 * or closes. PressClose and AnswerClose open and settle the closing question, during which the
 * elapsed time stands still. Refresh turns the same elapsed time into the bar and the countdown.
 * Outcomes leave through the report callback, while the consent panel shares the root object, so
 * hiding the video has to respect it.
 */
#include "engine/platform/AdVideoOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {

bool Chinese() {
    return Language::Get() == SystemLanguage::ChineseSimplified;
}

// Button and question texts are picked once, when the tree is built, while the countdown picks
// again each time its number changes.
const char* Pick(const char* zh, const char* en) {
    return Chinese() ? zh : en;
}

// With equal anchors `size` is the node's own size; with stretched ones it is added to the
// parent's. The countdown, stretched over a 900 wide bar with -160, comes out 740 wide.
GameObject& Node(Scene& scene, Transform& parent, const char* name, Vector2 anchorMin,
                 Vector2 anchorMax, Vector2 pos, Vector2 size) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetAnchoredPosition(pos);
    rect.SetSizeDelta(size);
    return go;
}

GameObject& Centered(Scene& scene, Transform& parent, const char* name, Vector2 pos, Vector2 size) {
    return Node(scene, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

// A shape is generated from the size delta, so ask for one only on nodes with equal anchors. The
// stretched top bar has a delta of {0, 140} and therefore builds its sprite from {900, 140} by
// hand.
Image& Fill(GameObject& go, Color color, SpriteShape shape = SpriteShape::Rect, float radius = 0) {
    auto& img = go.AddComponent<Image>();
    img.SetColor(color);
    if (shape != SpriteShape::Rect)
        img.SetSprite(
            Sprite::MakeShape(shape, go.GetComponent<RectTransform>()->GetSizeDelta(), radius));
    return img;
}

Text& Label(GameObject& go, std::string text, int size, Color color = Color::White(),
            TextAnchor align = TextAnchor::MiddleCenter) {
    auto& t = go.AddComponent<Text>();
    t.SetText(std::move(text));
    t.FontSize = size;
    t.Alignment = align;
    t.SetColor(color);
    // Labels lie over buttons, so they must not catch the pointer in their place.
    t.RaycastTarget = false;
    return t;
}

/// A rounded button with a label; `onClick` runs on a click.
Button& MakeButton(Scene& scene, Transform& parent, const char* name, Vector2 pos, Vector2 size,
                   Color color, const char* label, std::function<void()> onClick) {
    // The corner radius is half the height, giving fully round ends: a 110 high button gets a
    // radius of 55 and a label of size int(46.2) = 46.
    GameObject& go = Centered(scene, parent, name, pos, size);
    Fill(go, color, SpriteShape::RoundedRect, size.y * 0.5f);
    auto& button = go.AddComponent<Button>();
    button.OnClick.AddListener(std::move(onClick));
    GameObject& text = Node(scene, go.GetTransform(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Label(text, label, int(size.y * 0.42f));
    return button;
}

}  // namespace

AdVideoOverlay& AdVideoOverlay::Create(Scene& scene, TemplateRef advert,
                                       std::function<void(Event)> report) {
    GameObject& root = scene.CreateGameObject("AdVideoOverlay");
    root.SetActive(false);
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SortingLayer = kSortingLayer;
    auto& self = root.AddComponent<AdVideoOverlay>();
    // The click handlers below capture this component by reference; their buttons live in the tree
    // under the same root object.
    self._report = std::move(report);
    Transform& rt = root.GetTransform();

    // The video: scrim, card, countdown, progress, close button.
    GameObject& video = Node(scene, rt, "Video", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(video, {0.02f, 0.02f, 0.05f, 0.94f});
    self._video = &video;
    GameObject& card = Centered(scene, video.GetTransform(), "Card", {0, 0}, {900, 1600});
    Fill(card, {0.12f, 0.13f, 0.2f, 1}, SpriteShape::RoundedRect, 48);
    self._card = &card.GetTransform();
    if (advert) {
        GameObject* content = Instantiate(*advert, &card.GetTransform(), false, &scene);
        if (content) content->SetName("Advert");
    }
    GameObject& bar = Node(scene, card.GetTransform(), "Top", {0, 1}, {1, 1}, {0, -70}, {0, 140});
    {
        // Rounded at the card's top corners only (opaque: the two layers overlap).
        auto shape = Sprite::MakeShape(SpriteShape::RoundedRect, {900, 140}, 48);
        // This second layer covers the lower half of the bar, 70 of its 140 units, which is enough
        // to square off the bottom corners of radius 48.
        SpriteLayer lower;
        lower.Min = {0, 0};
        lower.Max = {1, 0.5f};
        shape->Layers.push_back(lower);
        Fill(bar, {0.1f, 0.05f, 0.2f, 1}).SetSprite(shape);
    }
    GameObject& countdown =
        Node(scene, bar.GetTransform(), "Countdown", {0, 0}, {1, 1}, {-40, 0}, {-160, 0});
    self._countdown = &Label(countdown, "", 52, Color::White(), TextAnchor::MiddleLeft);
    GameObject& close =
        Node(scene, bar.GetTransform(), "Close", {1, 0.5f}, {1, 0.5f}, {-80, 0}, {104, 104});
    Fill(close, {1, 1, 1, 0.22f}, SpriteShape::Circle);
    close.AddComponent<Button>().OnClick.AddListener([&self] { self.PressClose(); });
    Label(Node(scene, close.GetTransform(), "X", {0, 0}, {1, 1}, {0, 4}, {0, 0}), "×", 76);
    GameObject& track =
        Node(scene, card.GetTransform(), "Progress", {0, 0}, {1, 0}, {0, 40}, {-120, 16});
    Fill(track, {1, 1, 1, 0.2f});
    GameObject& fill = Node(scene, track.GetTransform(), "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& fillImage = Fill(fill, {1, 0.78f, 0.24f, 1});
    fillImage.SetType(ImageType::Filled);
    fillImage.SetFillMethod(FillMethod::Horizontal);
    fillImage.SetFillAmount(0);
    self._progress = &fillImage;

    // "Close the video?"
    GameObject& confirm = Node(scene, rt, "Confirm", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(confirm, {0, 0, 0, 0.55f});
    GameObject& box = Centered(scene, confirm.GetTransform(), "Box", {0, 0}, {860, 480});
    Fill(box, {0.97f, 0.97f, 0.98f, 1}, SpriteShape::RoundedRect, 40);
    Label(Node(scene, box.GetTransform(), "Question", {0, 0.45f}, {1, 1}, {0, 0}, {-80, 0}),
          Pick("关闭视频？你将失去奖励。", "Close the video? You will lose the reward."), 46,
          {0.15f, 0.15f, 0.2f, 1});
    MakeButton(scene, box.GetTransform(), "Resume", {-200, -140}, {340, 110},
               {0.2f, 0.62f, 0.35f, 1}, Pick("继续观看", "Keep watching"),
               [&self] { self.AnswerClose(false); });
    MakeButton(scene, box.GetTransform(), "CloseVideo", {200, -140}, {340, 110},
               {0.55f, 0.57f, 0.62f, 1}, Pick("关闭", "Close"),
               [&self] { self.AnswerClose(true); });
    confirm.SetActive(false);
    self._confirm = &confirm;

    // The data-consent question.
    GameObject& consent = Node(scene, rt, "Consent", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(consent, {0, 0, 0, 0.5f});
    GameObject& cbox = Centered(scene, consent.GetTransform(), "Box", {0, 0}, {860, 520});
    Fill(cbox, {0.97f, 0.97f, 0.98f, 1}, SpriteShape::RoundedRect, 40);
    Label(Node(scene, cbox.GetTransform(), "Question", {0, 0.45f}, {1, 1}, {0, 0}, {-80, 0}),
          Pick("是否允许使用你的数据来展示个性化广告？",
               "Allow the use of your data to show personalised ads?"),
          44, {0.15f, 0.15f, 0.2f, 1});
    // The panel is switched off before the report, and the root goes with it only when no video
    // needs it. The handler thus sees the final state and may show something again.
    auto answer = [&self](bool yes) {
        if (GameObject* c = self._consent.Get()) c->SetActive(false);
        if (!self._playing && !self._asking) self.Hide();
        if (self._report) self._report(yes ? Event::ConsentGiven : Event::ConsentDenied);
    };
    MakeButton(scene, cbox.GetTransform(), "Deny", {-200, -160}, {340, 110},
               {0.55f, 0.57f, 0.62f, 1}, Pick("拒绝", "Deny"), [answer] { answer(false); });
    MakeButton(scene, cbox.GetTransform(), "Allow", {200, -160}, {340, 110},
               {0.2f, 0.62f, 0.35f, 1}, Pick("允许", "Allow"), [answer] { answer(true); });
    consent.SetActive(false);
    self._consent = &consent;
    return self;
}

// Every run starts from fresh flags, since the same tree is reused. The 0.1 s minimum also keeps
// Refresh from dividing by zero.
void AdVideoOverlay::Play(float seconds, bool autoClose, float closeEarlyAt) {
    _seconds = std::max(0.1f, seconds);
    _autoClose = autoClose;
    _closeEarlyAt = closeEarlyAt;
    _playing = true;
    _finished = false;
    _asking = false;
    _start = Time::UnscaledTimeSinceStart();
    // No countdown value is ever -1, so the Refresh below must rewrite the text left from the
    // previous run.
    _shownSeconds = -1;
    GetGameObject().SetActive(true);
    if (GameObject* v = _video.Get()) v->SetActive(true);
    if (GameObject* c = _confirm.Get()) c->SetActive(false);
    if (Transform* card = _card.Get()) {
        card->SetLocalScale({0.9f, 0.9f, 1});
        // Unscaled, so that the card still grows to full size when the game's time scale is zero.
        Tweens::Scale(*card, Vector3{1, 1, 1}, 0.25f).SetUnscaled(true);
    }
    Refresh();
}

void AdVideoOverlay::ShowConsent() {
    GameObject& go = GetGameObject();
    go.SetActive(true);
    // Activating the root would also bring up an idle video panel, so it is hidden here; Play
    // turns it back on.
    if (!_playing)
        if (GameObject* v = _video.Get()) v->SetActive(false);
    if (GameObject* c = _consent.Get()) c->SetActive(true);
}

// Before the end this only opens the question and notes the time, from which Update and Refresh
// hold the video. Repeated presses are ignored, so the noted time is not moved.
void AdVideoOverlay::PressClose() {
    if (!_playing || _asking) return;
    if (_finished) {
        // Hide comes before the report, so a handler that calls Play at once does not have its new
        // video hidden.
        Hide();
        if (_report) _report(Event::Closed);
        return;
    }
    _asking = true;
    _pausedAt = Time::UnscaledTimeSinceStart();
    if (GameObject* c = _confirm.Get()) c->SetActive(true);
}

// Playing on shifts the start by the length of the pause. Started at 10, paused at 12 and resumed
// at 15, the start becomes 13, so the elapsed time is still 2 s.
void AdVideoOverlay::AnswerClose(bool close) {
    if (!_asking) return;
    _asking = false;
    if (GameObject* c = _confirm.Get()) c->SetActive(false);
    if (close) {
        Hide();
        if (_report) _report(Event::Closed);
        return;
    }
    // The video was held while the question showed.
    _start += Time::UnscaledTimeSinceStart() - _pausedAt;
}

// The finished flag is left set, so IsRewardEarned keeps its answer until the next Play.
void AdVideoOverlay::Hide() {
    _playing = false;
    _asking = false;
    const GameObject* consent = _consent.Get();
    // An open consent panel keeps the root active; its own answer switches the root off later.
    if (!consent || !consent->IsActiveSelf()) GetGameObject().SetActive(false);
}

void AdVideoOverlay::Update() {
    if (!_playing) return;
    const double now = Time::UnscaledTimeSinceStart();
    const double elapsed = (_asking ? _pausedAt : now) - _start;
    // The simulated user works only before the end: with a 5 s video, a value of 7 never takes
    // effect. With 2, the question opens on the first update at or past 2 s. The half second is
    // measured with `now`, because `elapsed` is frozen while asking.
    if (_closeEarlyAt >= 0 && !_finished) {
        if (!_asking && elapsed >= _closeEarlyAt) PressClose();
        if (_asking && now - _pausedAt >= 0.5) AnswerClose(true);
        if (!_playing) return;
    }
    // The flag is set before the report, so the end is announced once per run. It cannot be
    // reached while the question is open, as the elapsed time stands still.
    if (!_finished && elapsed >= _seconds) {
        _finished = true;
        if (_report) _report(Event::Finished);
    }
    if (_finished && _autoClose && elapsed >= _seconds + 1.0) {
        Hide();
        if (_report) _report(Event::Closed);
        return;
    }
    Refresh();
}

void AdVideoOverlay::Refresh() {
    const double now = Time::UnscaledTimeSinceStart();
    const double elapsed = std::max(0.0, (_asking ? _pausedAt : now) - _start);
    if (Image* p = _progress.Get()) p->SetFillAmount(float(std::min(1.0, elapsed / _seconds)));
    Text* t = _countdown.Get();
    if (!t) return;
    // Rounds up, so 5 s shows 5 at the start and 1 at 4.2 s elapsed. The tiny subtraction stops a
    // rounding error just above a whole number from showing one second too many. The minimum of 1
    // leaves 0 to mean finished.
    const int left = _finished ? 0 : std::max(1, int(std::ceil(_seconds - elapsed - 1e-6)));
    // Runs every frame, so the text is rebuilt only when the number changes.
    if (left == _shownSeconds) return;
    _shownSeconds = left;
    if (_finished)
        t->SetText(Pick("已获得奖励", "Reward earned"));
    else
        t->SetText(Chinese() ? std::to_string(left) + " 秒后获得奖励"
                             : "Reward in " + std::to_string(left) + " s");
}

}  // namespace Engine
