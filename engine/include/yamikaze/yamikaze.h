/* The conversion engine's C interface, for C programs and for other
 * languages' bindings: a text in, its conversion out, in UTF-8 or in UTF-16.
 *
 *   #include <yamikaze/yamikaze.h>
 *
 *   const char* text = "ヨロシク";
 *   size_t length = strlen(text), needed = 0;
 *   // Capacity 0 asks for the size: YAMIKAZE_BUFFER_TOO_SMALL, the length in `needed`.
 *   yamikaze_convert_utf8(text, length, NULL, 0, &needed, NULL);
 *   char* buffer = malloc(needed);
 *   if (buffer &&
 *       yamikaze_convert_utf8(text, length, buffer, needed, &needed, NULL) == YAMIKAZE_OK)
 *     fwrite(buffer, 1, needed, stdout);  // 夜露死苦, with no NUL of its own
 *   free(buffer);
 *
 * or in one call, yamikaze_convert_utf8_alloc(text, length, &result,
 * &result_length, &error_offset), releasing the result with yamikaze_free.
 *
 * Safe from several threads: every function is pure and keeps no state, so
 * any number of threads may call them at once. Lengths count bytes in UTF-8
 * and code units in UTF-16; no text needs a terminating NUL, and the results
 * in the caller's buffer have none. The allocated results do have one, not
 * counted in their length, and are released with yamikaze_free.
 *
 * UTF-8 input is checked strictly (no overlong forms, no encoded surrogates,
 * nothing above U+10FFFF); the first invalid byte is reported by its offset.
 * UTF-16 input is taken as code units, and every unit that is not kana,
 * a lone surrogate too, comes back unchanged. */
#ifndef YAMIKAZE_YAMIKAZE_H
#define YAMIKAZE_YAMIKAZE_H

#include <stddef.h>
#include <stdint.h>

#include "yamikaze/export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum yamikaze_status {
  YAMIKAZE_OK = 0,
  /* The input is not UTF-8; *error_offset is the offset of its first invalid byte. */
  YAMIKAZE_INVALID_UTF8 = 1,
  /* The result does not fit; *result_length is the length it needs, and the
   * buffer holds nothing of use. */
  YAMIKAZE_BUFFER_TOO_SMALL = 2,
  YAMIKAZE_OUT_OF_MEMORY = 3,
  /* A null pointer where a text, a buffer or a length belongs. */
  YAMIKAZE_INVALID_ARGUMENT = 4
} yamikaze_status;

/* The status's name in English ("invalid UTF-8"), a static string. */
YAMIKAZE_EXPORT const char* yamikaze_status_text(yamikaze_status status);

/* The library's version, a static string: the one version of the project,
 * written in project() of its CMakeLists.txt and carried into the build by
 * version.h.in, so it is the version of the package the library came in. */
YAMIKAZE_EXPORT const char* yamikaze_version(void);

/* Converts `length` bytes of UTF-8 into `buffer`, which holds `capacity` bytes.
 * *result_length is the result's length on YAMIKAZE_OK and
 * YAMIKAZE_BUFFER_TOO_SMALL, so a call with capacity 0 (buffer may then be
 * null) asks for the size. error_offset may be null. `text` may be null
 * when `length` is 0. */
YAMIKAZE_EXPORT yamikaze_status yamikaze_convert_utf8(const char* text, size_t length, char* buffer,
                                                      size_t capacity, size_t* result_length,
                                                      size_t* error_offset);

/* Converts `length` bytes of UTF-8 into a new NUL-terminated text, in
 * *result (null on failure), to release with yamikaze_free. result_length and
 * error_offset may be null. */
YAMIKAZE_EXPORT yamikaze_status yamikaze_convert_utf8_alloc(const char* text, size_t length,
                                                            char** result, size_t* result_length,
                                                            size_t* error_offset);

/* The same in UTF-16: `length` and `capacity` count code units. */
YAMIKAZE_EXPORT yamikaze_status yamikaze_convert_utf16(const uint16_t* text, size_t length,
                                                       uint16_t* buffer, size_t capacity,
                                                       size_t* result_length);

YAMIKAZE_EXPORT yamikaze_status yamikaze_convert_utf16_alloc(const uint16_t* text, size_t length,
                                                             uint16_t** result,
                                                             size_t* result_length);

/* Releases a result of the _alloc functions; null is allowed. */
YAMIKAZE_EXPORT void yamikaze_free(void* result);

#ifdef __cplusplus
}
#endif

#endif
