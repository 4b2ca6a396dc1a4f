"""Layout of the import summary window of a filter file. make_skin.py calls
add(skin) with itself, so the layout uses its helpers and lands in its
resource index."""

LAYOUTS = {"XML_FILTER_IMPORT": "xml/filter_import.xml"}


def filter_import_window(k):
    """The file's name, a headline and how far the bands stay from the file,
    with the warning when that is further than a flat EQ, the summary as a
    list that scrolls (a file may have dozens of lines), the box for
    approximating what is not taken, the preamp note with its box and the
    two choices: applying first, or, after the warning, applying nothing
    first (two pairs of buttons in the same places, one pair shown)."""
    width, height = 640, 620
    list_top, list_height = 206, 240
    preamp_top = list_top + list_height + 38
    root = k.Node("Window", size="%d,%d" % (width, height), caption="36", fontsize="12", theme=k.THEME, bkcolor=k.CARD)
    k.caption(root, width, "filter_import_title", "ui_filter_import_title")
    root.add("Label", name="import_file", pos=k.pos(24, 48, width - 48, 20), text="", align="left", font="11", **{"class": "muted"})
    root.add("Label", name="import_headline", pos=k.pos(24, 72, width - 48, 40), text="", align="left top", wrap="true", font="13b")
    root.add("Label", name="import_remaining", pos=k.pos(24, 114, width - 48, 36), text="", align="left top", wrap="true", font="12")
    root.add("Label", name="import_worse", pos=k.pos(24, 152, width - 48, 50), text="", align="left top", wrap="true", font="12", visible="false", **{"class": "warning"})
    root.add("List", name="import_list", pos=k.pos(24, list_top, width - 48, list_height), font="12")
    root.add("Option", name="approximate_check", pos=k.pos(24, list_top + list_height + 6, width - 48, 26), text="${ui_filter_import_approximate}", look="check", visible="false")
    root.add("Label", name="import_preamp", pos=k.pos(24, preamp_top, width - 48, 54), text="", align="left top", wrap="true", font="12", visible="false", **{"class": "warning"})
    root.add("Option", name="preamp_check", pos=k.pos(24, preamp_top + 56, width - 48, 26), text="${ui_filter_import_apply_preamp}", look="check", visible="false")
    root.add("Button", name="cancel_btn", pos=k.pos(width - 388, height - 50, 176, 30), text="${ui_filter_import_nothing}")
    root.add("Button", name="apply_btn", pos=k.pos(width - 200, height - 50, 176, 30), text="${ui_filter_import_apply}", **{"class": "primary"})
    root.add("Button", name="apply_anyway_btn", pos=k.pos(width - 388, height - 50, 176, 30), text="${ui_filter_import_apply_anyway}", visible="false")
    root.add("Button", name="nothing_btn", pos=k.pos(width - 200, height - 50, 176, 30), text="${ui_filter_import_nothing}", visible="false", **{"class": "primary"})
    return root


def add(k):
    """Writes the layout and registers its identifier."""
    k.save(LAYOUTS["XML_FILTER_IMPORT"], filter_import_window(k), "Import summary window of a filter file")
    k.LAYOUT_IDS.update(LAYOUTS)
