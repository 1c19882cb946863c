#include <cstdio>
int main() { std::puts("switchconfig: not built yet"); return 1; }
