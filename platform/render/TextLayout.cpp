#include "platform/render/TextLayout.h"

#include <pango/pango.h>

#include <algorithm>

#include "platform/base/MnemonicText.h"

namespace render {

TextLayout::TextLayout(PangoContext* context, const PangoFontDescription* font, int lineHeight,
                       std::string_view bytes, const TextLayoutOptions& options)
    : m_text(bytes) {
  m_layout = pango_layout_new(context);
  pango_layout_set_font_description(m_layout, font);

  PangoAttrList* attrs = pango_attr_list_new();
  if (lineHeight > 0)
    pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(lineHeight * PANGO_SCALE));
  // The dialog font is a proportional face. A Japanese face that sets its
  // kana on full-em cells by default (Noto Sans CJK JP) has proportional
  // widths as an alternate; faces that are proportional already, or have
  // no such alternate, are unchanged.
  pango_attr_list_insert(attrs, pango_attr_font_features_new("palt"));

  if (options.prefix) {
    const base::MnemonicText mnemonic(m_text.Text(), true);
    pango_layout_set_text(m_layout, mnemonic.Display().data(),
                          static_cast<int>(mnemonic.Display().size()));
    for (const auto& range : mnemonic.Underlined()) AddUnderline(range.start, range.end);
  } else {
    pango_layout_set_text(m_layout, m_text.Text().data(), static_cast<int>(m_text.Text().size()));
    AddUnderline(m_text.ToSanitized(options.underlineStart),
                 m_text.ToSanitized(options.underlineEnd));
  }
  pango_layout_set_attributes(m_layout, attrs);
  pango_attr_list_unref(attrs);

  if (options.wrapWidth >= 0) {
    pango_layout_set_width(m_layout, std::max(options.wrapWidth, 1) * PANGO_SCALE);
    pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(m_layout, options.align == 1   ? PANGO_ALIGN_CENTER
                                         : options.align == 2 ? PANGO_ALIGN_RIGHT
                                                              : PANGO_ALIGN_LEFT);
  } else {
    // One line: line breaks are shown as glyphs rather than starting new lines.
    pango_layout_set_single_paragraph_mode(m_layout, TRUE);
  }
}

void TextLayout::AddUnderline(int start, int end) {
  if (end > start) m_underlined.push_back({start, end});
}

std::vector<RECT> TextLayout::Underlines(int lineHeight, int row) const {
  std::vector<RECT> rects;
  const char* text = pango_layout_get_text(m_layout);
  for (const auto& [start, end] : m_underlined) {
    // One span per line the range covers, from each character's position.
    for (int index = start; index < end;) {
      PangoRectangle pos{};
      pango_layout_index_to_pos(m_layout, index, &pos);
      const int left = PANGO_PIXELS(std::min(pos.x, pos.x + pos.width));
      const int right = PANGO_PIXELS(std::max(pos.x, pos.x + pos.width));
      const int top =
          lineHeight > 0 ? PANGO_PIXELS(pos.y) / lineHeight * lineHeight : PANGO_PIXELS(pos.y);
      const RECT rect{left, top + row, right, top + row + 1};
      if (!rects.empty() && rects.back().top == rect.top && rects.back().right == rect.left)
        rects.back().right = rect.right;
      else if (right > left)
        rects.push_back(rect);
      index = static_cast<int>(g_utf8_next_char(text + index) - text);
    }
  }
  return rects;
}

TextLayout::~TextLayout() {
  if (m_layout) g_object_unref(m_layout);
}

int TextLayout::Width() const {
  int width = 0;
  pango_layout_get_size(m_layout, &width, nullptr);
  return PANGO_PIXELS_CEIL(width);
}

int TextLayout::Height() const {
  int height = 0;
  pango_layout_get_size(m_layout, nullptr, &height);
  return PANGO_PIXELS_CEIL(height);
}

int TextLayout::OffsetAtX(int x) const {
  int index = 0;
  int trailing = 0;
  pango_layout_xy_to_index(m_layout, x * PANGO_SCALE, 0, &index, &trailing);
  const char* text = pango_layout_get_text(m_layout);
  const int size = static_cast<int>(m_text.Text().size());
  index = std::clamp(index, 0, size);
  // `trailing` counts the characters of the grapheme when x lies in its
  // second half; the nearest boundary is then after it.
  const char* p = text + index;
  for (int i = 0; i < trailing && p < text + size; ++i) p = g_utf8_next_char(p);
  return m_text.ToOriginal(static_cast<int>(std::min(p, text + size) - text));
}

int TextLayout::XAtOffset(int offset) const {
  PangoLayoutLine* line = pango_layout_get_line_readonly(m_layout, 0);
  if (!line) return 0;
  int x = 0;
  pango_layout_line_index_to_x(line, m_text.ToSanitized(offset), FALSE, &x);
  return PANGO_PIXELS(x);
}

}  // namespace render
