#pragma once
// UTF-8 (the program's text inside) and UTF-16 (what Windows stores and some files hold).
// Nothing here fails: a byte that is no part of a valid UTF-8 sequence, or a surrogate
// without its partner, becomes U+FFFD, so a damaged text still arrives whole otherwise.
#include <string>
#include <string_view>

namespace nimbrel::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends `code` (a Unicode scalar value; anything else becomes U+FFFD) as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-16 as little-endian bytes, the order of files that carry the mark FF FE. A last odd
// byte reads as U+FFFD.
std::string Utf8ToUtf16Le(std::string_view text);
std::string Utf16LeToUtf8(std::string_view bytes);
std::string Utf16BeToUtf8(std::string_view bytes);

// `text` with every invalid sequence replaced, so what follows may take it for UTF-8.
std::string ValidUtf8(std::string_view text);

}  // namespace nimbrel::platform
