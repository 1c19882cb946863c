#include <cstdio>
int main() { std::puts("switchsim: not built yet"); return 1; }
