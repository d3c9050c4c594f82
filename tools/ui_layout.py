#!/usr/bin/env python3
"""Writes the game's UI templates and sprites (assets/UI/) from the layout below.

The canvas is 1080 units wide (the reference width it matches); panels anchor to the top or the
bottom edge, so they fit any portrait screen from 9:16 to 9:21. Run it after changing the
layout and commit the JSON it writes:  python3 tools/ui_layout.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "UI")

# Palette
WHITE = "#FFFFFF"
INK = "#1B2340"
CARD = "#243057F2"
GOLD = "#FFC83D"
DIAMOND = "#59E1FF"
SHADE = "#00000073"
OUTLINE = "#1B2340"


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    amax = amax or amin
    return {"type": "RectTransform", "AnchorMin": list(amin), "AnchorMax": list(amax),
            "Pivot": list(pivot), "AnchoredPosition": list(pos), "SizeDelta": list(size)}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def image(color=WHITE, sprite=None, raycast=False, **extra):
    c = {"type": "Image", "Color": color, "RaycastTarget": raycast}
    if sprite:
        c["Sprite"] = "UI/Sprites/" + sprite
    c.update(extra)
    return c


def text(value="", size=48, color=WHITE, align="MiddleCenter", outline=0, min_size=None):
    c = {"type": "Text", "Text": value, "FontSize": size, "Color": color, "Alignment": align,
         "RaycastTarget": False, "BestFit": True, "MinFontSize": min_size or max(12, size // 2)}
    if outline:
        c["Outline"] = outline
        c["OutlineColor"] = OUTLINE
    return c


def lang(zh, en):
    return {"type": "LanguageText", "Chinese": zh, "English": en}


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def label(name, zh, en, r, size, color=WHITE, outline=0, align="MiddleCenter"):
    return node(name, [r, text(en, size, color, align, outline), lang(zh, en)])


def button(name, r, zh, en, target, method, color=GOLD, text_color=INK, size=64):
    return node(name, [r, image(color, "Pill", raycast=True), {"type": "Button", "OnClick": [
        {"target": {"ref": target}, "method": method}]}, {"type": "UIButton"}],
        [label("Label", zh, en, stretch(18), size, text_color)])


def template(name, components, children):
    return {"type": "Template", "name": name, "components": components, "children": children}


# [SECTION] Sprites

def sprite(size, shape="None", color=WHITE, radius=0, layers=(), glyph=None, border=0):
    s = {"type": "Sprite", "Size": list(size), "Shape": shape, "Color": color}
    if radius:
        s["Radius"] = radius
    if border:
        s["Border"] = border
    if glyph:
        s["Glyph"] = glyph
    if layers:
        s["Layers"] = list(layers)
    return s


def layer(shape, mn, mx, color=WHITE, radius=0, glyph=None):
    l = {"Shape": shape, "Min": list(mn), "Max": list(mx), "Color": color}
    if radius:
        l["Radius"] = radius
    if glyph:
        l["Glyph"] = glyph
    return l


SPRITES = {
    "Pill": sprite((240, 96), "RoundedRect", radius=48),
    "Card": sprite((420, 420), "RoundedRect", radius=44, layers=[
        layer("RoundedRect", (0, 0), (1, 0.06), "#00000040", radius=22)]),
    "Panel": sprite((900, 700), "RoundedRect", radius=56),
    "Diamond": sprite((72, 72), "Glyph", glyph="◆"),
    # A bar with two plates on each end.
    "Barbell": sprite((260, 130), layers=[
        layer("RoundedRect", (0.02, 0.44), (0.98, 0.56), "#D9DEE8", radius=6),
        layer("RoundedRect", (0.10, 0.12), (0.20, 0.88), "#FF5A5F", radius=8),
        layer("RoundedRect", (0.21, 0.24), (0.28, 0.76), "#FF8A5F", radius=6),
        layer("RoundedRect", (0.80, 0.12), (0.90, 0.88), "#FF5A5F", radius=8),
        layer("RoundedRect", (0.72, 0.24), (0.79, 0.76), "#FF8A5F", radius=6)]),
    # Three discs stacked flat.
    "DiscStack": sprite((200, 130), layers=[
        layer("RoundedRect", (0.05, 0.02), (0.95, 0.30), "#3D8BFF", radius=14),
        layer("RoundedRect", (0.12, 0.36), (0.88, 0.64), "#5AA2FF", radius=14),
        layer("RoundedRect", (0.19, 0.70), (0.81, 0.98), "#7DB8FF", radius=14),
        layer("Rect", (0.46, 0.02), (0.54, 0.98), "#FFFFFF66")]),
    # A pointing hand: finger, palm and thumb.
    # A soft shadow first, so the white hand reads on the pale track too.
    "Hand": sprite((120, 170), layers=[
        layer("RoundedRect", (0.38, 0.36), (0.66, 0.96), "#1B234055", radius=17),
        layer("RoundedRect", (0.26, -0.04), (0.96, 0.48), "#1B234055", radius=30),
        layer("RoundedRect", (0.06, 0.10), (0.34, 0.40), "#1B234055", radius=16),
        layer("RoundedRect", (0.34, 0.40), (0.62, 1.00), WHITE, radius=17),
        layer("RoundedRect", (0.22, 0.00), (0.92, 0.52), WHITE, radius=30),
        layer("RoundedRect", (0.02, 0.14), (0.30, 0.44), WHITE, radius=16),
        layer("Circle", (0.40, 0.86), (0.56, 0.97), "#FFD9C7")]),
    # The pause sign: two upright bars.
    "PauseSign": sprite((96, 96), layers=[
        layer("RoundedRect", (0.22, 0.18), (0.42, 0.82), WHITE, radius=6),
        layer("RoundedRect", (0.58, 0.18), (0.78, 0.82), WHITE, radius=6)]),
    # The outline drawn around the button that has the keyboard's or the gamepad's focus.
    "FocusRing": sprite((240, 120), "RoundedRect", radius=60, border=9),
    "ArrowLeft": sprite((96, 96), "Glyph", glyph="◀"),
    "ArrowRight": sprite((96, 96), "Glyph", glyph="▶"),
}


# [SECTION] Panels

def game_panel():
    top = node("TopBar", [rect((0, 1), (1, 1), (0.5, 1), (0, -70), (0, 130))], [
        node("LevelText", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (440, 110)),
                           text("LEVEL 1", 68, WHITE, outline=6)]),
        node("GoldPill", [rect((1, 0.5), None, (1, 0.5), (-36, 0), (290, 100)),
                          image(SHADE, "Pill")], [
            node("Icon", [rect((0, 0.5), None, (0.5, 0.5), (54, 0), (76, 76)),
                          image(DIAMOND, "Diamond")]),
            node("MoneyText", [rect((0, 0), (1, 1), (0.5, 0.5), (40, 0), (-110, -10)),
                               text("0", 56, WHITE, outline=4),
                               {"type": "MoneyTextUIItem"}]),
        ]),
    ])
    title = node("Title", [rect((0.5, 0.5), None, (0.5, 0), (0, 300), (330, 84))], [
        node("Back", [stretch(), image("#000000A6", "Pill")]),
        node("Fill", [stretch(7), image("#9AA5B1", "Pill", Type="Filled", FillAmount=0)]),
        label("TitelText", "瘦弱", "SKINNY", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-30, 0)), 46,
              WHITE, outline=4),
    ])
    pause = node("PauseButton", [rect((0, 1), None, (0, 1), (36, -70), (130, 130)), image(SHADE, "Pill", raycast=True),
                                 {"type": "Button", "OnClick": [{"target": {"ref": "."}, "method": "BtnEvent_Pause"}]},
                                 {"type": "UIButton"}], [
        node("Sign", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (84, 84)), image(WHITE, "PauseSign")])])
    # The button calls the panel: its target is the template's root.
    pause["components"][2]["OnClick"][0]["target"] = {"ref": "."}
    return template("GamePanel", [stretch(), {
        "type": "GamePanel", "TitelRect": {"ref": "Title"}, "LevelText": {"ref": "TopBar/LevelText"},
        "TitelImg": {"ref": "Title/Fill"}, "TitelText": {"ref": "Title/TitelText"}}],
        [title, top, pause])


def guide(name, zh, en, active, arrows=False):
    children = [label("Text", zh, en, stretch(30), 64, WHITE, outline=0)]
    if arrows:
        children.insert(0, node("Hand", [rect((0.5, 0), None, (0.5, 1), (0, -10), (84, 120)),
                                         image(WHITE, "Hand"),
                                         {"type": "UILoopAnim", "Move": [120, 0], "Duration": 0.7}]))
    return node(name, [rect((0.5, 0.5), None, (0.5, 0.5), (0, -650), (880, 160)),
                       image("#000000A0", "Pill"), {"type": "CanvasGroup"},
                       {"type": "UITipsAnim"}], children, active)


def counter(name, color):
    return node(name, [rect((0.5, 0.5), None, (0.5, 0.5), (0, 600), (760, 300)),
                       text("x0\nCOMBO!", 104, color, outline=9, min_size=40),
                       {"type": "CountingNumber", "changeType": "Linear", "KeepTime": 3}])


def tips():
    bridge = node("BridgeGuide", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 300), (980, 200)),
                                  {"type": "CanvasGroup"}], [
        label("Text", "保持平衡！", "KEEP BALANCE!", rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (700, 130)),
              84, "#FFE45C", outline=8),
        node("Left", [rect((0, 0.5), None, (0.5, 0.5), (60, 0), (96, 96)), image(WHITE, "ArrowLeft"),
                      {"type": "UILoopAnim", "Move": [-24, 0], "Duration": 0.45}]),
        node("Right", [rect((1, 0.5), None, (0.5, 0.5), (-60, 0), (96, 96)), image(WHITE, "ArrowRight"),
                       {"type": "UILoopAnim", "Move": [24, 0], "Duration": 0.45}]),
    ], active=False)
    # The digit itself stands about 240 units high.
    countdown = node("CountDown", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 400), (460, 440)),
                                   text("3", 330, WHITE, outline=14, min_size=160)])
    return template("Tips", [stretch(), {
        "type": "UITipsManager", "Guide1Group": {"ref": "Guide1"}, "Guide2Group": {"ref": "Guide2"},
        "Guide3Group": {"ref": "Guide3"}, "SingleBridgeGuideGroup": {"ref": "BridgeGuide"},
        "ComboNumber": {"ref": "ComboNumber"}, "BonusNumber": {"ref": "BonusNumber"},
        "CountDownText": {"ref": "CountDown"}}], [
        guide("Guide1", "左右滑动控制方向", "SWIPE TO STEER", True, arrows=True),
        guide("Guide2", "冲刺！撞飞人群", "DASH! KNOCK THEM OVER", False),
        guide("Guide3", "冲上台阶拿倍数", "CLIMB FOR A BONUS", False),
        bridge, counter("ComboNumber", "#FFD23F"), counter("BonusNumber", "#7CFF6B"), countdown])


def upgrade_card(name, x, icon, icon_size, zh, en, method):
    price = node("Price", [rect((0.5, 0), None, (0.5, 0), (0, 14), (320, 84)), image(GOLD, "Pill")], [
        node("Icon", [rect((0, 0.5), None, (0.5, 0.5), (50, 0), (54, 54)), image(INK, "Diamond")]),
        node("PriceText", [rect((0, 0), (1, 1), (0.5, 0.5), (30, 0), (-116, -10)),
                           text("100", 52, INK)]),
    ])
    # Compact, so that the runner standing at the start stays in view above the cards.
    return node(name, [rect((0.5, 0), None, (0.5, 0), (x, 0), (420, 330)), image(CARD, "Card", raycast=True),
                       {"type": "Button", "OnClick": [{"target": {"ref": "."}, "method": method}]},
                       {"type": "UIButton"}], [
        node("Icon", [rect((0.5, 1), None, (0.5, 1), (0, -16), icon_size), image(WHITE, icon)]),
        label("Name", zh, en, rect((0.5, 1), None, (0.5, 1), (0, -124), (380, 58)), 46, WHITE),
        node("Level", [rect((0.5, 1), None, (0.5, 1), (0, -180), (380, 48)), text("LV1", 38, "#FFD54A")]),
        price])


def main_panel():
    area = node("StartArea", [stretch(), image("#00000000", raycast=True), {"type": "StartGameArea"}])
    hint = node("SwipeHint", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 330), (900, 320))], [
        label("Text", "滑动开始", "SWIPE TO START", rect((0.5, 1), None, (0.5, 1), (0, 0), (860, 120)),
              78, WHITE, outline=7),
        node("Track", [rect((0.5, 0), None, (0.5, 0.5), (0, 150), (420, 14)), image("#1B234040", "Pill")]),
        node("Hand", [rect((0.5, 0), None, (0.5, 1), (-190, 150), (110, 156)), image(WHITE, "Hand"),
                      {"type": "UILoopAnim", "Move": [380, 0], "Duration": 0.9}]),
    ])
    sparks = node("LevelUpParticle", [rect((0.5, 0), None, (0.5, 0.5), (0, 400), (10, 10)), {
        "type": "UiParticleBurst", "Count": 30, "Lifetime": [0.45, 0.9], "Speed": [450, 1100],
        "Angle": [25, 155], "Gravity": -2200, "Shape": "Star", "StartSize": 54, "EndSize": 14,
        "StartColor": "#FFE98A", "EndColor": "#FF9D1AA0"}])
    cards = node("Cards", [rect((0.5, 0), None, (0.5, 0), (0, 36), (900, 330))], [
        upgrade_card("MuscleCard", -230, "Barbell", (216, 108), "肌肉", "MUSCLE", "BtnEvent_UpMuscleLevel"),
        upgrade_card("LimitCard", 230, "DiscStack", (166, 108), "负重", "CAPACITY", "BtnEvent_UpLimitLevel"),
    ])
    # The cards' buttons call the panel: their target is the template's root.
    for card in cards["children"]:
        card["components"][2]["OnClick"][0]["target"] = {"ref": "."}
    c = "Cards/MuscleCard/"
    l = "Cards/LimitCard/"
    return template("MainPanel", [stretch(), {
        "type": "MainPanel", "MusclePriceText": {"ref": c + "Price/PriceText"},
        "MuscleLevelText": {"ref": c + "Level"}, "LimitPriceText": {"ref": l + "Price/PriceText"},
        "LimitLevelText": {"ref": l + "Level"}, "LevelUpParticle": {"ref": "Cards/LevelUpParticle"},
        "MusclePriceImg": {"ref": c + "Price"}, "LimitPriceImg": {"ref": l + "Price"},
        "MuscleCardRect": {"ref": c[:-1]}, "LimitCardRect": {"ref": l[:-1]}}],
        [area, hint, dict(cards, children=cards["children"] + [sparks])])


def result_panel(name, component, title_zh, title_en, title_color, body, btn_zh, btn_en, method):
    box = node("Box", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 60), (900, 760)), image("#243057", "Panel")], [
        label("Title", title_zh, title_en, rect((0.5, 1), None, (0.5, 1), (0, -60), (820, 140)), 96,
              title_color, outline=8)] + body + [
        button("Button", rect((0.5, 0), None, (0.5, 0), (0, 70), (520, 140)), btn_zh, btn_en, "", method)])
    return template(name, [stretch(), image("#0B1024B8", raycast=True), {"type": component}], [box])


def win_panel():
    award = node("Award", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 10), (520, 130)), image(SHADE, "Pill")], [
        node("Icon", [rect((0, 0.5), None, (0.5, 0.5), (70, 0), (88, 88)), image(DIAMOND, "Diamond")]),
        node("BaseAwardText", [rect((0, 0), (1, 1), (0.5, 0.5), (50, 0), (-150, -10)),
                               text("0", 80, WHITE, outline=5)])])
    level = node("LevelText", [rect((0.5, 1), None, (0.5, 1), (0, -200), (700, 90)), text("LEVEL 1", 60, "#FFD54A")])
    t = result_panel("WinPanel", "WinPanel", "过关！", "LEVEL CLEAR!", "#FFE45C", [level, award],
                     "下一关", "NEXT LEVEL", "LoadNextLevel")
    t["components"][2].update({"LevelText": {"ref": "Box/LevelText"}, "BaseAwardText": {"ref": "Box/Award/BaseAwardText"}})
    return t


def fail_panel():
    sub = label("Hint", "再试一次吧", "GIVE IT ANOTHER GO", rect((0.5, 0.5), None, (0.5, 0.5), (0, 20), (800, 100)), 56, WHITE)
    return result_panel("FailPanel", "FailPanel", "失败了", "FAILED!", "#FF6B6B", [sub],
                        "重试", "RETRY", "ReloadLevel")


def new_item_panel():
    icon = node("Icon", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 20), (300, 150)), image(WHITE, "DiscStack")])
    return result_panel("GetNewItemPanel", "GetNewItemPanel", "新杠铃片！", "NEW DISCS!", "#7CFF6B", [icon],
                        "收下", "KEEP", "KeepNewItem")


def loading_panel():
    return template("LoadingPanel", [stretch(), image("#243057", raycast=True)], [
        node("Logo", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 260), (420, 210)), image(WHITE, "Barbell")]),
        node("Name", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 60), (960, 180)),
                      text("BRAWNLANE", 140, "#FFC83D", outline=10)]),
        node("Loading", [rect((0.5, 0), None, (0.5, 0), (0, 260), (700, 100)),
                         text("LOADING…", 56, WHITE), lang("加载中…", "LOADING…"),
                         {"type": "UILoopAnim", "Alpha": 0.3, "Duration": 0.6}]),
    ])


def pause_panel():
    def box(name, title_zh, title_en, buttons):
        return node(name, [rect((0.5, 0.5), None, (0.5, 0.5), (0, 40), (900, 900)), image("#243057", "Panel")], [
            label("Title", title_zh, title_en, rect((0.5, 1), None, (0.5, 1), (0, -70), (820, 140)), 96,
                  "#FFE45C", outline=8)] + buttons)

    def row(name, y, zh, en, method, color=GOLD, size=64, width=640):
        return button(name, rect((0.5, 1), None, (0.5, 1), (0, y), (width, 140)), zh, en, "", method,
                      color=color, size=size)

    menu = box("Menu", "已暂停", "PAUSED", [
        row("Resume", -260, "继续", "RESUME", "BtnEvent_Resume"),
        row("Restart", -440, "重新开始", "RESTART", "BtnEvent_Restart", color="#E8ECF5"),
        row("Settings", -620, "设置", "SETTINGS", "BtnEvent_Settings", color="#E8ECF5")])
    countdown = node("CountDown", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 200), (460, 440)),
                                   text("3", 330, WHITE, outline=14, min_size=160)], active=False)
    return template("PausePanel", [stretch(), image("#0B1024B8", raycast=True), {
        "type": "PausePanel", "MenuBox": {"ref": "Menu"}, "CountdownText": {"ref": "CountDown"}}],
        [menu, countdown])


def focus():
    ring = node("Ring", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (200, 120)), image("#FFE45C", "FocusRing")],
                active=False)
    return template("Focus", [stretch(), {"type": "UIFocus", "Ring": {"ref": "Ring"}}], [ring])


def spawner():
    return template("Spawner", [stretch(), {
        "type": "SpawnerPanel", "DiamondPfb": "UI/DiamondIcon", "DiscTextPfb": "UI/DiscText"}], [])


def diamond_icon():
    return template("DiamondIcon", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (72, 72)),
                                    image(DIAMOND, "Diamond")], [])


def disc_text():
    # The pivot lies below the text, so "+N" starts just above the title over the head.
    return template("DiscText", [rect((0.5, 0.5), None, (0.5, -1.3), (0, 0), (260, 110)),
                                 text("+1", 76, "#FFFFFF", outline=7, min_size=40)], [])


def write(path, data):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=2)
        f.write("\n")


def main():
    for name, s in SPRITES.items():
        write("Sprites/" + name, s)
    write("GamePanel", game_panel())
    write("Tips", tips())
    write("MainPanel", main_panel())
    write("WinPanel", win_panel())
    write("FailPanel", fail_panel())
    write("GetNewItemPanel", new_item_panel())
    write("LoadingPanel", loading_panel())
    write("PausePanel", pause_panel())
    write("Focus", focus())
    write("Spawner", spawner())
    write("DiamondIcon", diamond_icon())
    write("DiscText", disc_text())


if __name__ == "__main__":
    main()
