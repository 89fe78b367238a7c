#include <cstdio>
int main() { std::puts("critter-fusion"); return 0; }
