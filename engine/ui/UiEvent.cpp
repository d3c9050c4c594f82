/*
 * Reads one authored UI call from JSON and checks it while loading, so a misspelt operation is
 * reported then and not at the click. Past the first check, an error only clears ok and reading
 * goes on, so one pass reports the problems of every member.
 */
#include "engine/ui/UiEvent.h"

namespace Engine {

bool FieldCodec<UiCall>::Read(const nlohmann::json& j, UiCall& out, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected a UI call {\"target\": {\"ref\": ...}, \"method\": ...}, got " +
                  Detail::JsonKind(j));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "argument") {
            ReadContext::Scope s(ctx, it.key());
            ctx.Error("unknown member \"" + it.key() + "\" of a UI call");
            ok = false;
        }
    {
        ReadContext::Scope s(ctx, "target");
        if (!j.contains("target")) {
            ctx.Error("a UI call needs a target");
            ok = false;
        } else {
            // Read stands before ok in the expression; the other way round, an earlier error would
            // skip reading the target.
            ok = FieldCodec<Ref<GameObject>>::Read(j["target"], out.Target, ctx) && ok;
        }
    }
    {
        ReadContext::Scope s(ctx, "method");
        if (!j.contains("method") || !j["method"].is_string()) {
            ctx.Error("a UI call needs a method name");
            ok = false;
        } else {
            out.Method = j["method"].get<std::string>();
            // Operations must be registered before the templates naming them are read. Only the
            // name is checked here; whether the target has the operation shows when the event is
            // invoked.
            if (!UiMethods::Exists(out.Method)) {
                ctx.Error("no UI operation is registered as \"" + out.Method +
                          "\" (UiMethods::Register)");
                ok = false;
            }
        }
    }
    // Without this member the argument keeps its kind, None by default, which lets the event pass
    // its own value.
    if (j.contains("argument")) {
        ReadContext::Scope s(ctx, "argument");
        const auto& a = j["argument"];
        // Integers are tested before numbers in general, since is_number accepts both. The kind
        // matters because UiMethods::Invoke matches it exactly: 1 reaches an int operation, 1.0 a
        // float one.
        if (a.is_boolean())
            out.Argument = UiArgument::From(a.get<bool>());
        else if (a.is_number_integer())
            out.Argument = UiArgument::From(a.get<int>());
        else if (a.is_number())
            out.Argument = UiArgument::From(a.get<float>());
        else if (a.is_string())
            out.Argument = UiArgument::From(a.get<std::string>());
        else {
            ctx.Error("a UI call's argument is a number, a boolean or a string, got " +
                      Detail::JsonKind(a));
            ok = false;
        }
    }
    return ok;
}

}  // namespace Engine
