// PlayerCtrlData: the runner's tuning asset: speeds, steering limits, bridge balance, magnet
// floor pace and the barbell's geometry.
#pragma once

#include "engine/assets/TypeRegistry.h"

namespace Brawnlane {

struct PlayerCtrlData {
    /// Forward running speed, units per second.
    float SpeedV = 6;
    /// Sideways steering speed per pixel of drag.
    float SpeedH = 0.6f;
    /// Largest sideways offset from the track's centre line.
    float MoveXLimit = 2.2f;
    /// Forward speed factor on a single-plank bridge (and on the finish walk).
    float SimgleBridgeSpeedScale = 0.5f;
    /// Tilt speed from steering on a single-plank bridge, degrees per pixel.
    float OperRotateSpeed = 400;
    /// Tilt speed from the disc imbalance on a single-plank bridge, degrees per second.
    float DiscRotateSpeed = 5;
    /// Tilt in degrees beyond which the runner falls off the bridge.
    float RotateDie = 30;
    /// Seconds between two discs pulled off by a magnet floor.
    float AdsorbInterval = 0.05f;
    /// Forward speed factor while dashing.
    float DashSpeedScale = 2;
    /// Half the width of the bar between the two disc stacks.
    float Barbell_CenterWidthHalf = 0.75f;
    /// Width of one disc on the bar.
    float Barbell_DiscWidth = 0.08f;

    static void Reflect(Engine::TypeBuilder<PlayerCtrlData>& t) {
        t.Field("SpeedV", &PlayerCtrlData::SpeedV)
            .Field("SpeedH", &PlayerCtrlData::SpeedH)
            .Field("MoveXLimit", &PlayerCtrlData::MoveXLimit)
            .Field("SimgleBridgeSpeedScale", &PlayerCtrlData::SimgleBridgeSpeedScale)
            .Field("OperRotateSpeed", &PlayerCtrlData::OperRotateSpeed)
            .Field("DiscRotateSpeed", &PlayerCtrlData::DiscRotateSpeed)
            .Field("RotateDie", &PlayerCtrlData::RotateDie)
            .Field("AdsorbInterval", &PlayerCtrlData::AdsorbInterval)
            .Field("DashSpeedScale", &PlayerCtrlData::DashSpeedScale)
            .Field("Barbell_CenterWidthHalf", &PlayerCtrlData::Barbell_CenterWidthHalf)
            .Field("Barbell_DiscWidth", &PlayerCtrlData::Barbell_DiscWidth);
    }
};

}  // namespace Brawnlane
