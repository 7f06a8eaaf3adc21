/* UILanguage.dll: an NSIS plugin of one function. "UILanguage::Get" pushes the language
 * identifier of the user's Windows (GetUserDefaultUILanguage, in decimal) for the setup to
 * preselect the language file in it. NSIS's System plugin could make the call too, but it
 * costs the setup program some 13 KB of its size budget; this costs one.
 *
 * Built by scripts/build.sh (dist) with the 32-bit mingw-w64, without a C runtime:
 *   i686-w64-mingw32-gcc -Os -s -shared -nostdlib -Wl,-e,_DllMain@12 ui_language.c -lkernel32 */
#include <windows.h>

/* The plugin interface of Unicode NSIS: the stack is a list of strings. */
typedef struct stack_entry {
  struct stack_entry* next;
  WCHAR text[1];
} stack_entry;

__declspec(dllexport) void __cdecl Get(HWND parent, int string_size, WCHAR* variables, stack_entry** top,
                                       void* extra) {
  (void)parent;
  (void)variables;
  (void)extra;
  stack_entry* entry = (stack_entry*)GlobalAlloc(GPTR, sizeof(stack_entry) + (SIZE_T)string_size * sizeof(WCHAR));
  if (entry == NULL) return;
  unsigned value = GetUserDefaultUILanguage();
  WCHAR digits[8];
  int count = 0;
  do {
    digits[count++] = (WCHAR)(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < count; ++i) entry->text[i] = digits[count - 1 - i];
  entry->text[count] = 0;
  entry->next = *top;
  *top = entry;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
