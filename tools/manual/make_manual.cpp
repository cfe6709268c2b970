// softserve-manual FILE: writes the manual page of this edition's program (softserve.6 or softserve-cn.6),
// made from the option table of the command line.

#include <fstream>
#include <iostream>

#include "app/ManualPage.h"
#include "edition/Edition.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: softserve-manual FILE\n";
        return 2;
    }
    std::ofstream file(argv[1], std::ios::trunc);
    file << app::ManualPage::render(edition::Edition::programName());
    file.close();
    if (!file) {
        std::cerr << "softserve-manual: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
