"""Layout of the EQ fit window. make_skin.py calls add(skin) with itself, so
the layout uses its helpers and lands in its resource index."""

import math

LAYOUTS = {"XML_EQ_FIT": "xml/eq_fit.xml"}

WIDTH, HEIGHT = 1000, 640
RESULT_TOP = 180
LEFT_W = 420
CHART_X, CHART_W, CHART_H = 508, 468, 290
DB_MARKS = 5  # every 10 dB over the 40 dB the chart shows
HZ_MARKS = ((20, "20"), (50, "50"), (100, "100"), (200, "200"), (500, "500"), (1000, "1k"),
            (2000, "2k"), (5000, "5k"), (10000, "10k"), (20000, "20k"))
# The target in the EQ chart's amber, the response now dashed in the grey
# of the alignment window's sum now, after the fit bold white.
TARGET = "#FFFFC400"
NOW = "#FF9AA4B2"
AFTER = "#FFFFFFFF"


def settings(k, root):
    """The range and boost limit with Fit again, across the window."""
    y = 140
    x = 24
    for name, key, label_w, edit_w in (("fit_from", "ui_eq_fit_from", 60, 64), ("fit_to", "ui_eq_fit_to", 60, 64),
                                       ("fit_boost", "ui_eq_fit_boost", 132, 44)):
        root.add("Label", pos=k.pos(x, y, label_w, 24), text="${%s}" % key, align="left", font="11")
        root.add("Edit", name=name, pos=k.pos(x + label_w + 4, y, edit_w, 24), text="", align="center")
        x += label_w + 4 + edit_w + 12
    root.add("Button", name="fit_again_btn", pos=k.pos(WIDTH - 24 - 128, y, 128, 24), text="${ui_eq_fit_again}")


def result(k, root):
    """The error now and after, the dips left and why, the bands and dips
    as a list."""
    root.add("Label", name="fit_rms", pos=k.pos(24, RESULT_TOP, LEFT_W, 40), text="", align="left top", wrap="true",
             font="13b")
    root.add("Label", name="fit_dips", pos=k.pos(24, RESULT_TOP + 44, LEFT_W, 88), text="${ui_eq_fit_dips}",
             align="left top", wrap="true", font="11", visible="false", **{"class": "muted"})
    list_top = RESULT_TOP + 136
    root.add("List", name="fit_list", pos=k.pos(24, list_top, LEFT_W, HEIGHT - 60 - list_top), font="12")


def chart(k, root):
    """The chart draws no text: its dB marks (set by the window, the range
    follows the curves) stand at its left edge and its frequencies below
    it, where the chart draws their lines."""
    root.add("AlignChart", name="fit_chart", pos=k.pos(CHART_X, RESULT_TOP, CHART_W, CHART_H),
             bkcolor="#FF10141A", linecolor="#FF2C333D", bandcolor="#FF1A2230", curvecolor=TARGET,
             nowcolor=NOW, sumcolor=AFTER)
    for i in range(DB_MARKS):
        y = RESULT_TOP + CHART_H * i // (DB_MARKS - 1) - 8
        y = min(max(y, RESULT_TOP), RESULT_TOP + CHART_H - 16)
        root.add("Label", name="fit_db_%d" % i, pos=k.pos(CHART_X - 44, y, 40, 16), text="", align="right",
                 font="10", **{"class": "muted"})
    for hz, text in HZ_MARKS:
        x = CHART_X + int(CHART_W * math.log10(hz / 20.0) / 3.0)
        x = min(max(x - 15, CHART_X), CHART_X + CHART_W - 30)
        root.add("Label", name="fit_hz_%d" % hz, pos=k.pos(x, RESULT_TOP + CHART_H + 2, 30, 16), text=text,
                 align="center", font="10", **{"class": "muted"})
    y = RESULT_TOP + CHART_H + 24
    third = CHART_W // 3
    for i, (name, colour) in enumerate((("target", TARGET), ("now", NOW), ("after", AFTER))):
        root.add("Label", name="fit_legend_%s" % name, pos=k.pos(CHART_X + i * third, y, third - 4, 20),
                 text="${ui_eq_fit_legend_%s}" % name, align="left", font="11b", textcolor=colour)
    root.add("Label", name="fit_legend_range", pos=k.pos(CHART_X, y + 22, CHART_W, HEIGHT - 64 - (y + 22)),
             text="${ui_eq_fit_legend_range}", align="left top", wrap="true", font="11", **{"class": "muted"})


def eq_fit_window(k):
    """What is fitted and what it assumes, the range and boost limit with
    Fit again, the error before and after with the dips left and the bands
    on the left, the chart on the right, and the two choices."""
    root = k.Node("Window", size="%d,%d" % (WIDTH, HEIGHT), caption="36", fontsize="12", theme=k.THEME,
                  bkcolor=k.CARD)
    k.caption(root, WIDTH, "eq_fit_title", "ui_eq_fit_title")
    root.add("Label", name="fit_source", pos=k.pos(24, 46, WIDTH - 48, 20), text="", align="left", font="12b")
    root.add("Label", name="fit_mode", pos=k.pos(24, 68, WIDTH - 48, 20), text="", align="left", font="11",
             **{"class": "muted"})
    root.add("Label", name="fit_assumes", pos=k.pos(24, 92, WIDTH - 48, 40), text="${ui_eq_fit_assumes}",
             align="left top", wrap="true", font="11", **{"class": "muted"})
    settings(k, root)
    result(k, root)
    chart(k, root)
    root.add("Button", name="cancel_btn", pos=k.pos(WIDTH - 388, HEIGHT - 50, 176, 30),
             text="${ui_filter_import_nothing}")
    root.add("Button", name="apply_btn", pos=k.pos(WIDTH - 200, HEIGHT - 50, 176, 30), text="${ui_eq_fit_apply}",
             **{"class": "primary"})
    return root


def add(k):
    """Writes the layout and registers its identifier."""
    k.save(LAYOUTS["XML_EQ_FIT"], eq_fit_window(k), "EQ fit window")
    k.LAYOUT_IDS.update(LAYOUTS)
