"""Layout of the window that pastes one output's copied settings onto other
outputs. make_skin.py calls add(skin) with itself, so the layout uses its
helpers and lands in its resource index."""

LAYOUTS = {"XML_PASTE_OUTPUT": "xml/paste_output.xml"}

# The parts a paste can carry, in the order the window shows them.
PARTS = (("part_crossover", "ui_paste_crossover"), ("part_eq", "ui_paste_eq"), ("part_delay", "ui_paste_delay"),
         ("part_trim", "ui_paste_trim"), ("part_phase", "ui_paste_phase"))
# Target outputs: two columns of eight.
TARGETS = 16
ROWS = 8


def paste_output_window(k):
    """Where the settings came from, the parts to paste, the outputs to paste
    onto (each with why it cannot take them when it cannot), what would
    change, and the two choices."""
    width, height = 1010, 660
    root = k.Node("Window", size="%d,%d" % (width, height), caption="36", fontsize="12", theme=k.THEME, bkcolor=k.CARD)
    k.caption(root, width, "paste_title", "ui_paste_title")
    root.add("Label", name="paste_source", pos=k.pos(24, 44, width - 48, 22), text="", align="left", font="12b")
    k.section(root, 24, 74, width - 48, "ui_paste_parts")
    part_w = (width - 48) // len(PARTS)
    for i, (name, key) in enumerate(PARTS):
        root.add("Option", name=name, pos=k.pos(24 + i * part_w, 94, part_w - 8, 24), text="${%s}" % key, look="check", selected="true", font="12")
    k.section(root, 24, 128, width - 48, "ui_paste_targets")
    column_w = (width - 48) // 2
    for t in range(TARGETS):
        x = 24 + (t // ROWS) * column_w
        y = 148 + (t % ROWS) * 26
        # The check box holds "CH16 · " and a name of 24 Chinese characters.
        root.add("Option", name="target_%d" % t, pos=k.pos(x, y, 352, 24), text="", look="check", userdata=str(t), font="12")
        root.add("Label", name="target_why_%d" % t, pos=k.pos(x + 356, y, column_w - 364, 24), text="", align="left", font="11", **{"class": "muted"})
    k.section(root, 24, 364, width - 48, "ui_paste_preview")
    root.add("List", name="paste_preview", pos=k.pos(24, 384, width - 48, height - 384 - 64), font="12")
    root.add("Label", name="paste_hint", pos=k.pos(24, height - 50, width - 48 - 376, 30), text="", align="left", wrap="true", font="11", **{"class": "muted"})
    root.add("Button", name="cancel_btn", pos=k.pos(width - 388, height - 50, 176, 30), text="${cancel}")
    root.add("Button", name="paste_btn", pos=k.pos(width - 200, height - 50, 176, 30), text="${ui_paste_apply}", **{"class": "primary"})
    return root


def add(k):
    """Writes the layout and registers its identifier."""
    k.save(LAYOUTS["XML_PASTE_OUTPUT"], paste_output_window(k), "Paste an output's settings window")
    k.LAYOUT_IDS.update(LAYOUTS)
