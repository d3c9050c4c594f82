// BulletMemory: where Bullet's memory comes from. Bullet allocates as bodies move (its
// broadphase tree makes and frees nodes, its arrays grow), and a malloc in the middle of a
// running level is a stall we do not want; so every Bullet allocation is routed into pools of
// fixed-size blocks that keep what is freed for the next request, topped up when a world is
// made (at load). Installed before the first Bullet object exists and kept for the process.
#pragma once

#include <cstddef>

namespace Engine::PhysicsDetail::BulletMemory {

/// Routes Bullet's allocations into the pools (once per process; later calls do nothing).
void Install();

/// Tops every pool up to its reserve of free blocks, so that a level's changes are served
/// from memory already held. Called when a physics world is made.
void Warm();

struct Stats {
    /// Blocks Bullet holds now.
    std::size_t BlocksInUse = 0;
    /// Free blocks waiting in the pools.
    std::size_t BlocksFree = 0;
    /// Bytes taken from the C library for the pools (blocks too large to pool not counted).
    std::size_t BytesReserved = 0;
    /// Calls of malloc made by the pools since the process started.
    std::size_t SystemAllocations = 0;
};
Stats GetStats();

}  // namespace Engine::PhysicsDetail::BulletMemory
