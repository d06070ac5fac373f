// main() of the plain Google Benchmark programs: their aims decide the exit code.
#include "BenchAims.h"

int main(int argc, char** argv)
{
    return BenchAims::run(argc, argv);
}
