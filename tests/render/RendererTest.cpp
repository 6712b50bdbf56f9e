/*
 * Renders small scenes through test::SceneImage and checks the classic look of each control pixel
 * by pixel. It covers button bevels, static frames and text, list boxes with selection and focus,
 * scroll bars, edit fields with caret, selection and pre-edit text, menus, and scaled output. Each
 * test builds ItemView or MenuLineView values, wraps them with SceneWith or Menu, and compares
 * pixels against the palette constants. Font-dependent positions come from test::DialogFont or the
 * ControlGeometry helpers, so the expectations follow the same layout the renderer uses.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/ControlGeometry.h"
#include "platform/render/Renderer.h"
#include "tests/render/SceneImage.h"

namespace render {
namespace {

using test::SceneImage;

// The dialog face colour, seen wherever no control paints.
constexpr DWORD kFace = 0xC0C0C0;
constexpr DWORD kWhite = 0xFFFFFF;
// The light grey of the inner line on a raised edge.
constexpr DWORD kLight = 0xDFDFDF;
constexpr DWORD kGrey = 0x808080;
constexpr DWORD kBlack = 0x000000;
constexpr DWORD kNavy = 0x000080;
// The scroll bar track's colour outside the thumb.
constexpr DWORD kTrack = 0xE0E0E0;

// Builds a scene of the given size holding the one item; the default 200 x 150 leaves face colour
// around most test controls.
SceneView SceneWith(const ItemView& item, int width = 200, int height = 150) {
  SceneView scene;
  scene.width = width;
  scene.height = height;
  scene.items.push_back(item);
  return scene;
}

// A 100 x 24 button at (20,20); its middle row is y 32 and its centre x 70.
ItemView Button(bool pressed, bool defaultButton) {
  ItemView button;
  button.kind = ItemKind::PushButton;
  button.rect = RECT{20, 20, 120, 44};
  button.text = "再生(&P)";
  button.pressed = pressed;
  button.defaultButton = defaultButton;
  return button;
}

// Colours of the first three columns from the left edge and from the right
// edge, on the button's middle row.
struct BevelCase {
  const char* name;
  bool pressed;
  bool defaultButton;
  DWORD left[3];
  DWORD right[3];
};

class ButtonBevelTest : public testing::TestWithParam<BevelCase> {};

TEST_P(ButtonBevelTest, EdgesHaveTheClassicColours) {
  const BevelCase& c = GetParam();
  const ItemView button = Button(c.pressed, c.defaultButton);
  const SceneImage image(SceneWith(button));
  // Row 32 is the button's middle, away from the corners where the edges meet.
  const int y = 32;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(image.Pixel(button.rect.left + i, y), c.left[i]) << "left column " << i;
    EXPECT_EQ(image.Pixel(button.rect.right - 1 - i, y), c.right[i]) << "right column " << i;
  }
  // The same colours run along the top edge.
  EXPECT_EQ(image.Pixel(40, button.rect.top), c.left[0]);
  EXPECT_EQ(image.Pixel(40, button.rect.top + 1), c.left[1]);
  // The bottom row takes the right edge's outer colour.
  EXPECT_EQ(image.Pixel(40, button.rect.bottom - 1), c.right[0]);
  // Just outside the button is the dialog face.
  EXPECT_EQ(image.Pixel(button.rect.left - 1, y), kFace);
  EXPECT_EQ(image.Pixel(button.rect.right, y), kFace);
}

// Raised is white, light, face from the left and black, grey, face from the right. Pressed is
// black then grey on both sides. A default button adds a black outer frame and moves the raised
// bevel one column in, while default and pressed together look like pressed alone.
INSTANTIATE_TEST_SUITE_P(
    States, ButtonBevelTest,
    testing::Values(
        BevelCase{"Raised", false, false, {kWhite, kLight, kFace}, {kBlack, kGrey, kFace}},
        BevelCase{"Pressed", true, false, {kBlack, kGrey, kFace}, {kBlack, kGrey, kFace}},
        BevelCase{"Default", false, true, {kBlack, kWhite, kLight}, {kBlack, kBlack, kGrey}},
        BevelCase{"DefaultPressed", true, true, {kBlack, kGrey, kFace}, {kBlack, kGrey, kFace}}),
    [](const testing::TestParamInfo<BevelCase>& row) { return row.param.name; });

// The bounding box of pixels of colour `rgb` inside `area`.
RECT Bounds(const SceneImage& image, const RECT& area, DWORD rgb) {
  // The box starts inverted, so with no matching pixel left exceeds right and the caller's
  // ASSERT_LT catches it. Each match widens the box, with right and bottom exclusive.
  RECT box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (image.Pixel(x, y) == rgb) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

TEST(RendererTest, ButtonTextIsCentredAndMovesWhenPressed) {
  // The face is the button less 3 pixels of bevel on each side, so only text is black inside it.
  const RECT face{23, 23, 117, 41};
  const SceneImage raised(SceneWith(Button(false, false)));
  const RECT text = Bounds(raised, face, kBlack);
  ASSERT_LT(text.left, text.right);
  // The text centre should be x (20 + 120) / 2 = 70 and y 32, with a tolerance for glyph shapes.
  EXPECT_NEAR((text.left + text.right) / 2.0, 70, 2);
  EXPECT_NEAR((text.top + text.bottom) / 2.0, 32, 3);

  const SceneImage pressed(SceneWith(Button(true, false)));
  const RECT moved = Bounds(pressed, face, kBlack);
  // Pressing moves the text one pixel right and one pixel down.
  EXPECT_EQ(moved.left, text.left + 1);
  EXPECT_EQ(moved.top, text.top + 1);
}

TEST(RendererTest, DisabledButtonTextIsEmbossed) {
  ItemView button = Button(false, false);
  button.enabled = false;
  const SceneImage image(SceneWith(button));
  const RECT face{23, 23, 117, 41};
  // Disabled text has no black. It is grey with a white copy one pixel right and down, which the
  // two bounding boxes show.
  EXPECT_EQ(image.Count(face, kBlack), 0);
  const RECT grey = Bounds(image, face, kGrey);
  const RECT white = Bounds(image, face, kWhite);
  ASSERT_LT(grey.left, grey.right);
  EXPECT_EQ(white.left, grey.left + 1);
  EXPECT_EQ(white.bottom, grey.bottom + 1);
}

TEST(RendererTest, FocusRectangleOnlyWithFocus) {
  // The focus rectangle inverts the face along the line 4 pixels inside.
  const DWORD inverted = 0x3F3F3F;
  // Row 24 is the button's top plus 4. Along its 80 pixels from x 30 to 110 the dotted line
  // inverts every second pixel, 40 in all.
  const RECT line{30, 24, 110, 25};
  struct {
    bool focused;
    int expected;
  } const cases[] = {{true, 40}, {false, 0}};
  for (const auto& c : cases) {
    ItemView button = Button(false, false);
    // Empty text keeps glyph ink out of the counted row.
    button.text = "";
    button.focused = c.focused;
    const SceneImage image(SceneWith(button));
    EXPECT_EQ(image.Count(line, inverted), c.expected) << c.focused;
  }
}

struct StaticEdgeCase {
  const char* name;
  bool border;
  bool sunken;
  DWORD left[2];
  DWORD right[2];
};

class StaticEdgeTest : public testing::TestWithParam<StaticEdgeCase> {};

TEST_P(StaticEdgeTest, BorderIsOutsideTheSunkenEdge) {
  const StaticEdgeCase& c = GetParam();
  ItemView label;
  label.kind = ItemKind::Static;
  label.rect = RECT{10, 10, 110, 40};
  label.border = c.border;
  label.sunken = c.sunken;
  // Pixels 0 and 1 inward from each side are checked at row 25 and column 60. The border is the
  // outermost black line, and the sunken edge (grey top and left, white bottom and right) moves
  // one pixel in when both are set.
  const SceneImage image(SceneWith(label));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(image.Pixel(10 + i, 25), c.left[i]) << i;
    EXPECT_EQ(image.Pixel(109 - i, 25), c.right[i]) << i;
    EXPECT_EQ(image.Pixel(60, 10 + i), c.left[i]) << i;
    EXPECT_EQ(image.Pixel(60, 39 - i), c.right[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StaticEdgeTest,
    testing::Values(StaticEdgeCase{"Plain", false, false, {kFace, kFace}, {kFace, kFace}},
                    StaticEdgeCase{"Border", true, false, {kBlack, kFace}, {kBlack, kFace}},
                    StaticEdgeCase{"Sunken", false, true, {kGrey, kFace}, {kWhite, kFace}},
                    StaticEdgeCase{"Both", true, true, {kBlack, kGrey}, {kBlack, kWhite}}),
    [](const testing::TestParamInfo<StaticEdgeCase>& row) { return row.param.name; });

TEST(RendererTest, StaticTextFollowsItsAlignment) {
  struct {
    int align;
    int expectedCentre;
  } const cases[] = {{0, -1}, {1, 100}, {2, 1}};
  int leftEdge = 0;
  for (const auto& c : cases) {
    ItemView label;
    label.kind = ItemKind::Static;
    label.rect = RECT{20, 10, 180, 30};
    label.text = "停止";
    label.align = c.align;
    const SceneImage image(SceneWith(label));
    const RECT text = Bounds(image, label.rect, kBlack);
    ASSERT_LT(text.left, text.right) << c.align;
    if (c.align == 0) {
      EXPECT_LE(text.left, 22);
      leftEdge = text.left;
    } else if (c.align == 1) {
      EXPECT_NEAR((text.left + text.right) / 2.0, c.expectedCentre, 2);
    } else {
      EXPECT_GE(text.right, 178);
      // Right-aligned text must start more than 100 pixels right of the left-aligned start, so it
      // is placed, not merely wide.
      EXPECT_GT(text.left, leftEdge + 100);
    }
  }
}

TEST(RendererTest, StaticTextWrapsAndIsClippedToItsRectangle) {
  const int line = test::DialogFont().Height();
  // A white list box under a one-line static whose text needs three lines.
  ItemView field;
  field.kind = ItemKind::ListBox;
  field.rect = RECT{0, 0, 200, 150};
  ItemView label;
  label.kind = ItemKind::Static;
  label.rect = RECT{10, 10, 90, 10 + line};
  label.text = "演奏中の曲を連続して繰り返し再生します";
  SceneView scene = SceneWith(field);
  scene.items.push_back(label);
  const SceneImage clipped(scene);
  EXPECT_GT(clipped.Count(label.rect, kBlack), 0);
  // The white list box below the label stays entirely white, so lines that do not fit are clipped
  // at the label's bottom.
  EXPECT_EQ(clipped.Count(RECT{0, label.rect.bottom, 200, 150}, kWhite),
            200 * (150 - label.rect.bottom));

  // items[1] is the label; three line heights give ink in the third line's band.
  scene.items[1].rect.bottom = 10 + 3 * line;
  const SceneImage wrapped(scene);
  EXPECT_GT(wrapped.Count(RECT{10, 10 + 2 * line, 90, 10 + 3 * line}, kBlack), 0);
}

TEST(RendererTest, DisabledStaticTextIsGrey) {
  ItemView label;
  label.kind = ItemKind::Static;
  label.rect = RECT{10, 10, 110, 30};
  label.text = "追加";
  label.enabled = false;
  const SceneImage image(SceneWith(label));
  EXPECT_EQ(image.Count(label.rect, kBlack), 0);
  EXPECT_GT(image.Count(label.rect, kGrey), 0);
}

// A 180 x 130 list box at (10,10) with a sunken edge, 16-pixel lines and 20 entries, more than
// fit.
ItemView List() {
  ItemView list;
  list.kind = ItemKind::ListBox;
  list.rect = RECT{10, 10, 190, 140};
  list.clientEdge = true;
  list.itemHeight = 16;
  for (int i = 0; i < 20; ++i) list.lines.push_back("曲" + std::to_string(i) + ".mid");
  return list;
}

TEST(RendererTest, ListBoxClientEdgeAndFrame) {
  const SceneImage sunken(SceneWith(List()));
  // The sunken edge is grey then black at the left and top, and white then light grey at the right
  // and bottom.
  EXPECT_EQ(sunken.Pixel(10, 100), kGrey);
  EXPECT_EQ(sunken.Pixel(11, 100), kBlack);
  EXPECT_EQ(sunken.Pixel(189, 100), kWhite);
  EXPECT_EQ(sunken.Pixel(188, 100), kLight);
  EXPECT_EQ(sunken.Pixel(100, 10), kGrey);
  EXPECT_EQ(sunken.Pixel(100, 139), kWhite);

  ItemView framed = List();
  framed.clientEdge = false;
  framed.border = true;
  const SceneImage bordered(SceneWith(framed));
  EXPECT_EQ(bordered.Pixel(10, 100), kBlack);
  EXPECT_EQ(bordered.Pixel(189, 100), kBlack);
  // With a one-pixel border the inside is white right up to it.
  EXPECT_EQ(bordered.Pixel(185, 139 - 1), kWhite);
}

struct SelectionCase {
  int topIndex;
  int selected;
  bool enabled;
  int navyRow;  // visible row that is highlighted, -1 for none
};

void PrintTo(const SelectionCase& c, std::ostream* os) {
  *os << "top " << c.topIndex << " selected " << c.selected << (c.enabled ? "" : " disabled");
}

class ListSelectionTest : public testing::TestWithParam<SelectionCase> {};

TEST_P(ListSelectionTest, SelectedLineIsNavyWithWhiteText) {
  const SelectionCase& c = GetParam();
  ItemView list = List();
  list.topIndex = c.topIndex;
  list.selected = c.selected;
  list.enabled = c.enabled;
  const SceneImage image(SceneWith(list));
  // Rows start 2 pixels in, at y 12, and are 16 tall and 176 wide. The highlighted row is selected
  // - topIndex, so top 5 with selection 7 lights row 2, and selection 3 lies above the view.
  for (int row = 0; row < 8; ++row) {
    const RECT band{12, 12 + row * 16, 188, 12 + row * 16 + 16};
    const int navy = image.Count(band, kNavy);
    if (row == c.navyRow) {
      // More than half the band is navy, and white text shows on it.
      EXPECT_GT(navy, 176 * 16 / 2) << "row " << row;
      EXPECT_GT(image.Count(band, kWhite), 0) << "row " << row;
      EXPECT_EQ(image.Pixel(12, band.top), kNavy);
    } else {
      EXPECT_EQ(navy, 0) << "row " << row;
      EXPECT_EQ(image.Pixel(12, band.top), kWhite);
    }
    // Disabled lines are grey; enabled unselected ones black.
    if (row != c.navyRow) {
      EXPECT_EQ(image.Count(band, kBlack) > 0, c.enabled) << "row " << row;
    }
  }
}

// The disabled case keeps selection 2 yet shows no navy.
INSTANTIATE_TEST_SUITE_P(Cases, ListSelectionTest,
                         testing::Values(SelectionCase{0, 2, true, 2}, SelectionCase{5, 7, true, 2},
                                         SelectionCase{5, 3, true, -1},
                                         SelectionCase{0, -1, true, -1},
                                         SelectionCase{0, 2, false, -1}));

TEST(RendererTest, ListFocusRectangleMarksTheCaretLine) {
  ItemView list = List();
  // Empty strings draw no glyphs, so any black in the band comes from the focus rectangle.
  list.lines = {"", "", ""};
  list.focused = true;
  list.caretIndex = 1;
  const SceneImage image(SceneWith(list));
  // Inverted white is black: dots on the top line of row 1 only.
  EXPECT_EQ(image.Count(RECT{12, 28, 188, 29}, kBlack), 88);
  EXPECT_EQ(image.Count(RECT{12, 12, 188, 13}, kBlack), 0);

  list.lines.clear();
  const SceneImage empty(SceneWith(list));
  // With no lines at all, the focus rectangle still marks row 0.
  EXPECT_EQ(empty.Count(RECT{12, 12, 188, 13}, kBlack), 88);
}

TEST(RendererTest, ScrollBarThumbFollowsThePosition) {
  int previousTop = -1;
  for (int position : {0, 4, 8, 12}) {
    ItemView list = List();
    // The position runs 0 to 12 with maximum 20 and page 8, so each step must move the thumb down.
    list.vscroll = ScrollBarView{true, true, position, 20, 8};
    const ScrollBarLayout layout = ComputeScrollBar(list);
    ASSERT_TRUE(layout.hasThumb);
    EXPECT_GT(layout.thumb.top, previousTop);
    previousTop = layout.thumb.top;

    const SceneImage image(SceneWith(list));
    const int x = (layout.bar.left + layout.bar.right) / 2;
    // The thumb is a raised box, with a white top row, face inside and a black bottom row. The
    // track around it has the track colour.
    EXPECT_EQ(image.Pixel(x, layout.thumb.top), kWhite) << position;  // the thumb's lit top edge
    EXPECT_EQ(image.Pixel(x, layout.thumb.top + 4), kFace) << position;
    EXPECT_EQ(image.Pixel(x, layout.thumb.bottom - 1), kBlack) << position;
    if (layout.thumb.top > layout.track.top) {
      EXPECT_EQ(image.Pixel(x, layout.thumb.top - 1), kTrack);
    }
    if (layout.thumb.bottom < layout.track.bottom) {
      EXPECT_EQ(image.Pixel(x, layout.thumb.bottom), kTrack);
    }
  }
}

TEST(RendererTest, PressedScrollPartsLookPressed) {
  struct {
    ScrollPart pressed;
    DWORD upEdge;
    DWORD downEdge;
    bool pageUpDark;
    bool pageDownDark;
  } const cases[] = {
      {ScrollPart::None, kWhite, kWhite, false, false},
      {ScrollPart::LineUp, kGrey, kWhite, false, false},
      {ScrollPart::LineDown, kWhite, kGrey, false, false},
      {ScrollPart::PageUp, kWhite, kWhite, true, false},
      {ScrollPart::PageDown, kWhite, kWhite, false, true},
  };
  for (const auto& c : cases) {
    ItemView list = List();
    // The sixth value names the pressed part. Position 6 keeps the thumb off both track ends, so
    // the first and last track rows belong to page-up and page-down.
    list.vscroll = ScrollBarView{true, true, 6, 20, 8, c.pressed};
    const ScrollBarLayout layout = ComputeScrollBar(list);
    const SceneImage image(SceneWith(list));
    const int x = layout.bar.left + 8;
    // The arrow's left edge, 8 pixels down, is white when raised and grey when pressed; a pressed
    // page area is drawn black.
    EXPECT_EQ(image.Pixel(layout.bar.left, layout.upArrow.top + 8), c.upEdge);
    EXPECT_EQ(image.Pixel(layout.bar.left, layout.downArrow.top + 8), c.downEdge);
    EXPECT_EQ(image.Pixel(x, layout.track.top) == kBlack, c.pageUpDark);
    EXPECT_EQ(image.Pixel(x, layout.track.bottom - 1) == kBlack, c.pageDownDark);
    // The arrows' triangles are black.
    EXPECT_GT(image.Count(layout.upArrow, kBlack), 8);
  }
}

// A 180 x 23 edit at (10,10) with a sunken edge, holding "song.mid" with the caret after byte 4.
ItemView Edit() {
  ItemView edit;
  edit.kind = ItemKind::Edit;
  edit.rect = RECT{10, 10, 190, 33};
  edit.clientEdge = true;
  edit.text = "song.mid";
  edit.caret = 4;
  return edit;
}

TEST(RendererTest, EditShowsCaretAndSelectionOnlyWhenFocused) {
  const Font& font = test::DialogFont();
  for (bool focused : {false, true}) {
    ItemView edit = Edit();
    edit.focused = focused;
    edit.selStart = 0;
    edit.selEnd = 4;
    const POINT origin = EditTextOrigin(edit, font);
    const SceneImage image(SceneWith(edit));
    // The caret is a one-pixel column at offset 4, black for the font's full height.
    const int caretX = origin.x + font.XAtOffset(edit.text, 4);
    const RECT caretColumn{caretX, origin.y, caretX + 1, origin.y + font.Height()};
    EXPECT_EQ(image.Count(caretColumn, kBlack) == font.Height(), focused);
    const RECT selection{origin.x, origin.y, caretX, origin.y + font.Height()};
    EXPECT_EQ(image.Count(selection, kNavy) > 0, focused);
    // (11,20) is the sunken edge's inner dark line, drawn whether focused or not.
    EXPECT_EQ(image.Pixel(11, 20), kBlack);  // the sunken edge
  }
}

TEST(RendererTest, EditScrollsItsTextLeftAndClipsIt) {
  const Font& font = test::DialogFont();
  ItemView edit = Edit();
  edit.text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  const SceneImage plain(SceneWith(edit));
  // Shifting by three whole letters keeps every glyph on the same pixels.
  const int shift = font.XAtOffset(edit.text, 3);
  edit.scrollX = shift;
  const SceneImage scrolled(SceneWith(edit));
  // The compared columns skip 3 pixels at the left and shift + 2 at the right, next to the
  // clipping edges.
  const RECT inner{12, 12, 188, 31};
  // Scrolling by whole letters leaves the same picture inside the field.
  for (int y = inner.top; y < inner.bottom; ++y)
    for (int x = inner.left + 3; x < inner.right - shift - 2; ++x)
      ASSERT_EQ(scrolled.Pixel(x, y), plain.Pixel(x + shift, y)) << x << "," << y;
  // Nothing spills over the edge or outside the control.
  EXPECT_EQ(scrolled.Pixel(189, 20), kWhite);
  // Columns 190..200, beyond the control, stay face on all 150 rows.
  EXPECT_EQ(scrolled.Count(RECT{190, 0, 200, 150}, kFace), 10 * 150);
}

TEST(RendererTest, EditPreeditIsInsertedAtTheCaretAndUnderlined) {
  const Font& font = test::DialogFont();
  ItemView edit = Edit();
  edit.focused = true;
  edit.preedit = "へんかん";
  const SceneImage composing(SceneWith(edit));
  const POINT origin = EditTextOrigin(edit, font);
  // The pre-edit is shown at the caret, byte 4; its four kana take 12 bytes, so it ends at byte
  // 16.
  const std::string shown = "songへんかん.mid";
  const int start = origin.x + font.XAtOffset(shown, 4);
  const int end = origin.x + font.XAtOffset(shown, 4 + 12);
  // An underline runs under the pre-edit text and not under the rest.
  int underlineRow = -1;
  // Below the ascent, the first row black across the pre-edit (less one pixel at each end) is the
  // underline. The same row before the pre-edit must not be fully black.
  for (int y = origin.y + font.Ascent(); y < origin.y + font.Height() && underlineRow < 0; ++y)
    if (composing.Count(RECT{start + 1, y, end - 1, y + 1}, kBlack) == end - start - 2)
      underlineRow = y;
  ASSERT_GE(underlineRow, 0);
  EXPECT_LT(composing.Count(RECT{origin.x, underlineRow, start - 1, underlineRow + 1}, kBlack),
            start - origin.x - 1);
  // The caret stands after the pre-edit text.
  EXPECT_EQ(composing.Count(RECT{end, origin.y, end + 1, origin.y + font.Height()}, kBlack),
            font.Height());
}

SceneView Menu() {
  SceneView scene;
  scene.width = 160;
  // The height is a 3-pixel frame at top and bottom, three 20-pixel lines and a 9-pixel separator.
  scene.height = 3 + 20 + 9 + 20 + 20 + 3;
  scene.background = SceneView::Background::Menu;
  const char* texts[] = {"移動(&M)", "", "閉じる(&C)\tAlt+F4", "最大化(&X)"};
  int y = 3;
  for (const char* text : texts) {
    MenuLineView line;
    line.text = text;
    // An empty text marks a separator.
    line.separator = *text == 0;
    const int height = line.separator ? 9 : 20;
    line.rect = RECT{3, y, 157, y + height};
    y += height;
    scene.menu.push_back(line);
  }
  return scene;
}

TEST(RendererTest, MenuLinesHighlightSeparateAndGreyOut) {
  SceneView scene = Menu();
  scene.menu[0].highlighted = true;
  scene.menu[3].enabled = false;
  const SceneImage image(scene);
  // The raised frame around the menu.
  EXPECT_EQ(image.Pixel(0, 30), kWhite);
  EXPECT_EQ(image.Pixel(159, 30), kBlack);
  // The highlighted line: navy with white text.
  EXPECT_EQ(image.Pixel(4, 4), kNavy);
  EXPECT_GT(image.Count(RECT{3, 3, 157, 23}, kWhite), 10);
  // The separator: a grey line over a white one in its middle.
  EXPECT_EQ(image.Pixel(80, 23 + 3), kGrey);
  EXPECT_EQ(image.Pixel(80, 23 + 4), kWhite);
  EXPECT_EQ(image.Count(RECT{4, 24, 156, 26}, kFace), 2 * 152);
  // The accelerator text sits at the right.
  const RECT closeLine{3, 32, 157, 52};
  // The black box on the "閉じる" line spans from the label near kMenuTextIndent to the accelerator
  // near the right margin.
  const RECT accel = Bounds(image, closeLine, kBlack);
  EXPECT_GE(accel.right, 157 - kMenuRightMargin - 2);
  EXPECT_LE(accel.left, 3 + kMenuTextIndent + 2);
  // The disabled line is embossed: grey and white, no black.
  const RECT disabled{3, 52, 157, 72};
  EXPECT_EQ(image.Count(disabled, kBlack), 0);
  EXPECT_GT(image.Count(disabled, kGrey), 10);
  EXPECT_GT(image.Count(disabled, kWhite), 10);
}

class ScaledSceneTest : public testing::TestWithParam<double> {};

TEST_P(ScaledSceneTest, DrawsAnImageOfTheScaledSize) {
  const double scale = GetParam();
  // The scale multiplies the image size, so 150 x 60 at 2.0 gives 300 x 120.
  const SceneImage image(SceneWith(Button(false, true), 150, 60), scale);
  EXPECT_EQ(image.Width(), static_cast<int>(150 * scale));
  EXPECT_EQ(image.Height(), static_cast<int>(60 * scale));
  // The default button's dark frame covers whole device pixels at any scale.
  const auto pixel = [&](double x, double y) {
    return image.Pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
  };
  // The default frame is column 20. At scale 2 the point 20.5 maps to device pixel 41, which must
  // also be black, so the frame fills both device pixels. Column 21 is the white bevel and 19 the
  // face.
  EXPECT_EQ(pixel(20, 32), kBlack);
  EXPECT_EQ(pixel(20.5, 32), kBlack);
  EXPECT_EQ(pixel(21, 32), kWhite);
  EXPECT_EQ(pixel(19, 32), kFace);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledSceneTest, testing::Values(1.0, 2.0));

}  // namespace
}  // namespace render
