// k5vx: the command line (grows with the conversion driver).
#include <cstdio>

int main() {
  std::puts("k5vx 0.1.0");
  return 0;
}
