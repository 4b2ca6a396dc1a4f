"""Layout of the tune report window. make_skin.py calls add(skin) with
itself, so the layout uses its helpers and lands in its resource index."""

LAYOUTS = {"XML_TUNE_REPORT": "xml/tune_report.xml"}


def report_window(k):
    """What the report holds, the installer's note as several lines of text,
    and the two choices."""
    width, height = 520, 400
    root = k.Node("Window", size="%d,%d" % (width, height), caption="36", fontsize="12", theme=k.THEME, bkcolor=k.CARD)
    k.caption(root, width, "report_title_label", "ui_report_title")
    root.add("Label", name="report_intro", pos=k.pos(24, 48, width - 48, 58), text="${ui_report_intro}", align="left top", wrap="true", font="12", **{"class": "muted"})
    root.add("Label", name="report_note_label", pos=k.pos(24, 112, width - 48, 22), text="${ui_report_note}", align="left", font="12b")
    root.add("Edit", name="report_note", pos=k.pos(24, 138, width - 48, 190), text="", multiline="true", font="12")
    root.add("Button", name="cancel_btn", pos=k.pos(width - 340, height - 50, 130, 30), text="${cancel}")
    root.add("Button", name="save_btn", pos=k.pos(width - 200, height - 50, 176, 30), text="${ui_report_save}", **{"class": "primary"})
    return root


def add(k):
    """Writes the layout and registers its identifier."""
    k.save(LAYOUTS["XML_TUNE_REPORT"], report_window(k), "Tune report window")
    k.LAYOUT_IDS.update(LAYOUTS)
