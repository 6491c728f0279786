#!/usr/bin/python3
"""Draw the front panel of the PMC10 programmer unit for keypanel.

Writes panel/PanelPicture.xpm (compiled into keypanel) and the application
icons in data/icons/.  Run from the repository root; the output is the same
byte for byte on every run, so the committed files only change when the
drawing does.

Needs Pillow (Debian: python3-pil) and DejaVu fonts (fonts-dejavu-core).
"""

from PIL import Image, ImageDraw, ImageFont

WIDTH, HEIGHT = 300, 425

# The clickable grid in keypanel; every key and its label stay inside a cell.
GRID_LEFT, GRID_TOP = 48, 102
CELL_WIDTH, CELL_HEIGHT = 68, 40
COLUMNS, ROWS = 3, 5

# Where the cap sits inside its cell, and the band for the label above it.
CAP_INSET_X = 5
CAP_TOP, CAP_BOTTOM = 15, 36          # offsets from the cell top, inclusive
LABEL_MIDDLE = 9                      # label text is centred on this row

# One row per key row on the unit: (cap word, label printed above the cap).
KEYS = [
    [("SET", "+"), ("MENU", "NEXT"), ("ENTER", "")],
    [("BANK", "\u2212"), ("SEND", "PREV"), ("0", "")],
    [("1", "PC"), ("2", "CC"), ("3", "N-ON")],
    [("4", "KP"), ("5", "CP"), ("6", "N-OFF")],
    [("7", "PB"), ("8", "SYS"), ("9", "MODE")],
]
# Labels that are a single sign rather than a word.
SIGNS = {"+", "\u2212"}

FIELD_MARGIN = 14
FIELD = (GRID_LEFT - FIELD_MARGIN, GRID_TOP - FIELD_MARGIN,
         GRID_LEFT + COLUMNS * CELL_WIDTH - 1 + FIELD_MARGIN,
         GRID_TOP + ROWS * CELL_HEIGHT - 1 + FIELD_MARGIN)

HOUSING = (38, 40, 45)
HOUSING_LIGHT = (74, 77, 84)
HOUSING_DARK = (16, 17, 19)
NAME_TEXT = (236, 236, 232)
SUBTITLE_TEXT = (160, 165, 173)
ACCENT = (206, 84, 44)
FIELD_FACE = (218, 216, 206)
FIELD_EDGE = (150, 148, 140)
CAP_EDGE = (12, 12, 14)
CAP_FACE_TOP = (78, 80, 86)
CAP_FACE_BOTTOM = (36, 37, 41)
CAP_SHADOW = (178, 176, 167)
CAP_TEXT = (245, 245, 240)
LABEL_TEXT = (28, 56, 108)
EMBLEM = (150, 155, 163)
SCREW_FACE = (132, 135, 141)
SCREW_SLOT = (44, 45, 49)

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
BOLD = FONT_DIR + "DejaVuSans-Bold.ttf"
CONDENSED_BOLD = FONT_DIR + "DejaVuSansCondensed-Bold.ttf"

# Shapes are drawn this many times larger and scaled down, so their edges
# are smoothed; text is drawn afterwards at full size, where hinting keeps it
# crisp.
SUPERSAMPLE = 4

XPM_PATH = "panel/PanelPicture.xpm"
ICON_PATHS = {128: "data/icons/keypanel.png", 48: "data/icons/keypanel-48.png"}
XPM_COLOURS = 256
# Two of these per pixel; neither '"' nor '\\' may appear inside a C string.
PIXEL_CHARS = "0123456789ABCDEF"


def cell_box(row, column):
    left = GRID_LEFT + column * CELL_WIDTH
    top = GRID_TOP + row * CELL_HEIGHT
    return (left, top, left + CELL_WIDTH - 1, top + CELL_HEIGHT - 1)


def cap_box(row, column):
    left, top, right, _ = cell_box(row, column)
    return (left + CAP_INSET_X, top + CAP_TOP, right - CAP_INSET_X, top + CAP_BOTTOM)


class Canvas:
    """Shapes in picture coordinates, drawn on a supersampled image."""

    def __init__(self, width, height):
        self.image = Image.new("RGB", (width * SUPERSAMPLE, height * SUPERSAMPLE), HOUSING)
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def _scale(box):
        # Boxes are inclusive pixel bounds; the supersampled box covers them whole.
        left, top, right, bottom = box
        s = SUPERSAMPLE
        return (left * s, top * s, (right + 1) * s - 1, (bottom + 1) * s - 1)

    def rounded(self, box, radius, fill):
        self.draw.rounded_rectangle(self._scale(box), radius * SUPERSAMPLE, fill=fill)

    def rectangle(self, box, fill):
        self.draw.rectangle(self._scale(box), fill=fill)

    def circle(self, centre, radius, fill=None, outline=None, width=1):
        x, y = centre
        s = SUPERSAMPLE
        self.draw.ellipse(((x - radius) * s, (y - radius) * s, (x + radius) * s, (y + radius) * s),
                          fill=fill, outline=outline, width=width * s)

    def line(self, points, fill, width):
        self.draw.line([(x * SUPERSAMPLE, y * SUPERSAMPLE) for x, y in points],
                       fill=fill, width=int(width * SUPERSAMPLE))

    def vertical_gradient(self, box, radius, top_colour, bottom_colour):
        left, top, right, bottom = self._scale(box)
        height = bottom - top + 1
        shade = Image.new("RGB", (right - left + 1, height))
        shade_draw = ImageDraw.Draw(shade)
        for y in range(height):
            t = y / max(1, height - 1)
            shade_draw.line((0, y, right - left, y), fill=mix(top_colour, bottom_colour, t))
        mask = Image.new("L", shade.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle((0, 0, shade.size[0] - 1, height - 1),
                                               radius * SUPERSAMPLE, fill=255)
        self.image.paste(shade, (left, top), mask)

    def finished(self):
        return self.image.resize((self.image.width // SUPERSAMPLE, self.image.height // SUPERSAMPLE),
                                 Image.BOX)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def draw_housing(canvas):
    # A raised edge all round, as on a moulded case.
    canvas.rectangle((0, 0, WIDTH - 1, HEIGHT - 1), HOUSING_DARK)
    canvas.rectangle((0, 0, WIDTH - 2, HEIGHT - 2), HOUSING_LIGHT)
    canvas.rectangle((1, 1, WIDTH - 2, HEIGHT - 2), HOUSING_DARK)
    canvas.rectangle((1, 1, WIDTH - 3, HEIGHT - 3), HOUSING)


def draw_screws(canvas):
    inset = 13
    for x in (inset, WIDTH - 1 - inset):
        for y in (inset, HEIGHT - 1 - inset):
            canvas.circle((x, y), 5.5, fill=HOUSING_DARK)
            canvas.circle((x, y), 4.5, fill=SCREW_FACE)
            canvas.line([(x - 3, y - 3), (x + 3, y + 3)], SCREW_SLOT, 1.3)
            canvas.line([(x - 3, y + 3), (x + 3, y - 3)], SCREW_SLOT, 1.3)


def draw_name_plate_shapes(canvas):
    canvas.rectangle((WIDTH // 2 - 60, 67, WIDTH // 2 + 59, 68), ACCENT)


def draw_field(canvas):
    left, top, right, bottom = FIELD
    canvas.rounded((left - 1, top - 1, right + 1, bottom + 1), 7, HOUSING_DARK)
    canvas.rounded((left, top, right, bottom), 6, FIELD_EDGE)
    canvas.rounded((left + 1, top + 1, right - 1, bottom - 1), 5, FIELD_FACE)


def draw_cap(canvas, box):
    left, top, right, bottom = box
    canvas.rounded((left + 1, top + 1, right, bottom), 4, CAP_SHADOW)
    canvas.rounded((left, top, right - 1, bottom - 1), 4, CAP_EDGE)
    canvas.vertical_gradient((left + 1, top + 1, right - 2, bottom - 2), 3,
                             CAP_FACE_TOP, CAP_FACE_BOTTOM)


def draw_emblem(canvas, centre):
    # Three rising bars in a ring: a plain mark of our own for the maker's spot.
    x, y = centre
    canvas.circle((x, y), 17, outline=EMBLEM, width=2)
    for offset, height in ((-7, 8), (0, 14), (7, 20)):
        canvas.rectangle((x + offset - 2, y + 10 - height, x + offset + 2, y + 10), EMBLEM)


def centred_text(draw, centre, text, font, fill):
    """Centre the text across, and stand it on a baseline that puts the middle
    of a capital on the centre row, so words in a row line up whatever their
    letters."""
    left, _, right, _ = draw.textbbox((0, 0), text, font=font, anchor="ls")
    _, cap_top, _, _ = draw.textbbox((0, 0), "H", font=font, anchor="ls")
    x = round(centre[0] - (left + right) / 2)
    baseline = round(centre[1] - cap_top / 2)
    draw.text((x, baseline), text, font=font, fill=fill, anchor="ls")


def spaced_text(draw, centre, text, font, fill, spacing):
    """Letter-spaced text, centred, for the small printing on the housing."""
    widths = [draw.textlength(ch, font=font) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    _, cap_top, _, _ = draw.textbbox((0, 0), "H", font=font, anchor="ls")
    x = centre[0] - total / 2
    baseline = round(centre[1] - cap_top / 2)
    for ch, width in zip(text, widths):
        draw.text((round(x), baseline), ch, font=font, fill=fill, anchor="ls")
        x += width + spacing


def draw_texts(image):
    draw = ImageDraw.Draw(image)
    name_font = ImageFont.truetype(BOLD, 36)
    subtitle_font = ImageFont.truetype(BOLD, 10)
    cap_font = ImageFont.truetype(BOLD, 11)
    digit_font = ImageFont.truetype(BOLD, 13)
    label_font = ImageFont.truetype(CONDENSED_BOLD, 10)
    # A lone + or - at label size is a speck; print the signs larger.
    sign_font = ImageFont.truetype(BOLD, 14)
    maker_font = ImageFont.truetype(CONDENSED_BOLD, 9)

    centred_text(draw, (WIDTH / 2, 42), "PMC 10", name_font, NAME_TEXT)
    spaced_text(draw, (WIDTH / 2, 79), "REMOTE PROGRAMMER", subtitle_font, SUBTITLE_TEXT, 1.5)

    for row, keys in enumerate(KEYS):
        for column, (word, label) in enumerate(keys):
            left, top, right, bottom = cap_box(row, column)
            font = digit_font if word.isdigit() else cap_font
            centred_text(draw, ((left + right - 1) / 2, (top + bottom - 1) / 2), word, font, CAP_TEXT)
            if label:
                cell_left, cell_top, cell_right, _ = cell_box(row, column)
                centred_text(draw, ((cell_left + cell_right) / 2, cell_top + LABEL_MIDDLE), label,
                             sign_font if label in SIGNS else label_font, LABEL_TEXT)

    spaced_text(draw, (WIDTH / 2, 398), "MIDI FOOT CONTROL SYSTEM", maker_font, SUBTITLE_TEXT, 1)


def draw_panel():
    canvas = Canvas(WIDTH, HEIGHT)
    draw_housing(canvas)
    draw_screws(canvas)
    draw_name_plate_shapes(canvas)
    draw_field(canvas)
    for row in range(ROWS):
        for column in range(COLUMNS):
            draw_cap(canvas, cap_box(row, column))
    draw_emblem(canvas, (WIDTH // 2, 362))
    image = canvas.finished()
    draw_texts(image)
    return image


def xpm_palette(quantised):
    """The used colours, padded with unused greys to exactly XPM_COLOURS rows."""
    palette = quantised.getpalette()
    used = sorted(index for _, index in quantised.getcolors(XPM_COLOURS))
    colours = [tuple(palette[3 * i:3 * i + 3]) for i in used]
    grey = 0
    while len(colours) < XPM_COLOURS:
        filler = (grey, grey, grey)
        if filler not in colours:
            colours.append(filler)
        grey += 1
    return {old: new for new, old in enumerate(used)}, colours


def pixel_code(index):
    return PIXEL_CHARS[index // len(PIXEL_CHARS)] + PIXEL_CHARS[index % len(PIXEL_CHARS)]


def write_xpm(image, path):
    quantised = image.quantize(XPM_COLOURS, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    renumber, colours = xpm_palette(quantised)
    codes = [pixel_code(i) for i in range(XPM_COLOURS)]
    lines = ["/* XPM */",
             "static const char * const panelPicture[] = {",
             f'"{WIDTH} {HEIGHT} {XPM_COLOURS} 2",']
    lines += [f'"{code} c #{r:02X}{g:02X}{b:02X}",' for code, (r, g, b) in zip(codes, colours)]
    pixels = quantised.load()
    for y in range(HEIGHT):
        row = "".join(codes[renumber[pixels[x, y]]] for x in range(WIDTH))
        lines.append(f'"{row}"' + ("," if y < HEIGHT - 1 else ""))
    lines.append("};")
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def write_icons(image):
    # The upper face (name and keys) is nearly square and reads as the unit.
    side = WIDTH
    top = 16
    face = image.crop((0, top, side, top + side)).convert("RGBA")
    big = side * SUPERSAMPLE
    corners = Image.new("L", (big, big), 0)
    ImageDraw.Draw(corners).rounded_rectangle((0, 0, big - 1, big - 1), 28 * SUPERSAMPLE, fill=255)
    face.putalpha(corners.resize((side, side), Image.BOX))
    for size, path in ICON_PATHS.items():
        face.resize((size, size), Image.LANCZOS).save(path, optimize=False)


def main():
    image = draw_panel()
    write_xpm(image, XPM_PATH)
    write_icons(image)


if __name__ == "__main__":
    main()
