#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {

// [SECTION] Registry of live tweens (handles resolve through it)
// A slot table: an id is a slot's number and its generation, which grows each time the slot is
// freed, so a handle never finds a later tween in its old slot. Slots and free slots are kept,
// so registering allocates only when more tweens are alive than ever before.

namespace TweenRegistry {
namespace {
struct Slot {
    TweenCore* Core = nullptr;
    std::uint32_t Generation = 1;
};
struct Table {
    std::vector<Slot> Slots;
    std::vector<std::uint32_t> Free;
    Table() {
        Slots.reserve(256);
        Free.reserve(256);
    }
};
Table& GetTable() {
    static Table table;
    return table;
}
}  // namespace

std::uint64_t Register(TweenCore* core) {
    Table& t = GetTable();
    std::uint32_t slot;
    if (t.Free.empty()) {
        slot = static_cast<std::uint32_t>(t.Slots.size());
        t.Slots.emplace_back();
    } else {
        slot = t.Free.back();
        t.Free.pop_back();
    }
    t.Slots[slot].Core = core;
    return (std::uint64_t(t.Slots[slot].Generation) << 32) | (std::uint64_t(slot) + 1);
}

void Unregister(std::uint64_t id) {
    Table& t = GetTable();
    const std::uint64_t slot = (id & 0xffffffffu) - 1;
    if (id == 0 || slot >= t.Slots.size()) return;
    Slot& s = t.Slots[slot];
    if (s.Generation != (id >> 32)) return;
    s.Core = nullptr;
    // Generation 0 is never handed out, so a wrapped counter cannot revive an old id.
    if (++s.Generation == 0) s.Generation = 1;
    t.Free.push_back(static_cast<std::uint32_t>(slot));
}

int& CallbacksRunning() {
    static int running = 0;
    return running;
}
}  // namespace TweenRegistry

TweenCore* Tween::Find(std::uint64_t id) {
    const auto& slots = TweenRegistry::GetTable().Slots;
    const std::uint64_t slot = (id & 0xffffffffu) - 1;
    if (id == 0 || slot >= slots.size() || slots[slot].Generation != (id >> 32)) return nullptr;
    return slots[slot].Core;
}

TweenCore* Tween::Core() const {
    if (_id == 0) return nullptr;
    TweenCore* core = Find(_id);
    if (!core || core->Killed || !core->TargetAlive()) return nullptr;
    return core;
}

// [SECTION] Handle

bool Tween::IsPlaying() const {
    const TweenCore* c = Core();
    return c && c->Playing && !c->Completed;
}

bool Tween::IsComplete() const {
    const TweenCore* c = Core();
    return c && c->Completed;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenCore* c = Core()) {
        c->Delay = std::max(0.0f, seconds);
        if (!c->Started) c->DelayLeft = c->Delay;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenCore* c = Core()) c->EaseType = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenCore* c = Core()) {
        c->Loops = loops < 0 ? -1 : std::max(1, loops);
        c->Loop = type;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenCore* c = Core()) c->AutoKill = autoKill;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (TweenCore* c = Core()) c->Unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenCore* c = Core()) {
        c->OnComplete = std::move(callback);
        ++c->_callbackSets;
    }
    return *this;
}

void Tween::Pause() {
    if (TweenCore* c = Core()) c->Playing = false;
}

void Tween::Play() {
    if (TweenCore* c = Core()) c->Playing = true;
}

void Tween::Restart(bool includeDelay) {
    if (TweenCore* c = Core()) c->Restart(includeDelay);
}

void Tween::Complete() {
    if (TweenCore* c = Core()) c->Complete();
}

void Tween::Kill(bool complete) {
    TweenCore* c = Core();
    if (!c) return;
    if (complete && !c->Completed) c->Complete();
    c->Killed = true;
}

float Tween::GetDuration() const {
    const TweenCore* c = Core();
    return c ? c->Duration : 0.0f;
}

float Tween::GetElapsed() const {
    const TweenCore* c = Core();
    return c ? static_cast<float>(c->Elapsed) : 0.0f;
}

int Tween::GetCompletedLoops() const {
    const TweenCore* c = Core();
    return c ? c->CompletedLoops() : 0;
}

// [SECTION] Reuse

void TweenCore::Reset() {
    Duration = 0;
    Delay = 0;
    EaseType = kDefaultEase;
    Loops = 1;
    Loop = LoopType::Restart;
    AutoKill = true;
    Unscaled = false;
    OnComplete = nullptr;
    _callbackSets = 0;
    Target = {};
    Id = 0;
    CreatedFrame = 0;
    Playing = true;
    Started = false;
    Completed = false;
    Killed = false;
    DelayLeft = 0;
    Elapsed = 0;
}

void TweenCore::Recycle(std::unique_ptr<TweenCore> tween) {
    if (!tween) return;
    if (auto giveBack = tween->_giveBack) giveBack(std::move(tween));
}

// [SECTION] Core timing

int TweenCore::CompletedLoops() const {
    if (Completed) return Loops < 0 ? 0 : Loops;
    if (Duration <= 0) return 0;
    return static_cast<int>(std::floor(Elapsed / Duration));
}

void TweenCore::ApplyAt(double elapsed) {
    int loop = 0;
    float t = 1;
    if (Duration > 0) {
        if (Loops > 0 && elapsed >= double(Loops) * Duration) {
            loop = Loops - 1;
        } else {
            loop = static_cast<int>(std::floor(elapsed / Duration));
            t = static_cast<float>((elapsed - double(loop) * Duration) / Duration);
        }
    } else if (Loops > 0) {
        loop = Loops - 1;
    }
    const bool backwards = Loop == LoopType::Yoyo && (loop % 2) == 1;
    Apply(EaseValue(EaseType, backwards ? 1 - t : t));
}

void TweenCore::Finish() {
    Completed = true;
    if (OnComplete) {
        // Moved out for the call (a copy would allocate for a large capture): the callback may
        // replace or clear the tween's own callback, and a replacement is kept.
        auto callback = std::move(OnComplete);
        OnComplete = nullptr;
        struct PutBack {
            TweenCore& Self;
            std::function<void()>& Callback;
            std::uint32_t Sets;
            ~PutBack() {
                if (Self._callbackSets == Sets) Self.OnComplete = std::move(Callback);
            }
        } putBack{*this, callback, _callbackSets};
        // The callback may kill this very tween: managers keep killed tweens until it is over,
        // as this one (and the handle that completed it) still reads its state afterwards.
        struct Running {
            Running() { ++TweenRegistry::CallbacksRunning(); }
            ~Running() { --TweenRegistry::CallbacksRunning(); }
        } running;
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error("tween completion callback failed: {}", e.what());
        }
    }
    if (Completed && AutoKill) Killed = true;
}

void TweenCore::Advance(double dt) {
    if (Killed || Completed || !Playing) return;
    if (!TargetAlive()) {
        Killed = true;
        return;
    }
    if (DelayLeft > 0) {
        DelayLeft -= dt;
        if (DelayLeft > 1e-9) return;
        dt = -DelayLeft;  // what the frame had left after the delay carries into the tween
        DelayLeft = 0;
    }
    if (!Started) {
        Started = true;
        Capture();
    }
    Elapsed += dt;
    const bool finite = Loops > 0;
    const double total = double(Loops) * Duration;
    if (Duration <= 0 || (finite && Elapsed + 1e-9 >= total)) {
        Elapsed = finite ? total : Elapsed;
        ApplyAt(Elapsed);
        Finish();
        return;
    }
    ApplyAt(Elapsed);
}

void TweenCore::Complete() {
    if (Killed || Completed || !TargetAlive()) return;
    if (!Started) {
        Started = true;
        Capture();
    }
    DelayLeft = 0;
    if (Loops > 0) {
        Elapsed = double(Loops) * Duration;
        ApplyAt(Elapsed);
    } else {
        // An endless tween completes at the end value of a forward loop.
        Elapsed = Duration;
        Apply(EaseValue(EaseType, 1));
    }
    Finish();
}

void TweenCore::Restart(bool includeDelay) {
    if (Killed || !TargetAlive()) return;
    if (Started) ApplyAt(0);
    Elapsed = 0;
    DelayLeft = includeDelay ? Delay : 0;
    Completed = false;
    Playing = true;
}

}  // namespace Engine
