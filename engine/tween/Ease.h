// Easing curves of the tweens: the standard set (sine, quad, cubic, quart, quint, expo, circ,
// back, elastic, bounce; in, out and in-out), each exactly 0 at t = 0 and exactly 1 at t = 1,
// and the one default ease every tween uses unless it is given another.
#pragma once

#include "engine/core/EnumNames.h"

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The project-wide default ease: tweens that name no ease use this one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased value of t in 0..1 (back and elastic curves leave 0..1 in between). Values of t
/// outside 0..1 are clamped; the result is exactly 0 at t <= 0 and exactly 1 at t >= 1.
float EaseValue(Ease ease, float t);

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::Ease, {Engine::Ease::Linear, "Linear"}, {Engine::Ease::InSine, "InSine"},
                  {Engine::Ease::OutSine, "OutSine"}, {Engine::Ease::InOutSine, "InOutSine"},
                  {Engine::Ease::InQuad, "InQuad"}, {Engine::Ease::OutQuad, "OutQuad"},
                  {Engine::Ease::InOutQuad, "InOutQuad"}, {Engine::Ease::InCubic, "InCubic"},
                  {Engine::Ease::OutCubic, "OutCubic"}, {Engine::Ease::InOutCubic, "InOutCubic"},
                  {Engine::Ease::InQuart, "InQuart"}, {Engine::Ease::OutQuart, "OutQuart"},
                  {Engine::Ease::InOutQuart, "InOutQuart"}, {Engine::Ease::InQuint, "InQuint"},
                  {Engine::Ease::OutQuint, "OutQuint"}, {Engine::Ease::InOutQuint, "InOutQuint"},
                  {Engine::Ease::InExpo, "InExpo"}, {Engine::Ease::OutExpo, "OutExpo"},
                  {Engine::Ease::InOutExpo, "InOutExpo"}, {Engine::Ease::InCirc, "InCirc"},
                  {Engine::Ease::OutCirc, "OutCirc"}, {Engine::Ease::InOutCirc, "InOutCirc"},
                  {Engine::Ease::InBack, "InBack"}, {Engine::Ease::OutBack, "OutBack"},
                  {Engine::Ease::InOutBack, "InOutBack"}, {Engine::Ease::InElastic, "InElastic"},
                  {Engine::Ease::OutElastic, "OutElastic"},
                  {Engine::Ease::InOutElastic, "InOutElastic"},
                  {Engine::Ease::InBounce, "InBounce"}, {Engine::Ease::OutBounce, "OutBounce"},
                  {Engine::Ease::InOutBounce, "InOutBounce"});
