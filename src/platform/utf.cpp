/*
 * Converts text between UTF-8 and UTF-16, the latter as char16_t strings or as little- or
 * big-endian byte strings, and repairs damaged UTF-8. Every UTF-8 reading goes through NextUtf8,
 * which yields one scalar value or U+FFFD per step. Every UTF-16 reading goes through FromUtf16,
 * which joins surrogate pairs. Every UTF-8 writing goes through AppendUtf8, which turns anything
 * that is no scalar value into U+FFFD. Hence each function here returns well-formed text whatever
 * it was given.
 */
#include "platform/utf.h"

#include <cstdint>

namespace nimbrel::platform {
namespace {

// The scalar value starting at `i`, which moves past it. An invalid sequence gives U+FFFD and
// moves past its longest valid beginning (at least one byte), as Unicode recommends, so the
// bytes after it are read as they stand.
char32_t NextUtf8(std::string_view s, size_t& i) {
  const auto lead = static_cast<uint8_t>(s[i++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t code = 0;
  uint8_t low = 0x80, high = 0xBF;  // bounds of the second byte: no overlong form, no surrogate
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    code = lead & 0x0F;
    // E0 with a second byte below A0 would spell a value under U+0800, which two bytes already
    // carry; ED with one above 9F would reach the surrogates D800 to DFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    code = lead & 0x07;
    // F0 with a second byte below 90 would stay under U+10000; F4 with one above 8F would pass
    // U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // This takes continuation bytes 80 to BF, the overlong leads C0 and C1, and F5 to FF; only the
    // lead itself is consumed.
    return kReplacementCharacter;
  }
  for (int k = 0; k < more; ++k) {
    if (i == s.size()) return kReplacementCharacter;
    const auto b = static_cast<uint8_t>(s[i]);
    // The bad byte is not consumed, so the next call reads it afresh: E2 41 gives U+FFFD, then
    // 'A'.
    if (b < low || b > high) return kReplacementCharacter;
    // Only the second byte has narrowed bounds; every later continuation byte may be anything from
    // 80 to BF.
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (b & 0x3F);
    ++i;
  }
  return code;
}

template <typename Unit>
std::string FromUtf16(size_t count, Unit unit) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const char32_t u = unit(i);
    // A high surrogate followed by a low one makes one scalar: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
      const char32_t next = unit(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
  }
  return out;
}

// The byte goes through uint8_t, so a byte above 7F does not sign-extend before it is shifted and
// or-ed.
char32_t Byte(std::string_view bytes, size_t i) { return static_cast<uint8_t>(bytes[i]); }

}  // namespace

void AppendUtf8(std::string& out, char32_t code) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacementCharacter;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t code = NextUtf8(text, i);
    if (code < 0x10000) {
      out += static_cast<char16_t>(code);
    } else {
      // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give D83D, and its low ten bits,
      // 0x200, give DE00.
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  return FromUtf16(text.size(), [text](size_t i) { return static_cast<char32_t>(text[i]); });
}

std::string Utf8ToUtf16Le(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  std::string out;
  out.reserve(wide.size() * 2);
  for (const char16_t u : wide) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out = FromUtf16(bytes.size() / 2, [bytes](size_t i) {
    return static_cast<char32_t>(Byte(bytes, 2 * i) | (Byte(bytes, 2 * i + 1) << 8));
  });
  // The halving above drops an odd last byte; it comes out as one U+FFFD at the end.
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacementCharacter);
  return out;
}

std::string Utf16BeToUtf8(std::string_view bytes) {
  std::string out = FromUtf16(bytes.size() / 2, [bytes](size_t i) {
    return static_cast<char32_t>((Byte(bytes, 2 * i) << 8) | Byte(bytes, 2 * i + 1));
  });
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacementCharacter);
  return out;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // NextUtf8 yields only scalar values or U+FFFD, so valid sequences are written back byte for
  // byte and each invalid run shrinks to three bytes.
  for (size_t i = 0; i < text.size();) AppendUtf8(out, NextUtf8(text, i));
  return out;
}

}  // namespace nimbrel::platform
