// quillo-term: the chat for terminals and scripts. For now it knows only
// its name; the chat engine it runs comes next.
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::puts("Usage: quillo-term [options]\n\n"
                "The terminal client of Quillo Chat. It is not ready yet: it will read\n"
                "lines from standard input, send them to the chat and print what the\n"
                "chat shows.");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("quillo-term " QUILLO_VERSION);
      return 0;
    }
  }
  std::fputs("quillo-term: the terminal client is not ready yet (see --help)\n", stderr);
  return 2;
}
