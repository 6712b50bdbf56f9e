/*
 * Canvas borrows a cairo context for its lifetime: the constructor saves the context's state and
 * the destructor restores it, so colour, antialias and other state set while drawing end with the
 * Canvas. Fills, frames, edges and bevels all reduce to Fill on whole-pixel rectangles. Edge draws
 * four one-pixel strips, and each bevel stacks two Edges and returns the rectangle two pixels in.
 * Text is laid out by TextLayout from the Canvas's Font and drawn by DrawText, which places the
 * baseline by the font's own measure. PushClip and PopClip must be called in pairs, since each
 * pair is one cairo save and restore.
 */
#include "platform/render/Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Colors.h"

namespace render {

// Moves every side `by` pixels toward the middle. A rectangle narrower than 2*by comes out
// inverted; Width and Height read that as 0.
RECT Inset(const RECT& r, int by) {
  return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}
int Width(const RECT& r) {
  return std::max<int>(r.right - r.left, 0);
}
int Height(const RECT& r) {
  return std::max<int>(r.bottom - r.top, 0);
}

// Paired with the cairo_restore in the destructor.
Canvas::Canvas(cairo_t* cr, const Font& font) : m_cr(cr), m_font(font) {
  cairo_save(m_cr);
  cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_DEFAULT);
}

Canvas::~Canvas() {
  cairo_restore(m_cr);
}

// Each byte becomes a 0..1 component: 0x808080 gives 128/255, about 0.502, for red, green and
// blue.
void SetColor(cairo_t* cr, DWORD rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

// An empty or inverted rectangle draws nothing.
void Canvas::Fill(const RECT& r, DWORD rgb) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  SetColor(m_cr, rgb);
  cairo_rectangle(m_cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(m_cr);
}

void Canvas::Frame(const RECT& r, DWORD rgb) {
  Edge(r, rgb, rgb);
}

// For r = {0,0,4,3}: top {0,0,3,1} and left {0,0,1,2} take topLeft; bottom {0,2,4,3} and right
// {3,0,4,3} take bottomRight, including the top-right and bottom-left pixels.
void Canvas::Edge(const RECT& r, DWORD topLeft, DWORD bottomRight) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  Fill(RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  Fill(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// For {0,0,75,23} the two edges cover the outer two pixels and {2,2,73,21} is returned.
RECT Canvas::RaisedBevel(const RECT& r) {
  Edge(r, kColorHighlight, kColorDarkShadow);
  const RECT inner = Inset(r, 1);
  Edge(inner, kColorLight, kColorShadow);
  return Inset(inner, 1);
}

RECT Canvas::SunkenClientEdge(const RECT& r) {
  Edge(r, kColorShadow, kColorHighlight);
  const RECT inner = Inset(r, 1);
  Edge(inner, kColorDarkShadow, kColorLight);
  return Inset(inner, 1);
}

void Canvas::FocusRect(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  cairo_save(m_cr);
  // DIFFERENCE with white turns each pixel into its complement, so a pixel painted twice would
  // return to its first colour.
  cairo_set_operator(m_cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(m_cr, 1, 1, 1);
  // Every other pixel around the perimeter, walked once so no pixel is
  // inverted twice at the corners.
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // Counts across all four sides, so the alternation carries on round each corner instead of
  // restarting per side.
  int step = 0;
  auto dot = [&](int x, int y) {
    if (step++ % 2 == 0) cairo_rectangle(m_cr, x, y, 1, 1);
  };
  for (int x = 0; x < w; ++x) dot(r.left + x, r.top);
  for (int y = 1; y < h; ++y) dot(r.right - 1, r.top + y);
  // With a height of one the bottom row is the top row already walked; with a width of one the
  // left column is the right one.
  if (h > 1)
    for (int x = w - 2; x >= 0; --x) dot(r.left + x, r.bottom - 1);
  if (w > 1)
    for (int y = h - 2; y >= 1; --y) dot(r.left, r.top + y);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

void Canvas::PushClip(const RECT& r) {
  // The save lets PopClip's restore lift exactly this clip.
  cairo_save(m_cr);
  cairo_rectangle(m_cr, r.left, r.top, Width(r), Height(r));
  cairo_clip(m_cr);
}

void Canvas::PopClip() {
  cairo_restore(m_cr);
}

std::unique_ptr<TextLayout> Canvas::Layout(std::string_view text,
                                           const TextLayoutOptions& options) const {
  return std::make_unique<TextLayout>(m_font.Context(), m_font.Description(), m_font.Height(), text,
                                      options);
}

void Canvas::DrawText(const TextLayout& layout, int x, int y, DWORD rgb) {
  // Glyphs are drawn without smoothing (see the font's options); underlines
  // are whole pixel rows.
  cairo_save(m_cr);
  cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
  SetColor(m_cr, rgb);
  // Every line keeps the font's line height; within it the baseline goes
  // where the font measured its glyphs to fit, not where pango would put it.
  double dx = 0;
  // One user unit measured in device pixels gives the scale the caller applied, so the font can
  // place the baseline at that scale.
  double dy = 1;
  cairo_user_to_device_distance(m_cr, &dx, &dy);
  const double shift = m_font.BaselineAt(std::abs(dy)) -
                       pango_layout_get_baseline(layout.Get()) / double(PANGO_SCALE);
  cairo_move_to(m_cr, x, y + shift);
  pango_cairo_show_layout(m_cr, layout.Get());
  // Drops the current point left by cairo_move_to, so the underline rectangles form a path of
  // their own.
  cairo_new_path(m_cr);
  // The underline goes on the pixel row just under the baseline's.
  const int row = std::min(m_font.Ascent() + 1, m_font.Height() - 1);
  for (const RECT& line : layout.Underlines(m_font.Height(), row))
    cairo_rectangle(m_cr, x + line.left, y + line.top, line.right - line.left,
                    line.bottom - line.top);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

void Canvas::DrawEmbossedText(const TextLayout& layout, int x, int y) {
  // The white copy is drawn first so the grey text lies over it.
  DrawText(layout, x + 1, y + 1, kColorHighlight);
  DrawText(layout, x, y, kColorGrayText);
}

}  // namespace render
