#include "platform/render/Font.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// "ＭＳ Ｐゴシック" does not exist on Linux; these are the proportional
// Japanese Gothic faces that stand in for it, best first.
constexpr const char* kFallbackFamilies =
    "IPAPGothic,TakaoPGothic,Noto Sans CJK JP,VL PGothic,sans-serif";

// The basic hiragana and katakana. Kanji are a full em wide in every
// Japanese face; the kana are what a proportional face narrows, so they
// tell how wide the face sets Japanese text.
constexpr const char* kKana =
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン";
constexpr int kKanaCount = 92;

std::string FamilyList(const std::string& face) {
  if (face.empty()) return kFallbackFamilies;
  return face + "," + kFallbackFamilies;
}

// The characters whose ink a line must hold: kanji, kana with their marks
// (full and half width), full-width brackets, the arrow, Latin capitals,
// ascenders and descenders, and what paths bring; underlined as a mnemonic
// would be. Not "j": in IPA P Gothic drawn at twice the size it reaches
// half a pixel below every other glyph, and a line made for it would make
// every dialog a twelfth taller.
constexpr const char* kInkSample = "国あアプパﾌﾟﾊﾞ（）「」：↓ＭMfklbdgpqy()[]{}/|_$@";

// A context of `map` at `dpi` for Japanese text. Hinted metrics give
// whole-pixel advances and extents, so widths and heights are stable
// integers and a caret lands between pixels. Glyphs are fully hinted and
// drawn without smoothing: the sharp look of a classic dialog font at 96 dpi,
// and still sharp when a caller scales the context, since the outlines are
// then rasterised at the device resolution.
PangoContext* NewHintedContext(PangoFontMap* map, double dpi) {
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), dpi);
  PangoContext* context = pango_font_map_create_context(map);
  pango_cairo_context_set_resolution(context, dpi);
  pango_context_set_language(context, pango_language_from_string("ja"));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  return context;
}

struct InkExtent {
  double above = 0;  // pixels above the baseline
  double below = 0;  // pixels below it
};

// The ink of kInkSample in pixels at `dpi`, as drawn on a screen of
// `scale` device pixels to the pixel: glyphs are hinted to the device grid,
// so a glyph's reach differs a little from one scale to another.
InkExtent MeasureInk(const PangoFontDescription* description, double dpi, int scale) {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = NewHintedContext(map, dpi * scale);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, kInkSample, -1);
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_features_new("palt"));
  pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  PangoRectangle ink{};
  pango_layout_get_extents(layout, &ink, nullptr);
  const int baseline = pango_layout_get_baseline(layout);
  const double unit = 1.0 / (PANGO_SCALE * scale);
  const InkExtent extent{std::max(baseline - ink.y, 0) * unit,
                         std::max(ink.y + ink.height - baseline, 0) * unit};
  g_object_unref(layout);
  g_object_unref(context);
  g_object_unref(map);
  return extent;
}

}  // namespace

std::shared_ptr<const Font> Font::Open(const FontRequest& request, double dpi) {
  return std::make_shared<const Font>(request, dpi);
}

Font::Font(const FontRequest& request, double dpi)
    : m_dpi(std::isfinite(dpi) && dpi > 0 ? dpi : base::kClassicDpi) {
  m_fontMap = pango_cairo_font_map_new();
  m_context = NewHintedContext(m_fontMap, m_dpi);

  m_description = pango_font_description_new();
  const std::string families = FamilyList(request.face);
  pango_font_description_set_family(m_description, families.c_str());
  pango_font_description_set_size(
      m_description, std::max(request.pointSize > 0 ? request.pointSize : 9, 1) * PANGO_SCALE);
  const int weight = request.weight <= 0 ? 400 : std::clamp(request.weight, 100, 1000);
  pango_font_description_set_weight(m_description, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(m_description,
                                   request.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

  if (::PangoFont* loaded = pango_context_load_font(m_context, m_description)) {
    PangoFontDescription* chosen = pango_font_describe(loaded);
    if (const char* family = pango_font_description_get_family(chosen)) m_family = family;
    pango_font_description_free(chosen);
    g_object_unref(loaded);
  }

  // One line is the em square plus a pixel of leading, the height of the
  // Japanese faces that dialog layouts were made with, or the height the
  // face's own glyphs need if that is more. Faces declare ascents and
  // descents for scripts these dialogs never show (Noto Sans CJK JP would
  // make every line, and with it every dialog unit, half as tall again),
  // so the line is sized by the ink of what the dialogs do show.
  const double pixels =
      pango_font_description_get_size(m_description) / double(PANGO_SCALE) * m_dpi / 72.0;
  const int em = std::max(static_cast<int>(std::lround(pixels)), 1);
  // Glyphs are hinted to the device grid, so they reach a little further
  // at one scale than at another: at each scale the screens use, the
  // baseline goes on the device pixel row that keeps the tallest glyph
  // inside the line, and the line is tall enough for the deepest one too.
  m_height = em + 1;
  for (std::size_t i = 0; i < kScales.size(); ++i) {
    const int scale = kScales[i];
    const InkExtent ink = MeasureInk(m_description, m_dpi, scale);
    m_rows[i] = std::max(static_cast<int>(std::ceil(ink.above * scale - 0.001)), 1);
    const int below = static_cast<int>(std::ceil(ink.below * scale - 0.001));
    m_height = std::max(m_height, (m_rows[i] + below + scale - 1) / scale);
  }
  m_ascent = m_rows[0];

  // The horizontal base unit: the classic one is the average width of the
  // 52 Latin letters, rounded. The texts of these dialogs are Japanese,
  // though, and in the proportional Gothic they were laid out with, a kana
  // averages one and a half Latin letters. A face whose kana are wider
  // than that (a monospaced one sets every kana a full em) gets the larger
  // unit its kana need, so Japanese text still fits where it was meant to.
  const int latinUnit =
      (Layout("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").Width() / 26 + 1) / 2;
  const int kanaUnit = (2 * Layout(kKana).Width() + 3 * kKanaCount / 2) / (3 * kKanaCount);
  m_baseUnitX = std::max({latinUnit, kanaUnit, 1});
}

Font::~Font() {
  pango_font_description_free(m_description);
  g_object_unref(m_context);
  g_object_unref(m_fontMap);
}

double Font::BaselineAt(double deviceScale) const {
  for (std::size_t i = 0; i < kScales.size(); ++i)
    if (std::abs(deviceScale - kScales[i]) < 0.01)
      return static_cast<double>(m_rows[i]) / kScales[i];
  return m_ascent;
}

TextLayout Font::Layout(std::string_view text, const TextLayoutOptions& options) const {
  return TextLayout(m_context, m_description, m_height, text, options);
}

SIZE Font::MeasureLine(std::string_view text, bool prefix) const {
  TextLayoutOptions options;
  options.prefix = prefix;
  return SIZE{Layout(text, options).Width(), m_height};
}

int Font::MeasureWrappedHeight(std::string_view text, int width, bool prefix) const {
  TextLayoutOptions options;
  options.prefix = prefix;
  options.wrapWidth = std::max(width, 1);
  return Layout(text, options).Height();
}

int Font::OffsetAtX(std::string_view text, int x) const {
  return Layout(text).OffsetAtX(x);
}

int Font::XAtOffset(std::string_view text, int offset) const {
  return Layout(text).XAtOffset(offset);
}

}  // namespace render
