// The closed vocabularies the whole game shares: game and runner states, kinds of areas,
// items and effects, failure reasons, camera backgrounds and the event keys. Numbers and value
// names are part of the data format: levels store area types by name, and pool names are built
// from effect and item names ("Effect_DiscEf", "Item_Disc").
#pragma once

#include <cstdint>

#include "engine/core/EnumNames.h"

namespace Brawnlane {

/// State of the current run, owned by the game manager.
enum class EnumGameState : std::int32_t {
    NoStart = 0,  ///< loading, waiting for the start gesture, or counting down a resurgence
    Playing = 1,
    End = 2,
};

/// Movement state of the runner.
enum class PlayerState : std::int32_t {
    None = 0,
    Idle = 1,
    Normal = 2,
    Slider = 3,
    SinglePlankBridge = 4,
    Dash = 5,
    DashEnd = 6,
    Die = 7,
    MoveFinishPoint = 8,
    Dance = 9,
};

/// The integer written to the runner animator's state parameter.
enum class PlayerAnimState : std::int32_t {
    Idle = 0,
    Run = 1,
    Slider = 2,
    NoGround = 3,  ///< falling, no ground below
    SinglePlankBridge = 4,
    Dash = 5,
    DashEnd = 6,
    Roll = 7,  ///< breaking through a brick wall
    Dance = 8,
};

/// Kind of a track area, set by designers on the areas of a level.
enum class EnumAreaType : std::int32_t {
    Normal = 0,
    SinglePlankBridge = 1,
    SliderArea = 2,
    DashArea = 3,
};

/// Which colour of the background colour record the camera shows.
enum class CameraBGState : std::int32_t {
    Normal = 0,
    Attack = 1,   ///< the area where people are knocked off
    Diamond = 2,  ///< the finish diamond area
};

/// Why a run failed.
enum class EnumFailureReasons : std::int32_t {
    None = 0,
    SinglePlankBridge = 1,
    NoGround = 2,
    KnockWall = 3,
    CrashBarrierWall = 4,
    DeadArea = 5,
    BrickWall = 6,
};

/// Pooled visual effects; the name gives the pool "Effect_<name>" and the template
/// "Effects/<name>".
enum class EnumEffectPfb : std::int32_t {
    DiscEf = 0,
    Diamond = 1,
    DashOff = 2,
    DashOffFog = 3,
};

/// Kind of a track item; the name gives the pool "Item_<name>".
enum class EnumItemType : std::int32_t {
    Disc = 0,  ///< also the kind of an item that sets none
    Diamond = 1,
    Magnet = 2,
    MagnetFloor = 3,
    BarrierWall = 4,
    BreakWall = 5,
    ShortWall = 6,
    Barbell = 7,
    BrickWall = 8,
    ScorePeople = 9,
};

/// Keys of game events on the event bus. 0 and 8..19 are unassigned.
enum class EventEnum : std::int32_t {
    InitLevelScene = 1,
    InitLevelSceneEnd = 2,
    GameStart = 3,
    GameFail = 4,
    GameWin = 5,  ///< payload: the finish point (Vector3)
    GameEndPoint = 6,
    DashEnd = 7,
    UpdateDiscSkin = 20,
};

/// Keys of user-interface events on the event bus; distinct from EventEnum keys of the same
/// number.
enum class EventUIEnum : std::int32_t {
    UpdateGoldText = 0,
    UpdateTitleState = 1,  ///< payload: the runner's target body scale (float)
    UpdateLevelText = 2,
};

}  // namespace Brawnlane

ENGINE_ENUM_NAMES(Brawnlane::EnumGameState, {Brawnlane::EnumGameState::NoStart, "NoStart"},
                  {Brawnlane::EnumGameState::Playing, "Playing"},
                  {Brawnlane::EnumGameState::End, "End"});

ENGINE_ENUM_NAMES(Brawnlane::PlayerState, {Brawnlane::PlayerState::None, "None"},
                  {Brawnlane::PlayerState::Idle, "Idle"},
                  {Brawnlane::PlayerState::Normal, "Normal"},
                  {Brawnlane::PlayerState::Slider, "Slider"},
                  {Brawnlane::PlayerState::SinglePlankBridge, "SinglePlankBridge"},
                  {Brawnlane::PlayerState::Dash, "Dash"},
                  {Brawnlane::PlayerState::DashEnd, "DashEnd"},
                  {Brawnlane::PlayerState::Die, "Die"},
                  {Brawnlane::PlayerState::MoveFinishPoint, "MoveFinishPoint"},
                  {Brawnlane::PlayerState::Dance, "Dance"});

ENGINE_ENUM_NAMES(Brawnlane::PlayerAnimState, {Brawnlane::PlayerAnimState::Idle, "Idle"},
                  {Brawnlane::PlayerAnimState::Run, "Run"},
                  {Brawnlane::PlayerAnimState::Slider, "Slider"},
                  {Brawnlane::PlayerAnimState::NoGround, "NoGround"},
                  {Brawnlane::PlayerAnimState::SinglePlankBridge, "SinglePlankBridge"},
                  {Brawnlane::PlayerAnimState::Dash, "Dash"},
                  {Brawnlane::PlayerAnimState::DashEnd, "DashEnd"},
                  {Brawnlane::PlayerAnimState::Roll, "Roll"},
                  {Brawnlane::PlayerAnimState::Dance, "Dance"});

ENGINE_ENUM_NAMES(Brawnlane::EnumAreaType, {Brawnlane::EnumAreaType::Normal, "Normal"},
                  {Brawnlane::EnumAreaType::SinglePlankBridge, "SinglePlankBridge"},
                  {Brawnlane::EnumAreaType::SliderArea, "SliderArea"},
                  {Brawnlane::EnumAreaType::DashArea, "DashArea"});

ENGINE_ENUM_NAMES(Brawnlane::CameraBGState, {Brawnlane::CameraBGState::Normal, "Normal"},
                  {Brawnlane::CameraBGState::Attack, "Attack"},
                  {Brawnlane::CameraBGState::Diamond, "Diamond"});

ENGINE_ENUM_NAMES(Brawnlane::EnumFailureReasons, {Brawnlane::EnumFailureReasons::None, "None"},
                  {Brawnlane::EnumFailureReasons::SinglePlankBridge, "SinglePlankBridge"},
                  {Brawnlane::EnumFailureReasons::NoGround, "NoGround"},
                  {Brawnlane::EnumFailureReasons::KnockWall, "KnockWall"},
                  {Brawnlane::EnumFailureReasons::CrashBarrierWall, "CrashBarrierWall"},
                  {Brawnlane::EnumFailureReasons::DeadArea, "DeadArea"},
                  {Brawnlane::EnumFailureReasons::BrickWall, "BrickWall"});

ENGINE_ENUM_NAMES(Brawnlane::EnumEffectPfb, {Brawnlane::EnumEffectPfb::DiscEf, "DiscEf"},
                  {Brawnlane::EnumEffectPfb::Diamond, "Diamond"},
                  {Brawnlane::EnumEffectPfb::DashOff, "DashOff"},
                  {Brawnlane::EnumEffectPfb::DashOffFog, "DashOffFog"});

ENGINE_ENUM_NAMES(Brawnlane::EnumItemType, {Brawnlane::EnumItemType::Disc, "Disc"},
                  {Brawnlane::EnumItemType::Diamond, "Diamond"},
                  {Brawnlane::EnumItemType::Magnet, "Magnet"},
                  {Brawnlane::EnumItemType::MagnetFloor, "MagnetFloor"},
                  {Brawnlane::EnumItemType::BarrierWall, "BarrierWall"},
                  {Brawnlane::EnumItemType::BreakWall, "BreakWall"},
                  {Brawnlane::EnumItemType::ShortWall, "ShortWall"},
                  {Brawnlane::EnumItemType::Barbell, "Barbell"},
                  {Brawnlane::EnumItemType::BrickWall, "BrickWall"},
                  {Brawnlane::EnumItemType::ScorePeople, "ScorePeople"});

ENGINE_ENUM_NAMES(Brawnlane::EventEnum, {Brawnlane::EventEnum::InitLevelScene, "InitLevelScene"},
                  {Brawnlane::EventEnum::InitLevelSceneEnd, "InitLevelSceneEnd"},
                  {Brawnlane::EventEnum::GameStart, "GameStart"},
                  {Brawnlane::EventEnum::GameFail, "GameFail"},
                  {Brawnlane::EventEnum::GameWin, "GameWin"},
                  {Brawnlane::EventEnum::GameEndPoint, "GameEndPoint"},
                  {Brawnlane::EventEnum::DashEnd, "DashEnd"},
                  {Brawnlane::EventEnum::UpdateDiscSkin, "UpdateDiscSkin"});

ENGINE_ENUM_NAMES(Brawnlane::EventUIEnum,
                  {Brawnlane::EventUIEnum::UpdateGoldText, "UpdateGoldText"},
                  {Brawnlane::EventUIEnum::UpdateTitleState, "UpdateTitleState"},
                  {Brawnlane::EventUIEnum::UpdateLevelText, "UpdateLevelText"});
