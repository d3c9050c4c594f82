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
    return template("GamePanel", [stretch(), {
        "type": "GamePanel", "TitelRect": {"ref": "Title"}, "LevelText": {"ref": "TopBar/LevelText"},
        "TitelImg": {"ref": "Title/Fill"}, "TitelText": {"ref": "Title/TitelText"}}],
        [title, top])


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


# [SECTION] Result panels: win, fail, new item

# Sectors of the win dial, as (first, last) angle in degrees from straight up (positive to
# the left, as the needle's z angle), multiplier and colour. They match WinPanel's limits
# (5 within 8.3°, 4 within 31°, 3 beyond) over the needle's ±39° swing.
DIAL_SECTORS = [(-39, -31, 3, "#3D8BFF"), (-31, -8.3, 4, "#36C46B"), (-8.3, 8.3, 5, "#FFB020"),
                (8.3, 31, 4, "#36C46B"), (31, 39, 3, "#3D8BFF")]
DIAL_RADIUS = 380
VIDEO_GREEN = "#2FB85A"
PANEL_BLUE = "#243057"

RESULT_SPRITES = {
    "Circle": sprite((100, 100), "Circle"),
    # A gold coin with a rim and a slot.
    "Coin": sprite((72, 72), "Circle", "#E89A10", layers=[
        layer("Circle", (0.1, 0.1), (0.9, 0.9), "#FFC83D"),
        layer("Circle", (0.2, 0.2), (0.8, 0.8), "#FFD867"),
        layer("RoundedRect", (0.43, 0.3), (0.57, 0.7), "#E89A10", radius=4)]),
    # The needle: a tapered white blade on a hub; its pivot is the hub's centre.
    "Needle": sprite((44, 330), layers=[
        layer("RoundedRect", (0.36, 0.06), (0.64, 0.70), "#FFFFFF", radius=7),
        layer("RoundedRect", (0.42, 0.06), (0.58, 1.00), "#FFFFFF", radius=4),
        layer("Circle", (0.0, 0.0), (1.0, 0.1333), "#1B2340"),
        layer("Circle", (0.18, 0.024), (0.82, 0.109), "#FFFFFF")]),
    # A weight disc in outline, for the disc still to be won.
    "DiscSilhouette": sprite((120, 120), "Circle", border=22, layers=[
        layer("Circle", (0.36, 0.36), (0.64, 0.64)),
        layer("Glyph", (0.3, 0.3), (0.7, 0.7), "#1B2340", glyph="?")]),
}


def sector_image(name, first, last, color, radius):
    # A circle filled radially from the top, clockwise, over the sector's width, turned so
    # that its far edge lies at `last`.
    n = node(name, [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (2 * radius, 2 * radius)),
                    image(color, "Circle", Type="Filled", FillMethod="Radial360", FillOrigin=2,
                          FillClockwise=True, FillAmount=round((last - first) / 360.0, 5))])
    n["transform"] = {"rotation": [0, 0, last]}
    return n


def dial():
    import math
    r = DIAL_RADIUS
    parts = [sector_image("Rim", -41, 41, INK, r + 14)]
    for i, (a, b, m, color) in enumerate(DIAL_SECTORS):
        parts.append(sector_image("Sector%d" % i, a, b, color, r))
    # The dial's face inside the band, so the sectors read as an arc around the needle.
    parts.append(sector_image("Face", -41, 41, "#1A2344", r - 120))
    for i, (a, b, m, color) in enumerate(DIAL_SECTORS):
        mid = math.radians((a + b) / 2)
        d = r - 60
        parts.append(node("Label%d" % i, [
            rect((0.5, 0.5), None, (0.5, 0.5), (round(-math.sin(mid) * d, 1), round(math.cos(mid) * d, 1)),
                 (96 if m == 3 else 120, 70)),
            text("×%d" % m, 54 if m == 5 else 44, WHITE, outline=5, min_size=30)]))
    needle = node("Pointer", [rect((0.5, 0.5), None, (0.5, 0.0667), (0, 0), (44, 330)),
                              image(WHITE, "Needle")])
    return node("Dial", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 40), (2 * r, 2 * r))], parts + [needle])


def coin_amount(name, text_name, size, value, x_icon, text_size):
    return [node("Coin", [rect((0, 0.5), None, (0.5, 0.5), (x_icon, 0), (size, size)), image(WHITE, "Coin")]),
            node(text_name, [rect((0, 0), (1, 1), (0.5, 0.5), (x_icon / 2 + size / 2 + 8, 0),
                                  (-(x_icon + size + 40), -12)),
                             text(value, text_size, WHITE, outline=5)])]


def video_button(name, r, zh, en, event, label_children=None, color=VIDEO_GREEN):
    # A video button: the ▶ badge on its left (the spinner in its place while a video loads).
    badge = node("Badge", [rect((0, 0.5), None, (0.5, 0.5), (84, 0), (96, 96)), image(WHITE, "VideoBadge")])
    spinner = node("Spinner", [rect((0, 0.5), None, (0.5, 0.5), (84, 0), (84, 84)), image(WHITE, "VideoSpinner")],
                   active=False)
    children = [badge, spinner]
    if label_children is None:
        children.append(label("Label", zh, en, rect((0, 0), (1, 1), (0.5, 0.5), (50, 0), (-160, -30)), 72,
                              WHITE, outline=5))
    else:
        children += label_children
    return node(name, [r, image(color, "Pill", raycast=True), {"type": "Button"}, {"type": "UIButton"},
                       {"type": "VideoButton", "VideoEventName": event, "Spinner": {"ref": name + "/Spinner"},
                        "Badge": {"ref": name + "/Badge"}}], children)


def text_button(name, r, zh, en, method, size=52, color="#FFFFFFCC"):
    return node(name, [r, image("#00000000", raycast=True), {"type": "Button", "OnClick": [
        {"target": {"ref": ""}, "method": method}]}, {"type": "UIButton"}],
        [label("Label", zh, en, stretch(8), size, color)])


def shade():
    return [stretch(), image("#0B1024D9", raycast=True), {"type": "CanvasGroup"}]


def win_panel():
    title = label("Title", "过关！", "LEVEL CLEAR!", rect((0.5, 0.5), None, (0.5, 0.5), (0, 720), (940, 170)),
                  124, "#FFE45C", outline=10)
    level = node("LevelText", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 610), (700, 80)),
                               text("LEVEL 1", 58, WHITE, outline=4)])
    earned = node("Earned", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 505), (470, 112)), image(SHADE, "Pill")],
                  coin_amount("Earned", "BaseAwardText", 80, "0", 56, 72))
    gold = node("GoldPill", [rect((1, 1), None, (1, 1), (-36, -60), (290, 100)), image(SHADE, "Pill")], [
        node("Icon", [rect((0, 0.5), None, (0.5, 0.5), (54, 0), (72, 72)), image(WHITE, "Coin")]),
        node("GoldNumber", [rect((0, 0), (1, 1), (0.5, 0.5), (40, 0), (-110, -10)),
                            text("0", 56, WHITE, outline=4),
                            {"type": "CountingNumber", "changeType": "Linear", "KeepTime": 0}])])
    ads_amount = [node("Coin", [rect((0.5, 0.5), None, (0.5, 0.5), (-70, 0), (84, 84)), image(WHITE, "Coin")]),
                  node("AdsAwardText", [rect((0.5, 0.5), None, (0, 0.5), (-16, 0), (300, 130)),
                                        text("0", 92, WHITE, "MiddleLeft", outline=6, min_size=40)])]
    ads = video_button("AdsAwardBtn", rect((0.5, 0.5), None, (0.5, 0.5), (0, -210), (660, 170)), "", "",
                       "结算多倍奖励", ads_amount)
    base = node("BaseAwardGroup", [rect((0.5, 0.5), None, (0.5, 0.5), (0, -365), (560, 100)),
                                   {"type": "CanvasGroup"}], [
        text_button("BaseAwardBtn", stretch(), "不了，谢谢", "No, thanks", "GetLevelGoldAward")])
    bar = node("Bar", [rect((0.5, 0.5), None, (0.5, 0.5), (-40, -605), (700, 70)), image("#000000A0", "Pill")], [
        node("Fill", [stretch(8), image("#FF8A3D", "Pill", Type="Filled", FillMethod="Horizontal", FillAmount=0)]),
        node("ProgressText", [stretch(), text("0%", 48, WHITE, outline=4)])])
    skin = node("SkinAward", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (1080, 10))], [
        label("Caption", "新杠铃片", "NEW DISCS", rect((0.5, 0.5), None, (0.5, 0.5), (-40, -525), (700, 70)),
              46, "#FFD54A", outline=4),
        bar,
        node("NextDisc", [rect((0.5, 0.5), None, (0.5, 0.5), (360, -605), (130, 130)), image("#FFFFFFE6", "DiscSilhouette")])])
    t = template("WinPanel", shade() + [{
        "type": "WinPanel", "PointerRect": {"ref": "Dial/Pointer"}, "BaseAwardGroup": {"ref": "BaseAwardGroup"},
        "BaseAwardText": {"ref": "Earned/BaseAwardText"}, "AdsAwardText": {"ref": "AdsAwardBtn/AdsAwardText"},
        "SkinAwardObj": {"ref": "SkinAward"}, "SkinAwardImg": {"ref": "SkinAward/Bar/Fill"},
        "LevelText": {"ref": "LevelText"}, "ProgressText": {"ref": "SkinAward/Bar/ProgressText"},
        "AdsAwardBtnObj": {"ref": "AdsAwardBtn"}, "BaseAwardBtn": {"ref": "BaseAwardGroup/BaseAwardBtn"},
        "GoldNumber": {"ref": "GoldPill/GoldNumber"}}],
        [gold, title, level, earned, dial(), ads, base, skin])
    return t


def fail_panel():
    title = label("FailTitle", "挑战失败", "FAILED", rect((0.5, 0.5), None, (0.5, 0.5), (0, 420), (960, 220)),
                  160, "#FF5A5F", outline=12)
    hint = label("Hint", "看视频，从这里继续", "Watch a video to carry on", rect((0.5, 0.5), None, (0.5, 0.5), (0, 250),
                 (900, 80)), 52, WHITE)
    revive = video_button("ResurgenceBtn", rect((0.5, 0.5), None, (0.5, 0.5), (0, 40), (640, 170)), "复活", "Revive",
                          "复活")
    reset = node("ResetBtn", [rect((0.5, 0.5), None, (0.5, 0.5), (0, -170), (460, 120)), image("#FFFFFF2E", "Pill", raycast=True),
                              {"type": "Button", "OnClick": [{"target": {"ref": ""}, "method": "ReloadLevel"}]},
                              {"type": "UIButton"}],
                 [label("Label", "重新开始", "Restart", stretch(16), 56, WHITE)], active=False)
    return template("FailPanel", shade() + [{
        "type": "FailPanel", "FailTitleRect": {"ref": "FailTitle"}, "ResetBtnGO": {"ref": "ResetBtn"},
        "ResurgenceBtnGO": {"ref": "ResurgenceBtn"}}], [title, hint, revive, reset])


def new_item_panel():
    title = label("Title", "获得新杠铃片！", "NEW DISCS!", rect((0.5, 0.5), None, (0.5, 0.5), (0, 640), (940, 160)),
                  112, "#7CFF6B", outline=10)
    card = node("Card", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 170), (860, 640)), image(PANEL_BLUE, "Panel")], [
        node("Picture", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (800, 580)),
                         {"type": "RawImage", "Texture": "UI/BarbellTarget"}, {"type": "BarbellImage"}])])
    keep = node("KeepBtn", [rect((0.5, 0.5), None, (0.5, 0.5), (0, -300), (560, 150)), image(GOLD, "Pill", raycast=True),
                            {"type": "Button", "OnClick": [{"target": {"ref": ""}, "method": "LoadNextLevel"}]},
                            {"type": "UIButton"}],
                [label("Label", "收下", "Keep", stretch(20), 70, INK)])
    notnow = text_button("NotNowBtn", rect((0.5, 0.5), None, (0.5, 0.5), (0, -460), (460, 100)), "以后再说", "Not now",
                         "NotNowBtn")
    return template("GetNewItemPanel", [stretch(), image("#0B1024C8", raycast=True), {"type": "GetNewItemPanel"}],
                    [title, card, keep, notnow])


def barbell_target():
    # What the barbell camera draws into; the same aspect as the picture on the new-item panel.
    return {"type": "Texture", "RenderTarget": True, "Width": 640, "Height": 464}


def loading_panel():
    return template("LoadingPanel", [stretch(), image("#243057", raycast=True)], [
        node("Logo", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 260), (420, 210)), image(WHITE, "Barbell")]),
        node("Name", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 60), (960, 180)),
                      text("BRAWNLANE", 140, "#FFC83D", outline=10)]),
        node("Loading", [rect((0.5, 0), None, (0.5, 0), (0, 260), (700, 100)),
                         text("LOADING…", 56, WHITE), lang("加载中…", "LOADING…"),
                         {"type": "UILoopAnim", "Alpha": 0.3, "Duration": 0.6}]),
    ])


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
    for name, s in list(SPRITES.items()) + list(RESULT_SPRITES.items()):
        write("Sprites/" + name, s)
    write("GamePanel", game_panel())
    write("Tips", tips())
    write("MainPanel", main_panel())
    write("WinPanel", win_panel())
    write("FailPanel", fail_panel())
    write("GetNewItemPanel", new_item_panel())
    write("BarbellTarget", barbell_target())
    write("LoadingPanel", loading_panel())
    write("Spawner", spawner())
    write("DiamondIcon", diamond_icon())
    write("DiscText", disc_text())


if __name__ == "__main__":
    main()
