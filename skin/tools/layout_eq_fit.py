"""Layout of the EQ fit window. make_skin.py calls add(skin) with itself, so
the layout uses its helpers and lands in its resource index."""

LAYOUTS = {"XML_EQ_FIT": "xml/eq_fit.xml"}


def eq_fit_window(k):
    """What is fitted and what it assumes, the range and boost limit with
    Fit again, the error before and after, the bands as a list, and the two
    choices."""
    width, height = 640, 600
    root = k.Node("Window", size="%d,%d" % (width, height), caption="36", fontsize="12", theme=k.THEME, bkcolor=k.CARD)
    k.caption(root, width, "eq_fit_title", "ui_eq_fit_title")
    root.add("Label", name="fit_source", pos=k.pos(24, 46, width - 48, 20), text="", align="left", font="12b")
    root.add("Label", name="fit_mode", pos=k.pos(24, 68, width - 48, 20), text="", align="left", font="11", **{"class": "muted"})
    root.add("Label", name="fit_assumes", pos=k.pos(24, 92, width - 48, 64), text="${ui_eq_fit_assumes}", align="left top", wrap="true", font="11", **{"class": "muted"})
    y = 166
    x = 24
    for name, key, label_w, edit_w in (("fit_from", "ui_eq_fit_from", 60, 64), ("fit_to", "ui_eq_fit_to", 60, 64),
                                       ("fit_boost", "ui_eq_fit_boost", 132, 44)):
        root.add("Label", pos=k.pos(x, y, label_w, 24), text="${%s}" % key, align="left", font="11")
        root.add("Edit", name=name, pos=k.pos(x + label_w + 4, y, edit_w, 24), text="", align="center")
        x += label_w + 4 + edit_w + 12
    root.add("Button", name="fit_again_btn", pos=k.pos(width - 24 - 128, y, 128, 24), text="${ui_eq_fit_again}")
    root.add("Label", name="fit_rms", pos=k.pos(24, 200, width - 48, 40), text="", align="left top", wrap="true", font="13b")
    root.add("List", name="fit_list", pos=k.pos(24, 244, width - 48, 290), font="12")
    root.add("Button", name="cancel_btn", pos=k.pos(width - 388, height - 50, 176, 30), text="${ui_filter_import_nothing}")
    root.add("Button", name="apply_btn", pos=k.pos(width - 200, height - 50, 176, 30), text="${ui_eq_fit_apply}", **{"class": "primary"})
    return root


def add(k):
    """Writes the layout and registers its identifier."""
    k.save(LAYOUTS["XML_EQ_FIT"], eq_fit_window(k), "EQ fit window")
    k.LAYOUT_IDS.update(LAYOUTS)
