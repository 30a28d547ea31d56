// Placeholder: writes an empty table file. (Replaced by the real generator.)
#include <cstdio>
int main(int argc, char** argv) {
  if (argc < 5) return 2;
  FILE* f = std::fopen(argv[4], "w");
  if (!f) return 1;
  std::fprintf(f, "// generated\n");
  std::fclose(f);
  return 0;
}
