// Entry point of remeter-cli.
#include "app/cli.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return remeter::run_cli(args, std::cout, std::cerr);
}
