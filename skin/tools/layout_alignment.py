"""Layout of the subwoofer alignment window: the outputs on the left, each
with its box (in the colour of its curve) when it has a measurement with
phase and the reason otherwise, the output whose delay and polarity may
change and the proposal below them, with why there is none or what it
costs; the chart of the outputs and their sums
on the right with its scales and legend. make_skin.py calls add(skin) with
itself, so the layout uses its helpers and lands in its resource index."""

import math

LAYOUTS = {"XML_ALIGNMENT": "xml/alignment.xml"}

WIDTH, HEIGHT = 1000, 640
ROW = 26
ROWS_TOP = 142
# Columns of a row: the box with the output's number, its name, the reason
# it cannot be chosen.
BOX_X, BOX_W = 24, 70
NAME_X, NAME_W = 98, 150
REASON_X, REASON_W = 252, 128
LEFT_W = REASON_X + REASON_W - BOX_X
STATUS_H = 68  # four lines: why there is no proposal, or where it lowers the sum
APPLY_W = 170
CHART_X, CHART_TOP = 444, 142
CHART_W, CHART_H = WIDTH - CHART_X - 24, 330
DB_MARKS = 6  # every 10 dB over the 50 dB the chart shows
HZ_MARKS = ((20, "20"), (50, "50"), (100, "100"), (200, "200"), (500, "500"), (1000, "1k"),
            (2000, "2k"), (5000, "5k"), (10000, "10k"), (20000, "20k"))


def output_rows(k, root):
    k.section(root, BOX_X, ROWS_TOP - 24, LEFT_W, "align_outputs")
    for c in range(k.OUTPUTS):
        y = ROWS_TOP + c * ROW
        root.add("Option", name="align_use_%d" % c, pos=k.pos(BOX_X, y, BOX_W, 24), text="CH%d" % (c + 1),
                 look="check", userdata=str(c), textcolor=k.CURVE_COLORS[c], font="12b")
        root.add("Label", name="align_name_%d" % c, pos=k.pos(NAME_X, y, NAME_W, 24), text="${output_item_empty}",
                 align="left", font="11", elide="true")
        root.add("Label", name="align_reason_%d" % c, pos=k.pos(REASON_X, y, REASON_W, 24), text="",
                 align="left", font="11", **{"class": "muted"})


def proposal(k, root):
    """The output moved and what is proposed for it, with a note below it
    (that it changes nothing, or where it lowers the sum); or, in place of
    the proposal, why there is none."""
    top = ROWS_TOP + k.OUTPUTS * ROW + 8
    root.add("Label", name="align_moved_title", pos=k.pos(BOX_X, top, LEFT_W, 20), text="${align_moved}",
             align="left", font="11b", **{"class": "section"})
    root.add("Combo", name="align_moved", pos=k.pos(BOX_X, top + 22, LEFT_W, 26), font="12")
    y = top + 56
    root.add("Label", name="align_status", pos=k.pos(BOX_X, y, LEFT_W, STATUS_H), text="", align="left top",
             wrap="true", font="11", visible="false", **{"class": "muted"})
    for name in ("align_crossing", "align_delay", "align_polarity"):
        root.add("Label", name=name, pos=k.pos(BOX_X, y, LEFT_W, 22), text="", align="left", font="12",
                 visible="false")
        y += 24
    root.add("Label", name="align_gain", pos=k.pos(BOX_X, y, LEFT_W, 22), text="", align="left", font="12b",
             visible="false", **{"class": "accent"})
    for name, look in (("align_note", "muted"), ("align_warning", "warning")):
        root.add("Label", name=name, pos=k.pos(BOX_X, y + 26, LEFT_W, STATUS_H), text="", align="left top",
                 wrap="true", font="11", visible="false", **{"class": look})


def chart(k, root):
    """The chart draws no text: its dB marks (set by the window, the range
    follows the measurements) stand at its left edge and its frequencies
    below it, where the chart draws their lines. The sum now takes the
    measurement's colour and the proposed sum the prediction's, as on the EQ
    chart."""
    root.add("AlignChart", name="align_chart", pos=k.pos(CHART_X, CHART_TOP, CHART_W, CHART_H),
             bkcolor="#FF10141A", linecolor="#FF2C333D", bandcolor="#FF1A2230",
             curvecolor=" ".join(k.CURVE_COLORS), nowcolor=k.MEASURED_COLOR,
             sumcolor=k.PREDICTED_COLOR)
    for i in range(DB_MARKS):
        y = CHART_TOP + CHART_H * i // (DB_MARKS - 1) - 8
        y = min(max(y, CHART_TOP), CHART_TOP + CHART_H - 16)
        root.add("Label", name="align_db_%d" % i, pos=k.pos(CHART_X - 44, y, 40, 16), text="",
                 align="right", font="10", **{"class": "muted"})
    for hz, text in HZ_MARKS:
        x = CHART_X + int(CHART_W * math.log10(hz / 20.0) / 3.0)
        x = min(max(x - 18, CHART_X), CHART_X + CHART_W - 36)
        root.add("Label", name="align_hz_%d" % hz, pos=k.pos(x, CHART_TOP + CHART_H + 2, 36, 16),
                 text=text, align="center", font="10", **{"class": "muted"})
    y = CHART_TOP + CHART_H + 26
    half = CHART_W // 2
    root.add("Label", name="align_legend_now", pos=k.pos(CHART_X, y, half - 8, 20), text="${align_legend_now}",
             align="left", font="11b", textcolor=k.MEASURED_COLOR)
    root.add("Label", name="align_legend_proposed", pos=k.pos(CHART_X + half, y, half, 20),
             text="${align_legend_proposed}", align="left", font="11b", textcolor=k.PREDICTED_COLOR)
    root.add("Label", name="align_legend_outputs", pos=k.pos(CHART_X, y + 24, CHART_W, 36),
             text="${align_legend_outputs}", align="left top", wrap="true", font="11", **{"class": "muted"})


def alignment_window(k):
    root = k.Node("Window", size="%d,%d" % (WIDTH, HEIGHT), caption="36", fontsize="12", theme=k.THEME,
                  bkcolor=k.CARD)
    k.caption(root, WIDTH, "align_title", "align_title")
    # What the prediction takes for granted, so that a surprising proposal
    # can be traced to a measurement that does not meet it.
    root.add("Label", name="align_hint", pos=k.pos(24, 44, WIDTH - 48, 60), text="${align_hint}",
             align="left top", wrap="true", font="11", **{"class": "muted"})
    output_rows(k, root)
    proposal(k, root)
    chart(k, root)
    apply_x = WIDTH - 24 - APPLY_W
    root.add("Button", name="cancel_btn", pos=k.pos(apply_x - 118, HEIGHT - 50, 110, 30), text="${align_close}")
    root.add("Button", name="apply_btn", pos=k.pos(apply_x, HEIGHT - 50, APPLY_W, 30), text="${align_apply}",
             **{"class": "primary"})
    # Not the default: stands in for Apply when the proposal lowers the sum
    # somewhere.
    root.add("Button", name="apply_anyway_btn", pos=k.pos(apply_x, HEIGHT - 50, APPLY_W, 30),
             text="${align_apply_anyway}", visible="false")
    return root


def add(k):
    """Writes the layout and registers its identifier."""
    k.save(LAYOUTS["XML_ALIGNMENT"], alignment_window(k), "Subwoofer alignment window: outputs summed from their measurements")
    k.LAYOUT_IDS.update(LAYOUTS)
