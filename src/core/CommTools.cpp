/*
 * Holds helpers that keep no state between calls. Drawing from a number range builds a list and
 * passes it to the overload that consumes a list; the hierarchy helpers walk a transform's
 * descendants; GetLanguage in the header picks a text through IsSimplifiedChinese and fills it in
 * with Format.
 */
#include "src/core/CommTools.h"

#include <memory>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/SystemLanguage.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// Must run before the count is cast to an unsigned size, where -1 would turn into a huge number
// and draw the whole list.
void RequireCount(int count, const char* name) {
    if (count < 0)
        throw std::out_of_range(fmt::format(
            "RandomCountNumber: {} is the number of values to draw and must not be negative, got "
            "{}",
            name, count));
}

}  // namespace

std::vector<int> CommTools::RandomCountNumber(int count1, int count2) {
    RequireCount(count2, "count2");
    if (count2 == 0) return {};
    std::vector<int> list;
    for (int i = 0; i < count1; ++i)
        list.push_back(i);
    // The list is local, so emptying it affects no caller. A `count1` of zero or less leaves it
    // empty and gives an empty result.
    return RandomCountNumber(list, count2);
}

std::vector<int> CommTools::RandomCountNumber(std::vector<int>& ary, int count) {
    RequireCount(count, "count");
    std::vector<int> result(std::min<std::size_t>(static_cast<std::size_t>(count), ary.size()));
    for (int& slot : result) {
        // Relies on an exclusive upper bound. With {4, 7, 9} and index 1 the slot gets 7 and {4,
        // 9} remains for the next draw.
        const int index = Random::Range(0, static_cast<int>(ary.size()));
        slot = ary[index];
        ary.erase(ary.begin() + index);
    }
    return result;
}

void CommTools::RemoveChild(Transform* trans, bool isImmediate) {
    if (!trans) return;
    // Collected before anything is destroyed, because destruction changes the hierarchy being
    // walked.
    std::vector<Ref<GameObject>> targets;
    for (Transform* t : trans->GetComponentsInChildren<Transform>())
        if (t != trans) targets.emplace_back(&t->GetGameObject());
    Scene& scene = trans->GetScene();
    for (const Ref<GameObject>& target : targets) {
        // With immediate destruction a child is already gone with its parent.
        GameObject* go = target.Get();
        if (!go) continue;
        if (isImmediate)
            scene.DestroyImmediate(go);
        else
            scene.Destroy(go);
    }
}

void CommTools::ChangeLayer(Transform* trans, int layer, bool isChangeSelf) {
    if (!trans) return;
    for (Transform* t : trans->GetComponentsInChildren<Transform>())
        if (t != trans || isChangeSelf) t->GetGameObject().SetLayer(layer);
}

void CommTools::ExecuteJavaFunc(const std::string& funcName, const std::vector<BridgeValue>& args) {
    Log::Info("call android {}", funcName);
    const std::unique_ptr<JavaObject> activity = AndroidBridge::Get().GetCurrentActivity();
    if (!activity)
        throw std::runtime_error("ExecuteJavaFunc(\"" + funcName +
                                 "\"): the application has no current activity");
    activity->Call(funcName, args);
}

bool CommTools::IsSimplifiedChinese() {
    return Language::Get() == SystemLanguage::ChineseSimplified;
}

std::string CommTools::Format(std::string_view text, std::span<const std::string> args) {
    // Doubled braces also stay doubled on this path.
    if (args.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Tested before placeholders, so "{{0}}" yields the literal "{0}".
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
            // Needs one to nine digits, which keeps stoul in range; anything else is copied as
            // plain text. For "{0}" at position 0, `end` is 2 and scanning resumes at 3.
            if (end > i + 1 && end < text.size() && text[end] == '}' && end - i - 1 <= 9) {
                const std::size_t index = std::stoul(std::string(text.substr(i + 1, end - i - 1)));
                if (index < args.size()) {
                    out += args[index];
                } else {
                    Log::Error("text \"{}\": placeholder {{{}}} has no argument ({} given)", text,
                               index, args.size());
                    out.append(text.substr(i, end + 1 - i));
                }
                i = end + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace Brawnlane
