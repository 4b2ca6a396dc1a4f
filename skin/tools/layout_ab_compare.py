"""Layout of the A/B compare window. make_skin.py calls add(skin) with
itself, so the layout uses its helpers and lands in its resource index."""

LAYOUTS = {"XML_AB_COMPARE": "xml/ab_compare.xml"}


def ab_compare_window(k):
    """What A and B are, the choice of B (the snapshot, a stored scene, a
    file), the two big buttons of which one
    plays (the lit one plays) with the line naming it, the switch with its
    key, what leaving keeps and the two ways to leave."""
    width, height = 620, 500
    inner = width - 48
    half = (inner - 16) // 2
    root = k.Node("Window", size="%d,%d" % (width, height), caption="36", fontsize="12", theme=k.THEME, bkcolor=k.CARD)
    k.caption(root, width, "ab_title_label", "ui_ab_title")
    root.add("Label", name="ab_intro", pos=k.pos(24, 46, inner, 62), text="${ui_ab_intro}", align="left top", wrap="true", font="12", **{"class": "muted"})
    root.add("Label", name="ab_b_label", pos=k.pos(24, 114, inner, 20), text="${ui_ab_b_from}", align="left", font="12b")
    third = (inner - 32) // 3
    root.add("Button", name="ab_b_snapshot", pos=k.pos(24, 138, third, 30), text="${ui_ab_no_snapshot}", tooltip="${ui_ab_snapshot_tip}")
    root.add("Combo", name="ab_b_scene", pos=k.pos(40 + third, 138, third, 30), font="12", tooltip="${ui_ab_scene_tip}")
    root.add("Button", name="ab_b_file", pos=k.pos(56 + 2 * third, 138, third, 30), text="${ui_ab_from_file}")
    root.add("Option", name="ab_play_a", pos=k.pos(24, 184, half, 64), text="${ui_ab_a_name}", font="16b")
    root.add("Option", name="ab_play_b", pos=k.pos(40 + half, 184, half, 64), text="${ui_ab_b_none}", font="16b")
    root.add("Label", name="ab_playing", pos=k.pos(24, 256, inner, 30), text="", align="center", font="15b")
    root.add("Label", name="ab_status", pos=k.pos(24, 288, inner, 22), text="", align="center", font="12", **{"class": "warning"})
    root.add("Button", name="ab_switch", pos=k.pos(24, 316, inner, 36), text="${ui_ab_switch}", font="13b")
    root.add("Label", name="ab_leave_note", pos=k.pos(24, 364, inner, 72), text="${ui_ab_leave_note}", align="left top", wrap="true", font="12", **{"class": "muted"})
    root.add("Button", name="ab_keep_a", pos=k.pos(24, height - 56, half, 34), text="${ui_ab_keep_a}")
    root.add("Button", name="ab_keep_b", pos=k.pos(40 + half, height - 56, half, 34), text="${ui_ab_keep_b}", **{"class": "primary"})
    return root


def add(k):
    """Writes the layout and registers its identifier."""
    k.save(LAYOUTS["XML_AB_COMPARE"], ab_compare_window(k), "A/B compare window")
    k.LAYOUT_IDS.update(LAYOUTS)
