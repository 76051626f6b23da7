// The libFuzzer entry of one target: the executable holds exactly one file of
// fuzz/bersagli/, which registered itself.

#include "Proprieta.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: torn down among the exit handlers it would outlive
    // parts of the window system it needs.
    new QApplication(*argc, *argv);
    if (Proprieta::bersagli().size() != 1) {
        std::fprintf(stderr, "a fuzz executable holds exactly one target\n");
        std::abort();
    }
    Proprieta::preparoBersagli();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti)
{
    Proprieta::bersagli().front().prova(dati, quanti);
    return 0;
}
