#!/usr/bin/env python3
"""Writes the shop, settings and debug templates and their sprites (assets/UI/) from the layout
below, with the helpers and palette of ui_layout.py. Each disc skin and body skin gets its
shop pictures, drawn from the colours of its model. Run it after changing the layout and
commit the JSON it writes:  python3 tools/ui_layout_shop.py
"""
import ui_layout as L
from ui_layout import (GOLD, INK, WHITE, button, image, label, node, rect, sprite, stretch,
                       template, text, write)

GREEN = "#34C759"
RED = "#E8473C"
MUTED = "#5A668C"
CELL = "#2F3D6B"
BOX = "#243057"

# [SECTION] Sprites of shapes

def layer(shape, mn, mx, color=WHITE, radius=0, glyph=None, border=0):
    l = L.layer(shape, mn, mx, color, radius, glyph)
    if border:
        l["Border"] = border
    return l


SPRITES = {
    "TabSelected": sprite((420, 110), "RoundedRect", GOLD, radius=55, layers=[
        layer("RoundedRect", (0, 0), (1, 0.45), "#00000022", radius=55)]),
    "TabUnselected": sprite((420, 110), "RoundedRect", "#3A4A7A", radius=55, layers=[
        layer("RoundedRect", (0.01, 0.03), (0.99, 0.97), "#2B375F", radius=53)]),
    # The ring around the selected cell.
    "SelectRing": sprite((200, 200), "RoundedRect", GOLD, radius=34, border=9),
    # The equipped skin's tick.
    "EquipTick": sprite((72, 72), "Circle", WHITE, layers=[
        layer("Circle", (0.07, 0.07), (0.93, 0.93), GREEN),
        layer("Glyph", (0.2, 0.18), (0.8, 0.82), WHITE, glyph="✓")]),
    "PriceBadge": sprite((200, 64), "RoundedRect", GOLD, radius=32),
    "VideoPriceBadge": sprite((200, 64), "RoundedRect", RED, radius=32),
    # A disc of a skin not owned yet: a grey silhouette with a padlock.
    "LockDisc": sprite((170, 170), "Circle", "#46527A", layers=[
        layer("Circle", (0.36, 0.36), (0.64, 0.64), "#2F3D6B"),
        layer("Circle", (0.35, 0.38), (0.65, 0.72), "#C9D1DC", border=7),
        layer("RoundedRect", (0.28, 0.20), (0.72, 0.52), "#C9D1DC", radius=8),
        layer("Circle", (0.46, 0.30), (0.54, 0.40), "#46527A")]),
    "Close": sprite((100, 100), "Circle", WHITE, layers=[
        layer("Circle", (0.05, 0.05), (0.95, 0.95), "#3A4A7A"),
        layer("Glyph", (0.2, 0.17), (0.8, 0.83), WHITE, glyph="×")]),
    # The shop button of the main panel: a bag with a diamond.
    "ShopIcon": sprite((120, 120), layers=[
        layer("Circle", (0.30, 0.62), (0.70, 0.98), WHITE, border=8),
        layer("RoundedRect", (0.10, 0.04), (0.90, 0.78), WHITE, radius=16),
        layer("Glyph", (0.28, 0.14), (0.72, 0.64), L.DIAMOND, glyph="◆")]),
    # The settings button: a cog of a ring and teeth.
    "SettingsIcon": sprite((120, 120), layers=[
        layer("RoundedRect", (0.42, 0.02), (0.58, 0.98), WHITE, radius=4),
        layer("RoundedRect", (0.02, 0.42), (0.98, 0.58), WHITE, radius=4),
        layer("Circle", (0.14, 0.14), (0.86, 0.86), WHITE),
        layer("Circle", (0.36, 0.36), (0.64, 0.64), "#1B2340")]),
    # Settings rows: the sound and vibration icons, each on a coloured circle.
    "SoundIcon": sprite((120, 120), "Circle", "#3D8BFF", layers=[
        layer("Glyph", (0.18, 0.16), (0.82, 0.84), WHITE, glyph="♫")]),
    "VibrationIcon": sprite((120, 120), "Circle", "#FF8A3D", layers=[
        layer("RoundedRect", (0.36, 0.2), (0.64, 0.8), WHITE, radius=8),
        layer("RoundedRect", (0.41, 0.3), (0.59, 0.7), "#FF8A3D", radius=3),
        layer("RoundedRect", (0.22, 0.36), (0.28, 0.64), WHITE, radius=3),
        layer("RoundedRect", (0.72, 0.36), (0.78, 0.64), WHITE, radius=3),
        layer("RoundedRect", (0.11, 0.42), (0.16, 0.58), WHITE, radius=2),
        layer("RoundedRect", (0.84, 0.42), (0.89, 0.58), WHITE, radius=2)]),
    # The switch of a toggle: off (grey, knob left) under on (green, knob right).
    "SwitchOff": sprite((190, 100), "RoundedRect", "#56618A", radius=50, layers=[
        layer("Circle", (0.06, 0.1), (0.48, 0.9), "#C9D1DC"),
        layer("Glyph", (0.52, 0.29), (0.88, 0.71), "#C9D1DC", glyph="OFF")]),
    "SwitchOn": sprite((190, 100), "RoundedRect", GREEN, radius=50, layers=[
        layer("Circle", (0.52, 0.1), (0.94, 0.9), WHITE),
        layer("Glyph", (0.12, 0.29), (0.46, 0.71), WHITE, glyph="ON")]),
    "Round": sprite((140, 140), "Circle", WHITE),
    "Row": sprite((800, 150), "RoundedRect", "#FFFFFF14", radius=40),
    "Spotlight": sprite((520, 520), "Circle", "#3A4A7A", layers=[
        layer("Circle", (0.08, 0.08), (0.92, 0.92), "#44558A"),
        layer("Circle", (0.2, 0.02), (0.8, 0.16), "#00000040")]),
}

# Disc skins: body, hub and rim colours of the models in Prefabs/DiscSkins.
DISCS = [
    (1, "#1F2937", "#C9D1DC", None),
    (2, "#EF4444", "#F8FAFC", "#F8FAFC"),
    (3, "#3B82F6", "#F8FAFC", "#1E3A8A"),
    (4, "#22C55E", "#111827", "#F8FAFC"),
    (5, "#FACC15", "#1F2937", None),
    (6, "#F5B700", "#FFF3B0", "#FFF3B0"),
    (7, "#8B5CF6", "#F0ABFC", "#F0ABFC"),
    (8, "#F472B6", "#FFFFFF", "#22D3EE"),
]


def disc_sprite(body, hub, rim):
    layers = []
    if rim:
        layers.append(layer("Circle", (0.02, 0.02), (0.98, 0.98), rim))
        layers.append(layer("Circle", (0.08, 0.08), (0.92, 0.92), body))
    else:
        # A faint edge, so that a dark disc stands out from the dark cell.
        layers.append(layer("Circle", (0, 0), (1, 1), "#FFFFFF40", border=4))
    layers += [
        layer("Circle", (0.31, 0.31), (0.69, 0.69), hub),
        layer("Circle", (0.42, 0.42), (0.58, 0.58), "#0B1024")]
    return sprite((170, 170), "Circle", body, layers=layers)


# Body skins: the colours and accessories of Models/Runner/Body*.json.
BODIES = [
    dict(id=1, skin="#F1C27D", hair="#4A2F1B", top="#FF5A36", shorts="#1E3A8A", shoes="#F8FAFC"),
    dict(id=2, skin="#FFE0C2", hair="#F2D16B", top="#3B82F6", shorts="#111827", shoes="#FB923C",
         headband="#FFFFFF"),
    dict(id=3, skin="#8D5524", hair=None, top="#22C55E", shorts="#1F2937", shoes="#111827",
         wrists="#FACC15"),
    dict(id=4, skin="#FDE7D7", hair="#EC4899", top="#8B5CF6", shorts="#6B7280", shoes="#111827",
         sidehair=True),
    dict(id=5, skin="#D9A066", hair="#111827", top="#FACC15", shorts="#DC2626", shoes="#FACC15",
         wrists="#FACC15", belt="#FFF3B0"),
    dict(id=6, skin="#E0AC69", hair="#0F172A", top="#0F172A", shorts="#0F172A", shoes="#0F172A",
         headband="#EF4444", mask="#0F172A"),
]


def body_layers(b):
    """A strong man standing, arms flexed, from the bottom up in fractions of the picture."""
    ls = [layer("Circle", (0.2, 0.0), (0.8, 0.07), "#00000040")]
    # Legs and shoes.
    ls += [layer("RoundedRect", (0.34, 0.05), (0.47, 0.34), b["skin"], radius=10),
           layer("RoundedRect", (0.53, 0.05), (0.66, 0.34), b["skin"], radius=10),
           layer("RoundedRect", (0.28, 0.01), (0.48, 0.08), b["shoes"], radius=8),
           layer("RoundedRect", (0.52, 0.01), (0.72, 0.08), b["shoes"], radius=8)]
    # Arms: upper arms out, forearms up.
    ls += [layer("RoundedRect", (0.06, 0.56), (0.30, 0.66), b["skin"], radius=12),
           layer("RoundedRect", (0.70, 0.56), (0.94, 0.66), b["skin"], radius=12),
           layer("RoundedRect", (0.05, 0.56), (0.15, 0.80), b["skin"], radius=12),
           layer("RoundedRect", (0.85, 0.56), (0.95, 0.80), b["skin"], radius=12),
           layer("Circle", (0.03, 0.76), (0.17, 0.86), b["skin"]),
           layer("Circle", (0.83, 0.76), (0.97, 0.86), b["skin"])]
    if b.get("wrists"):
        ls += [layer("RoundedRect", (0.04, 0.70), (0.16, 0.75), b["wrists"], radius=4),
               layer("RoundedRect", (0.84, 0.70), (0.96, 0.75), b["wrists"], radius=4)]
    # Torso and shorts.
    ls += [layer("RoundedRect", (0.30, 0.28), (0.70, 0.40), b["shorts"], radius=10),
           layer("RoundedRect", (0.26, 0.38), (0.74, 0.70), b["top"], radius=26),
           layer("RoundedRect", (0.33, 0.58), (0.49, 0.66), "#FFFFFF26", radius=8),
           layer("RoundedRect", (0.51, 0.58), (0.67, 0.66), "#FFFFFF26", radius=8)]
    if b.get("belt"):
        ls += [layer("RoundedRect", (0.27, 0.37), (0.73, 0.43), b["belt"], radius=5),
               layer("RoundedRect", (0.43, 0.355), (0.57, 0.445), "#F5B700", radius=6)]
    # Neck and head.
    ls += [layer("RoundedRect", (0.44, 0.68), (0.56, 0.74), b["skin"], radius=4),
           layer("Circle", (0.34, 0.72), (0.66, 0.96), b["skin"])]
    if b.get("hair"):
        ls.append(layer("RoundedRect", (0.34, 0.88), (0.66, 0.98), b["hair"], radius=20))
    if b.get("sidehair"):
        ls += [layer("RoundedRect", (0.31, 0.76), (0.38, 0.94), b["hair"], radius=8),
               layer("RoundedRect", (0.62, 0.76), (0.69, 0.94), b["hair"], radius=8)]
    if b.get("headband"):
        ls.append(layer("RoundedRect", (0.335, 0.875), (0.665, 0.905), b["headband"], radius=4))
    if b.get("mask"):
        ls.append(layer("RoundedRect", (0.345, 0.74), (0.655, 0.82), b["mask"], radius=8))
    ls += [layer("Circle", (0.42, 0.83), (0.46, 0.86), "#1F2937"),
           layer("Circle", (0.54, 0.83), (0.58, 0.86), "#1F2937")]
    return ls


def body_sprite(b, size):
    return sprite(size, layers=body_layers(b))


# [SECTION] Settings panel

def close_button():
    return node("CloseBtn", [rect((1, 1), None, (0.5, 0.5), (-78, -78), (100, 100)),
                             image(WHITE, "Close", raycast=True),
                             {"type": "Button", "OnClick": [{"target": {"ref": "."},
                                                             "method": "Hide"}]},
                             {"type": "UIButton"}])


def toggle_row(name, zh, en, icon, method):
    """One setting of Box/Rows: its icon, its name and a switch calling `method` of the panel."""
    path = "Box/Rows/" + name + "/Toggle"
    return node(name, [rect(size=(800, 150)), image(WHITE, "Row")], [
        node("Icon", [rect((0, 0.5), None, (0.5, 0.5), (85, 0), (104, 104)), image(WHITE, icon)]),
        label("Label", zh, en, rect((0, 0), (1, 1), (0, 0.5), (165, 0), (-400, -20)), 56, WHITE,
              align="MiddleLeft"),
        node("Toggle", [rect((1, 0.5), None, (1, 0.5), (-30, 0), (190, 100)),
                        image(WHITE, "SwitchOff", raycast=True),
                        {"type": "Toggle", "Checkmark": {"ref": path + "/On"},
                         "OnValueChanged": [{"target": {"ref": "."}, "method": method}]},
                        {"type": "UIButton"}],
             [node("On", [stretch(), image(WHITE, "SwitchOn")])]),
    ])


# The settings, one row each: row name, Chinese and English label, icon sprite, the panel's
# handler of the toggle and the panel's field holding it. A new setting is a line here (and its
# field and handler in SettingPanel); the panel grows with the rows.
SETTINGS = [
    ("SoundRow", "音效", "SOUND", "SoundIcon", "OpenOrCloseAudio", "SoundToggle"),
    ("VibrationRow", "震动", "VIBRATION", "VibrationIcon", "OpenOrCloseVibration", "VibrationToggle"),
]
ROW, GAP = 180, 30  # a row's pitch and the gap between rows


def setting_panel():
    title = label("Title", "设置", "SETTINGS", rect((0.5, 1), None, (0.5, 1), (0, -50), (600, 120)),
                  84, GOLD, outline=6)
    # Nine quick taps on the title open the about panel.
    touch = node("TouchCo", [rect((0.5, 1), None, (0.5, 1), (0, -50), (600, 120)),
                             image("#00000000", raycast=True), {"type": "Button"},
                             {"type": "TouchCo", "_aboutPrefab": "UI/AboutPanel"}])
    rows = node("Rows", [rect((0.5, 1), None, (0.5, 1), (0, -210), (800, ROW * len(SETTINGS) - GAP)),
                         {"type": "GridLayoutGroup", "CellSize": [800, ROW - GAP], "Spacing": [0, GAP],
                          "Columns": 1, "ChildAlignment": "UpperCenter"}],
                [toggle_row(*row[:5]) for row in SETTINGS])
    feedback = button("FeedbackBtn", rect((0.5, 0), None, (0.5, 0), (-200, 50), (360, 110)),
                      "反馈", "FEEDBACK", "..", "BtnEvent_OpenRaise", color="#3A4A7A",
                      text_color=WHITE, size=44)
    more = button("MoreGameBtn", rect((0.5, 0), None, (0.5, 0), (200, 50), (360, 110)),
                  "更多游戏", "MORE GAMES", "..", "BtnEvent_OpenMoreGame", color="#3A4A7A",
                  text_color=WHITE, size=44)
    for b in (feedback, more):
        b["active"] = False
        b["components"][2]["OnClick"] = []
    box = node("Box", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 40), (900, 270 + ROW * len(SETTINGS) - GAP)),
                       image(BOX, "Panel")], [title, touch, rows, close_button(), feedback, more])
    panel = {"type": "SettingPanel"}
    for name, _, _, _, _, field in SETTINGS:
        panel[field] = {"ref": "Box/Rows/" + name + "/Toggle"}
    panel.update({"FeedbackBtn": {"ref": "Box/FeedbackBtn"}, "MoreGameBtn": {"ref": "Box/MoreGameBtn"}})
    return template("SettingPanel", [stretch(), image("#0B1024B8", raycast=True), panel], [box])


# [SECTION] Shop panel

def tab(name, x, zh, en, index):
    return node(name, [rect((0.5, 1), None, (0.5, 1), (x, -170), (420, 110)),
                       image(WHITE, "TabUnselected", raycast=True),
                       {"type": "Button", "OnClick": [{"target": {"ref": "."},
                                                       "method": "BtnEvent_UpdateTabs",
                                                       "argument": index}]},
                       {"type": "UIButton"}],
                [label("Label", zh, en, stretch(14), 54, WHITE, outline=4)])


def shop_item():
    return template("ShopItem", [rect(size=(280, 300)), image(CELL, "Card", raycast=True),
                                 {"type": "ShopItem", "SelectedImgObj": {"ref": "Selected"},
                                  "AdsImgObj": {"ref": "Ads"}, "ShopImg": {"ref": "Img"}},
                                 {"type": "Button", "OnClick": [{"target": {"ref": "."},
                                                                 "method": "SelectedShopItem"}]},
                                 {"type": "UIButton"}], [
        node("Img", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 6), (200, 200)), image(WHITE, "LockDisc")]),
        node("Ads", [rect((1, 0), None, (0.5, 0.5), (-44, 44), (80, 80)), image(WHITE, "VideoBadge")],
             active=False),
        node("Selected", [stretch(-6), image(WHITE, "SelectRing")], [
            node("Tick", [rect((1, 1), None, (0.5, 0.5), (-32, -32), (64, 64)), image(WHITE, "EquipTick")])],
             active=False),
    ])


def body_shop_item():
    price = node("Price", [rect((0.5, 0), None, (0.5, 0), (0, 14), (200, 64)), image(WHITE, "PriceBadge")], [
        node("Icon", [rect((0, 0.5), None, (0.5, 0.5), (34, 0), (40, 40)), image(INK, "Diamond")]),
        node("PriceText", [rect((0, 0), (1, 1), (0.5, 0.5), (22, 0), (-64, -6)), text("500", 44, INK)])],
        active=False)
    ads = node("Ads", [rect((0.5, 0), None, (0.5, 0), (0, 14), (200, 64)), image(WHITE, "VideoPriceBadge")], [
        node("Icon", [rect((0, 0.5), None, (0.5, 0.5), (34, 0), (40, 40)), text("▶", 34, WHITE)]),
        node("AdsText", [rect((0, 0), (1, 1), (0.5, 0.5), (22, 0), (-64, -6)), text("0/3", 44, WHITE)])],
        active=False)
    return template("BodyShopItem", [rect(size=(280, 290)), image(CELL, "Card", raycast=True),
                                     {"type": "BodySkinItem", "BodyImg": {"ref": "Img"},
                                      "SelectImgGO": {"ref": "Selected"}, "EquipImgGO": {"ref": "Equip"},
                                      "PriceImgGO": {"ref": "Price"}, "PriceText": {"ref": "Price/PriceText"},
                                      "AdsImgGO": {"ref": "Ads"}, "AdsText": {"ref": "Ads/AdsText"}},
                                     {"type": "Button", "OnClick": [{"target": {"ref": "."},
                                                                     "method": "BtnEvent_Selected"}]},
                                     {"type": "UIButton"}], [
        node("Img", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 38), (180, 200)), image(WHITE)]),
        price, ads,
        node("Selected", [stretch(-6), image(WHITE, "SelectRing")], active=False),
        node("Equip", [rect((1, 1), None, (0.5, 0.5), (-26, -26), (64, 64)), image(WHITE, "EquipTick")],
             active=False),
    ])


BUY = "Box/HeroPage/BuyBtn/"


def buy_button():
    gold = node("GoldBuyBtn", [stretch(), image(GOLD, "Pill", raycast=True),
                               {"type": "Button", "OnClick": [{"target": {"ref": "."},
                                                               "method": "BtnEvent_BuyBodySkin"}]},
                               {"type": "UIButton"}], [
        node("Icon", [rect((0.5, 0.5), None, (0.5, 0.5), (-90, 0), (70, 70)), image(INK, "Diamond")]),
        node("PriceText", [rect((0.5, 0.5), None, (0, 0.5), (-40, 0), (240, 100)),
                           text("500", 72, INK, align="MiddleLeft")])])
    video = node("VideoBuyBtn", [stretch(), image(RED, "Pill", raycast=True),
                                 {"type": "Button"}, {"type": "UIButton"},
                                 {"type": "VideoButton", "VideoEventName": "人物皮肤",
                                  "Spinner": {"ref": BUY + "VideoBuyBtn/Spinner"},
                                  "Badge": {"ref": BUY + "VideoBuyBtn/Badge"}}], [
        node("Badge", [rect((0.5, 0.5), None, (0.5, 0.5), (-90, 0), (84, 84)), image(WHITE, "VideoBadge")]),
        node("Spinner", [rect((0.5, 0.5), None, (0.5, 0.5), (-90, 0), (76, 76)), image(WHITE, "VideoSpinner")],
             active=False),
        node("AdsText", [rect((0.5, 0.5), None, (0, 0.5), (-36, 0), (240, 100)),
                         text("1/3", 72, WHITE, align="MiddleLeft")])], active=False)
    return node("BuyBtn", [rect((0.5, 1), None, (0.5, 1), (0, -545), (440, 130))], [gold, video])


def shop_panel():
    disc_grid = node("DiscContent", [rect((0.5, 1), None, (0.5, 1), (0, -20), (920, 960)),
                                     {"type": "GridLayoutGroup", "CellSize": [280, 300],
                                      "Spacing": [26, 26], "Columns": 3,
                                      "ChildAlignment": "UpperCenter"}])
    disc_hint = label("Hint", "通关或观看视频解锁新杠铃片", "WIN LEVELS OR WATCH A VIDEO FOR NEW DISCS",
                      rect((0.5, 1), None, (0.5, 1), (0, -1030), (880, 80)), 40, "#AEB8D8")
    disc_page = node("DiscPage", [rect((0, 0), (1, 1), (0.5, 1), (0, -300), (0, -300))], [disc_grid, disc_hint])
    show = node("Show", [rect((0.5, 1), None, (0.5, 1), (0, -10), (520, 520))], [
        node("Spotlight", [stretch(), image(WHITE, "Spotlight")]),
        node("HeroShowImg", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (340, 460)), image(WHITE)])])
    hero_grid = node("HeroContent", [rect((0.5, 1), None, (0.5, 1), (0, -700), (920, 610)),
                                     {"type": "GridLayoutGroup", "CellSize": [280, 290],
                                      "Spacing": [26, 26], "Columns": 3,
                                      "ChildAlignment": "UpperCenter"}])
    hero_page = node("HeroPage", [rect((0, 0), (1, 1), (0.5, 1), (0, -300), (0, -300))],
                     [show, buy_button(), hero_grid], active=False)
    title = label("Title", "商店", "SHOP", rect((0.5, 1), None, (0.5, 1), (0, -30), (600, 120)), 84, GOLD,
                  outline=6)
    box = node("Box", [rect((0.5, 0.5), None, (0.5, 0.5), (0, -40), (980, 1680)), image(BOX, "Panel")], [
        title, close_button(),
        tab("DiscTab", -225, "杠铃片", "DISCS", 0), tab("HeroTab", 225, "角色", "HEROES", 1),
        disc_page, hero_page])
    return template("ShopPanel", [stretch(), image("#0B1024D0", raycast=True), {
        "type": "ShopPanel", "DiscContentRect": {"ref": "Box/DiscPage/DiscContent"},
        "HeroContentRect": {"ref": "Box/HeroPage/HeroContent"},
        "HeroShowImg": {"ref": "Box/HeroPage/Show/HeroShowImg"},
        "BodySkinBuyBtnGO": {"ref": "Box/HeroPage/BuyBtn"},
        "TabImages": [{"ref": "Box/DiscTab"}, {"ref": "Box/HeroTab"}],
        "TabGOs": [{"ref": "Box/DiscPage"}, {"ref": "Box/HeroPage"}],
        "ShopItemPfb": "UI/ShopItem", "BodyShopItemPfb": "UI/BodyShopItem",
        "SelectedTabSprite": "UI/Sprites/TabSelected", "UnSelectedTabSprite": "UI/Sprites/TabUnselected",
        "BuyGoldBtn": {"ref": "Box/HeroPage/BuyBtn/GoldBuyBtn"},
        "BuyPriceText": {"ref": "Box/HeroPage/BuyBtn/GoldBuyBtn/PriceText"},
        "BuyVideoBtn": {"ref": "Box/HeroPage/BuyBtn/VideoBuyBtn"},
        "BuyAdsText": {"ref": "Box/HeroPage/BuyBtn/VideoBuyBtn/AdsText"}}], [box])


# [SECTION] Debug tools

def debug_button(name, caption, target, method):
    return node(name, [rect(size=(400, 110)), image("#3A4A7A", "Pill", raycast=True),
                       {"type": "Button", "OnClick": [{"target": {"ref": target}, "method": method}]},
                       {"type": "UIButton"}],
                [node("Label", [stretch(14), text(caption, 40, WHITE)])])


def debug_tools():
    level = node("LevelRow", [rect((0.5, 1), None, (0.5, 1), (0, -190), (820, 110))], [
        node("LevelInput", [rect((0, 0.5), None, (0, 0.5), (0, 0), (400, 110)), image("#0B1024", "Pill", raycast=True),
                            {"type": "InputField", "ContentType": "IntegerNumber", "CharacterLimit": 12,
                             "TextComponent": {"ref": "Panel/Box/LevelRow/LevelInput/Text"},
                             "Placeholder": {"ref": "Panel/Box/LevelRow/LevelInput/Placeholder"}}], [
            node("Text", [stretch(24), text("", 48, WHITE)]),
            node("Placeholder", [stretch(24), text("Level number", 40, "#7F8AB0")])]),
        dict(debug_button("LoadLevelBtn", "Load level", "Panel", "LoadLevel"),
             components=[rect((1, 0.5), None, (1, 0.5), (0, 0), (400, 110)), image(GOLD, "Pill", raycast=True),
                         {"type": "Button", "OnClick": [{"target": {"ref": "Panel"}, "method": "LoadLevel"}]},
                         {"type": "UIButton"}])])
    level["children"][1]["children"][0]["components"][1]["Color"] = INK
    panel_ref = "Panel"
    grid = node("Buttons", [rect((0.5, 1), None, (0.5, 1), (0, -330), (840, 660)),
                            {"type": "GridLayoutGroup", "CellSize": [400, 110], "Spacing": [20, 24],
                             "Columns": 2, "ChildAlignment": "UpperCenter"}], [
        debug_button("AddGold", "Gold +10000", panel_ref, "AddGold"),
        debug_button("ClearGold", "Clear gold", panel_ref, "ClearGold"),
        debug_button("ClearLevel", "Reset upgrades", panel_ref, "ClearLevel"),
        debug_button("UnLockDiscSkin", "Unlock a disc skin", panel_ref, "UnLockDiscSkin"),
        debug_button("ClearDiscSkin", "Clear disc skins", panel_ref, "ClearDiscSkin"),
        debug_button("LevelEvent", "Analytics: level start", panel_ref, "BtnEvent_TestLevelStart"),
        debug_button("TestVideo", "Test video", panel_ref, "BtnEvent_TestVideo"),
        debug_button("AdMode", "Ad mode: ok", panel_ref, "BtnEvent_CycleAdMode"),
    ])
    box = node("Box", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 40), (900, 920)), image(BOX, "Panel")], [
        node("Title", [rect((0.5, 1), None, (0.5, 1), (0, -40), (600, 110)), text("DEBUG", 72, GOLD, outline=5)]),
        dict(close_button(), components=close_button()["components"][:2] + [
            {"type": "Button", "OnClick": [{"target": {"ref": "Panel"}, "method": "Hide"}]},
            {"type": "UIButton"}]), level, grid])
    panel = node("Panel", [stretch(), image("#0B1024B8", raycast=True),
                           {"type": "DebugPanel", "LevelInput": {"ref": "Panel/Box/LevelRow/LevelInput"},
                            "AdModeText": {"ref": "Panel/Box/Buttons/AdMode/Label"}}], [box])
    opener = node("OpenBtn", [rect((0, 0.5), None, (0, 0.5), (20, 350), (170, 80)), image("#E8473CD0", "Pill", raycast=True),
                              {"type": "Button", "OnClick": [{"target": {"ref": "Panel"}, "method": "OnOff"}]},
                              {"type": "UIButton"}],
                  [node("Label", [stretch(8), text("DEBUG", 38, WHITE)])])
    return template("DebugTools", [stretch(), {"type": "FPSDisplay"}], [opener, panel])


# [SECTION] The main panel's buttons (children of its instance in the game scene)

def main_panel_buttons():
    """The settings and shop buttons on the main panel, calling panels of the canvas."""
    def round_button(name, pos, icon, zh, en, target):
        return node(name, [rect((0, 1), None, (0.5, 0.5), pos, (124, 124)),
                           image(L.SHADE, "Round", raycast=True),
                           {"type": "Button", "OnClick": [{"target": {"ref": target}, "method": "Show"}]},
                           {"type": "UIButton"}], [
            node("Icon", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 4), (84, 84)), image(WHITE, icon)]),
            label("Label", zh, en, rect((0.5, 0), None, (0.5, 1), (0, -2), (200, 52)), 34, WHITE, outline=4)])
    return [round_button("SettingsBtn", (110, -76), "SettingsIcon", "设置", "SETTINGS", "Canvas/SettingPanel"),
            round_button("ShopBtn", (110, -296), "ShopIcon", "商店", "SHOP", "Canvas/ShopPanel")]


def scene():
    """Adds the panels to the canvas of the game scene (once; later runs refresh them)."""
    import json, os
    path = os.path.join(L.ROOT, "..", "Scenes", "Game.json")
    with open(path, encoding="utf-8") as f:
        game = json.load(f)
    canvas = next(c for c in game["children"] if c["name"] == "Canvas")
    kids = canvas["children"]
    ui = next(c for c in kids if c["name"] == "UIManager")["components"][0]
    ui.update({"ShopPanel": {"ref": "Canvas/ShopPanel"}, "SettingPanel": {"ref": "Canvas/SettingPanel"},
               "DebugPanel": {"ref": "Canvas/DebugPanel/Panel"}})
    main = next(c for c in kids if c["name"] == "MainPanel")
    main["children"] = [c for c in main.get("children", []) if c["name"] not in ("SettingsBtn", "ShopBtn")]
    main["children"] += main_panel_buttons()
    kids[:] = [c for c in kids if c["name"] not in ("ShopPanel", "SettingPanel")]
    at = next(i for i, c in enumerate(kids) if c["name"] == "DebugPanel")
    kids[at] = {"template": "UI/DebugTools", "name": "DebugPanel", "active": False}
    kids[at:at] = [{"template": "UI/ShopPanel", "name": "ShopPanel", "active": False},
                   {"template": "UI/SettingPanel", "name": "SettingPanel", "active": False}]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(game, f, ensure_ascii=False, indent=2)
        f.write("\n")


def main():
    for name, s in SPRITES.items():
        write("Sprites/" + name, s)
    for i, body, hub, rim in DISCS:
        write("Sprites/Skins/Disc%d" % i, disc_sprite(body, hub, rim))
    for b in BODIES:
        write("Sprites/Skins/Body%dItem" % b["id"], body_sprite(b, (180, 200)))
        write("Sprites/Skins/Body%dShow" % b["id"], body_sprite(b, (340, 460)))
    write("SettingPanel", setting_panel())
    write("ShopPanel", shop_panel())
    write("ShopItem", shop_item())
    write("BodyShopItem", body_shop_item())
    write("DebugTools", debug_tools())
    scene()


if __name__ == "__main__":
    main()
