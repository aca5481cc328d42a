/* A C program that uses libyamikaze: the README's examples through the C
 * interface, in UTF-8 into its own buffer and allocated, and in UTF-16.
 * Exits 1 on the first wrong result. */
#include <stdio.h>
#include <string.h>
#include <yamikaze/yamikaze.h>

static const char* const examples[][2] = {
    {"ヨロシク", "夜露死苦"},
    {"ミルキー", "魅婁鬼威"},
    {"ケンカジョウトウ", "喧嘩上等"},
    {"よろしく\r\nｶﾞﾝﾊﾞﾚ\n", "夜露死苦\r\n癌罵麗\n"},
};

int main(void) {
  for (size_t i = 0; i < sizeof examples / sizeof examples[0]; ++i) {
    const char* input = examples[i][0];
    char buffer[256];
    size_t length = 0;
    yamikaze_status status =
        yamikaze_convert_utf8(input, strlen(input), buffer, sizeof buffer, &length, NULL);
    if (status != YAMIKAZE_OK || length != strlen(examples[i][1]) ||
        memcmp(buffer, examples[i][1], length) != 0) {
      fprintf(stderr, "%s: %s\n", input, yamikaze_status_text(status));
      return 1;
    }
    char* allocated = NULL;
    status = yamikaze_convert_utf8_alloc(input, strlen(input), &allocated, NULL, NULL);
    if (status != YAMIKAZE_OK || strcmp(allocated, examples[i][1]) != 0) return 1;
    printf("%s -> %s\n", input, allocated);
    yamikaze_free(allocated);
  }

  /* ヨロシク in UTF-16, with a lone surrogate after it, which stays. */
  const uint16_t units[] = {0x30E8, 0x30ED, 0x30B7, 0x30AF, 0xD800};
  const uint16_t expected[] = {0x591C, 0x9732, 0x6B7B, 0x82E6, 0xD800};
  uint16_t* converted = NULL;
  size_t length = 0;
  if (yamikaze_convert_utf16_alloc(units, 5, &converted, &length) != YAMIKAZE_OK || length != 5 ||
      memcmp(converted, expected, sizeof expected) != 0) {
    fprintf(stderr, "UTF-16 conversion wrong\n");
    return 1;
  }
  yamikaze_free(converted);

  size_t offset = 0;
  if (yamikaze_convert_utf8("a\xff", 2, NULL, 0, &length, &offset) != YAMIKAZE_INVALID_UTF8 ||
      offset != 1) {
    fprintf(stderr, "invalid UTF-8 not refused\n");
    return 1;
  }
  printf("libyamikaze %s from C: every example right\n", yamikaze_version());
  return 0;
}
